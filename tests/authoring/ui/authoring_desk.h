#pragma once
// A real desk (offscreen, 1920 x 1080) on a scratch folder with its authoring windows, and a
// script for their modal openings: each time the text-card or launcher window shows, the next
// step runs on it; with no step left the window is closed with its close box.

#include "support/desk_fixture.h"

#include "background/ui/change_poller.h"
#include "desk/card_format.h"
#include "files/text_file.h"
#include "images/picture_files.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <deque>
#include <functional>

namespace tavlo::testing {

class ModalScript : public QObject {
public:
    using Step = std::function<void()>;
    ModalScript(QDialog &window, const ChangePoller &poller) : window_(window), poller_(poller) {
        window.installEventFilter(this);
    }
    void add(Step step) { steps_.push_back(std::move(step)); }
    int openings() const { return openings_; }
    // Whether the poll ran at any opening of the window.
    bool pollRanWhileOpen() const { return pollRan_; }
    bool leftOver() const { return !steps_.empty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            ++openings_;
            pollRan_ = pollRan_ || poller_.running();
            QTimer::singleShot(0, this, [this] {
                if (steps_.empty()) {
                    window_.close();
                    return;
                }
                Step step = std::move(steps_.front());
                steps_.pop_front();
                step();
                pollRan_ = pollRan_ || (window_.isVisible() && poller_.running());
                // A step that left the window open (a refused name) closes it when none is
                // left, so a run never hangs.
                if (window_.isVisible() && steps_.empty())
                    window_.close();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog &window_;
    const ChangePoller &poller_;
    std::deque<Step> steps_;
    int openings_ = 0;
    bool pollRan_ = false;
};

// The fake clock's time, as card files and settings files stamp it.
inline const QString kStamp = QStringLiteral("20240408-090000");

// The last record a card file holds; an empty record when it holds none.
inline CardRecord storedCard(const QString &path) {
    QString text;
    readTextFile(path, &text);
    const QList<CardRecord> records = parseCardText(joinedLines(text));
    return records.isEmpty() ? CardRecord() : records.last();
}

// A folder's wall.ini naming `picture` with time stamp `stamp`, byte for byte.
inline QByteArray wallBytes(const QString &picture, const QString &stamp) {
    return "\xEF\xBB\xBF<PANEL=\"" + picture.toUtf8() + "\"," + stamp.toUtf8() + ">\r\n";
}

inline void press(QToolButton *button) {
    QVERIFY(button);
    button->click();
}

struct AuthoringDesk : DeskParts {
    QTemporaryDir tmp;
    QTemporaryDir outside; // where chosen files come from

    AuthoringDesk() {
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(0, 0, 1920, 1080), false);
        fake.clearCalls();
    }
    QString dir() const { return tmp.path() + '/'; }
    QString source(const QString &name) const { return outside.path() + '/' + name; }
    TextCardWindow &textCards() { return authoring->textCards(); }
    LauncherWindow &launcher() { return authoring->launcher(); }
    QStringList cardFiles() const {
        return QDir(dir()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
    int cardOf(const QString &fileName) { return ctx.cards.indexOfFile(fileName); }
    // A picture of w x h in one colour.
    static bool picture(const QString &path, int w, int h) {
        return savePicture(Bitmap(w, h, Bgr{40, 160, 200}), path) == ImageStatus::Ok;
    }
};

} // namespace tavlo::testing
