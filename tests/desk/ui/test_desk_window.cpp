// The desk window under the offscreen platform: sizing, toolbar, menu, navigation buttons,
// moving the desk aside, the handle, the toast and the splash. Outside effects (sounds, the
// shell) go to the recording platform; everything else is the real window.

#include "card_desk_fixture.h"
#include "desk/app_context.h"
#include "desk/desk_fonts.h"
#include "desk/ui/card_views.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/picture_layer.h"
#include "desk/ui/return_window.h"
#include "desk/ui/splash_window.h"
#include "desk/ui/toast.h"
#include "files/folder_copy.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"

#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;
using tavlo::testing::menuTexts;

namespace {

// A desk on a scratch copy of the sample lesson.
struct Fixture : DeskParts {
    // Holds the scratch copy and deletes it with the fixture, so tests may remove and rewrite card
    // files without touching the sample lesson.
    QTemporaryDir tmp;
    // The base DeskParts is constructed before this struct's members, so app already exists when
    // the return window is taken from it.
    WindowRef<ReturnWindow> returnWindow{app->returnWindow()};

    // Start presents the home folder at once, so the files have to be copied and the home folder
    // set before it. The recorded calls are cleared last, and a test then sees only what it causes
    // itself.
    explicit Fixture(QSize size = QSize(1920, 1080), bool fullScreen = false) {
        copyFolderTree(QStringLiteral(TAVLO_SOURCE_DIR "/examples/lesson"), tmp.path(), QString());
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(QPoint(0, 0), size), fullScreen);
        fake.clearCalls();
    }
    // Cards of a lesson folder: one per card file.
    int cardFiles(const QString &sub = QString()) const {
        // Sub is relative to home and must end with a slash, or be empty for home itself. The
        // listing does not descend into subfolders. It reads the disk at the time of the call, so
        // a file removed during a test is no longer counted.
        return int(QDir(home() + sub).entryList({"*.txt"}, QDir::Files).size());
    }
    DeskToolbar &bar() { return desk->toolbar(); }
    // Ends with a slash, the same form as KIJUNDIR and the history entries, so paths can be joined
    // by plain concatenation and compared as strings.
    QString home() const { return tmp.path() + '/'; }
};

// Sends a press without a release, straight to the widget. What follows must therefore be done on
// the press itself, and a hidden widget gets the event too.
void press(QWidget *w, Qt::MouseButton button, QPoint pos = QPoint(5, 5)) {
    QMouseEvent e(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), button, button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// One step of a drag with the left button; buttons says what is still held, so a release or a free
// move passes Qt::NoButton. The global position is worked out at the time of the call: once a drag
// has moved the desk, the same local point lies elsewhere on the screen.
void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls the matching _data slot
// first to fill the rows. Each test builds its own desk or splash, so no test depends on what
// another left behind.
class TestDeskWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so that the desks built later lay out and measure their
    // texts with the substitutes in place.
    void initTestCase() { installFontSubstitutes(); }
    void deskSize_data();
    void deskSize();
    void initialStateAtHome();
    void toolbarLayout_data();
    void toolbarLayout();
    void toolbarHints();
    void launcherHintFollowsSibling();
    void deskMenuItemsInOrder();
    void printScreen_data();
    void printScreen();
    void menuButtonClearsModesAndOpensLeftOfDesk();
    void rightClickModeToggles();
    void backAndHome_data();
    void backAndHome();
    void buttonsIgnoredWhileBusy();
    void keys_data();
    void keys();
    void keysIgnoredWhileBusy_data();
    void keysIgnoredWhileBusy();
    void escapeDismissesTheFloatingWindow();
    void folderButtonShowsRelativePath();
    void asideAndReturn();
    void stowOnlyWhenMoved();
    void handleDragsAndFits();
    void hoverCaptureAfterPause();
    void toastReplacesAndHides();
    void toolbarHidesAndShows();
    void clearAllMarks();
    void borderStyles();
    void fullScreenCoversTheScreenAndStillStows();
    void closingTheDeskClosesEveryWindow_data();
    void closingTheDeskClosesEveryWindow();
    void splashClosesAfterItsTime();
    void sampleCardsFitTheirTexts_data();
    void sampleCardsFitTheirTexts();
};

void TestDeskWindow::deskSize_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("desk");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("1366x768 under 1921/1080") << QSize(1366, 768) << QSize(1366, 768);
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize(1280, 720);
    QTest::newRow("2560x1080") << QSize(2560, 1080) << QSize(1920, 1080);
    // 1921 x 9 / 16 = 1080.56 rounds to 1081, one row more than the screen has; the test cuts it
    // back to 1080.
    QTest::newRow("1921x1080 just wide") << QSize(1921, 1080) << QSize(1921, 1081);
    QTest::newRow("1922x1080 too wide") << QSize(1922, 1080) << QSize(1920, 1080);
    QTest::newRow("portrait limited to window") << QSize(1080, 1920) << QSize(1080, 1920);
}

void TestDeskWindow::deskSize() {
    QFETCH(QSize, screen);
    QFETCH(QSize, desk);
    Fixture f(screen);
    // ZETTAIX0 and ZETTAIY0 keep the size passed to start, while NOWX and NOWY hold the fitted
    // desk. On 1280x1024 they differ: 1024 against 720 in height.
    QCOMPARE(f.st().ZETTAIX0, screen.width());
    QCOMPARE(f.st().ZETTAIY0, screen.height());
    // boundedTo takes the smaller width and the smaller height separately, so 1921x1081 on a
    // 1921x1080 screen becomes 1921x1080.
    QCOMPARE(QSize(f.st().NOWX, f.st().NOWY), desk.boundedTo(screen));
    // The drawing surface covers the whole desk from its top-left corner.
    const QRect layer = f.desk->pictureLayer().geometry();
    QCOMPARE(layer.topLeft(), QPoint(0, 0));
    // The layer may be larger than the desk but not smaller, hence no test for equality.
    QVERIFY(layer.width() >= f.st().NOWX && layer.height() >= f.st().NOWY);
}

