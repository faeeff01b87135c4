#pragma once
// What a running desk writes to its observation file (TAVLO_OBSERVE_FILE) after every change-
// poll tick, as tests of real desk processes read it.

#include "desk/card_record.h"
#include "desk/desk_units.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tavlo::testing {

struct Observation {
    bool valid = false;
    QJsonObject root;
    int tick() const { return root.value("tick").toInt(-1); }
    QJsonArray cards() const { return root.value("cards").toArray(); }
    QStringList names() const {
        QStringList n;
        for (const QJsonValue &c : cards())
            n << c.toObject().value("file").toString();
        return n;
    }
    QJsonObject cardNamed(const QString &name) const {
        for (const QJsonValue &c : cards())
            if (c.toObject().value("file").toString() == name)
                return c.toObject();
        return {};
    }
    int toDeskX(int v) const { return toDesk(v, root.value("deskWidth").toInt(), ZETTAIX); }
    int toDeskY(int v) const { return toDesk(v, root.value("deskHeight").toInt(), ZETTAIY); }
};

// The observation in `path`; not valid while the file is missing or unreadable.
inline Observation readObservation(const QString &path) {
    QFile f(path);
    Observation o;
    if (!f.open(QIODevice::ReadOnly))
        return o;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    o.valid = doc.isObject();
    o.root = doc.object();
    return o;
}

} // namespace tavlo::testing
