// The card editor's plain decisions: names, fields, colour codes, what "編集" opens, and the
// file copies of choosing pictures and link files, on real folders.

#include "authoring/card_editing.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

// Runs the card editor's helpers that need no window, over tables of cases and over real temporary
// folders. Qt Test calls a _data slot first and then the slot of the same name once per row, so a
// table and its QFETCH lines must agree on column names and types. The file tests build their own
// folder tree, run a copy or link step and read the result back from disk, so none depends on
// another's files or on the running order.
class TestCardEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colourCodes_data();
    void colourCodes();
    void names_data();
    void names();
    void fieldIntegers_data();
    void fieldIntegers();
    void memoLines_data();
    void memoLines();
    void editTarget_data();
    void editTarget();
    void noteTitle_data();
    void noteTitle();
    void clipNames_data();
    void clipNames();
    void pictureCopies();
    void failedCopiesAreTold();
    void pictureFromCurrentFolder();
    void pictureForCardNameOutside();
    void linkFiles();
    void linkFilesBringHtmlPictures();
    void linkFolders_data();
    void linkFolders();
};

// A code is the colour index times 1000 plus a position from 0 to 999. Changing the colour
// replaces the thousands and keeps the rest: 18999 with index 2 becomes 2999, and 7, which has
// index 0, becomes 9007 with index 9.
void TestCardEditing::colourCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    QTest::newRow("white to transparent at 3") << 1003 << 19 << 19003;
    QTest::newRow("transparent to white at 3") << 19003 << 1 << 1003;
    QTest::newRow("yellow at 5") << 7005 << 4 << 4005;
    QTest::newRow("position 999 kept") << 18999 << 2 << 2999;
    QTest::newRow("code below 1000") << 7 << 9 << 9007;
    // A negative code counts as position 0, so index 3 gives 3000 and not 2995.
    QTest::newRow("negative code") << -5 << 3 << 3000;
}

void TestCardEditing::colourCodes() {
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(int, expected);
    QCOMPARE(withColourIndex(code, index), expected);
    // The shape is stored in the same form, with index 1 for true and 0 for false: 1003 stays 1003
    // or becomes 3.
    QCOMPARE(withShape(code, true), withColourIndex(code, 1));
    // The remainder of a negative number is negative in C++ (-5 % 1000 is -5), so the expected 0
    // has to be chosen separately.
    QCOMPARE(withShape(code, false), code < 0 ? 0 : code % 1000);
}

void TestCardEditing::names_data() {
    QTest::addColumn<QString>("FN");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("plain") << "a.txt"
                           << "a"
                           << "a"
                           << "a.txt";
    QTest::newRow("already .txt") << "a.txt"
                                  << "a"
                                  << "b.txt"
                                  << "b.txt";
    // Showing a name drops the extension in either case, but saving recognises only a lower-case
    // .txt as already there. A typed A.TXT therefore counts as a bare name and gets .txt added.
    QTest::newRow("upper-case TXT gains .txt") << "A.TXT"
                                               << "A"
                                               << "A.TXT"
                                               << "A.TXT.txt";
    // Both separators cut the folder part, so a typed name cannot move the card to another folder.
    QTest::newRow("folder part dropped") << "x.txt"
                                         << "x"
                                         << "sub\\y"
                                         << "y.txt";
    QTest::newRow("slash folder part dropped") << "x.txt"
                                               << "x"
                                               << "../y"
                                               << "y.txt";
    // Only the last extension is taken off for showing, and the .2 that remains is not mistaken
    // for one on saving, so the name survives the round trip.
    QTest::newRow("dots in name") << "1.2.txt"
                                  << "1.2"
                                  << "1.2"
                                  << "1.2.txt";
    QTest::newRow("no extension") << "card"
                                  << "card"
                                  << "card"
                                  << "card.txt";
    // When nothing usable is left of the typed name, the card keeps its present file name. The
    // next two rows reach the same result from a folder without a name and from an extension
    // without a name.
    QTest::newRow("emptied name keeps the file") << "a.txt"
                                                 << "a"
                                                 << ""
                                                 << "a.txt";
    QTest::newRow("folder only keeps the file") << "a.txt"
                                                << "a"
                                                << "sub\\"
                                                << "a.txt";
    QTest::newRow("bare extension keeps the file") << "a.txt"
                                                   << "a"
                                                   << ".txt"
                                                   << "a.txt";
}

void TestCardEditing::names() {
    QFETCH(QString, FN);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(editorCardName(FN), shown);
    QCOMPARE(savedCardFileName(typed, FN), saved);
}

