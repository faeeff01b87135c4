// The desk's small services on a real desk over real folders: the CSV export from the desk
// menu and the link ">CSV" (live cards, poll stopped and restarted, a failed write reported),
// the folder report window and its "folder.txt", the note-folder menu of the "備考" button
// entering "備考NN" through the link interpreter, and help. Sounds, dialogs and the shell go to
// the recording platform.

#include "../desk/ui/card_desk_fixture.h"

#include "desk/ui/desk_saving.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/toast.h"
#include "utilities/csv_export.h"
#include "utilities/folder_outline.h"
#include "utilities/ui/desk_utilities.h"
#include "utilities/ui/folder_report_window.h"

#include <QCursor>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The fixture gives this address to the desk it builds, so it is the page expected where no local
// help is found; bundledHelp() also uses it as the user's own setting.
const QString kHelpPage = QStringLiteral("https://help.example.org/tavlo/");
// The fake clock's start: 2024-04-08 09:00:00.
const QString kCsvName = QStringLiteral("2024年04月08日09時00分00秒.csv");

// A started desk over a temporary home folder. The constructor puts folders and card files on disk
// before start(), so the desk meets them as existing content, and ends by forgetting the recorded
// calls. A test then drives the desk through a menu item, a link or util(), and checks the bytes
// on disk, the calls kept by fake and the two poll counters.
struct UtilityDesk : DeskParts {
    QTemporaryDir tmp;
    int pollStops = 0;
    int pollStarts = 0;

    // The names in folders are relative to the home folder and may be nested, such as "a/b/c";
    // mkpath makes the levels between.
    explicit UtilityDesk(const QList<CardRecord> &cards = {}, QSize screen = QSize(1920, 1080),
                         const QStringList &folders = {}) {
        for (const QString &f : folders)
            QDir().mkpath(dir() + f);
        for (int i = 0; i < cards.size(); ++i)
            writeFileAtomic(dir() + cards[i].FN, cardBytes(cards[i], i));
        // Connected before start(), so a pause during the start would be counted as well. The
        // tests that compare with 0 or 1 rely on the start leaving both counters at zero.
        QObject::connect(desk.get(), &DeskWindow::pollPaused, [this] { ++pollStops; });
        QObject::connect(desk.get(), &DeskWindow::pollResumed, [this] { ++pollStarts; });
        SystemSettings settings;
        settings.helpPageAddress = kHelpPage;
        util().setSystemSettings(settings);
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(QPoint(0, 0), screen), false);
        // Whatever the start recorded is dropped here, so that tests can compare whole lists of
        // sounds, dialogs and calls instead of searching in them.
        fake.clearCalls();
    }
    DeskUtilities &util() { return *utilities; }
    // Ends with "/", the form KIJUNDIR has too, so the two compare equal and file names can be
    // appended directly.
    QString dir() const { return tmp.path() + '/'; }
    // Looks for an exact text on the menu's top level and does not go into submenus; null when
    // nothing matches, which callers check with QVERIFY before triggering an item that may be
    // missing.
    QAction *menuItem(const QString &text) {
        for (QAction *a : desk->deskMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // The CSV file's lines, without the BOM, split at CR LF (the final one closes the last).
    QStringList csvLines(const QString &folder) {
        // A missing file reads as empty bytes and so fails the BOM test. The single "<bad file>"
        // line then fails the caller's size check before any line is indexed.
        const QByteArray bytes = readAll(folder + kCsvName);
        if (!bytes.startsWith("\xEF\xBB\xBF") || !bytes.endsWith("\r\n"))
            return {QStringLiteral("<bad file>")};
        QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // Splitting "a\r\nb\r\n" gives "a", "b" and an empty string; the last one is no line of
        // the file and goes.
        lines.removeLast();
        return lines;
    }
    // Joins kind and text with a space, as in "error ...", so one comparison covers both.
    QStringList dialogKinds() {
        QStringList kinds;
        for (const auto &d : fake.dialogs())
            kinds << d.kind + QLatin1Char(' ') + d.text;
        return kinds;
    }
};

// Finds an item by its two digits: "07" is looked up in the submenu titled "0", the first digit,
// and there by its full text. Null when the menu has no such item.
QAction *noteItem(QMenu *menu, const QString &nn) {
    for (QAction *group : menu->actions())
        if (group->menu() && group->text() == nn.left(1))
            for (QAction *item : group->menu()->actions())
                if (item->text() == nn)
                    return item;
    return nullptr;
}

} // namespace

