#include "desk/input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace tavlo {

namespace {

bool isMouseOrKey(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

QList<QPointer<QWindow>> shownModalWindows() {
    QList<QPointer<QWindow>> modal;
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->isVisible() && w->modality() != Qt::NonModal)
            modal << w;
    return modal;
}

// Drops mouse and key input while pending events are let run. Runs nest (a modal window's own
// loop inside a run may let events run again); each remembers the modal windows shown at its
// start, so that a modal window one of its events opens, whose loop runs inside the run, still
// takes input and can be closed.
class InputDrop : public QObject {
public:
    // The one of the application, which owns it.
    static InputDrop &instance() {
        static QPointer<InputDrop> drop;
        if (!drop) {
            drop = new InputDrop(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(drop);
        }
        return *drop;
    }

    void run() {
        runs_.push_back(shownModalWindows());
        QCoreApplication::processEvents();
        runs_.pop_back();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (runs_.empty() || !isMouseOrKey(event->type()))
            return QObject::eventFilter(watched, event);
        if (forNewModalWindow(watched))
            return QObject::eventFilter(watched, event);
        return true;
    }

private:
    // Whether `receiver` is part of a modal window shown since the innermost run began. Window
    // system input reaches a window before any of its widgets, so the window decides; input
    // posted to a widget passes while such a window is open.
    bool forNewModalWindow(QObject *receiver) const {
        QWindow *modal = QGuiApplication::modalWindow();
        if (!modal || runs_.back().contains(modal))
            return false;
        auto *window = qobject_cast<QWindow *>(receiver);
        if (!window)
            return true;
        for (QWindow *w = window; w; w = w->parent() ? w->parent() : w->transientParent())
            if (w == modal)
                return true;
        return false;
    }

    explicit InputDrop(QObject *application) : QObject(application) {}
    std::vector<QList<QPointer<QWindow>>> runs_;
};

int holds = 0;

} // namespace

void letPendingEventsRun() {
    if (QCoreApplication::instance())
        InputDrop::instance().run();
}

InputHold::InputHold() {
    ++holds;
}

InputHold::~InputHold() {
    if (--holds == 0)
        letPendingEventsRun();
}

} // namespace tavlo