void TestDeskWindow::initialStateAtHome() {
    Fixture f;
    QCOMPARE(f.st().KIJUNDIR, f.home());
    QCOMPARE(f.st().KIJUNDIRBAK, f.home());
    QVERIFY(!f.st().BUSY);
    QVERIFY(!f.st().SHOWFLG);
    // XFLG is true while the toolbar is shown; XSHOW switches both together.
    QVERIFY(f.st().XFLG);
    QCOMPARE(f.desk->cards().count(), f.cardFiles());
    // There is nothing to go back to from home, so the back button stays hidden there.
    QVERIFY(!f.bar().backButton->isVisible());
    // The folder button shows the path relative to home, which is empty at home itself.
    QCOMPARE(f.bar().folderButton->text(), QString());
    // The home panel's wall.ini picture is fitted over the whole desk (top-left #1e3c72).
    const QColor corner = f.desk->pictureLayer().image().pixelColor(10, 10);
    // Scaling the picture may shift a colour slightly, so red may lie between 23 and 37 (0x1e is
    // 30) and blue between 107 and 121 (0x72 is 114). Green is not compared.
    QVERIFY2(qAbs(corner.red() - 0x1e) < 8 && qAbs(corner.blue() - 0x72) < 8,
             qPrintable(corner.name()));
    QVERIFY(f.desk->windowFlags() & Qt::FramelessWindowHint);
}

void TestDeskWindow::toolbarLayout_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

void TestDeskWindow::toolbarLayout() {
    QFETCH(QSize, screen);
    Fixture f(screen);
    // The column keeps two pixels free at the right edge: on a 1920 wide screen it ends at 1918,
    // so the 40 wide menu button starts at 1878 and the 60 wide back button at 1858.
    const int right = screen.width() - 2;
    QCOMPARE(f.bar().menuButton->geometry(), QRect(right - 40, 8, 40, 37));
    QCOMPARE(f.bar().backButton->geometry(), QRect(right - 60, 37 + 16, 60, 60));
    // The first button below the back button starts at 53 + 60 + 8 = 121. Each further one lies 37
    // + 8 = 45 lower: 166, 211 and so on. These sizes are the same on both screens and do not
    // scale.
    int top = 53 + 60 + 8;
    // The first two entries of column() are the menu and back buttons, whose geometry was checked
    // above.
    for (QToolButton *b : f.bar().column().mid(2)) {
        QCOMPARE(b->geometry(), QRect(right - 40, top, 40, 37));
        top += 37 + 8;
    }
    QCOMPARE(f.bar().column().last()->objectName(), QStringLiteral("SpeedButton23"));
    const QRect handle = f.bar().handle->geometry();
    // QRect::right() is left + width - 1, so one is added to get the edge itself; the same holds
    // for bottom().
    QCOMPARE(handle.right() + 1, right);
    QCOMPARE(handle.bottom() + 1, screen.height());
    QCOMPARE(handle.width(), 40);
    // The folder button is tied by its right end to the menu button, so a longer path makes it
    // grow to the left.
    QCOMPARE(f.bar().folderButton->geometry().right() + 1, f.bar().menuButton->x());
}

void TestDeskWindow::toolbarHints() {
    Fixture f;
    // The launcher's hint is the short one because the sample lesson has no ZEMU/zemu.exe;
    // launcherHintFollowsSibling covers the longer text.
    const QList<QPair<QToolButton *, QString>> hints = {
        {f.bar().menuButton, "終了・メニュー"},
        {f.bar().backButton, "左戻る/右HOME"},
        {f.bar().notesButton, "備考"},
        {f.bar().asideButton, "tavloの待避"},
        {f.bar().rightClickButton, "1回、左クリックを右クリックとする"},
        {f.bar().backgroundButton, "背景の編集・提案、キャプチャー"},
        {f.bar().cardsButton, "カードの編集・提案"},
        {f.bar().eraseButton, "ペンの絵を消す"},
        {f.bar().penButton, "画像に描く"},
        {f.bar().launcherButton, "ランチャー"},
        {f.bar().presentAgainButton, "再提示"},
        {f.bar().captureButton, "キャプチャー"},
        {f.bar().handleDragButton, "ドラッグ（右クリックでフィット）"},
        {f.bar().folderButton, "フォルダを開く"},
    };
    for (const auto &[button, hint] : hints)
        QCOMPARE(button->toolTip(), hint);
    QCOMPARE(f.bar().handleDragButton->text(), QStringLiteral("tavlo"));
    QCOMPARE(f.bar().backButton->size(), QSize(60, 60));
    QCOMPARE(f.bar().handleCaptureButton->size(), QSize(40, 40));
}

// Uses DeskParts directly and not the fixture, because the program has to be in the home folder
// before start runs.
void TestDeskWindow::launcherHintFollowsSibling() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("ZEMU"));
    // An empty file is enough: the hint depends on the program being there, not on what it holds.
    QFile exe(home.filePath("ZEMU/zemu.exe"));
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.close();
    DeskParts parts;
    parts.desk->setHomeFolder(home.path());
    parts.desk->start(QRect(0, 0, 800, 450), false);
    QCOMPARE(parts.desk->toolbar().launcherButton->toolTip(), QStringLiteral("ランチャー+ZEMU"));
}

void TestDeskWindow::printScreen_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("busy");
    QTest::newRow("printed") << true << false;
    QTest::newRow("set-up dialog cancelled") << false << false;
    QTest::newRow("refused while presenting") << true << true;
}

// "画面を印刷[>PRN]": the toolbar steps aside, the desk's pixels go to the clipboard and onto
// a landscape A4 page titled "MORUKA", and the toolbar comes back.
void TestDeskWindow::printScreen() {
    // The rows take three paths: printed, cancelled in the set-up dialog, and refused because the
    // desk is busy. The fake platform answers the dialog with accept and the page given below.
    QFETCH(bool, accept);
    QFETCH(bool, busy);
    Fixture f;
    PrinterPage page; // 600 dpi, landscape, 100 %
    page.offsetX = 72;
    page.offsetY = 36;
    f.fake.answerPrint(accept, page);
    // BUSY is held only across the trigger. The refusal must therefore be decided when the item is
    // chosen, since by the time the clock is advanced the flag is already clear.
    f.st().BUSY = busy;
    f.desk->deskMenuAction(deskmenu::kPrintScreen)->trigger();
    f.st().BUSY = false;
    if (busy) {
        // Runs well past the 500 ms pause, so a print that was merely put off would show up in the
        // calls.
        f.fake.advance(1000);
        QCOMPARE(f.fake.calls(), QStringList{});
        return;
    }
    // The toolbar is hidden at once, but the screen is grabbed 500 ms later, which leaves time for
    // the desk to be painted without it. At 499 ms the warning sound is still the only call.
    QVERIFY(!f.bar().menuButton->isVisible());
    f.fake.advance(499);
    QCOMPARE(f.fake.calls(), QStringList{"sound warning"});
    f.fake.advance(1);
    // 20 mm = 472 pixels less the offsets; 264 mm wide; 675 x 0.22 mm high.
    const QString printed = accept ? "400 436 6636 3943" : "cancel";
    // The four numbers are left, top, right and bottom in printer pixels. At 600 dpi, 20 mm is
    // 472, which gives 472 - 72 = 400 and 472 - 36 = 436. 264 mm is 6236, so right is 6636; 148.5
    // mm is 3507 with the fraction cut off, so bottom is 3943. Cancelling the dialog comes after
    // the grab and the clipboard, so both still happen.
    QCOMPARE(f.fake.calls(),
             QStringList({"sound warning", "grab 0 0 1920 1080", "clipboard 1920x1080",
                          "print MORUKA 1920x1080 -> " + printed}));
    QVERIFY(f.bar().menuButton->isVisible());
    QVERIFY(!f.bar().backButton->isVisible()); // the home folder: no way back to show
}