// Each test builds a UtilityDesk of its own, so no folder, counter or recorded call passes from
// one test to the next. The slots ending in _data supply the rows that Qt Test feeds, one run per
// row, to the slot of the same name without the ending.
class TestDeskUtilities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvWithoutCards();
    void csvOfLiveCards();
    void csvWriteFailure();
    void csvWhileBusy();
    void folderReportWindow();
    void folderReportFailures();
    void notesMenuStructure();
    void choosing07AtHome();
    void notesButtonOpensMenu();
    void help_data();
    void help();
    void bundledHelp_data();
    void bundledHelp();
};

void TestDeskUtilities::csvWithoutCards() {
    UtilityDesk d;
    QAction *item = d.menuItem(QStringLiteral("カード情報をCSV保存[>CSV]"));
    QVERIFY(item);
    item->trigger();
    const QStringList lines = d.csvLines(d.dir());
    // The time stamp, the folder and the column header stand before the cards, so a desk without
    // cards still gives three lines and the first card would be lines[3].
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("2024年04月08日09時00分00秒"));
    QCOMPARE(lines[1], d.dir());
    QCOMPARE(lines[2], QString::fromUtf8(kCsvHeader));
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning}));
    // Exactly one pause and one resume: a missing resume would leave the desk without its poll
    // after an export.
    QCOMPARE(d.pollStops, 1);
    QCOMPARE(d.pollStarts, 1);
    QVERIFY(d.fake.dialogs().isEmpty());
}

void TestDeskUtilities::csvOfLiveCards() {
    // Reference units; the desk is 1366 x 768, where 960 x 540 units are 683 x 384 pixels.
    CardRecord left = cardRecord("a.txt", QRect(1350, 0, 960, 540));
    left.KS = QStringLiteral("★");
    left.S2 = QStringLiteral("memo /+on+/");
    left.KF = QStringLiteral("flash");
    CardRecord comma = cardRecord("b.txt", QRect(0, 0, 960, 540), 1, QStringLiteral("a,b"));
    CardRecord peel = cardRecord("c.txt", QRect(100, 100, 200, 100));
    peel.KAKU = QStringLiteral("1");
    CardRecord clear = cardRecord("d.txt", QRect(0, 540, 960, 540));
    // These two values come back in the CSV multiplied by 1000 with the card's position added: for
    // position 3, 19 becomes 19003 and 6 becomes 6003.
    clear.P = 19;
    clear.PT = 6;
    CardRecord moved = cardRecord("e.txt", QRect(0, 0, 192, 108), 0);
    UtilityDesk d({left, comma, peel, clear, moved}, QSize(1366, 768));
    QCOMPARE(d.st().NOWX, 1366);
    QCOMPARE(d.cards().count(), 5);
    // On the desk X is in pixels: 1350 units * 1366 / 1920 = 960.5, kept as 960. The export
    // converts back, 960 * 1920 / 1366 = 1349.3, which is why the CSV line below has 1349 and not
    // the 1350 of the file.
    QCOMPARE(d.desk->cards().at(0).X, 960);
    QCOMPARE(d.desk->cards().at(2).shownBody().size(), QSize(20, 20)); // folded
    // Moved on the desk only: the export takes the live card, not its file.
    d.desk->cards().setBody(4, QRect(683, 384, 683, 384));

    // The link takes the same export as the menu item but sounds Information first; the menu gives
    // the Warning alone.
    d.desk->links().JIKKOU2(QStringLiteral(">CSV"));
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Information, Sound::Warning}));
    const QStringList lines = d.csvLines(d.dir());
    // Three leading lines and five cards.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[3], QStringLiteral("★,A,memo /+on+/,flash,1349,0,960,540,4000,1000,"));
    // The comma in the text shifts the rest of the line by one field.
    QCOMPARE(lines[4], QStringLiteral(",a,b,memo,,0,0,960,540,4001,1001,"));
    // A folded peel card counts with its open size.
    QCOMPARE(lines[5], QStringLiteral(",A,memo,,100,100,200,100,4002,1002,"));
    QCOMPARE(lines[6], QStringLiteral(",A,memo,,0,540,960,540,19003,6003,"));
    // The file still says 0,0 and 192 x 108. The 683 pixels set above are 683 * 1920 / 1366 = 960
    // units, so these numbers can come from the live card alone.
    QCOMPARE(lines[7], QStringLiteral(",A,memo,,960,540,960,540,4004,1004,"));
    QCOMPARE(d.pollStarts, d.pollStops);
}

