// Letting pending events run in the middle of an operation: timers and other events run, mouse
// and key input is dropped (also input still waiting when the outermost operation ends), and a
// modal window that an event opens meanwhile still takes its input.

#include "desk/input_hold.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace tavlo;

namespace {

// A window that counts the input it receives.
class InputWindow : public QWindow {
public:
    int inputs = 0;

protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
            e->type() == QEvent::KeyPress || e->type() == QEvent::Wheel)
            ++inputs;
        return QWindow::event(e);
    }
};

void postInput(QWindow &window, const QString &kind) {
    if (kind == "mouse") {
        const QPointF at(10, 10);
        QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonPress, at, at, at,
                                                             Qt::LeftButton, Qt::LeftButton,
                                                             Qt::NoModifier));
        QCoreApplication::postEvent(&window,
                                    new QMouseEvent(QEvent::MouseButtonRelease, at, at, at,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    } else if (kind == "key") {
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A,
                                                           Qt::NoModifier, QStringLiteral("a")));
    } else {
        QCoreApplication::postEvent(
            &window, new QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120),
                                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    }
}

} // namespace

class TestInputHold : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void inputIsDroppedTimersRun_data();
    void inputIsDroppedTimersRun();
    void inputLeftWaitingIsDroppedByTheOutermostHold();
    void modalWindowOpenedMeanwhileTakesInput();
    void inputOutsideAnyRunIsHandled();
};

void TestInputHold::inputIsDroppedTimersRun_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("key") << "key";
    QTest::newRow("wheel") << "wheel";
}

void TestInputHold::inputIsDroppedTimersRun() {
    QFETCH(QString, kind);
    InputWindow window;
    window.show();
    bool timerRan = false;
    QTimer::singleShot(0, &window, [&] { timerRan = true; });
    postInput(window, kind);
    letPendingEventsRun();
    QVERIFY(timerRan);
    QCOMPARE(window.inputs, 0);
    // Dropped, not kept for later.
    QCoreApplication::processEvents();
    QCOMPARE(window.inputs, 0);
}

void TestInputHold::inputLeftWaitingIsDroppedByTheOutermostHold() {
    InputWindow window;
    window.show();
    {
        const InputHold outer;
        {
            const InputHold inner;
            postInput(window, "mouse");
        }
        postInput(window, "key");
    }
    QCoreApplication::processEvents();
    QCOMPARE(window.inputs, 0);
}

void TestInputHold::modalWindowOpenedMeanwhileTakesInput() {
    InputWindow already; // modal before the events run: its input is dropped
    already.setModality(Qt::ApplicationModal);
    already.show();
    InputWindow dialog;
    dialog.setModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &dialog, [&] {
        // A dialog an event opens runs its own loop inside the run.
        dialog.show();
        postInput(dialog, "key");
        QCoreApplication::processEvents();
        dialog.hide();
    });
    postInput(already, "key");
    letPendingEventsRun();
    QCOMPARE(dialog.inputs, 1);
    QCOMPARE(already.inputs, 0);
}

void TestInputHold::inputOutsideAnyRunIsHandled() {
    InputWindow window;
    window.show();
    letPendingEventsRun();
    postInput(window, "mouse");
    QCoreApplication::processEvents();
    QCOMPARE(window.inputs, 2);
}

QTEST_MAIN(TestInputHold)
#include "test_input_hold.moc"