void TestCardEditing::fieldIntegers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "120" << true << 120;
    QTest::newRow("negative") << "-40" << true << -40;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("space") << "1 2" << false << 0;
    // The value does not fit a 32-bit int, and it is refused instead of being clamped or wrapped.
    QTest::newRow("too large") << "99999999999" << false << 0;
    // Unicode counts these characters as digits too, but the field accepts only ASCII ones.
    QTest::newRow("full-width digits") << "１２" << false << 0;
}

void TestCardEditing::fieldIntegers() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<int> got = fieldInteger(text);
    QCOMPARE(got.has_value(), valid);
    // Reading an empty optional is undefined, so the value is compared only for valid rows; the 0
    // in the other rows is a filler.
    if (valid)
        QCOMPARE(*got, value);
}

void TestCardEditing::memoLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("one") << "H2O" << 1;
    QTest::newRow("LF") << "a\nb" << 2;
    // CR LF is one break, so two of them give 3 lines; counting CR and LF apart would give 5.
    QTest::newRow("CR LF") << "a\r\nb\r\nc" << 3;
    // A break at the end opens a further, empty line, so the count is the number of breaks plus
    // one. By the same rule an empty text has one line.
    QTest::newRow("trailing break") << "a\n" << 2;
}

void TestCardEditing::memoLines() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    QCOMPARE(memoLineCount(text), lines);
}

void TestCardEditing::editTarget_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file"); // relative to the current folder; empty: F0
    QTest::newRow("picture sequence takes the first")
        << "a.jpg&b.jpg" << int(LinkEditKind::Picture) << "a.jpg";
    // The part from the > on is not in the file name, so it must be cut before the file is looked
    // up.
    QTest::newRow("zoom cut") << "note.html>2" << int(LinkEditKind::Html) << "note.html";
    QTest::newRow("upper-case HTM") << "P.HTM" << int(LinkEditKind::Html) << "P.HTM";
    QTest::newRow("project") << "p.zmx" << int(LinkEditKind::Sibling) << "p.zmx";
    QTest::newRow("bitmap") << "b.BMP" << int(LinkEditKind::Picture) << "b.BMP";
    QTest::newRow("other file") << "doc.pdf" << int(LinkEditKind::Other) << "doc.pdf";
    // The kind depends on the file being there: the name alone would make this a picture. The path
    // is still filled in although there is nothing to open.
    QTest::newRow("missing file") << "gone.jpg" << int(LinkEditKind::None) << "gone.jpg";
    // The test does create sub, so None comes from the link being a folder and not from a missing
    // path. The backslash comes back as a slash.
    QTest::newRow("folder link") << "sub\\" << int(LinkEditKind::None) << "sub/";
    QTest::newRow("empty link") << "" << int(LinkEditKind::None) << "";
    QTest::newRow("home-relative") << "..\\h.jpg" << int(LinkEditKind::Picture) << "HOME/h.jpg";
}

void TestCardEditing::editTarget() {
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(QString, file);
    QTemporaryDir home;
    const QString h = home.path() + '/';
    const QString cur = h + "panel/";
    // Every file has the same content, so the kind can come only from the name and from the file
    // being there.
    for (const char *name : {"a.jpg", "b.jpg", "note.html", "P.HTM", "p.zmx", "b.BMP", "doc.pdf"})
        QVERIFY(writeAll(cur + name, "x"));
    QVERIFY(QDir().mkpath(cur + "sub"));
    QVERIFY(writeAll(h + "h.jpg", "x"));
    const LinkEditTarget t = linkEditTarget(link, cur, h);
    QCOMPARE(int(t.kind), kind);
    // The title keeps the link exactly as stored: for note.html>2 it ends in note.html>2, while
    // the file ends in note.html.
    QCOMPARE(t.title, cur + link);
    // Five characters are dropped because that is the length of the HOME/ mark.
    const QString expected = file.startsWith("HOME/") ? h + file.mid(5) : cur + file;
    QCOMPARE(t.file, expected);
}

// The link is the title only if it names an .htm or .html file, in either case, and the text
// contains the Kivrun_TEXT marker. Otherwise the title is the card's file name with .html in place
// of .txt.
void TestCardEditing::noteTitle_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("a note") << "n.html"
                            << "<!--Kivrun_TEXT-->"
                            << "n.html";
    QTest::newRow("page not a note") << "n.html"
                                     << "<html>"
                                     << "card.html";
    QTest::newRow("htm note") << "n.HTM"
                              << "Kivrun_TEXT"
                              << "n.HTM";
    // The marker alone is not enough; the link must also be an HTML file.
    QTest::newRow("not html") << "n.txt"
                              << "Kivrun_TEXT"
                              << "card.html";
    QTest::newRow("no link") << ""
                             << ""
                             << "card.html";
}

void TestCardEditing::noteTitle() {
    QFETCH(QString, link);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(noteTitleForCard(link, text, "card.txt"), title);
}