void TestDeskUtilities::csvWriteFailure() {
    UtilityDesk d({cardRecord("a.txt", QRect(10, 10, 100, 100))});
    // A note folder is entered first, so that the folder to be removed is not the temporary home
    // folder itself.
    noteItem(d.util().notesMenu(), QStringLiteral("03"))->trigger();
    const QString folder = d.dir() + QStringLiteral("備考03/");
    QCOMPARE(d.st().KIJUNDIR, folder);
    // The folder vanishes under the desk (another PC removed it).
    QVERIFY(QDir(folder).removeRecursively());
    // Entering the note folder pauses and resumes the poll too, so the export is measured against
    // the counts reached by now.
    const int stops = d.pollStops;
    const int starts = d.pollStarts;
    d.fake.clearCalls();
    d.util().exportCsv();
    const auto dialogs = d.fake.dialogs();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0].kind, QStringLiteral("error"));
    const QString head = QStringLiteral("保存できませんでした：") + folder + kCsvName;
    QVERIFY(dialogs[0].text.startsWith(head + QStringLiteral("（")));
    QVERIFY(dialogs[0].text.endsWith(QStringLiteral("）")));
    // The 2 stands for the opening and closing brackets; anything longer means that a reason
    // stands between them.
    QVERIFY(dialogs[0].text.size() > head.size() + 2); // the system's reason
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning, Sound::Warning}));
    QCOMPARE(d.pollStops, stops + 1);
    QCOMPARE(d.pollStarts, starts + 1);
    // The failed export must give BUSY back, since an export asked for while it is set does
    // nothing, as csvWhileBusy() shows.
    QVERIFY(!d.st().BUSY);
    // The export must not bring back a folder that somebody else removed.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestDeskUtilities::csvWhileBusy() {
    UtilityDesk d;
    // Set by hand to stand for another operation in progress. The request is then dropped without
    // a trace: no file, no sound or dialog, no pause of the poll.
    d.st().BUSY = true;
    d.util().exportCsv();
    d.st().BUSY = false;
    QVERIFY(!QFileInfo::exists(d.dir() + kCsvName));
    QVERIFY(d.fake.calls().isEmpty());
    QCOMPARE(d.pollStops, 0);
}

