// Presenting, emptying the desk and moving between folders without a window: the steps in
// their order, the folder history, and the change poll's nesting pauses, over real folders.

#include "desk/card_files.h"
#include "desk/card_format.h"
#include "desk/desk_history.h"
#include "desk/desk_presenter.h"
#include "files/text_file.h"
#include "support/sample_card.h"
#include "support/test_files.h"
#include "windows/desk_background.h"
#include "windows/desk_control.h"
#include "windows/editors.h"
#include "windows/page_viewer.h"
#include "windows/picture_windows.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Every fake writes what it was asked into one log, in order.
struct Log {
    // Each fake keeps a reference to the same Log, so steps logged by different collaborators
    // stand in one list in true call order. That is what lets a test compare a whole sequence
    // across poll, screen, editors and background.
    QStringList steps;
    void operator<<(const QString &step) { steps << step; }
};

// Logs every start and stop it receives, also one that changes nothing, so a redundant call shows
// up as an extra entry in the expected lists.
struct FakePoll : DeskPoll {
    Log &log;
    // True from the outset: the poll counts as running before the first pause, so a row that
    // expects false must really have stopped it.
    bool running = true;
    explicit FakePoll(Log &l) : log(l) {}
    void start() override {
        running = true;
        log << "poll start";
    }
    void stop() override {
        running = false;
        log << "poll stop";
    }
};

// Only notes the calls. No event loop turns in letPendingEventsRun, so nothing can slip in between
// two steps and the logged order is the same on each run.
struct FakeScreen : PresentingScreen {
    Log &log;
    explicit FakeScreen(Log &l) : log(l) {}
    void letPendingEventsRun() override { log << "events"; }
    void resetSurface(int w, int h) override {
        log << QStringLiteral("surface %1x%2").arg(w).arg(h);
    }
    void layoutToolbar() override { log << "toolbar"; }
    void showBackButton(bool shown) override { log << (shown ? "back shown" : "back hidden"); }
};

// Holds the live desk state by reference, so KABELOAD can log whether BUSY was set at the very
// moment of the call. The methods with empty bodies leave no entry; the step lists say nothing
// about whether they were called.
struct FakeBackground : DeskBackground {
    Log &log;
    const DeskState &st;
    FakeBackground(Log &l, const DeskState &s) : log(l), st(s) {}
    void KABELOAD() override { log << (st.BUSY ? "KABELOAD busy" : "KABELOAD"); }
    void KABEIMAGELOAD(const QString &) override { log << "KABEIMAGELOAD"; }
    void KABEBACKSAVE(int) override { log << "KABEBACKSAVE"; }
    void refreshFileList() override { log << "file list"; }
    void resetTimeStamps() override {}
    void layout() override {}
    void forgetPicture() override { log << "forget picture"; }
    void clearPathFields() override { log << "clear path fields"; }
    void applyDialogResult(int) override {}
    void editorClosed(const QString &) override {}
    QListWidget *fileList() const override { return nullptr; }
    QString listFolder() const override { return {}; }
    QString picture() const override { return {}; }
    QString loadedPicture() const override { return {}; }
    bool drawn() const override { return false; }
    void markDrawn() override {}
};

// Replaces just the two closing calls; the base class still gets a shell, so whatever it would
// open ends in NoShell, which starts nothing.
struct FakeEditors : ShellEditors {
    Log &log;
    FakeEditors(Log &l, Shell &shell) : ShellEditors(shell), log(l) {}
    void closeCardEditor() override { log << "close card editor"; }
    void closeNoteEditor() override { log << "close note editor"; }
};

// Answers each request to open or start something with success and launches no program.
struct NoShell : Shell {
    bool open(const QString &) override { return true; }
    bool startDetached(const QString &, const QStringList &) override { return true; }
    bool startAndWait(const QString &, const QStringList &, const QString &) override {
        return true;
    }
    QString findExecutable(const QString &) const override { return {}; }
};

// The Closed argument of showFlash is dropped, so a flash shown here never reports that it has
// ended. Cancelling is the one call that is logged.
struct FakeFlash : FlashWindow {
    Log &log;
    explicit FakeFlash(Log &l) : log(l) {}
    void showFlash(const FlashRequest &, Closed) override {}
    void clearPieces() override {}
    void cancel() override { log << "flash cancelled"; }
};