void TestCardEditing::clipNames_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("folder");
    QTest::newRow("link with folder") << "fish\\a.jpg"
                                      << "魚"
                                      << "魚.jpg"
                                      << "fish";
    QTest::newRow("link without folder") << "a.jpg"
                                         << "魚"
                                         << "魚.jpg"
                                         << "魚";
    // The picture name loses what follows the last dot, but the folder name keeps it: card.v2
    // gives card.jpg in the folder card.v2.
    QTest::newRow("empty link") << ""
                                << "card.v2"
                                << "card.jpg"
                                << "card.v2";
    // Nothing stands before the separator, so the link names no folder and the card's name is
    // used, as for an empty link.
    QTest::newRow("leading separator") << "\\x"
                                       << "c"
                                       << "c.jpg"
                                       << "c";
}

void TestCardEditing::clipNames() {
    QFETCH(QString, link);
    QFETCH(QString, card);
    QFETCH(QString, picture);
    QFETCH(QString, folder);
    QCOMPARE(clipPictureName(card), picture);
    QCOMPARE(clipFolderName(link, card), folder);
}

// A picture from another folder leaves N and _N in the current folder and in the card's own
// folder, which is made; the source stays.
void TestCardEditing::pictureCopies() {
    QTemporaryDir tmp;
    const QString cur = tmp.path() + "/panel/";
    const QString other = tmp.path() + "/other/";
    QVERIFY(writeAll(other + "p.jpg", "JPEG"));
    QVERIFY(QDir().mkpath(cur));
    const FileStepResult r = copyChosenPicture(other + "p.jpg", cur, "魚");
    QVERIFY(r.ok);
    for (const QString &path :
         {cur + "p.jpg", cur + "_p.jpg", cur + "魚/p.jpg", cur + "魚/_p.jpg", other + "p.jpg"})
        QCOMPARE(readAll(path), QByteArray("JPEG"));
}

// A copy that cannot be written (a folder holds the name) is told with its file, and the other
// copies are still made; the same for the files a link is made of.
void TestCardEditing::failedCopiesAreTold() {
    QTemporaryDir tmp;
    const QString cur = tmp.path() + "/panel/";
    const QString other = tmp.path() + "/other/";
    QVERIFY(writeAll(other + "p.jpg", "JPEG"));
    // A folder under the target's name makes the write fail without changing permissions, which
    // would not stop a privileged user.
    QVERIFY(QDir().mkpath(cur + "_p.jpg"));
    const FileStepResult r = copyChosenPicture(other + "p.jpg", cur, "魚");
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(QStringLiteral("保存できませんでした")), qPrintable(r.error));
    QVERIFY2(r.error.contains(QStringLiteral("_p.jpg")), qPrintable(r.error));
    for (const QString &path : {cur + "p.jpg", cur + "魚/p.jpg", cur + "魚/_p.jpg"})
        QCOMPARE(readAll(path), QByteArray("JPEG"));

    QVERIFY(writeAll(other + "q.jpg", "JPEG"));
    QVERIFY(QDir().mkpath(cur + "q.jpg"));
    QList<WriteFailure> failures;
    // The link still names q.jpg although its copy failed, so the returned text does not show the
    // failure; a caller learns of it from the list.
    QCOMPARE(linkFromChosenFiles({other + "p.jpg", other + "q.jpg"}, cur, tmp.path() + '/',
                                 &failures),
             QStringLiteral("p.jpg&q.jpg"));
    QCOMPARE(failures.size(), 1);
    // The failure carries the bare file name, not the full path.
    QCOMPARE(failures[0].file, QStringLiteral("q.jpg"));
    QVERIFY(!failures[0].reason.isEmpty());
}

// A picture already in the current folder is not copied onto itself; the card's own folder
// that cannot be made (a file has its name) stops with the platform's message.
void TestCardEditing::pictureFromCurrentFolder() {
    QTemporaryDir tmp;
    const QString cur = tmp.path() + '/';
    QVERIFY(writeAll(cur + "p.jpg", "JPEG"));
    // This file takes the name of the card's own folder, so that folder cannot be made.
    QVERIFY(writeAll(cur + "c", "a file"));
    const FileStepResult r = copyChosenPicture(cur + "p.jpg", cur, "c");
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(readAll(cur + "p.jpg"), QByteArray("JPEG"));
    // The copy in the current folder exists even though the step as a whole fails: a failed result
    // does not mean that nothing was written.
    QCOMPARE(readAll(cur + "_p.jpg"), QByteArray("JPEG"));
    QCOMPARE(readAll(cur + "c"), QByteArray("a file"));
}