void TestDeskUtilities::folderReportWindow() {
    // Made out of order on purpose of the check: the report below lists "a" before "e" and "b"
    // before "d", and neither "NAIL" nor the folder inside it appears.
    UtilityDesk d({}, QSize(1920, 1080), {"e", "a/d", "a/b/c", "a/NAIL/x"});
    QString title;
    QSize size;
    QPoint topLeft;
    QString text;
    bool editable = false;
    // The menu item does not return while the modal window is open, so the inspection is queued
    // beforehand and runs in the window's own event loop. It copies what it sees into locals and
    // then closes the window, which lets trigger() return. Were the window not found, the locals
    // would stay empty and the comparisons fail.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FolderReportWindow *>(QApplication::activeModalWidget());
        if (!w)
            return;
        title = w->windowTitle();
        size = w->size();
        topLeft = w->pos();
        text = w->reportText()->toPlainText();
        editable = !w->reportText()->isReadOnly();
        w->reject();
    });
    QAction *item = d.menuItem(QStringLiteral("フォルダ構成"));
    QVERIFY(item);
    item->trigger();
    QCOMPARE(title, QStringLiteral("構成"));
    QCOMPARE(size, QSize(551, 685));
    // Centred on the 1920 x 1080 desk.
    QCOMPARE(topLeft, QPoint((1920 - 551) / 2, (1080 - 685) / 2));
    QVERIFY(editable);
    const QString head = QStringLiteral("======================= ") +
                         QFileInfo(d.tmp.path()).fileName() +
                         QStringLiteral(" =======================");
    // Folders directly below the top get "[] "; deeper ones get a run of dots that grows with the
    // depth. The order is depth first, so "c" follows its parent "b" before "d" comes.
    const QStringList lines = {head,
                               QStringLiteral("[] a"),
                               QStringLiteral("……………b"),
                               QStringLiteral("…………………………c"),
                               QStringLiteral("……………d"),
                               QStringLiteral("[] e")};
    QCOMPARE(text, lines.join('\n'));
    // The window separates lines with a bare LF and has none at the end, while the file has a BOM
    // and closes every line, the last included, with CR LF.
    QByteArray expected("\xEF\xBB\xBF");
    for (const QString &line : lines)
        expected += line.toUtf8() + "\r\n";
    QCOMPARE(readAll(d.dir() + QStringLiteral("folder.txt")), expected);
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning}));
    QCOMPARE(d.util().folderReport().KIJUNDIRTOP(), d.tmp.path());
}

void TestDeskUtilities::folderReportFailures() {
    // A chain of 102 folders, each inside the one before, is deep enough to make the outline stop
    // with its "ERROR" message.
    QStringList deep;
    for (int i = 0; i < 102; ++i)
        deep << QStringLiteral("z");
    UtilityDesk d({}, QSize(1920, 1080), {"a", deep.join('/'), "folder.txt"});
    // "folder.txt" is a folder here: the report cannot be written over it.
    d.util().folderReport().prepare();
    QStringList kinds;
    for (const auto &dialog : d.fake.dialogs())
        kinds << dialog.kind + QLatin1Char(':') + dialog.text.section(QStringLiteral("（"), 0, 0);
    QCOMPARE(kinds, QStringList({QStringLiteral("information:ERROR"),
                                 QStringLiteral("error:保存できませんでした：") + d.dir() +
                                     QStringLiteral("folder.txt")}));
    QVERIFY(d.fake.dialogs().last().text.size() > kinds.last().size()); // the system's reason
    QVERIFY(QFileInfo(d.dir() + QStringLiteral("folder.txt")).isDir());
    // The report still shows as far as it got.
    const QStringList shown =
        d.util().folderReport().reportText()->toPlainText().split(QLatin1Char('\n'));
    // That is 105 lines: the heading, "a" and "folder.txt" take three, which leaves 102, from
    // shown[3] on, for the chain of "z".
    QCOMPARE(shown.size(), 1 + 1 + 102 + 1);
    QCOMPARE(shown[1], QStringLiteral("[] a"));
    QCOMPARE(shown[2], QStringLiteral("[] folder.txt"));
    QCOMPARE(shown[3], QStringLiteral("[] z"));
    QCOMPARE(shown[4], FolderOutline::unit() + QStringLiteral("z"));
    QVERIFY(shown.last().contains(QLatin1Char('\\')));
}

void TestDeskUtilities::notesMenuStructure() {
    UtilityDesk d;
    QStringList expected;
    for (int g = 0; g <= 6; ++g) {
        expected << QString::number(g);
        for (int i = 0; i <= 9; ++i)
            expected << QStringLiteral("  > %1%2").arg(g).arg(i);
    }
    QCOMPARE(menuTexts(d.util().notesMenu()), expected);
    // Seven groups, each a title and ten items, make 77 texts, from "0" to "69".
    QCOMPARE(expected.size(), 7 * 11);
    QCOMPARE(expected.last(), QStringLiteral("  > 69"));
}

