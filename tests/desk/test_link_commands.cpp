// Reading links: the command table in its order, the opening parts (zoom factor, picture
// series), the shape of an absolute name, and the text after ">DL".

#include "desk/link_commands.h"

#include <QtTest>

#include <climits>

using namespace tavlo;

// Lets the enum travel in a QVariant, which is how QtTest stores table columns; fileKinds uses a
// FileKind column. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(tavlo::LinkCommand)
Q_DECLARE_METATYPE(tavlo::FileKind)

namespace {

// Turns a command into a word, so that tables can be written as text and a failed comparison
// prints something readable. The switch has no default, so a compiler can warn when a new command
// is not handled. A value outside the list gives "?", which matches no row.
QString commandName(LinkCommand c) {
    switch (c) {
    case LinkCommand::CloseWithoutSaving:
        return "close";
    case LinkCommand::SaveAndClose:
        return "save+close";
    case LinkCommand::BackToMark:
        return "mark";
    case LinkCommand::Home:
        return "home";
    case LinkCommand::Back:
        return "back";
    case LinkCommand::CopyToDesktop:
        return "desktop";
    case LinkCommand::OpenFolder:
        return "folder";
    case LinkCommand::PrintScreen:
        return "print";
    case LinkCommand::ExportCsv:
        return "csv";
    case LinkCommand::Background:
        return "bg";
    case LinkCommand::Move:
        return "move";
    case LinkCommand::Grow:
        return "grow";
    case LinkCommand::Open:
        return "open";
    }
    return "?";
}

} // namespace

