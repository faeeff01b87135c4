// The simple HTML editor's logic without a window: the tags of its buttons, the markup of its
// insertions, the picture copied beside the page, and the page written as the system writes
// text files.

#include "notes/html_page.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

// Lets PageWrap travel through a QVariant, which the data columns of Qt Test are built on. The
// macro has to stand at global scope, outside any namespace, with the full type name.
Q_DECLARE_METATYPE(tavlo::PageWrap)

class TestHtmlPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wrapsTheSelection_data();
    void wrapsTheSelection();
    void rubyNeedsTextAndReading();
    void linksToTheFileOrItsFolder_data();
    void linksToTheFileOrItsFolder();
    void pictureMarkupAndSize();
    void copiesThePictureBesideThePage();
    void savesLinesWithByteOrderMarkAndCrLf_data();
    void savesLinesWithByteOrderMarkAndCrLf();
    void failedSaveTellsWhyAndLeavesNoFile();
    void defaultExtensionAndCardNote();
};

void TestHtmlPage::wrapsTheSelection_data() {
    QTest::addColumn<PageWrap>("wrap");
    QTest::addColumn<QString>("expected");
    QTest::newRow("red") << PageWrap::Red << "<font color=\"#ff0000\">水</font>";
    QTest::newRow("blue") << PageWrap::Blue << "<font color=\"#0000ff\">水</font>";
    QTest::newRow("underline") << PageWrap::Underline << "<u>水</u>";
    // Bold is bold and subscript is subscript, as the captions and the note editor say.
    QTest::newRow("bold") << PageWrap::Bold << "<strong>水</strong>";
    QTest::newRow("bigger") << PageWrap::Bigger << "<font size=\"+1\">水</font>";
    QTest::newRow("superscript") << PageWrap::Superscript << "<sup>水</sup>";
    QTest::newRow("subscript") << PageWrap::Subscript << "<sub>水</sub>";
}

void TestHtmlPage::wrapsTheSelection() {
    QFETCH(PageWrap, wrap);
    QFETCH(QString, expected);
    QCOMPARE(wrappedSelection(wrap, QStringLiteral("水")), expected);
    // An empty selection gives an empty string and not a pair of empty tags, so a caller can take
    // empty as "insert nothing".
    QVERIFY(wrappedSelection(wrap, QString()).isEmpty());
}

void TestHtmlPage::rubyNeedsTextAndReading() {
    // The reading follows a single opening rt tag, which HTML allows to stay unclosed before the
    // end of ruby. With either part missing there is no markup at all.
    QCOMPARE(rubyMarkup("漢字", "かんじ"), QStringLiteral("<ruby>漢字<rt>かんじ</ruby>"));
    QVERIFY(rubyMarkup("漢字", "").isEmpty());
    QVERIFY(rubyMarkup("", "かんじ").isEmpty());
}

void TestHtmlPage::linksToTheFileOrItsFolder_data() {
    // QFETCH finds a column by the name of the variable, so this string and the variable R in the
    // test must change together.
    QTest::addColumn<QString>("R");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "/home/t/資料/a.pdf"
                          << "<A href=\"/home/t/資料/a.pdf\">a.pdfへのリンク</A>";
    // A backslash separates folders as well as a slash does, on whatever system the test runs;
    // otherwise the caption would be the whole path.
    QTest::newRow("windows file") << "C:\\教材\\b.html"
                                  << "<A href=\"C:\\教材\\b.html\">b.htmlへのリンク</A>";
    QTest::newRow("no extension: its folder") << "/home/t/資料/readme"
                                              << "<A href=\"/home/t/資料/\">readmeへのリンク</A>";
    // Without an extension the link goes to the part up to the last separator. Here there is none,
    // so href is empty, but the link is still written.
    QTest::newRow("relative, no folder") << "memo"
                                         << "<A href=\"\">memoへのリンク</A>";
    // The dot is looked for only behind the last separator. Searching the whole path would find
    // the one in "v1.2" and link to the file instead of the folder.
    QTest::newRow("dot in a folder only") << "/home/t/v1.2/notes"
                                          << "<A href=\"/home/t/v1.2/\">notesへのリンク</A>";
    QTest::newRow("no link") << ""
                             << "";
}

void TestHtmlPage::linksToTheFileOrItsFolder() {
    QFETCH(QString, R);
    QFETCH(QString, expected);
    QCOMPARE(linkMarkup(R), expected);
}

void TestHtmlPage::pictureMarkupAndSize() {
    // The space and the non-ASCII character go into src as they are, without percent encoding.
    QCOMPARE(
        pictureMarkup("花 1.png", QSize(320, 240)),
        QStringLiteral("<img src=\"花 1.png\" width=\"320\" height=\"240\" align=\"middle\">"));
    QTemporaryDir dir;
    const QString png = dir.filePath("p.png");
    const QString jpg = dir.filePath("p.jpg");
    // Width and height differ, so swapping them would be noticed.
    QVERIFY(QImage(37, 21, QImage::Format_RGB32).save(png));
    QVERIFY(QImage(64, 48, QImage::Format_RGB32).save(jpg, "JPEG"));
    QCOMPARE(pictureSize(png), QSize(37, 21));
    QCOMPARE(pictureSize(jpg), QSize(64, 48));
    QVERIFY(writeAll(dir.filePath("broken.png"), "not a picture"));
    // Unreadable and missing files both give an invalid size, which callers can test before they
    // copy or insert anything.
    QVERIFY(!pictureSize(dir.filePath("broken.png")).isValid());
    QVERIFY(!pictureSize(dir.filePath("missing.png")).isValid());
}