void TestDeskWindow::deskMenuItemsInOrder() {
    Fixture f;
    // The two border items belong to the submenu windowStyleMenu, where borderStyles triggers them
    // by position. A change in their order breaks that test and
    // fullScreenCoversTheScreenAndStillStows as well.
    QCOMPARE(menuTexts(f.desk->deskMenu()),
             QStringList({"HELP", "フォルダ構成", "フォルダ→【マイデスク】[>DL]",
                          "   ウィンドウ形式の変更", "  > ボーダーつき画面", "  > ボーダー無し画面",
                          "全ての☆を消す", "カード情報をCSV保存[>CSV]", "画面を印刷[>PRN]",
                          "すべて保存", "保存しないで終了[<<<]", "保存して終了[<<]", "元に戻す", "やり直す"}));
}

void TestDeskWindow::menuButtonClearsModesAndOpensLeftOfDesk() {
    Fixture f(QSize(1366, 768));
    // Sets the modes the menu button has to drop. The button's checked state is set apart from
    // RFLGK because the flag alone does not press the button in.
    f.st().RFLGK = true;
    f.st().MSON = true;
    f.bar().rightClickButton->setChecked(true);
    QSignalSpy opened(f.desk.get(), &DeskWindow::deskMenuOpened);
    QTest::mouseClick(f.bar().menuButton, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    // The signal carries the global position at which the menu opens, 350 pixels left of the
    // desk's right edge: 1366 - 350 = 1016.
    QCOMPARE(opened[0][0].toPoint(), f.desk->mapToGlobal(QPoint(1366 - 350, 8)));
    QVERIFY(!f.st().RFLGK);
    QVERIFY(!f.st().MSON);
    QVERIFY(!f.bar().rightClickButton->isChecked());
    QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Information}));
    // The click leaves the popup open, and an open popup takes the mouse and keyboard from other
    // windows, so it is closed before the test ends.
    f.desk->deskMenu()->hide();
}

void TestDeskWindow::rightClickModeToggles() {
    Fixture f;
    // MSON and the right-click mode exclude each other: switching the mode on has to clear it.
    f.st().MSON = true;
    QTest::mouseClick(f.bar().rightClickButton, Qt::LeftButton);
    QVERIFY(f.st().RFLGK);
    QVERIFY(f.bar().rightClickButton->isChecked());
    QVERIFY(!f.st().MSON);
    // Switching on gives two beeps. The sounds are compared before the second click, so those of
    // switching off are not covered.
    QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Beep, Sound::Beep}));
    QTest::mouseClick(f.bar().rightClickButton, Qt::LeftButton);
    QVERIFY(!f.st().RFLGK);
    QVERIFY(!f.bar().rightClickButton->isChecked());
}

// Folders are given relative to home and made absolute in the test, because the scratch path
// differs from run to run.
void TestDeskWindow::backAndHome_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("expected"); // relative to home
    QTest::addColumn<QStringList>("historyAfter");
    QTest::newRow("left, empty history goes home")
        << int(Qt::LeftButton) << QStringList() << "" << QStringList();
    // The history is a stack whose newest entry is last: from 水/, イオン/ the left button goes to
    // イオン/ and leaves 水/.
    QTest::newRow("left pops the last folder")
        << int(Qt::LeftButton) << QStringList({"水/", "イオン/"}) << "イオン/"
        << QStringList({"水/"});
    QTest::newRow("right goes home and forgets")
        << int(Qt::RightButton) << QStringList({"水/", "イオン/"}) << "" << QStringList();
}

void TestDeskWindow::backAndHome() {
    QFETCH(int, button);
    QFETCH(QStringList, history);
    QFETCH(QString, expected);
    QFETCH(QStringList, historyAfter);
    Fixture f;
    for (const QString &h : history)
        f.st().history << f.home() + h;
    // Changing KIJUNDIR by itself shows nothing. presentAnew reads the folder's cards and updates
    // the toolbar, so the back button appears only after it.
    f.st().KIJUNDIR = f.home() + "まとめ/";
    // Set so that the two buttons can be told apart at the end: the right one empties DIRPOINT and
    // the left one leaves it.
    f.st().DIRPOINT = f.home() + "水/";
    f.st().RFLGK = true;
    f.desk->presenter().presentAnew();
    QVERIFY(f.bar().backButton->isVisible());
    QCOMPARE(f.desk->cards().count(), f.cardFiles("まとめ/"));
    f.fake.clearCalls();

    // The button acts on the press, and the mouse button chooses between back and home.
    press(f.bar().backButton, Qt::MouseButton(button));
    QCOMPARE(f.st().KIJUNDIR, f.home() + expected);
    QStringList after;
    for (const QString &h : historyAfter)
        after << f.home() + h;
    QCOMPARE(f.st().history, after);
    // Once home is reached the back button hides, also when the left button got there through an
    // empty history.
    QCOMPARE(f.bar().backButton->isVisible(), !expected.isEmpty());
    QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Information}));
    QCOMPARE(f.desk->cards().count(), f.cardFiles(expected));
    QCOMPARE(f.st().DIRPOINT.isEmpty(), button == Qt::RightButton);
    // Going back also drops the one-time right-click mode. For the right button the flag is not
    // checked here.
    if (button == Qt::LeftButton)
        QVERIFY(!f.st().RFLGK);
}