// The functions under test take a text or a rectangle and return a result, so the tests share no
// state. Each table is the function with the _data ending, which QtTest runs before the test of
// the same name.
class TestLinkCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The argument is the part of the link that the command goes on to use; it is empty for
    // commands that take none and for plain opening.
    void commands_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("argument");
        // Exact commands, and what is near them but is not them.
        QTest::newRow("<<<") << "<<<"
                             << "close"
                             << "";
        QTest::newRow("<<") << "<<"
                            << "save+close"
                            << "";
        QTest::newRow("<@") << "<@"
                            << "mark"
                            << "";
        QTest::newRow("<\\") << "<\\"
                             << "home"
                             << "";
        QTest::newRow("<") << "<"
                           << "back"
                           << "";
        // One character more than the longest of these commands makes it an ordinary name to open;
        // no shorter command is picked out of it.
        QTest::newRow("<<<< is no command") << "<<<<"
                                            << "open"
                                            << "";
        QTest::newRow("< with space") << "< "
                                      << "open"
                                      << "";
        QTest::newRow("<@x") << "<@x"
                             << "open"
                             << "";
        // ">DL" starts: the rest is kept; it wins over ">D" moves.
        QTest::newRow(">DL") << ">DL"
                             << "desktop"
                             << "";
        // The backslash stays in the argument, because parseDesktopCopy needs it to tell a name
        // from stray text.
        QTest::newRow(">DL\\name") << ">DL\\name"
                                   << "desktop"
                                   << "\\name";
        // Read as a move this would be direction D with the unreadable amount "L5". The desktop
        // copy has to be recognised first.
        QTest::newRow(">DL5 not a move") << ">DL5"
                                         << "desktop"
                                         << "5";
        // Folder opening: ">" alone, or a folder name then ">".
        QTest::newRow(">") << ">"
                           << "folder"
                           << "";
        // The separator stays at the end of the folder name; only the ">" is taken off.
        QTest::newRow("sub\\>") << "sub\\>"
                                << "folder"
                                << "sub\\";
        QTest::newRow("sub/>") << "sub/>"
                               << "folder"
                               << "sub/";
        QTest::newRow("a\\b\\>") << "a\\b\\>"
                                 << "folder"
                                 << "a\\b\\";
        // The link ends in a separator and ">", which makes it a folder command, but the name is
        // cut at the first ">", so "x>y\>" gives "x" and not "x>y\".
        QTest::newRow(">x\\> takes the part before the first >") << "x>y\\>"
                                                                 << "folder"
                                                                 << "x";
        // Without a separator before the ">" this is no folder command. It goes on to opening,
        // where the text after ">" is looked at as a zoom factor.
        QTest::newRow("sub> is opening") << "sub>"
                                         << "open"
                                         << "";
        QTest::newRow(">PRN") << ">PRN"
                              << "print"
                              << "";
        // The print command must be the whole link; one letter more and it is a name to open.
        QTest::newRow(">PRNx is opening") << ">PRNx"
                                          << "open"
                                          << "";
        QTest::newRow(">CSV") << ">CSV"
                              << "csv"
                              << "";
        QTest::newRow(">csv is case-sensitive") << ">csv"
                                                << "open"
                                                << "";
        // The picture stands before the command, so the argument is all that precedes ">BG",
        // folder included.
        QTest::newRow("pic>BG") << "pic\\a.jpg>BG"
                                << "bg"
                                << "pic\\a.jpg";
        // Unlike ">PRN", this one is found anywhere in the link, and what follows it is ignored.
        QTest::newRow(">BG contains") << "a.jpg>BGx"
                                      << "bg"
                                      << "a.jpg";
        QTest::newRow(">bg lower") << "a.jpg>bg"
                                   << "open"
                                   << "";
        // The argument stays empty for opening too; the name is worked out from the link itself by
        // parseOpening.
        QTest::newRow("plain name") << "a.jpg"
                                    << "open"
                                    << "";
        QTest::newRow("empty") << ""
                               << "open"
                               << "";
    }
    void commands() {
        QFETCH(QString, link);
        QFETCH(QString, command);
        QFETCH(QString, argument);
        // Only command and argument are compared here. The fields for moves and growths have their
        // own table.
        const LinkAction a = parseLink(link);
        QCOMPARE(commandName(a.command), command);
        QCOMPARE(a.argument, argument);
    }

    // An S after the ">" sets saved; the next letter is the direction and the rest is the amount.
    // So ">SR30" gives saved, R and 30. When valid is false the amount is expected to be 0.
    void movesAndGrowths_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("amount");
        QTest::newRow(">R30") << ">R30"
                              << "move"
                              << "R" << false << true << 30;
        QTest::newRow(">SR30") << ">SR30"
                               << "move"
                               << "R" << true << true << 30;
        QTest::newRow(">L7") << ">L7"
                             << "move"
                             << "L" << false << true << 7;
        QTest::newRow(">SL7") << ">SL7"
                              << "move"
                              << "L" << true << true << 7;
        QTest::newRow(">U1") << ">U1"
                             << "move"
                             << "U" << false << true << 1;
        QTest::newRow(">SU1") << ">SU1"
                              << "move"
                              << "U" << true << true << 1;
        QTest::newRow(">D12") << ">D12"
                              << "move"
                              << "D" << false << true << 12;
        QTest::newRow(">SD12") << ">SD12"
                               << "move"
                               << "D" << true << true << 12;
        // Case matters for growths: W and w both widen the card, but on different sides, as
        // movedOrGrown_data shows, so the letter must come through unchanged.
        QTest::newRow(">W50") << ">W50"
                              << "grow"
                              << "W" << false << true << 50;
        QTest::newRow(">SW50") << ">SW50"
                               << "grow"
                               << "W" << true << true << 50;
        QTest::newRow(">w50") << ">w50"
                              << "grow"
                              << "w" << false << true << 50;
        QTest::newRow(">Sw50") << ">Sw50"
                               << "grow"
                               << "w" << true << true << 50;
        QTest::newRow(">H5") << ">H5"
                             << "grow"
                             << "H" << false << true << 5;
        QTest::newRow(">SH5") << ">SH5"
                              << "grow"
                              << "H" << true << true << 5;
        QTest::newRow(">h5") << ">h5"
                             << "grow"
                             << "h" << false << true << 5;
        QTest::newRow(">Sh5") << ">Sh5"
                              << "grow"
                              << "h" << true << true << 5;
        // Amounts of 0 or less count as 0; anything not a decimal integer is invalid.
        QTest::newRow(">R-5") << ">R-5"
                              << "move"
                              << "R" << false << true << 0;
        QTest::newRow(">R0") << ">R0"
                             << "move"
                             << "R" << false << true << 0;
        // A direction with nothing after it is still a move, only one without a valid amount. It
        // does not fall back to opening a file.
        QTest::newRow(">R empty") << ">R"
                                  << "move"
                                  << "R" << false << false << 0;
        QTest::newRow(">Rx") << ">Rx"
                             << "move"
                             << "R" << false << false << 0;
        QTest::newRow(">R3.5") << ">R3.5"
                               << "move"
                               << "R" << false << false << 0;
        // Amounts are read in base 10 only; 0x10 is not taken as 16.
        QTest::newRow(">R0x10") << ">R0x10"
                                << "move"
                                << "R" << false << false << 0;
        // Too large for an int, so it is invalid. It is not cut down to the bound the way a
        // readable large amount is.
        QTest::newRow(">R huge") << ">R99999999999"
                                 << "move"
                                 << "R" << false << false << 0;
        // The S is recorded even when the amount cannot be read, so saved and valid are
        // independent of each other.
        QTest::newRow(">SRx") << ">SRx"
                              << "move"
                              << "R" << true << false << 0;
        // Amounts at the int limit are bounded to what a screen can use.
        QTest::newRow(">W2147483647") << ">W2147483647"
                                      << "grow"
                                      << "W" << false << true << kMaxLinkAmount;
        // The largest int can still be read, so the amount is valid and is then cut down to
        // kMaxLinkAmount.
        QTest::newRow(">SR2147483647") << ">SR2147483647"
                                       << "move"
                                       << "R" << true << true << kMaxLinkAmount;
        // 7680 comes through as it is, so the bound may not be lower than that.
        QTest::newRow(">h at the bound") << ">h7680"
                                         << "grow"
                                         << "h" << false << true << 7680;
        // The smallest int is readable too and therefore valid; like other negative amounts it
        // counts as 0.
        QTest::newRow(">R-2147483648") << ">R-2147483648"
                                       << "move"
                                       << "R" << false << true << 0;
    }

    // Moves and growths in desk pixels on a 1366 x 768 desk: sums computed in 64 bits, sizes
    // within the desk, places within two desk sizes of the origin.
    void movedOrGrown_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QRect>("body");
        QTest::addColumn<QRect>("expected");
        // Left 100, top 50, 200 wide and 80 high, so the right edge lies at 300 and the bottom at
        // 130. The expected values below are worked out from these.
        const QRect card(100, 50, 200, 80);
        QTest::newRow(">R30") << ">R30" << card << QRect(130, 50, 200, 80);
        QTest::newRow(">L30") << ">L30" << card << QRect(70, 50, 200, 80);
        QTest::newRow(">U10") << ">U10" << card << QRect(100, 40, 200, 80);
        // The S has no effect on the rectangle: the card goes down by 10 just as it would without
        // it.
        QTest::newRow(">SD10") << ">SD10" << card << QRect(100, 60, 200, 80);
        QTest::newRow(">W50") << ">W50" << card << QRect(100, 50, 250, 80);
        // The left edge goes from 100 to 50 and the width from 200 to 250, so the right edge stays
        // at 300. W does the opposite and keeps the left edge.
        QTest::newRow(">w50 moves the left edge") << ">w50" << card << QRect(50, 50, 250, 80);
        // For heights the capital letter moves the top: 50 becomes 45 and 80 becomes 85, with the
        // bottom still at 130. The small h grows downwards.
        QTest::newRow(">H5 moves the top edge") << ">H5" << card << QRect(100, 45, 200, 85);
        QTest::newRow(">h5") << ">h5" << card << QRect(100, 50, 200, 85);
        QTest::newRow(">R0 stays") << ">R0" << card << card;
        // A card already wider than the desk is neither widened further nor shrunk to the desk's
        // width.
        QTest::newRow(">W2147483647 on a card at int limits")
            << ">W2147483647" << QRect(0, 0, INT_MAX - 1, 10) << QRect(0, 0, INT_MAX - 1, 10);
        QTest::newRow(">W2147483647 stops at the desk width")
            << ">W2147483647" << card << QRect(100, 50, 1366, 80);
        // The width stops at 1366 and the left edge follows from the right one: 300 - 1366 =
        // -1066. Moving the edge by the full amount asked for would lose the right edge.
        QTest::newRow(">w2147483647 keeps the right edge")
            << ">w2147483647" << card << QRect(300 - 1366, 50, 1366, 80);
        // The same upwards: the height stops at 768, so the top becomes 130 - 768 = -638.
        QTest::newRow(">H2147483647 keeps the bottom edge")
            << ">H2147483647" << card << QRect(100, 130 - 768, 200, 768);
        QTest::newRow(">h2147483647") << ">h2147483647" << card << QRect(100, 50, 200, 768);
        // 2 x 1366 = 2732 is the farthest left edge that a move to the right can reach on this
        // desk.
        QTest::newRow(">R2147483647 stops two desks out")
            << ">R2147483647" << card << QRect(2 * 1366, 50, 200, 80);
        // Upwards the limit is the same distance on the other side of the origin: -2 x 768 =
        // -1536.
        QTest::newRow(">U2147483647 stops two desks out")
            << ">U2147483647" << card << QRect(100, -2 * 768, 200, 80);
        // The card lies far beyond 2732 already. The limit only stops a move from going farther;
        // it does not pull the card back, so it stays where it is.
        QTest::newRow("a card already farther off is not pushed back")
            << ">R5" << QRect(INT_MAX - 300, 0, 200, 80) << QRect(INT_MAX - 300, 0, 200, 80);
        // Growing to the desk's width of 1366 would put the right edge past what an int can hold.
        // From INT_MAX - 300 only 300 are left, so the width ends at 300.
        QTest::newRow("growth near the int limit keeps the right edge within it")
            << ">W50000" << QRect(INT_MAX - 300, 0, 200, 80) << QRect(INT_MAX - 300, 0, 300, 80);
        // The same downwards: the top lies at INT_MAX - 100, which leaves room for a height of
        // 100.
        QTest::newRow("growth near the int limit keeps the bottom edge within it")
            << ">h50000" << QRect(0, INT_MAX - 100, 200, 80) << QRect(0, INT_MAX - 100, 200, 100);
        QTest::newRow("open link leaves the card") << "a.jpg" << card << card;
    }
    void movedOrGrown() {
        QFETCH(QString, link);
        QFETCH(QRect, body);
        QFETCH(QRect, expected);
        // The namespace is needed because this test function has the same name and would hide the
        // one under test.
        QCOMPARE(tavlo::movedOrGrown(body, parseLink(link), QSize(1366, 768)), expected);
    }
    void movesAndGrowths() {
        QFETCH(QString, link);
        QFETCH(QString, command);
        QFETCH(QString, direction);
        QFETCH(bool, saved);
        QFETCH(bool, valid);
        QFETCH(int, amount);
        const LinkAction a = parseLink(link);
        // Command, direction, saved, validity and amount are compared one by one, so a failure
        // tells which part of the link was misread.
        QCOMPARE(commandName(a.command), command);
        QCOMPARE(QString(a.direction), direction);
        QCOMPARE(a.saved, saved);
        QCOMPARE(a.amountValid, valid);
        QCOMPARE(a.amount, amount);
    }

    // A link for opening is a name or a series of pictures, with an optional zoom factor after
    // ">". abandoned means that nothing is to be opened. Without a zoom factor the zoom is 1, and
    // the series then still holds the single name.
    void opening_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("plain") << "a.jpg" << false << "a.jpg" << 1.0 << QStringList{"a.jpg"};
        QTest::newRow("half") << "a.jpg>0.5" << false << "a.jpg" << 0.5 << QStringList{"a.jpg"};
        QTest::newRow("three") << "a.jpg>3" << false << "a.jpg" << 3.0 << QStringList{"a.jpg"};
        // A zoom of 0 is replaced by 1 and does not abandon the opening.
        QTest::newRow("zero is 1") << "a.jpg>0" << false << "a.jpg" << 1.0 << QStringList{"a.jpg"};
        QTest::newRow("fifty is bounded")
            << "pic.jpg>50" << false << "pic.jpg" << kMaxZoom << QStringList{"pic.jpg"};
        // Exponents are accepted as numbers, so a short text can give an enormous factor; it is
        // bounded like any other.
        QTest::newRow("huge exponent is bounded")
            << "pic.jpg>1e300" << false << "pic.jpg" << kMaxZoom << QStringList{"pic.jpg"};
        // 4 passes unchanged, so kMaxZoom may not be less than 4.
        QTest::newRow("four stays") << "a.jpg>4" << false << "a.jpg" << 4.0 << QStringList{"a.jpg"};
        // The text after ">" has a digit but is not a number as a whole, so the opening is given
        // up and no zoom is guessed from the 3.
        QTest::newRow("not a number") << "a.jpg>3x" << true << "a.jpg" << 1.0 << QStringList{};
        // With no digit at all the text is not taken as a zoom: it is dropped and the name opens
        // at 1.
        QTest::newRow("no digit: no zoom")
            << "a.jpg>x" << false << "a.jpg" << 1.0 << QStringList{"a.jpg"};
        // The cut is made at the first ">", which leaves "2>3" as the zoom. That has digits but is
        // no number, so the opening is abandoned.
        QTest::newRow("first > splits") << "a.jpg>2>3" << true << "a.jpg" << 1.0 << QStringList{};
        // "SR30" has digits and is no number either, yet this link is not abandoned: it gives an
        // empty name, and a series that holds just that.
        QTest::newRow("refused saved move") << ">SR30" << false << "" << 1.0 << QStringList{""};
        // The zoom is taken off before the names are split at "&", so it applies to the whole
        // series and the last name comes out as "c.bmp". The case of the extensions does not
        // matter.
        QTest::newRow("series of three") << "a.jpg&b.JPG&c.bmp>2" << false << "a.jpg" << 2.0
                                         << QStringList{"a.jpg", "b.JPG", "c.bmp"};
        // The folder stands only in the first name and is not carried over to the others here.
        QTest::newRow("series of jpeg") << "x\\a.jpeg&b.jpeg" << false << "x\\a.jpeg" << 1.0
                                        << QStringList{"x\\a.jpeg", "b.jpeg"};
        QTest::newRow("series mixing png") << "a.png&b.jpg&c.BMP" << false << "a.png" << 1.0
                                           << QStringList{"a.png", "b.jpg", "c.BMP"};
        QTest::newRow("series of png")
            << "a.png&b.PNG" << false << "a.png" << 1.0 << QStringList{"a.png", "b.PNG"};
        // One part that is not a picture is enough to make the whole text a single name, with the
        // "&" as part of it.
        QTest::newRow("png & text is no series")
            << "a.png&b.txt" << false << "a.png&b.txt" << 1.0 << QStringList{"a.png&b.txt"};
        QTest::newRow("picture & text is no series")
            << "a.jpg&b.txt" << false << "a.jpg&b.txt" << 1.0 << QStringList{"a.jpg&b.txt"};
        // Two picture extensions alone do not make a series; there has to be an "&" between the
        // names.
        QTest::newRow("two pictures without &")
            << "a.jpg.bmp" << false << "a.jpg.bmp" << 1.0 << QStringList{"a.jpg.bmp"};
    }
    void opening() {
        QFETCH(QString, link);
        QFETCH(bool, abandoned);
        QFETCH(QString, name);
        QFETCH(double, zoom);
        QFETCH(QStringList, series);
        const OpeningRequest r = parseOpening(link);
        QCOMPARE(r.abandoned, abandoned);
        QCOMPARE(r.name, name);
        // For an abandoned opening the zoom and the series do not matter, so the values in those
        // rows only fill the columns. The name is compared in either case.
        if (!abandoned) {
            QCOMPARE(r.zoom, zoom);
            QCOMPARE(r.series, series);
        }
    }

    // The kind is decided by the extension alone, whatever its case; none of these files exists.
    void fileKinds_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FileKind>("kind");
        QTest::newRow("jpg") << "/d/a.JPG" << FileKind::Picture;
        QTest::newRow("jpeg") << "/d/a.jpeg" << FileKind::Picture;
        QTest::newRow("bmp") << "/d/a.bmp" << FileKind::Picture;
        QTest::newRow("gif") << "/d/a.gif" << FileKind::Picture;
        QTest::newRow("png") << "/d/a.PNG" << FileKind::Picture;
        QTest::newRow("htm") << "/d/a.htm" << FileKind::Page;
        QTest::newRow("html") << "/d/a.HTML" << FileKind::Page;
        QTest::newRow("zmx") << "/d/a.zmx" << FileKind::Project;
        QTest::newRow("zm2") << "/d/a.zm2" << FileKind::Project;
        // Only the text after the last dot counts, so this is no picture even though ".jpg" stands
        // in the name.
        QTest::newRow("last dot counts") << "/d/a.jpg.txt" << FileKind::Other;
        // A dot in a folder's name must not be taken for the start of an extension when the file
        // itself has none.
        QTest::newRow("dot in folder only") << "/d.jpg/readme" << FileKind::Other;
        QTest::newRow("no extension") << "/d/a" << FileKind::Other;
    }
    void fileKinds() {
        QFETCH(QString, path);
        QFETCH(FileKind, kind);
        QCOMPARE(fileKindOf(path), kind);
    }

    // A separator of either kind at the end makes the name a folder. An "@" after that separator
    // marks it and is taken off the name, while the separator stays.
    void folders_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("rest");
        QTest::newRow("folder /") << "/h/sub/" << false << true << "/h/sub/";
        QTest::newRow("folder \\") << "/h/sub\\" << false << true << "/h/sub\\";
        QTest::newRow("marked") << "/h/sub/@" << true << true << "/h/sub/";
        QTest::newRow("marked \\") << "/h/sub\\@" << true << true << "/h/sub\\";
        // Without a separator before it the "@" belongs to the file name and is kept, so this is
        // neither marked nor a folder.
        QTest::newRow("@ in a name") << "/h/sub@" << false << false << "/h/sub@";
        QTest::newRow("file") << "/h/a.txt" << false << false << "/h/a.txt";
    }
    void folders() {
        QFETCH(QString, name);
        QFETCH(bool, mark);
        QFETCH(bool, folder);
        QFETCH(QString, rest);
        const FolderLink f = folderLinkOf(name);
        QCOMPARE(f.mark, mark);
        QCOMPARE(f.folder, folder);
        QCOMPARE(f.name, rest);
    }

    void webAddresses() {
        QVERIFY(isWebAddress("http://example.org"));
        // The address may stand anywhere in the text, so this is more than a test of how the link
        // begins.
        QVERIFY(isWebAddress("see https://example.org/a"));
        QVERIFY(!isWebAddress("ftp://example.org"));
        QVERIFY(!isWebAddress("HTTP://example.org")); // case-sensitive as every link test
    }

    // The input is the argument that parseLink keeps after ">DL". Source and target are split as
    // plain text, without looking at the disk.
    void desktopCopy_data() {
        QTest::addColumn<QString>("afterDL");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // With nothing given, the source is empty and the target gets the fixed default name.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "【マイデスク】";
        // Text that does not begin with a backslash is ignored as a whole and the default applies,
        // as for ">DL5", which leaves "5".
        QTest::newRow("no backslash") << "abc"
                                      << ""
                                      << "【マイデスク】";
        // A single part is the target, not the source.
        QTest::newRow("target only") << "\\授業"
                                     << ""
                                     << "授業";
        QTest::newRow("source and target") << "\\src\\copy"
                                           << "src"
                                           << "copy";
        // Only the backslash opens the argument in these rows, but after it a slash separates
        // source from target just as well.
        QTest::newRow("source with /") << "\\src/copy"
                                       << "src"
                                       << "copy";
        // The parts are only split here: ".." comes out as the source like any other text. Whether
        // a name is a single folder name is a separate question, answered by isSingleFolderName.
        QTest::newRow("climbing target") << "\\..\\x"
                                         << ".."
                                         << "x";
        // The cut is made at the first separator after the opening one and the rest stays whole,
        // so the target can itself hold a separator. isSingleFolderName says false to such a name.
        QTest::newRow("three parts") << "\\a\\b\\c"
                                     << "a"
                                     << "b\\c";
        // After the opening backslash the rest is "\x". A separator right at its start leaves no
        // source before it, so the rest is kept whole as the target.
        QTest::newRow("separator first") << "\\\\x"
                                         << ""
                                         << "\\x";
    }
    void desktopCopy() {
        QFETCH(QString, afterDL);
        QFETCH(QString, source);
        QFETCH(QString, target);
        const DesktopCopyRequest r = parseDesktopCopy(afterDL);
        QCOMPARE(r.source, source);
        QCOMPARE(r.targetName, target);
    }

    // A single folder name is one that adds exactly one level below the folder it is joined to.
    // Empty text, "." and ".." do not, and neither does a name with a separator of either kind.
    void singleFolderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("single");
        QTest::newRow("plain") << "copy" << true;
        QTest::newRow("japanese") << "【マイデスク】" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("climb") << "../x" << false;
        QTest::newRow("climb \\") << "..\\x" << false;
        QTest::newRow("absolute") << "/tmp/x" << false;
        // There is no separator in this name; the drive letter with its colon is reason enough to
        // refuse it.
        QTest::newRow("drive") << "C:x" << false;
        QTest::newRow("nested") << "b\\c" << false;
    }
    void singleFolderNames() {
        QFETCH(QString, name);
        QFETCH(bool, single);
        QCOMPARE(isSingleFolderName(name), single);
    }
};

// No application object is created, so whatever is tested here has to work without an event loop
// or a window.
QTEST_APPLESS_MAIN(TestLinkCommands)
#include "test_link_commands.moc"