// The open flag can be set by hand, as presentingAnewRunsItsStepsInOrder does, to stand for a page
// on screen without opening one.
struct FakePages : PageViewer {
    Log &log;
    bool open = false;
    explicit FakePages(Log &l) : log(l) {}
    void openPage(const QString &) override { open = true; }
    bool isOpen() const override { return open; }
    QString address() const override { return {}; }
    void closeViewer() override {
        open = false;
        log << "page closed";
    }
};

// Stands for saving the desk before a folder is left. It logs ZENBU2 before returning its answer,
// so the attempt is visible whichever way saves is set.
struct FakeLeaving : FolderLeaving {
    Log &log;
    bool saves = true; // false: a card could not be saved, so the folder is not left
    explicit FakeLeaving(Log &l) : log(l) {}
    bool ZENBU2() override {
        log << "ZENBU2";
        return saves;
    }
};

// Gives the same moment on each call, so nothing that takes its time from here depends on when the
// test runs. There is no timer behind it: createTimer returns null.
struct FakeClock : Clock {
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)); }
    std::unique_ptr<OneShotTimer> createTimer() override { return nullptr; }
};

// The desk control as the desk window gives it: pauses asked of it go through the counted
// pauses.
struct FakeDesk : DeskControl {
    Log &log;
    PollPauses &pauses;
    FakeDesk(Log &l, PollPauses &p) : log(l), pauses(p) {}
    void TAKO() override {}
    void OTO() override { log << "OTO"; }
    void OTO2() override { log << "OTO2"; }
    void MATHU(const QString &, int) override {}
    void saveFailed(const QString &, const QString &) override {}
    void MSswitch(bool on) override { log << (on ? "pen on" : "pen off"); }
    void setRightClickMode(bool on) override { log << (on ? "right-click on" : "right-click off"); }
    bool rightClickMode() const override { return false; }
    // Not logged here but passed to the counted pauses. Only what these hand on to FakePoll
    // reaches the log, so a pause asked for inside another one adds no entry.
    void stopPolling() override { pauses.stopPolling(); }
    void startPolling() override { pauses.startPolling(); }
    QRect deskOnScreen() const override { return {}; }
    void BBUNKI(const QString &) override {}
    void refreshFileList() override {}
    void SAKUJO(int) override {}
    void fitToScreen() override {}
};

// A home folder with a sub-folder "sub" and a sub-sub-folder "sub/deep", one card in each.
struct Presented {
    // Members are built in the order they are declared, and later ones keep references to earlier
    // ones: the log comes before the fakes that write to it, the state before the cards, the poll
    // before the pauses, and the presenter after everything it is given. Keep that order when
    // adding a member.
    QTemporaryDir tmp;
    Log log;
    DeskState st;
    CardModel cards{st};
    PresentationHost host;
    FakeClock clock;
    // The clock is reached through a lambda on this object, so the time is asked for on each call
    // and not fixed when CardFiles is built.
    CardFiles files{st, cards, host, [this] { return clock.now(); }};
    FakePoll poll{log};
    PollPauses pauses{poll};
    FakeScreen screen{log};
    FakeBackground background{log, st};
    NoShell shell;
    FakeEditors editors{log, shell};
    FakeFlash flash{log};
    FakePages pages{log};
    FakeLeaving leaving{log};
    FakeDesk desk{log, pauses};
    DeskPresenter presenter{st,     cards,   files,   desk,  screen, background,
                            pauses, leaving, editors, flash, pages,  clock};
    DeskHistory undo{st, cards};

    // The history is declared after the presenter, so it is attached here and not passed to the
    // presenter's constructor.
    Presented() {
        presenter.setHistory(undo);
        // All three cards have the same file name, c.txt. What tells them apart is the folder's
        // own name in the card text, for example "deep" for sub/deep/, which navigation() later
        // looks for in T.
        for (const QString &folder : {home(), home() + "sub/", home() + "sub/deep/"})
            writeAll(folder + "c.txt",
                     cardFileBytes(formatCardLine(
                         sampleCard("c.txt", "20240101-000000", QDir(folder).dirName()), 0)));
        // Folder paths in the state end in a slash, as home() and the targets in the tests do, so
        // they can be compared as plain text.
        st.KIJUNDIR = st.KIJUNDIRBAK = home();
        // Both pairs of sizes hold the same values, 1920 and 1080; these come back in the step
        // "surface 1920x1080".
        st.ZETTAIX0 = st.NOWX = 1920;
        st.ZETTAIY0 = st.NOWY = 1080;
    }
    QString home() const { return tmp.path() + '/'; }
    // The poll's own calls, in order.
    QStringList pollCalls() const { return log.steps.filter(QStringLiteral("poll ")); }
};

} // namespace