void TestDeskUtilities::choosing07AtHome() {
    UtilityDesk d({cardRecord("home.txt", QRect(10, 10, 100, 100))});
    const QString home = d.dir();
    const QString notes = home + QStringLiteral("備考07/");
    QVERIFY(!QFileInfo::exists(notes));
    QAction *item = noteItem(d.util().notesMenu(), QStringLiteral("07"));
    QVERIFY(item);
    item->trigger();
    QCOMPARE(d.st().KIJUNDIR, notes);
    QVERIFY(QFileInfo(notes).isDir());
    // Entering the note folder puts the folder just left into the history, which the step back
    // further down relies on.
    QCOMPARE(d.st().history, QStringList({home}));
    QCOMPARE(d.cards().count(), 0);
    QVERIFY(d.fake.sounds().contains(Sound::Warning));
    QVERIFY(d.pollStops >= 1);
    QCOMPARE(d.pollStarts, d.pollStops);

    // Back home, then the same item again: the folder that now holds a card is shown.
    writeFileAtomic(notes + QStringLiteral("n.txt"),
                    cardBytes(cardRecord("n.txt", QRect(0, 0, 50, 50)), 0));
    d.desk->backOrHome(Qt::LeftButton);
    QCOMPARE(d.st().KIJUNDIR, home);
    // The same QAction is triggered again after two folder changes, so the menu has to keep its
    // items alive while the desk moves between folders.
    item->trigger();
    QCOMPARE(d.st().KIJUNDIR, notes);
    QCOMPARE(d.cards().count(), 1);
    QCOMPARE(d.cards().at(0).FN, QStringLiteral("n.txt"));

    // Nested: the note folder of a note folder lies below the current folder.
    noteItem(d.util().notesMenu(), QStringLiteral("69"))->trigger();
    QCOMPARE(d.st().KIJUNDIR, notes + QStringLiteral("備考69/"));
    QVERIFY(QFileInfo(d.st().KIJUNDIR).isDir());
}

void TestDeskUtilities::notesButtonOpensMenu() {
    UtilityDesk d;
    QMenu *menu = d.util().notesMenu();
    QCursor::setPos(800, 500);
    // The position is read back rather than assumed, as the platform decides where the pointer
    // really ends up.
    const QPoint pointer = QCursor::pos();
    d.desk->toolbar().notesButton->click();
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), pointer + QPoint(-150, 0));
    // Hidden before the second click, so that a visible menu afterwards could come from that click
    // alone.
    menu->hide();

    d.st().BUSY = true;
    d.desk->toolbar().notesButton->click();
    d.st().BUSY = false;
    QVERIFY(!menu->isVisible());
}

void TestDeskUtilities::help_data() {
    QTest::addColumn<QStringList>("files");  // created under the home folder
    QTest::addColumn<QString>("noteFolder"); // entered before HELP, empty: stay home
    QTest::addColumn<bool>("local");
    QTest::newRow("no HELP folder") << QStringList() << QString() << false;
    QTest::newRow("local help") << QStringList{"HELP/index.html"} << QString() << true;
    QTest::newRow("HELP without index") << QStringList{"HELP/other.html"} << QString() << false;
    // These last two rows show that the current folder decides: a HELP folder at home does not
    // serve a note folder below it, while one inside the note folder does.
    QTest::newRow("home has it, sub-folder not")
        << QStringList{"HELP/index.html"} << QStringLiteral("01") << false;
    QTest::newRow("sub-folder has its own")
        << QStringList{"備考01/HELP/index.html"} << QStringLiteral("01") << true;
}

