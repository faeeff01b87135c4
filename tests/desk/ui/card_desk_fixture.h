#pragma once
// A real desk window (offscreen) on a scratch folder of card files written for the test, with
// the floating window beside it and the links handed to the link interpreter recorded.
// Pointer helpers send real mouse events to a card's view, as the window system would, and
// keep sending to it while the button is held.

#include "desk/card_format.h"
#include "desk/card_record.h"
#include "files/text_file.h"
#include "desk/ui/card_pointer.h"
#include "desk/ui/card_views.h"
#include "desk/ui/desk_window.h"
#include "images/ui/floating_window.h"
#include "support/desk_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tavlo::testing {

// The texts of a menu's items, sub-items indented with "  > ".
inline QStringList menuTexts(const QMenu *menu) {
    QStringList texts;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        if (a->menu())
            for (QAction *sub : a->menu()->actions())
                texts << "  > " + sub->text();
    }
    return texts;
}

// Closes every menu a test left open, so the next test starts without one.
inline void closeOpenMenus() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w))
            menu->close();
}

// The menu item at `path`, sub-menus separated by " / "; null when missing.
inline QAction *menuItem(QMenu *menu, const QString &path) {
    QMenu *at = menu;
    const QStringList parts = path.split(" / ");
    for (int i = 0; i < parts.size(); ++i) {
        for (QAction *a : at->actions()) {
            if (a->text() != parts[i])
                continue;
            if (i == parts.size() - 1)
                return a;
            at = a->menu();
            break;
        }
    }
    return nullptr;
}

// A card record in reference units (equal to desk pixels on a 1920 x 1080 desk).
inline CardRecord cardRecord(const QString &fileName, QRect r, int shape = 1,
                             const QString &text = QStringLiteral("A"),
                             const QString &link = QString()) {
    CardRecord c;
    c.X = r.x();
    c.Y = r.y();
    c.XX = r.width();
    c.YY = r.height();
    c.P = 4; // yellow
    c.PT = 1;
    c.R = shape;
    c.T = text;
    c.S2 = QStringLiteral("memo");
    c.S3 = link;
    c.FN = fileName;
    c.FT = QStringLiteral("20240101-120000");
    return c;
}

// The bytes a card file holds for `record` at `position`.
inline QByteArray cardBytes(const CardRecord &record, int position) {
    return cardFileBytes(formatCardLine(record, position));
}

struct CardDesk : DeskParts {
    QTemporaryDir tmp;
    QStringList links; // handed to the link interpreter, in order

    explicit CardDesk(const QList<CardRecord> &cards) {
        for (int i = 0; i < cards.size(); ++i)
            writeFileAtomic(dir() + cards[i].FN, cardBytes(cards[i], i));
        QObject::connect(&desk->cardPointer(), &CardPointer::linkHanded,
                         [this](const QString &link) { links << link; });
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(0, 0, 1920, 1080), false);
        fake.clearCalls();
    }
    QString dir() const { return tmp.path() + '/'; }
    const DeskCard &card(int i) { return ctx.cards.at(i); }
    // The card pointer's state since the last press.
    const CardPress &press() { return desk->cardPointer().press(); }
    CardView *view(int i) { return desk->cardViews().view(i); }
    // What the desk shows of card i: its view's place and size.
    QRect body(int i) { return view(i)->geometry(); }
    // Screen point of a point in card i's body.
    QPoint onCard(int i, QPoint bodyPoint) { return view(i)->mapToGlobal(bodyPoint); }
    QStringList cardFiles() const {
        return QDir(dir()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
};

// One pointer: the widget pressed receives every event until the release.
struct Pointer {
    QPointer<QWidget> grabbed;
    Qt::MouseButton button = Qt::LeftButton;

    void press(QWidget *target, QPoint global, Qt::MouseButton b = Qt::LeftButton) {
        grabbed = target;
        button = b;
        QTest::mousePress(target, b, Qt::NoModifier, target->mapFromGlobal(global));
    }
    void move(QPoint global) {
        if (grabbed)
            QTest::mouseMove(grabbed, grabbed->mapFromGlobal(global));
    }
    void release(QPoint global) {
        if (grabbed)
            QTest::mouseRelease(grabbed, button, Qt::NoModifier, grabbed->mapFromGlobal(global));
    }
};

} // namespace tavlo::testing