// A card name that climbs out of the folder makes no folder there.
void TestCardEditing::pictureForCardNameOutside() {
    QTemporaryDir tmp;
    const QString cur = tmp.path() + "/panel/";
    QVERIFY(writeAll(tmp.path() + "/p.jpg", "JPEG"));
    QVERIFY(QDir().mkpath(cur));
    // Joined to the current folder, this name leads to escape beside panel, the path checked next.
    // The name is not treated as an error: the step succeeds and the current folder still gets its
    // copy.
    QVERIFY(copyChosenPicture(tmp.path() + "/p.jpg", cur, "../escape").ok);
    QVERIFY(!QFileInfo::exists(tmp.path() + "/escape"));
    QCOMPARE(readAll(cur + "p.jpg"), QByteArray("JPEG"));
}

// Three pictures from another folder become a.jpg&b.jpg&c.jpg with the files copied in; a file
// of the current folder and one under the home folder keep their stored forms.
void TestCardEditing::linkFiles() {
    QTemporaryDir tmp;
    const QString home = tmp.path() + '/';
    const QString cur = home + "panel/";
    // A second temporary folder puts the sources outside both the current and the home folder.
    QTemporaryDir elsewhere;
    const QString from = elsewhere.path() + '/';
    // Each file holds its own name as content, so a copy stored under the wrong name would show up
    // below.
    for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
        QVERIFY(writeAll(from + n, n));
    QVERIFY(writeAll(cur + "here.pdf", "pdf"));
    // The names are joined with & in the order chosen. The order matters later, since
    // linkEditTarget opens the first name of such a link.
    QCOMPARE(linkFromChosenFiles({from + "a.jpg", from + "b.jpg", from + "c.jpg"}, cur, home),
             QString("a.jpg&b.jpg&c.jpg"));
    for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
        QCOMPARE(readAll(cur + n), QByteArray(n));
    QCOMPARE(linkFromChosenFiles({cur + "here.pdf"}, cur, home), QString("here.pdf"));
    // Choosing nothing gives an empty link, not an error.
    QCOMPARE(linkFromChosenFiles({}, cur, home), QString());
}

// An HTML page from another folder brings the pictures its background and src name, but none
// from outside its folder.
void TestCardEditing::linkFilesBringHtmlPictures() {
    QTemporaryDir tmp;
    const QString cur = tmp.path() + "/panel/";
    const QString from = tmp.path() + "/from/";
    QVERIFY(QDir().mkpath(cur));
    QVERIFY(writeAll(from + "page.html", "<body background=\"bg.jpg\"><img src=\"p.png\">"
                                         "<img src=\"../secret.png\"></body>"));
    QVERIFY(writeAll(from + "bg.jpg", "bg"));
    QVERIFY(writeAll(from + "p.png", "p"));
    // The file really exists, so its absence from the current folder below comes from the folder
    // rule and not from a failed read.
    QVERIFY(writeAll(tmp.path() + "/secret.png", "s"));
    QCOMPARE(linkFromChosenFiles({from + "page.html"}, cur, tmp.path() + '/'),
             QString("page.html"));
    QCOMPARE(readAll(cur + "bg.jpg"), QByteArray("bg"));
    QCOMPARE(readAll(cur + "p.png"), QByteArray("p"));
    QVERIFY(QFileInfo::exists(cur + "page.html"));
    // The from and panel folders are siblings, so ../secret.png means this same file from either
    // one. Its content is checked as well, in case a copy was written to that relative path.
    QCOMPARE(readAll(tmp.path() + "/secret.png"), QByteArray("s"));
    QVERIFY(!QFileInfo::exists(cur + "secret.png"));
}

void TestCardEditing::linkFolders_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("folder");
    // A separator at the end, of either kind, is what makes a link a folder link; the result
    // always ends in a slash.
    QTest::newRow("backslash") << "水\\"
                               << "水/";
    QTest::newRow("slash") << "水/"
                           << "水/";
    QTest::newRow("not a folder") << "水"
                                  << "";
    // This link and the absolute one below both end in a separator, but they lead out of the
    // current folder, so there is no folder to make.
    QTest::newRow("climbing") << "..\\up\\"
                              << "";
    QTest::newRow("absolute") << "/tmp/x/"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCardEditing::linkFolders() {
    QFETCH(QString, link);
    QFETCH(QString, folder);
    // A refused link gives an empty string and not the bare /cur/, so a caller can tell it from a
    // real folder. The paths are compared as text only, and /cur/ need not exist.
    QCOMPARE(linkFolderToMake(link, "/cur/"), folder.isEmpty() ? QString() : "/cur/" + folder);
}

// The guiless main starts only a core application, which is enough because nothing tested here
// draws or measures fonts.
QTEST_GUILESS_MAIN(TestCardEditing)
#include "test_card_editing.moc"