// Each test that needs a desk builds its own Presented, so no folder, log or history passes from
// one test or row to the next.
class TestDeskPresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pausesNest_data();
    void pausesNest();
    void presentingAnewRunsItsStepsInOrder();
    void navigation_data();
    void navigation();
    void backButton_data();
    void backButton();
    void nothingMovesWhileBusy();
    void clearingMarksClearsTheFilesToo();
};

// Each letter is one call: p pause, r resume, h halt. The poll runs when it ends only when no
// pause is left open, and it is stopped or started only at the outermost pause.
void TestDeskPresenter::pausesNest_data() {
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QStringList>("pollCalls");
    QTest::addColumn<bool>("running");
    QTest::newRow("one pause") << "pr" << QStringList{"poll stop", "poll start"} << true;
    // The second p only deepens the pause, and the r brings it from two open pauses to one. The
    // poll has been stopped once and stays off.
    QTest::newRow("inner pause keeps the outer one") << "ppr" << QStringList{"poll stop"} << false;
    QTest::newRow("both ended") << "pprr" << QStringList{"poll stop", "poll start"} << true;
    // With no pause open a resume still reaches the poll, even though it is running already.
    QTest::newRow("resume without a pause starts") << "r" << QStringList{"poll start"} << true;
    // If the first r took the count to -1, the p after it would only bring it back to 0 and would
    // not count as the outermost pause. The "poll stop" in the middle shows that it does.
    QTest::newRow("an extra resume does not go below zero")
        << "rpr" << QStringList{"poll start", "poll stop", "poll start"} << true;
    // A halt stops the poll without opening a pause. The p after it is therefore still the
    // outermost one and stops the poll a second time, and its r starts it.
    QTest::newRow("halted until a pause ends")
        << "hpr" << QStringList{"poll stop", "poll stop", "poll start"} << true;
    // A halt reaches the poll even inside a pause, hence two stops, and leaves the count at one,
    // so a single r is enough to start again.
    QTest::newRow("halt inside a pause")
        << "phr" << QStringList{"poll stop", "poll stop", "poll start"} << true;
    // Two pauses less one resume leave one open; the halt neither adds to them nor ends them.
    QTest::newRow("halt inside nested pauses")
        << "pphr" << QStringList{"poll stop", "poll stop"} << false;
}

void TestDeskPresenter::pausesNest() {
    QFETCH(QString, calls);
    QFETCH(QStringList, pollCalls);
    QFETCH(bool, running);
    Log log;
    FakePoll poll(log);
    PollPauses pauses(poll);
    // Any letter other than p and r is taken as a halt, so a mistyped row would not be noticed
    // here.
    for (const QChar c : calls) {
        if (c == 'p')
            pauses.stopPolling();
        else if (c == 'r')
            pauses.startPolling();
        else
            pauses.halt();
    }
    QCOMPARE(log.steps, pollCalls);
    QCOMPARE(poll.running, running);
    // A poll that is merely halted is not paused: more pauses than resumes are needed as well. For
    // "rpr" the counts are 1 and 2, so false is expected; for "pphr" they are 2 and 1 with the
    // poll off, so true.
    QCOMPARE(pauses.paused(), !running && calls.count('p') > calls.count('r'));
}

void TestDeskPresenter::presentingAnewRunsItsStepsInOrder() {
    Presented d;
    // A page is marked as open beforehand, so that closing it belongs to the emptying being
    // checked.
    d.pages.open = true;
    d.presenter.presentAnew();
    // The whole list is compared, so an added, missing or moved step fails. Two "poll stop"
    // entries with no start between them cannot both be counted pauses, since an inner pause adds
    // no entry; one has to be a halt. "KABELOAD busy" shows that BUSY is still set while the
    // background loads.
    QCOMPARE(d.log.steps,
             QStringList({// emptying
                          "clear path fields", "poll stop", "flash cancelled", "close card editor",
                          "close note editor", "page closed", "surface 1920x1080", "forget picture",
                          "events",
                          // presenting: the poll stays off until every card is read
                          "file list", "toolbar", "poll stop", "events", "back hidden", "events",
                          "KABELOAD busy", "events", "poll start"}));
    // Only home's own card is read; the cards in sub/ and sub/deep/ do not count.
    QCOMPARE(d.cards.count(), 1);
    QVERIFY(!d.st.BUSY);
    QVERIFY(!d.st.SHOWFLG);
    QVERIFY(d.poll.running);
}