void TestDeskWindow::buttonsIgnoredWhileBusy() {
    Fixture f;
    // With this entry in the history, a press that was not refused would move the desk to 水/,
    // which the KIJUNDIR check below would catch.
    f.st().history << f.home() + "水/";
    f.st().BUSY = true;
    // The back button is hidden at home, but press sends the event to the widget directly, so its
    // handler is reached all the same.
    press(f.bar().backButton, Qt::LeftButton);
    QTest::mouseClick(f.bar().rightClickButton, Qt::LeftButton);
    QTest::mouseClick(f.bar().asideButton, Qt::LeftButton);
    QTest::mouseClick(f.bar().menuButton, Qt::LeftButton);
    QCOMPARE(f.st().KIJUNDIR, f.home());
    QVERIFY(!f.st().RFLGK);
    // Qt flips a checkable button on a click by itself, so refusing the click must also leave the
    // button unchecked.
    QVERIFY(!f.bar().rightClickButton->isChecked());
    QCOMPARE(f.desk->pos(), QPoint(0, 0));
    // A refused press makes no sound either, as sounds are among the recorded calls.
    QVERIFY(f.fake.calls().isEmpty());
}

// What a key on the desk should have done.
enum class KeyEffect {
    Back,
    Home,
    PresentedAgain,
    CardsWritten,
    PrintAsked,
    HelpOpened,
    ViewerClosed,
    Undone,
    Redone
};
// Lets the enum travel through a test data column and QFETCH. It has to stand at global scope and
// before the first use of the type in a column.
Q_DECLARE_METATYPE(KeyEffect)

static void deskKeyRows(bool withViewer) {
    // Fills the rows for both key tests. Key and modifiers are stored as plain integers and cast
    // back to the Qt types when the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<KeyEffect>("effect");
    QTest::newRow("Alt+Left goes back")
        << int(Qt::Key_Left) << int(Qt::AltModifier) << KeyEffect::Back;
    QTest::newRow("Backspace goes back") << int(Qt::Key_Backspace) << 0 << KeyEffect::Back;
    QTest::newRow("Alt+Home goes home")
        << int(Qt::Key_Home) << int(Qt::AltModifier) << KeyEffect::Home;
    QTest::newRow("F5 presents again") << int(Qt::Key_F5) << 0 << KeyEffect::PresentedAgain;
    QTest::newRow("Ctrl+S saves all")
        << int(Qt::Key_S) << int(Qt::ControlModifier) << KeyEffect::CardsWritten;
    QTest::newRow("Ctrl+P prints the screen")
        << int(Qt::Key_P) << int(Qt::ControlModifier) << KeyEffect::PrintAsked;
    QTest::newRow("F1 opens the help") << int(Qt::Key_F1) << 0 << KeyEffect::HelpOpened;
    QTest::newRow("Ctrl+Z undoes")
        << int(Qt::Key_Z) << int(Qt::ControlModifier) << KeyEffect::Undone;
    QTest::newRow("Ctrl+Y redoes")
        << int(Qt::Key_Y) << int(Qt::ControlModifier) << KeyEffect::Redone;
    QTest::newRow("Ctrl+Shift+Z redoes")
        << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << KeyEffect::Redone;
    // Escape needs an open viewer. keysIgnoredWhileBusy opens none, so it asks for the rows
    // without this one.
    if (withViewer)
        QTest::newRow("Escape closes the picture viewer")
            << int(Qt::Key_Escape) << 0 << KeyEffect::ViewerClosed;
}

void TestDeskWindow::keys_data() {
    deskKeyRows(true);
}

// Each key does what its button, link or menu item does, through the desk window itself.
void TestDeskWindow::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(KeyEffect, effect);
    Fixture f;
    // Two entries show which end of the history is used: back must land in イオン/ and leave 水/,
    // while home must empty the list.
    f.st().history << f.home() + "水/" << f.home() + "イオン/";
    f.st().KIJUNDIR = f.home() + "まとめ/";
    f.desk->presenter().presentAnew();
    // Taking the first entry requires the folder to hold at least one card file; on an empty list
    // first() is not allowed.
    const QString cardFile =
        f.home() + "まとめ/" + QDir(f.home() + "まとめ/").entryList({"*.txt"}, QDir::Files).first();
    // The file is removed after the folder was presented, so the card is still on the desk but no
    // longer on disk. Saving then has to write the file again, and presenting again has to show
    // one card fewer; a key that did nothing would fail both rows.
    if (effect == KeyEffect::PresentedAgain || effect == KeyEffect::CardsWritten)
        QVERIFY(QFile::remove(cardFile));
    if (effect == KeyEffect::ViewerClosed) {
        f.imageViewer->showPictures({f.home() + "黒板.jpg"}, 1.0, -1);
        QVERIFY(f.imageViewer->isOpen());
    }
    // The card's place is taken before the move: undo has to bring back place, redo has to bring
    // back moved, 40 to the right and 30 down.
    const QPoint place = f.desk->cards().at(0).body().topLeft();
    const QPoint moved = place + QPoint(40, 30);
    if (effect == KeyEffect::Undone || effect == KeyEffect::Redone) {
        {
            // The recording lives only in this inner block, so it has ended before the step is
            // undone or redone.
            const DeskHistory::Recording step(f.ctx.history, ChangeKind::Move, Written::No);
            f.desk->cards().moveTo(0, moved);
        }
        // A redo needs a step that was undone first; false asks for the undo. The card is then
        // back at place, and the key has to move it again.
        if (effect == KeyEffect::Redone)
            f.desk->undoOrRedo(false);
    }
    // Qt delivers shortcuts only to the active window, so the test waits for activation before it
    // sends the key.
    f.desk->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.desk.get()));
    // Presenting and the other preparations may have been recorded too; the sounds compared below
    // must come from the key alone.
    f.fake.clearCalls();

    // Sent to the desk window itself, with no child widget singled out.
    QTest::keyClick(f.desk.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    switch (effect) {
    case KeyEffect::Back:
        QCOMPARE(f.st().KIJUNDIR, f.home() + "イオン/");
        QCOMPARE(f.st().history, QStringList({f.home() + "水/"}));
        QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Information}));
        break;
    case KeyEffect::Home:
        QCOMPARE(f.st().KIJUNDIR, f.home());
        QVERIFY(f.st().history.isEmpty());
        QCOMPARE(f.desk->cards().count(), f.cardFiles());
        break;
    case KeyEffect::PresentedAgain:
        QCOMPARE(f.st().KIJUNDIR, f.home() + "まとめ/");
        // The expected count is read from disk after the removal, so cards left over from the
        // first presentation would be one too many.
        QCOMPARE(f.desk->cards().count(), f.cardFiles("まとめ/"));
        QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Information}));
        break;
    case KeyEffect::CardsWritten:
        QVERIFY(QFileInfo(cardFile).isFile());
        break;
    case KeyEffect::PrintAsked:
        // Printing waits 500 ms after the toolbar is hidden, so the clock has to run that far
        // before the print call can appear.
        f.fake.advance(500);
        QVERIFY(f.fake.calls().filter(QRegularExpression("^print ")).size() == 1);
        break;
    // Compares the key with the menu item and does not say what the help opens. The check for a
    // non-empty list matters: without it, two calls that both did nothing would count as equal.
    case KeyEffect::HelpOpened: {
        const QStringList byKey = f.fake.calls();
        QVERIFY(!byKey.isEmpty());
        f.fake.clearCalls();
        f.desk->deskMenuAction(deskmenu::kHelp)->trigger();
        QCOMPARE(byKey, f.fake.calls());
        break;
    }
    case KeyEffect::ViewerClosed:
        QVERIFY(!f.imageViewer->isOpen());
        QVERIFY(!f.imageViewer->isVisible());
        break;
    case KeyEffect::Undone:
        QCOMPARE(f.desk->cards().at(0).body().topLeft(), place);
        break;
    case KeyEffect::Redone:
        QCOMPARE(f.desk->cards().at(0).body().topLeft(), moved);
        break;
    }
}