void TestHtmlPage::copiesThePictureBesideThePage() {
    QTemporaryDir dir;
    const QString page = dir.filePath("site/page.html");
    QVERIFY(writeAll(page, "<html></html>"));
    QVERIFY(writeAll(dir.filePath("photos/花.jpg"), "new picture"));
    QVERIFY(writeAll(dir.filePath("site/花.jpg"), "old picture"));
    // The result is the bare file name, ready to be used as a src relative to the page. The older
    // picture of that name has to be replaced on purpose, since QFile::copy() refuses to
    // overwrite.
    QCOMPARE(copyPictureBeside(dir.filePath("photos/花.jpg"), page), QStringLiteral("花.jpg"));
    QCOMPARE(readAll(dir.filePath("site/花.jpg")), QByteArray("new picture")); // replaced
    QCOMPARE(readAll(dir.filePath("photos/花.jpg")), QByteArray("new picture"));

    // A picture beside the page already stays as it is, whichever way its path is written.
    QVERIFY(writeAll(dir.filePath("site/here.png"), "here"));
    // Source and target are the same file under two spellings. Comparing the strings would miss
    // that, and removing the target before copying would then destroy the picture.
    QCOMPARE(copyPictureBeside(dir.filePath("site/../site/here.png"), page),
             QStringLiteral("here.png"));
    QCOMPARE(readAll(dir.filePath("site/here.png")), QByteArray("here"));
    QCOMPARE(QDir(dir.filePath("site")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"here.png", "page.html", "花.jpg"}));
}

void TestHtmlPage::savesLinesWithByteOrderMarkAndCrLf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("LF lines") << "<p>\n水</p>" << bom + "<p>\r\n水</p>\r\n";
    // CR LF counts as one break and a lone CR as another, giving the three lines a, b and c. The
    // break at the end of the text does not add a fourth, empty line.
    QTest::newRow("CR LF and lone CR") << "a\r\nb\rc\n" << bom + "a\r\nb\r\nc\r\n";
    QTest::newRow("empty lines kept") << "a\n\n\nb" << bom + "a\r\n\r\n\r\nb\r\n";
    // The expected bytes are split into two literals because b is a hex digit and would otherwise
    // be read as part of the \xA0 escape.
    QTest::newRow("no-break space kept") << QString("a\u00a0b")
                                         << bom + "a\xC2\xA0"
                                                  "b\r\n";
    QTest::newRow("no marker added")
        << "<html><head></head></html>" << bom + "<html><head></head></html>\r\n";
}

void TestHtmlPage::savesLinesWithByteOrderMarkAndCrLf() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.html");
    // Longer than the new texts, so a save that overwrote without shortening the file would leave
    // a tail of old bytes.
    QVERIFY(writeAll(path, "old text that is longer than the new one"));
    // An empty string means success; otherwise the result is the reason for the failure.
    QCOMPARE(savePageText(path, text), QString());
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
}

void TestHtmlPage::failedSaveTellsWhyAndLeavesNoFile() {
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath("gone/page.html");
    QVERIFY(!savePageText(missingFolder, "x").isEmpty());
    QVERIFY(!QFile::exists(missingFolder));
    // A folder already holds the page's name, so the write must fail, and the folder must still be
    // there afterwards.
    QVERIFY(QDir(dir.path()).mkdir("page.html"));
    QVERIFY(!savePageText(dir.filePath("page.html"), "x").isEmpty());
    QVERIFY(QFileInfo(dir.filePath("page.html")).isDir());
    // Only files are listed, so the folder page.html does not count; an empty list means that
    // neither failure left a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestHtmlPage::defaultExtensionAndCardNote() {
    QCOMPARE(withHtmlExtension("/t/new"), QStringLiteral("/t/new.html"));
    QCOMPARE(withHtmlExtension("/t/new.htm"), QStringLiteral("/t/new.htm"));
    // The dot belongs to the folder, so the name still counts as having no extension and gets one.
    QCOMPARE(withHtmlExtension("/t.d/new"), QStringLiteral("/t.d/new.html"));
    // An empty path stays empty and does not become ".html", so a cancelled dialog can still be
    // recognised.
    QCOMPARE(withHtmlExtension(""), QString());
    QCOMPARE(cardNotePath("/l/水/", "01_水.txt"), QStringLiteral("/l/水/01_水.html"));
    // Only the last extension is exchanged: "a.b.txt" keeps its "a.b". The folder is expected to
    // end in a slash.
    QCOMPARE(cardNotePath("/l/", "a.b.txt"), QStringLiteral("/l/a.b.html"));
    QCOMPARE(cardNotePath("/l/", ""), QString());
}

// QImage works without a GUI application, so this test runs on a plain QCoreApplication and needs
// no display.
QTEST_GUILESS_MAIN(TestHtmlPage)
#include "test_html_page.moc"