void TestDeskUtilities::help() {
    QFETCH(QStringList, files);
    QFETCH(QString, noteFolder);
    QFETCH(bool, local);
    UtilityDesk d;
    for (const QString &f : files) {
        QDir().mkpath(QFileInfo(d.dir() + f).path());
        QFile file(d.dir() + f);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    if (!noteFolder.isEmpty())
        noteItem(d.util().notesMenu(), noteFolder)->trigger();
    // Entering the note folder makes calls of its own, which would spoil the exact list compared
    // below.
    d.fake.clearCalls();
    QAction *item = d.menuItem(QStringLiteral("HELP"));
    QVERIFY(item);
    item->trigger();
    // KIJUNDIR is read after the note folder was entered and starts with "/", so the address
    // begins with three slashes.
    const QString expected =
        local ? QStringLiteral("file://") + d.st().KIJUNDIR + QStringLiteral("HELP/index.html")
              : kHelpPage;
    QCOMPARE(d.fake.calls(),
             QStringList({QStringLiteral("sound warning"), QStringLiteral("open ") + expected}));
    QCOMPARE(d.desk->toast().text(), QStringLiteral("tavlo WEBページを起動・・・"));
    QVERIFY(d.desk->toast().isVisible());
    // The toast runs on the fake clock, so its end is reached without waiting.
    d.fake.advance(1000);
    QVERIFY(!d.desk->toast().isVisible());
}

// The scratch root is not known while the rows are made, so "{R}" in the expected address is
// replaced by the test once it exists.
void TestDeskUtilities::bundledHelp_data() {
    QTest::addColumn<QString>("programFolder"); // under a scratch root; "{APP}": this test's own
    QTest::addColumn<QString>("page");          // created under the root, empty: none
    QTest::addColumn<QString>("userPage");      // the user's help_page setting
    QTest::addColumn<QString>("opened");        // empty: nothing opened, the message instead
    QTest::newRow("this test program's folder holds none") << "{APP}"
                                                           << ""
                                                           << ""
                                                           << "";
    QTest::newRow("no help anywhere") << "build"
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("help beside the program") << "opt/tavlo"
                                             << "opt/tavlo/help/index.html"
                                             << ""
                                             << "file://{R}/opt/tavlo/help/index.html";
    QTest::newRow("help in the prefix") << "usr/bin"
                                        << "usr/share/tavlo/help/index.html"
                                        << ""
                                        << "file://{R}/usr/share/tavlo/help/index.html";
    QTest::newRow("the user's page where none is bundled") << "build"
                                                           << "" << kHelpPage << kHelpPage;
}

void TestDeskUtilities::bundledHelp() {
    QFETCH(QString, programFolder);
    QFETCH(QString, page);
    QFETCH(QString, userPage);
    QFETCH(QString, opened);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString r = root.path();
    const QString program = programFolder == QLatin1String("{APP}")
                                ? QCoreApplication::applicationDirPath()
                                : r + QLatin1Char('/') + programFolder;
    QVERIFY(QDir().mkpath(program));
    if (!page.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(r + QLatin1Char('/') + page).path()));
        QFile file(r + QLatin1Char('/') + page);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // An INI file inside the scratch root, so the test neither reads nor changes the settings of
    // the person running it.
    QSettings user(r + QStringLiteral("/tavlo.conf"), QSettings::IniFormat);
    if (!userPage.isEmpty())
        user.setValue(kHelpPageKey, userPage);
    UtilityDesk d;
    // Replaces the settings the fixture installed. With those left in place kHelpPage would open
    // in every row and the message would never show.
    d.util().setSystemSettings(SystemSettings::load(user, program));
    d.menuItem(QStringLiteral("HELP"))->trigger();
    // Sounds are recorded in the same list, so the entries that open something are picked out by
    // their prefix.
    const QStringList opens = d.fake.calls().filter(QStringLiteral("open "));
    const QStringList dialogs = d.dialogKinds();
    if (!opened.isEmpty()) {
        QCOMPARE(opens, QStringList{QStringLiteral("open ") + opened.replace("{R}", r)});
        QCOMPARE(dialogs, QStringList());
        return;
    }
    // No blank page: the user is told where the help was looked for.
    QCOMPARE(opens, QStringList());
    QCOMPARE(dialogs.size(), 1);
    QVERIFY2(dialogs[0].startsWith(QStringLiteral("error ヘルプのページが見つかりません")),
             qPrintable(dialogs[0]));
    for (const QString &folder : helpFolders(program))
        QVERIFY2(dialogs[0].contains(QStringLiteral("  ") + folder + QLatin1Char('\n')),
                 qPrintable(dialogs[0]));
    // cleanPath resolves the "..": for a program in "usr/bin" the folder named is
    // "usr/share/tavlo/help", without the detour through "bin".
    QVERIFY(dialogs[0].contains(QDir::cleanPath(program + QStringLiteral("/../share/tavlo/help"))));
    // The desk stays as it is: no toast of a starting web page.
    QVERIFY(!d.desk->toast().isVisible());
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestDeskUtilities)
#include "test_desk_utilities.moc"