void TestDeskWindow::keysIgnoredWhileBusy_data() {
    deskKeyRows(false);
}

// While the desk presents or saves, no key changes anything, as no button or item does.
void TestDeskWindow::keysIgnoredWhileBusy() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Fixture f;
    f.st().history << f.home() + "水/";
    f.st().KIJUNDIR = f.home() + "まとめ/";
    f.desk->presenter().presentAnew();
    const int cards = f.desk->cards().count();
    f.desk->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.desk.get()));
    f.fake.clearCalls();
    // Set last, after the folder is presented and the window active, so that the preparation
    // itself is not refused.
    f.st().BUSY = true;
    QTest::keyClick(f.desk.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A print that had been accepted would reach the platform only after 500 ms; this gives it
    // time to show.
    f.fake.advance(1000);
    QCOMPARE(f.st().KIJUNDIR, f.home() + "まとめ/");
    QCOMPARE(f.st().history, QStringList({f.home() + "水/"}));
    QCOMPARE(f.desk->cards().count(), cards);
    // Presenting again would leave the folder, the history and the card count unchanged, so for F5
    // the missing sound is what proves that the key was ignored.
    QCOMPARE(f.fake.calls(), QStringList());
}

// Escape on the floating window closes it as a right click does: the card's link does not run.
void TestDeskWindow::escapeDismissesTheFloatingWindow() {
    Fixture f;
    FlashRequest flash;
    flash.text = QStringLiteral("水");
    // The link leads to a folder of the lesson; it is set so that there is something that must not
    // be run.
    flash.link = QStringLiteral("水/");
    flash.deskWidth = 1920;
    flash.deskHeight = 1080;
    QStringList closedWith;
    // Collects what the window hands back on closing. A list, not a single string, also shows a
    // callback that runs twice or not at all.
    f.floating->showFlash(flash, [&closedWith](const QString &caption) { closedWith << caption; });
    f.floating->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.floating.get()));
    f.fake.clearCalls();
    QTest::keyClick(f.floating.get(), Qt::Key_Escape);
    QVERIFY(!f.floating->isOpen());
    QVERIFY(!f.floating->isVisible());
    // Exactly one call with an empty caption, which is how a dismissal is told from a choice made
    // in the window.
    QCOMPARE(closedWith, QStringList({QString()}));
    QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Beep}));
}

void TestDeskWindow::folderButtonShowsRelativePath() {
    Fixture f(QSize(1366, 768));
    // イオン/ has four characters, the 4 in the width worked out below; 42 x 768 / 1080 = 29.87 gives
    // the height of 30.
    f.st().KIJUNDIR = f.home() + "イオン/";
    f.desk->presenter().presentAnew();
    QToolButton *b = f.bar().folderButton;
    QCOMPARE(b->text(), QStringLiteral("イオン/"));
    QCOMPARE(b->toolTip(), QStringLiteral("イオン/フォルダを開く"));
    // width round((25 x 4 + 40) x 768 / 1080) = round(99.56), height round(42 x 768 / 1080)
    QCOMPARE(b->size(), QSize(100, 30));
    QCOMPARE(b->font().pointSize(), 14);

    QTest::mouseClick(b, Qt::LeftButton);
    // The path handed to the shell is the absolute one, although the button shows the relative
    // one. The platform only records the call, so no file manager starts.
    QCOMPARE(f.fake.calls(), QStringList({"sound warning", "open " + f.home() + "イオン/"}));
    QCOMPARE(f.desk->toast().text(), QStringLiteral("エクスプローラーを起動・・・"));
}

void TestDeskWindow::asideAndReturn() {
    Fixture f(QSize(1366, 768));
    QTest::mouseClick(f.bar().asideButton, Qt::LeftButton);
    // The desk is not hidden but moved up by its own height, 768, which puts it just above the
    // screen.
    QCOMPARE(f.desk->pos(), QPoint(0, -768));
    QVERIFY(f.returnWindow->isVisible());
    QCOMPARE(f.returnWindow->windowTitle(), QStringLiteral("tavlo に戻る"));
    QCOMPARE(f.returnWindow->size(), QSize(78, 37));
    QVERIFY(f.returnWindow->windowFlags() & Qt::WindowStaysOnTopHint);

    // The return window's button undoes the whole move: the small window goes away and the desk is
    // back with its old place and size.
    QTest::mouseClick(f.returnWindow->button(), Qt::LeftButton);
    QVERIFY(!f.returnWindow->isVisible());
    QCOMPARE(f.desk->pos(), QPoint(0, 0));
    QCOMPARE(f.desk->size(), QSize(1366, 768));
}