// Entering, leaving and going back: where the desk ends, what the history holds, and that the
// poll starts once, after the new folder's cards are read.
void TestDeskPresenter::navigation_data() {
    // Moves are separated by spaces, each a letter with an optional folder after a colon: e
    // enters, l leaves to a folder, b goes back, h goes home, m marks the present folder and k
    // returns to the mark. Folder and history are given relative to home, so an empty string is
    // home itself.
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("enter") << "e:sub"
                           << "sub/" << QStringList{""};
    QTest::newRow("enter twice") << "e:sub e:sub/deep"
                                 << "sub/deep/" << QStringList{"", "sub/"};
    // Before the b the history is home, sub/. Going back takes the last entry as the new folder
    // and removes it, which leaves home alone.
    QTest::newRow("back") << "e:sub e:sub/deep b"
                          << "sub/" << QStringList{""};
    QTest::newRow("back with no history goes home") << "b"
                                                    << "" << QStringList{};
    QTest::newRow("home forgets the history") << "e:sub e:sub/deep h"
                                              << "" << QStringList{};
    // The mark is set in sub/ and the history is home, sub/ when k runs. Returning to the mark
    // also drops sub/ from the history, just as going back would.
    QTest::newRow("back to the marked folder") << "e:sub m e:sub/deep k"
                                               << "sub/" << QStringList{""};
    QTest::newRow("no mark: back to mark goes home") << "e:sub e:sub/deep k"
                                                     << "" << QStringList{};
    // Unlike entering, leaveTo does not record the folder it leaves: with e in place of l the
    // history would end as home, sub/.
    QTest::newRow("leave elsewhere keeps the history") << "e:sub l:sub/deep"
                                                       << "sub/deep/" << QStringList{""};
}

void TestDeskPresenter::navigation() {
    QFETCH(QString, moves);
    QFETCH(QString, folder);
    QFETCH(QStringList, history);
    Presented d;
    d.presenter.presentAnew();
    for (const QString &move : moves.split(' ')) {
        // Cleared for each move, so the counts below concern that move alone and not the
        // presenting before it.
        d.log.steps.clear();
        {
            // The inner block ends the recording before canUndo is asked. Having something to undo
            // first is what gives the later check, that nothing can be undone, its meaning.
            const DeskHistory::Recording step(d.undo, ChangeKind::Move, Written::No);
            d.cards.moveTo(0, d.cards.at(0).body().topLeft() + QPoint(5, 5));
        }
        QVERIFY(d.undo.canUndo());
        // Skips the letter and the colon: "e:sub" gives home plus "sub/". For moves without a
        // folder the target is not used.
        const QString target = d.home() + move.mid(2) + '/';
        switch (move[0].toLatin1()) {
        case 'e':
            d.presenter.enterFolder(target);
            break;
        case 'l':
            d.presenter.leaveTo(target);
            break;
        case 'b':
            d.presenter.back();
            break;
        case 'h':
            d.presenter.home();
            break;
        case 'm':
            // Marking only sets the state. The continue goes on to the next move, past the checks
            // below, because no folder was left and the recorded step may still be undone.
            d.st.DIRPOINT = d.st.KIJUNDIR;
            continue;
        case 'k':
            d.presenter.backToMark();
            break;
        }
        QCOMPARE(d.log.steps.count("ZENBU2"), 1);
        // The desk has to be saved before it is emptied. Were the emptying step absent, indexOf
        // would give -1 and this would fail too.
        QVERIFY(d.log.steps.indexOf("ZENBU2") < d.log.steps.indexOf("clear path fields"));
        // Nothing of the folder left behind can be undone in the next one.
        QVERIFY(!d.undo.canUndo());
        // Started once, at the very end: the presenting inside does not restart it early.
        QCOMPARE(d.pollCalls().count("poll start"), 1);
        QCOMPARE(d.log.steps.last(), QStringLiteral("poll start"));
        QVERIFY(d.poll.running);
        QVERIFY(!d.st.BUSY);
    }
    QCOMPARE(d.st.KIJUNDIR, d.home() + folder);
    QStringList expected;
    for (const QString &h : history)
        expected << d.home() + h;
    QCOMPARE(d.st.history, expected);
    // The folder's own card is on the desk.
    QCOMPARE(d.cards.count(), 1);
    // The card's text names its folder, which proves that the cards were read from the folder in
    // KIJUNDIR; the file name is the same in all three.
    QCOMPARE(d.cards.at(0).T, QDir(d.st.KIJUNDIR).dirName());
}