void TestDeskWindow::stowOnlyWhenMoved() {
    Fixture f(QSize(1366, 768));
    // At 0,0 the desk counts as in use, so TAKO changes neither its geometry nor its flags.
    f.desk->TAKO();
    QCOMPARE(f.desk->geometry(), QRect(0, 0, 1366, 768));
    QVERIFY(!(f.desk->windowFlags() & Qt::WindowStaysOnTopHint));

    // Any place other than 0,0 will do; where the desk is stowed does not depend on it.
    f.desk->move(100, 50);
    f.desk->TAKO();
    QWidget *handle = f.bar().handle;
    // Stowed at the bottom right corner: x is 1366 - 40 = 1326, and y leaves room for the handle
    // and two more pixels. The window shrinks to that height and the handle moves to its top-left
    // corner, so the handle is what stays in view.
    QCOMPARE(f.desk->pos(), QPoint(1366 - 40, 768 - handle->height() - 2));
    QCOMPARE(f.desk->height(), handle->height() + 2);
    QCOMPARE(handle->pos(), QPoint(0, 0));
    QVERIFY(handle->isVisible());
    // The strip has to stay above other windows, or there would be nothing left to press to get
    // the desk back.
    QVERIFY(f.desk->windowFlags() & Qt::WindowStaysOnTopHint);
    // The shrinking resize was ignored: the desk keeps its size and cards.
    QCOMPARE(f.st().NOWX, 1366);
    QCOMPARE(f.desk->cards().count(), f.cardFiles());

    // A right press on the handle brings the desk back whole.
    press(f.bar().handleDragButton, Qt::RightButton);
    QCOMPARE(f.desk->geometry(), QRect(0, 0, 1366, 768));
    // bottomRight() is the last pixel inside: the handle ends at 1366 - 2 = 1364, so its last
    // column is 1363 and its last row 767. This is the place toolbarLayout expects.
    QCOMPARE(handle->geometry().bottomRight(), QPoint(1366 - 3, 767));
    QVERIFY(!(f.desk->windowFlags() & Qt::WindowStaysOnTopHint));
}

void TestDeskWindow::handleDragsAndFits() {
    Fixture f(QSize(1366, 768));
    QToolButton *h = f.bar().handleDragButton;
    mouse(h, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    // The desk moves by the distance from the grabbed point: 30 - 10 = 20 to the right and 5 - 10
    // = -5, so 5 up.
    mouse(h, QEvent::MouseMove, QPoint(30, 5), Qt::LeftButton);
    QCOMPARE(f.desk->pos(), QPoint(20, -5));
    // The desk has moved by now, so this local point lies 20, -5 further on the screen than it did
    // for the move. The release must end the drag without following it.
    mouse(h, QEvent::MouseButtonRelease, QPoint(30, 5), Qt::NoButton);
    // With no button held, a move over the handle must leave the desk where it is.
    mouse(h, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton);
    QCOMPARE(f.desk->pos(), QPoint(20, -5));

    // Right press away from 0,0: back to 0,0.
    press(h, Qt::RightButton);
    QCOMPARE(f.desk->pos(), QPoint(0, 0));
    QCOMPARE(f.fake.sounds().last(), Sound::Information);
    // Right press at 0,0: slide right so only the handle strip stays on screen.
    const int handleTop = f.bar().handle->y();
    press(h, Qt::RightButton);
    // The handle moves to the desk's left edge but keeps its height there. With the desk at 1326,
    // 2 - handleTop, it shows on screen at 1326, 2.
    QCOMPARE(f.desk->pos(), QPoint(1366 - 40, 2 - handleTop));
    QCOMPARE(f.bar().handle->pos(), QPoint(0, handleTop));
    QCOMPARE(f.fake.sounds().last(), Sound::Warning);
}

void TestDeskWindow::hoverCaptureAfterPause() {
    Fixture f;
    QSignalSpy capture(f.desk.get(), &DeskWindow::captureRequested);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    // Entering the button starts a pause of 300 ms, and the capture is asked for when it ends: not
    // at 299, but at 300.
    QApplication::sendEvent(f.bar().handleCaptureButton, &enter);
    f.fake.advance(299);
    QCOMPARE(capture.size(), 0);
    f.fake.advance(1);
    QCOMPARE(capture.size(), 1);

    // Leaving before the pause ends captures nothing.
    QApplication::sendEvent(f.bar().handleCaptureButton, &enter);
    f.fake.advance(100);
    QApplication::sendEvent(f.bar().handleCaptureButton, &leave);
    // 100 + 500 ms is well past the pause, so a timer that had not been stopped would have fired
    // by now.
    f.fake.advance(500);
    QCOMPARE(capture.size(), 1);
    // Pressing the handle cancels a pending capture.
    QApplication::sendEvent(f.bar().handleCaptureButton, &enter);
    mouse(f.bar().handleDragButton, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
    f.fake.advance(500);
    QCOMPARE(capture.size(), 1);
}

void TestDeskWindow::toastReplacesAndHides() {
    Fixture f(QSize(1366, 768));
    Toast &t = f.desk->toast();
    // Full-width text is wider than 16 pixels a character at 16 points: the toast takes the
    // width its text needs as measured with its font, and its caption shows it whole.
    const QString text = QStringLiteral("エクスプローラーを起動・・・");
    f.desk->MATHU(text, 1000);
    QVERIFY(t.isVisible());
    // The caption is reached by its object name, so renaming it in the toast breaks this lookup.
    auto *caption = t.findChild<QPushButton *>(QStringLiteral("toastCaption"));
    QVERIFY(caption);
    const int textWidth = QFontMetrics(caption->font()).horizontalAdvance(text);
    // Two checks in turn: the size hint has to allow for the text, and below, the layout has to
    // grant the hint. Either one alone could still cut the text.
    QVERIFY2(caption->sizeHint().width() >= textWidth, qPrintable(QString::number(textWidth)));
    QVERIFY2(caption->width() >= caption->sizeHint().width(),
             qPrintable(
                 QStringLiteral("%1 < %2").arg(caption->width()).arg(caption->sizeHint().width())));
    QVERIFY(t.rect().contains(caption->geometry()));
    // The text has 14 characters, so the toast is at least 224 pixels wide.
    QVERIFY(t.width() >= 16 * int(text.size()));
    // The order of the divisions matters for odd widths: at 225 this gives 683 - 112 = 571, while
    // (1366 - 225) / 2 would give 570.
    QCOMPARE(t.x(), 1366 / 2 - t.width() / 2);
    QCOMPARE(t.height(), 44);
    // The second toast starts at 800 and lasts until 1800. The first would have ended at 1000, so
    // its pending hide must not reach the new text, which is still up at 1600.
    f.fake.advance(800);
    f.desk->MATHU(QStringLiteral("二つ目"), 1000);
    QCOMPARE(t.text(), QStringLiteral("二つ目"));
    f.fake.advance(800); // the first toast's time has passed; the new one keeps showing
    QVERIFY(t.isVisible());
    f.fake.advance(200);
    QVERIFY(!t.isVisible());
}

void TestDeskWindow::toolbarHidesAndShows() {
    Fixture f;
    // A folder other than home is needed: at home the back button is hidden anyway, and the check
    // in the loop would fail.
    f.st().KIJUNDIR = f.home() + "水/";
    f.desk->presenter().presentAnew();
    f.desk->XSHOW(false);
    QVERIFY(!f.st().XFLG);
    for (QToolButton *b : f.bar().column())
        QCOMPARE(b->isVisible(), b == f.bar().backButton); // the back button is not its part
    QVERIFY(!f.bar().handle->isVisible());
    QVERIFY(!f.bar().folderButton->isVisible());
    // Showing again restores the toolbar and the handle along with XFLG.
    f.desk->XSHOW(true);
    QVERIFY(f.st().XFLG);
    QVERIFY(f.bar().captureButton->isVisible());
    QVERIFY(f.bar().handle->isVisible());
}

void TestDeskWindow::clearAllMarks() {
    Fixture f;
    // The file behind the third card, index 2, which is the one with a mark set.
    QFile file(f.home() + "03_イオン.txt");
    QCOMPARE(f.desk->cards().at(2).KS, QStringLiteral("★"));
    const QRect moved(5, 5, 300, 200);
    f.desk->cards().setBody(0, moved); // an unsaved move
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes before the change are kept so that the whole file can be compared afterwards, not
    // just the mark.
    const QByteArray before = file.readAll();
    // A QFile that is still open cannot be opened again, and the same object is used for the
    // second reading.
    file.close();
    f.fake.clearCalls();
    f.desk->clearAllMarks();
    QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Warning}));
    QCOMPARE(f.desk->cards().at(2).KS, QString());
    // The card's other texts must survive the clearing.
    QCOMPARE(f.desk->cards().at(2).face.texts.L1, QStringLiteral("Ca"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray expected = before;
    // Clearing a mark empties its field but keeps both commas, so the fields after it stay in
    // place. Everything else has to be the same byte for byte.
    expected.replace(",★,", ",,");
    QCOMPARE(file.readAll(), expected);
    // The unsaved move was not written: the card is back at its stored place.
    QVERIFY(f.desk->cards().at(0).body() != moved);
    // The view on the desk has to follow the model back to the stored place.
    QCOMPARE(f.desk->cardViews().view(0)->geometry(), f.desk->cards().at(0).body());
}

void TestDeskWindow::borderStyles() {
    Fixture f(QSize(1366, 768));
    QMenu *styles = f.desk->deskMenu()->findChild<QMenu *>("windowStyleMenu");
    QVERIFY(styles);
    // The styles are picked by position in the submenu: 0 has a border, 1 has none.
    styles->actions().at(0)->trigger(); // ボーダーつき画面
    QVERIFY(!(f.desk->windowFlags() & Qt::FramelessWindowHint));
    // Qt hides a window when its flags are changed, so the desk has to be shown again after each
    // switch.
    QVERIFY(f.desk->isVisible());
    styles->actions().at(1)->trigger(); // ボーダー無し画面
    QVERIFY(f.desk->windowFlags() & Qt::FramelessWindowHint);
    // Going back to the borderless style also restores the place and size the desk started with.
    QCOMPARE(f.desk->pos(), QPoint(0, 0));
    QCOMPARE(f.desk->size(), QSize(1366, 768));
    QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Information, Sound::Information}));
}