void TestDeskPresenter::backButton_data() {
    // toHome is the argument given to backOrHome: false for the left button, true for the right.
    // The sounds column also holds the other steps expected up to the saving.
    QTest::addColumn<bool>("toHome");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("sounds");
    QTest::newRow("left: back one")
        << false << "sub/" << QStringList{"OTO", "pen off", "right-click off", "ZENBU2"};
    QTest::newRow("right: home") << true << "" << QStringList{"OTO", "ZENBU2"};
}

void TestDeskPresenter::backButton() {
    QFETCH(bool, toHome);
    QFETCH(QString, folder);
    QFETCH(QStringList, sounds);
    Presented d;
    d.presenter.presentAnew();
    d.presenter.enterFolder(d.home() + "sub/");
    d.presenter.enterFolder(d.home() + "sub/deep/");
    // A mark is set so that the two ways can be told apart: going home clears it, going back one
    // folder keeps it.
    d.st.DIRPOINT = d.home() + "sub/";
    {
        // A colour change is recorded so that there is something to undo, which must be gone once
        // the folder has been left.
        const DeskHistory::Recording step(d.undo, ChangeKind::CardColour, Written::No);
        d.cards.setCardColour(0, 9);
    }
    d.log.steps.clear();
    d.presenter.backOrHome(toHome);
    QVERIFY(!d.undo.canUndo());
    QCOMPARE(d.st.KIJUNDIR, d.home() + folder);
    QCOMPARE(d.st.DIRPOINT.isEmpty(), toHome);
    // From sub/deep/ one step back still leaves home in the history; going home leaves it empty.
    QCOMPARE(d.st.history.isEmpty(), toHome);
    // What runs before the desk is emptied, in order.
    QCOMPARE(d.log.steps.mid(1, sounds.size()), sounds);
    QCOMPARE(d.pollCalls().count("poll start"), 1);
    QCOMPARE(d.log.steps.last(), QStringLiteral("poll start"));
}

void TestDeskPresenter::nothingMovesWhileBusy() {
    Presented d;
    d.presenter.presentAnew();
    d.presenter.enterFolder(d.home() + "sub/");
    d.log.steps.clear();
    // Set by hand, as if another operation were under way. The log was emptied just before, so an
    // empty log afterwards means no saving, no sound and no change to the poll.
    d.st.BUSY = true;
    d.presenter.backOrHome(false);
    d.presenter.backOrHome(true);
    d.presenter.clearMarks();
    QVERIFY(d.log.steps.isEmpty());
    QCOMPARE(d.st.KIJUNDIR, d.home() + "sub/");
}

void TestDeskPresenter::clearingMarksClearsTheFilesToo() {
    Presented d;
    CardRecord marked = sampleCard("m.txt", "20240101-000000", "M");
    marked.KS = QStringLiteral("★");
    const CardRecord plain = sampleCard("p.txt", "20240101-000000", "P");
    // Both files are written before the desk is presented, so they are read together with c.txt,
    // which makes three cards.
    writeAll(d.home() + "m.txt", cardFileBytes(formatCardLine(marked, 1)));
    const QByteArray plainBytes = cardFileBytes(formatCardLine(plain, 2));
    writeAll(d.home() + "p.txt", plainBytes);
    d.presenter.presentAnew();
    QCOMPARE(d.cards.count(), 3);
    d.log.steps.clear();
    d.presenter.clearMarks();
    QCOMPARE(d.log.steps.first(), QStringLiteral("OTO2"));
    QCOMPARE(d.cards.count(), 3);
    // The marks must be gone from the cards in memory; the files are checked separately below.
    for (const DeskCard &c : d.cards.all())
        QVERIFY2(c.KS.isEmpty(), qPrintable(c.FN));
    // The expected bytes come from the same record with only KS emptied, so any other change to
    // the file would fail the comparison.
    marked.KS.clear();
    QCOMPARE(readAll(d.home() + "m.txt"), cardFileBytes(formatCardLine(marked, 1)));
    QCOMPARE(readAll(d.home() + "p.txt"), plainBytes); // a file without a mark is left alone
}

// The test class is declared in this source file, so its moc output is included after it; without
// that include the program would not link.
QTEST_MAIN(TestDeskPresenter)
#include "test_desk_presenter.moc"