void TestDeskWindow::fullScreenCoversTheScreenAndStillStows() {
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect area = screen->geometry();
    // Started with the real size of the primary screen. The fixture places the desk at 0,0, so the
    // comparisons with area expect that screen to start there.
    Fixture f(area.size(), true);
    QWidget *handle = f.bar().handle;
    // Reads the window state afresh on each call, as it changes several times below.
    const auto fullScreen = [&f] { return bool(f.desk->windowState() & Qt::WindowFullScreen); };
    QVERIFY(fullScreen());
    QVERIFY(f.desk->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.desk->geometry(), area);
    QCOMPARE(f.desk->rect().size(), area.size()); // the client area is the whole screen
    QCOMPARE(QSize(f.st().ZETTAIX0, f.st().ZETTAIY0), area.size());

    // tavloの待避: off the screen upwards, then back whole and full screen.
    QTest::mouseClick(f.bar().asideButton, Qt::LeftButton);
    // A full screen window cannot be placed freely, so moving the desk aside has to leave that
    // state first; coming back takes it again.
    QVERIFY(!fullScreen());
    QCOMPARE(f.desk->pos(), QPoint(0, -f.st().NOWY));
    QTest::mouseClick(f.returnWindow->button(), Qt::LeftButton);
    QCOMPARE(f.desk->geometry(), area);
    QVERIFY(fullScreen());

    // Dragged by the handle, then stowed: shrunk to the handle at the bottom right.
    mouse(f.bar().handleDragButton, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    QVERIFY(fullScreen()); // a press alone moves nothing
    // The first real movement ends full screen and moves the desk by 40 - 10 = 30 and 30 - 10 =
    // 20.
    mouse(f.bar().handleDragButton, QEvent::MouseMove, QPoint(40, 30), Qt::LeftButton);
    mouse(f.bar().handleDragButton, QEvent::MouseButtonRelease, QPoint(40, 30), Qt::NoButton);
    QVERIFY(!fullScreen());
    QCOMPARE(f.desk->pos(), QPoint(30, 20));
    f.desk->TAKO();
    // The same corner as in stowOnlyWhenMoved, here worked out from the size of the screen.
    QCOMPARE(f.desk->pos(),
             QPoint(area.width() - handle->width(), area.height() - handle->height() - 2));
    QCOMPARE(f.desk->height(), handle->height() + 2);
    QVERIFY(f.desk->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(f.desk->isVisible());

    // A right press on the handle: back over the whole screen, full screen again.
    press(f.bar().handleDragButton, Qt::RightButton);
    QCOMPARE(f.desk->geometry(), area);
    QVERIFY(fullScreen());
    QVERIFY(!(f.desk->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(f.desk->cards().count(), f.cardFiles());

    // A right press at 0,0 slides the desk right to its handle strip, out of full screen.
    press(f.bar().handleDragButton, Qt::RightButton);
    QVERIFY(!fullScreen());
    QCOMPARE(f.desk->x(), area.width() - handle->width());

    // ボーダーつき画面 leaves full screen; ボーダー無し画面 takes it again.
    press(f.bar().handleDragButton, Qt::RightButton);
    // The desk was away from 0,0, so this press brings it back and gives the border switch below a
    // full screen desk to start from.
    QVERIFY(fullScreen());
    QMenu *styles = f.desk->deskMenu()->findChild<QMenu *>("windowStyleMenu");
    styles->actions().at(0)->trigger();
    QVERIFY(!fullScreen());
    styles->actions().at(1)->trigger();
    QVERIFY(fullScreen());
    // The offscreen platform keeps the border's margins once a window had one; a window
    // manager drops them. The size is the screen's either way.
    QCOMPARE(f.desk->size(), area.size());
}

void TestDeskWindow::closingTheDeskClosesEveryWindow_data() {
    // The value selects the way of closing: a text starting with action is the object name of a
    // menu item, another text is run as a link, and an empty one closes the window directly.
    QTest::addColumn<QString>("way");
    QTest::newRow("保存しないで終了[<<<]") << "actionCloseWithoutSaving";
    QTest::newRow("保存して終了[<<]") << "actionSaveAndClose";
    QTest::newRow("link <<") << "<<";
    QTest::newRow("link <<<") << "<<<";
    QTest::newRow("window manager") << "";
}

void TestDeskWindow::closingTheDeskClosesEveryWindow() {
    // The viewers and a page's own windows are top-level windows without a parent; any one left
    // on screen would keep the program running after its desk has gone.
    QFETCH(QString, way);
    Fixture f(QSize(1366, 768));
    QVERIFY(writeAll(f.home() + "page.html", "<html><body>page</body></html>"));
    f.webViewer->openPage(f.home() + "page.html");
    f.imageViewer->showPictures({f.home() + "pics/フラスコ.jpg"}, 1.0, 0);
    // The pointer turns null when the widget is deleted, so the test can tell a closed and deleted
    // window from one that is merely hidden.
    QPointer<QWidget> pageWindow = new QWidget; // as a page's own window: deleted when closed
    pageWindow->setAttribute(Qt::WA_DeleteOnClose);
    pageWindow->show();
    // Lives on the stack and has no delete-on-close attribute, so closing it only hides it.
    QWidget later; // any window made later
    later.show();
    // Also moves the desk up to 0, -768, the place it is still expected to have at the end.
    QTest::mouseClick(f.bar().asideButton, Qt::LeftButton); // the return window shows too
    // Checked first because the final loop would prove nothing about a window that was not on
    // screen.
    for (QWidget *w :
         {static_cast<QWidget *>(f.webViewer.get()), static_cast<QWidget *>(f.imageViewer.get()),
          pageWindow.data(), &later, static_cast<QWidget *>(f.returnWindow.get())})
        QVERIFY(w->isVisible());

    if (way.startsWith("action")) {
        QAction *action = f.desk->deskMenu()->findChild<QAction *>(way);
        QVERIFY(action);
        action->trigger();
    } else if (!way.isEmpty()) {
        f.desk->links().JIKKOU2(way);
    } else {
        // close() returns false when the window refuses, so this also checks that nothing holds
        // the desk back.
        QVERIFY(f.desk->close());
    }

    QVERIFY(!f.desk->isVisible());
    // Qt deletes such a window later, from the event loop, so the check has to be repeated while
    // events are processed.
    QTRY_VERIFY(pageWindow.isNull());
    // Goes through the top-level widgets of the whole application, so it also finds windows this
    // test did not list.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + " " + w->metaObject()->className()));
    // The return window closing with the desk does not bring the desk back.
    QCOMPARE(f.desk->pos(), QPoint(0, -768));
}

void TestDeskWindow::splashClosesAfterItsTime() {
    // The splash needs no desk, just a clock. The platform is declared first so that it outlives
    // the window that uses its clock.
    RecordingPlatform fake;
    SplashWindow splash(fake.platform().clock);
    QCOMPARE(splash.size(), QSize(253, 136));
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    splash.showFor(1500);
    QVERIFY(splash.isVisible());
    // The time runs on the fake clock, so 1500 ms pass at once; the splash is still up at 1499 and
    // gone at 1500.
    fake.advance(1499);
    QVERIFY(splash.isVisible());
    fake.advance(1);
    QVERIFY(!splash.isVisible());
}

void TestDeskWindow::sampleCardsFitTheirTexts_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
}

// Every card of the sample lesson shows its whole text inside its body, and no card (a peel
// card opened included) lies under the desk's buttons.
void TestDeskWindow::sampleCardsFitTheirTexts() {
    QFETCH(QSize, screen);
    Fixture f(screen);
    for (const QString &sub :
         {QString(), QStringLiteral("水/"), QStringLiteral("イオン/"), QStringLiteral("まとめ/")}) {
        // Both steps are needed for each folder: the field names it, and presentAnew loads its
        // cards and places the toolbar for it.
        f.st().KIJUNDIR = f.home() + sub;
        f.desk->presenter().presentAnew();
        CardModel &cards = f.desk->cards();
        QCOMPARE(cards.count(), f.cardFiles(sub));
        for (int i = 0; i < cards.count(); ++i) {
            // A folded card does not show all its pieces, so it is opened before it is measured.
            // The reference c is taken after this, so that it describes the opened card.
            if (cards.at(i).folded) // opened as a press opens it: read again from its file
                f.desk->cardFiles().REPANELLOAD(i, cards.at(i).FN);
            const DeskCard &c = cards.at(i);
            const QString name = sub + c.FN;
            QVERIFY2(!c.folded, qPrintable(name));
            for (const PieceGeometry &piece : c.face.pieces) {
                // Pieces without width take no space on the card and have nothing to check.
                if (piece.width == 0)
                    continue;
                // Pieces are measured from the card's own corner. One that ends exactly at XX, or
                // at YY below, still fits.
                QVERIFY2(piece.left >= 0 && piece.left + piece.width <= c.XX,
                         qPrintable(QStringLiteral("%1: %2..%3 of %4")
                                        .arg(name)
                                        .arg(piece.left)
                                        .arg(piece.left + piece.width)
                                        .arg(c.XX)));
                QVERIFY2(piece.top >= 0 && piece.top + piece.height <= c.YY, qPrintable(name));
            }
            CardView *view = f.desk->cardViews().view(i);
            // The view's corner is translated into desk coordinates, the ones the button geometry
            // uses; the size comes from the model.
            const QRect body(view->mapTo(f.desk.get(), QPoint(0, 0)), c.body().size());
            QList<QWidget *> buttons{f.bar().handle};
            for (QToolButton *b : f.bar().column())
                buttons << b;
            // A hidden button covers nothing, such as the back button at home. Rectangles that
            // merely touch do not intersect, so a card may end right beside a button.
            for (QWidget *b : buttons)
                QVERIFY2(!b->isVisible() || !body.intersects(b->geometry()),
                         qPrintable(name + " under " + b->objectName()));
        }
    }
}

// Supplies main with an application object and runs the tests. The class is declared in this
// source file, so the moc output has to be included below it for its slots to be known.
QTEST_MAIN(TestDeskWindow)
#include "test_desk_window.moc"
