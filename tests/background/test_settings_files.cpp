// The background settings files wall.ini, html.ini and dir.ini: record lines and readers.
#include "background/settings_files.h"
#include "files/text_file.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;

// Qt Test stores table values in QVariant, so each settings struct must be known to the meta-type
// system before addColumn and QFETCH can carry it. The macro has to stand outside any namespace,
// hence the fully qualified names.
Q_DECLARE_METATYPE(tavlo::WallSettings)
Q_DECLARE_METATYPE(tavlo::HtmlSettings)
Q_DECLARE_METATYPE(tavlo::DirSettings)

namespace {

using Opt = std::optional<int>;
using Num = std::optional<StoredNumber>;

WallSettings wall(bool found, const QString &picture, const QString &ts) {
    WallSettings s;
    s.found = found;
    s.picture = picture;
    s.timeStamp = ts;
    return s;
}

// A Num argument can be a plain int, a StoredNumber that carries its own field text, or
// std::nullopt for a field that is absent. Absent and zero are different results, so a row must
// pass the one it means.
HtmlSettings html(bool found, const QString &address, const QString &ts, Num left, Num top,
                  Num width, Num height, Opt ribbon) {
    HtmlSettings s;
    s.found = found;
    s.address = address;
    s.timeStamp = ts;
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    s.ribbon = ribbon;
    return s;
}

// The first three strings follow the record's order: mask, list name, time stamp. They share one
// type, so the compiler does not notice when two are swapped.
DirSettings dir(bool found, const QString &mask, const QString &name, const QString &ts, Num left,
                Num top, Num width, Num height) {
    DirSettings s;
    s.found = found;
    s.mask = mask;
    s.listName = name;
    s.timeStamp = ts;
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    return s;
}

// Prints "-" for an absent value, so that a failure message tells it apart from a stored 0.
QString describe(const std::optional<int> &v) {
    return v ? QString::number(*v) : "-";
}

// Shows the value and the kept text together: StoredNumber(0, "top") prints as 0'top', which makes
// a difference in the text alone visible in a failed comparison.
QString describe(const Num &n) {
    return n ? QString::number(n->value) + "'" + n->text + "'" : "-";
}

} // namespace

namespace QTest {
// QCOMPARE calls this to print both sides of a failure. Qt Test frees the result with delete[], so
// it must come from qstrdup. The specialisations must also stand before the first QCOMPARE that
// uses them.
template <> char *toString(const WallSettings &s) {
    return qstrdup(QStringLiteral("%1|%2|%3").arg(s.found).arg(s.picture, s.timeStamp).toUtf8());
}
// The texts go in through one multi-argument arg() call, which replaces all places in a single
// pass. With chained calls, a percent sign and digit inside an address could be taken for a place
// marker.
template <> char *toString(const HtmlSettings &s) {
    return qstrdup(QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8")
                       .arg(s.found)
                       .arg(s.address, s.timeStamp, describe(s.left), describe(s.top),
                            describe(s.width), describe(s.height), describe(s.ribbon))
                       .toUtf8());
}
template <> char *toString(const DirSettings &s) {
    return qstrdup(QStringLiteral("%1|%2|%3|%4|%5,%6,%7,%8")
                       .arg(s.found)
                       .arg(s.mask, s.listName, s.timeStamp, describe(s.left), describe(s.top),
                            describe(s.width), describe(s.height))
                       .toUtf8());
}
} // namespace QTest

// Qt Test runs the private slots in the order declared and calls the slot with the same name plus
// _data first to fill the table, so the two names of a pair must change together. The Line tests
// check writing and reading back; the read tests feed the readers text that the writers would not
// produce.
class TestSettingsFiles : public QObject {
    Q_OBJECT
private slots:
    void wallLine_data();
    void wallLine();
    void readWall_data();
    void readWall();
    void htmlLine_data();
    void htmlLine();
    void readHtml_data();
    void readHtml();
    void dirLine_data();
    void dirLine();
    void readDir_data();
    void readDir();
    void filesRoundTrip();
    void sampleLessonFilesAsWritten_data();
    void sampleLessonFilesAsWritten();
};

void TestSettingsFiles::wallLine_data() {
    QTest::addColumn<WallSettings>("settings");
    QTest::addColumn<QString>("line");
    QTest::newRow("picture in folder")
        << wall(true, "sky.jpg", "20240102-030405") << "<PANEL=\"sky.jpg\",20240102-030405>";
    QTest::newRow("relative to home, spaces, Japanese")
        << wall(true, QStringLiteral("..\\写真\\a b.bmp"), "20231231-235959")
        << QStringLiteral("<PANEL=\"..\\写真\\a b.bmp\",20231231-235959>");
}

// Checks both directions on one row: the settings must give exactly this line, and the line must
// give the same settings. A row therefore fits here only if reading changes nothing in it.
void TestSettingsFiles::wallLine() {
    QFETCH(WallSettings, settings);
    QFETCH(QString, line);
    QCOMPARE(wallSettingsLine(settings), line);
    QCOMPARE(readWallSettings(line), settings);
}

void TestSettingsFiles::readWall_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<WallSettings>("expected");
    QTest::newRow("file text with line end") << "\xEF\xBB\xBF<PANEL=\"a.jpg\",T1>\r\n"
                                             << wall(true, "a.jpg", "T1");
    QTest::newRow("text around the record")
        << "junk <PANEL=\"a.jpg\",T1> more" << wall(true, "a.jpg", "T1");
    QTest::newRow("last record wins") << "<PANEL=\"a.jpg\",T1>\r\n<PANEL=\"b.jpg\",T2>\r\n"
                                      << wall(true, "b.jpg", "T2");
    // Records are merged rather than simply replaced: the picture stays a.jpg from the first
    // record while the time stamp T2 comes from the second.
    QTest::newRow("empty picture keeps the earlier one")
        << "<PANEL=\"a.jpg\",T1>\r\n<PANEL=\"\",T2>\r\n"
        << wall(true, "a.jpg", "T2");
    QTest::newRow("only an empty picture") << "<PANEL=\"\",T2>" << wall(true, "", "T2");
    // A field counts only once its closing delimiter is there. The stamp lacks its ">", so the
    // partial "2024010" is dropped and left empty, while the closed picture is kept.
    QTest::newRow("cut in the time stamp") << "<PANEL=\"a.jpg\",2024010" << wall(true, "a.jpg", "");
    // The opener alone is enough to set found, even though no field could be read.
    QTest::newRow("cut in the picture") << "<PANEL=\"a.j" << wall(true, "", "");
    // The unclosed picture of the first record must not swallow the second one; reading starts
    // afresh at the later opener.
    QTest::newRow("cut record before a complete one")
        << "<PANEL=\"a.jpg\r\n<PANEL=\"b.jpg\",T2>" << wall(true, "b.jpg", "T2");
    // A cut stamp does not fall back to the earlier T1 but ends up empty, unlike an empty picture,
    // which keeps the earlier one.
    QTest::newRow("complete record before a cut one")
        << "<PANEL=\"a.jpg\",T1>\r\n<PANEL=\"b.jpg\",T" << wall(true, "b.jpg", "");
    QTest::newRow("opener is case-sensitive") << "<panel=\"a.jpg\",T1>" << wall(false, "", "");
    QTest::newRow("garbage") << "\x01\x02 no record here >>>" << wall(false, "", "");
    QTest::newRow("empty") << QString() << wall(false, "", "");
}

void TestSettingsFiles::readWall() {
    QFETCH(QString, text);
    QFETCH(WallSettings, expected);
    QCOMPARE(readWallSettings(text), expected);
}

// Left plus width must not exceed 1840 in these rows, or the reader would replace the pair and the
// way back would differ. The sums here are 1090, 1840 and 1840.
void TestSettingsFiles::htmlLine_data() {
    QTest::addColumn<HtmlSettings>("settings");
    QTest::addColumn<QString>("line");
    QTest::newRow("file with ribbon")
        << html(true, "page.html", "20240102-030405", 100, 50, 990, 800, 1)
        << "<URL=\"page.html\",20240102-030405,100,50,990,800,1>";
    QTest::newRow("web address with comma, no ribbon")
        << html(true, "https://example.com/a,b?x=1", "20240102-030405", 0, 0, 1840, 1080, 0)
        << "<URL=\"https://example.com/a,b?x=1\",20240102-030405,0,0,1840,1080,0>";
    // Negative numbers pass through unchanged for top and ribbon, and the stamp "T" shows that the
    // reader takes the time stamp as plain text without checking its form.
    QTest::newRow("negative top and ribbon")
        << html(true, "C:\\notes\\n.html", "T", 850, -20, 990, 700, -1)
        << "<URL=\"C:\\notes\\n.html\",T,850,-20,990,700,-1>";
}

void TestSettingsFiles::htmlLine() {
    QFETCH(HtmlSettings, settings);
    QFETCH(QString, line);
    QCOMPARE(htmlSettingsLine(settings), line);
    QCOMPARE(readHtmlSettings(line), settings);
}

void TestSettingsFiles::readHtml_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<HtmlSettings>("expected");
    // Here 870 + 990 = 1860 is past 1840, so left becomes 0 and width 1840. Only this pair is
    // replaced; top and height stay as stored.
    QTest::newRow("web window past 1840 is widened from the left")
        << "<URL=\"p.html\",T,870,10,990,800,1>" << html(true, "p.html", "T", 0, 10, 1840, 800, 1);
    QTest::newRow("right edge exactly 1840 stays")
        << "<URL=\"p.html\",T,850,10,990,800,1>" << html(true, "p.html", "T", 850, 10, 990, 800, 1);
    // Left and width stand or fall together: a bad left also discards the good width 990. The next
    // row shows the same for a bad width, where "9x" is not read as 9.
    QTest::newRow("left not a number")
        << "<URL=\"p.html\",T,abc,10,990,800,1>" << html(true, "p.html", "T", 0, 10, 1840, 800, 1);
    QTest::newRow("width not a number")
        << "<URL=\"p.html\",T,100,10,9x,800,1>" << html(true, "p.html", "T", 0, 10, 1840, 800, 1);
    // The defaults are 0 for top, 800 for height and 1 for the ribbon. "1.5" is not cut down to 1.
    // The ribbon is a plain optional int, so its text "yes" is not kept.
    QTest::newRow("top, height and ribbon not numbers take defaults, keeping their texts")
        << "<URL=\"p.html\",T,100,top,990,1.5,yes>"
        << html(true, "p.html", "T", 100, StoredNumber(0, "top"), 990, StoredNumber(800, "1.5"), 1);
    // An empty field gives std::nullopt, not the default that a malformed one gets.
    QTest::newRow("empty numbers are absent")
        << "<URL=\"p.html\",T,100,,990,,>"
        << html(true, "p.html", "T", 100, std::nullopt, 990, std::nullopt, std::nullopt);
    // The empty top of the second record wipes the 2 of the first. The list window reader does the
    // opposite and keeps the earlier number.
    QTest::newRow("last record wins, its empty fields too")
        << "<URL=\"a.html\",T1,1,2,3,4,1>\r\n<URL=\"b.html\",T2,5,,7,8,0>\r\n"
        << html(true, "b.html", "T2", 5, std::nullopt, 7, 8, 0);
    // The 50 has no delimiter after it and is dropped. Left 100 is complete, but without a width
    // the pair falls back to 0 and 1840.
    QTest::newRow("cut-off record")
        << "<URL=\"p.html\",T1,100,50"
        << html(true, "p.html", "T1", 0, std::nullopt, 1840, std::nullopt, std::nullopt);
    QTest::newRow("cut record before a complete one")
        << "<URL=\"a.html\",T1,100\r\n<URL=\"b.html\",T2,1,2,3,4,0>"
        << html(true, "b.html", "T2", 1, 2, 3, 4, 0);
    // No record at all: the web window falls back to the full width like any bad pair.
    QTest::newRow("garbage") << "<URL p.html,1,2,3>"
                             << html(false, "", "", 0, std::nullopt, 1840, std::nullopt,
                                     std::nullopt);
}

void TestSettingsFiles::readHtml() {
    QFETCH(QString, text);
    QFETCH(HtmlSettings, expected);
    QCOMPARE(readHtmlSettings(text), expected);
}

void TestSettingsFiles::dirLine_data() {
    QTest::addColumn<DirSettings>("settings");
    QTest::addColumn<QString>("line");
    QTest::newRow("two patterns")
        << dir(true, "*.doc;*.docx", QStringLiteral("PDFファイル"), "20240102-030405", 10, 20, 300,
               400)
        << QStringLiteral("<MASK=\"*.doc;*.docx\",\"PDFファイル\",20240102-030405,10,20,300,400>");
    QTest::newRow("empty list name")
        << dir(true, "*.pdf", "", "T", 0, 0, 10, 10) << "<MASK=\"*.pdf\",\"\",T,0,0,10,10>";
}

void TestSettingsFiles::dirLine() {
    QFETCH(DirSettings, settings);
    QFETCH(QString, line);
    QCOMPARE(dirSettingsLine(settings), line);
    QCOMPARE(readDirSettings(line), settings);
}

void TestSettingsFiles::readDir_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<DirSettings>("expected");
    QTest::newRow("last record wins")
        << "<MASK=\"*.pdf\",\"A\",T1,1,2,3,4>\r\n<MASK=\"*.txt\",\"B\",T2,5,6,7,8>\r\n"
        << dir(true, "*.txt", "B", "T2", 5, 6, 7, 8);
    // Each number is merged by itself: left 1, top 2 and height 4 remain from the first record,
    // and only the width 30 comes from the second.
    QTest::newRow("empty numbers keep the earlier record's")
        << "<MASK=\"*.pdf\",\"A\",T1,1,2,3,4>\r\n<MASK=\"*.txt\",\"B\",T2,,,30,>\r\n"
        << dir(true, "*.txt", "B", "T2", 1, 2, 30, 4);
    // "1e3" gives 0 and not 1000, so exponent form is not accepted as a number. The empty width
    // has no earlier record to draw on and stays absent.
    QTest::newRow("numbers not integers take defaults, keeping their texts")
        << "<MASK=\"*.pdf\",\"A\",T1,x,1e3,,9.5>"
        << dir(true, "*.pdf", "A", "T1", StoredNumber(0, "x"), StoredNumber(0, "1e3"), std::nullopt,
               StoredNumber(10, "9.5"));
    QTest::newRow("comma inside the list name")
        << "<MASK=\"*.pdf\",\"A, B\",T1,1,2,3,4>" << dir(true, "*.pdf", "A, B", "T1", 1, 2, 3, 4);
    QTest::newRow("empty mask") << "<MASK=\"\",\"\",T,1,2,3,4>"
                                << dir(true, "", "", "T", 1, 2, 3, 4);
    QTest::newRow("cut in the list name")
        << "<MASK=\"*.pdf\",\"PDF"
        << dir(true, "*.pdf", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The unclosed 3 is dropped, while left and top survive. A missing width does not reset left
    // here, as it would for the web window.
    QTest::newRow("cut in the numbers")
        << "<MASK=\"*.pdf\",\"PDF\",T,1,2,3"
        << dir(true, "*.pdf", "PDF", "T", 1, 2, std::nullopt, std::nullopt);
    QTest::newRow("garbage") << "MASK=*.pdf,PDF,T,1,2,3,4"
                             << dir(false, "", "", "", std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt);
}

void TestSettingsFiles::readDir() {
    QFETCH(QString, text);
    QFETCH(DirSettings, expected);
    QCOMPARE(readDirSettings(text), expected);
}

void TestSettingsFiles::filesRoundTrip() {
    // Written as the desk writes them: one line, UTF-8 with BOM, CR LF; read back whole.
    QTemporaryDir folder;
    // Must come before the paths are built: an invalid temporary folder has an empty path, and the
    // files would then land in the current directory.
    QVERIFY(folder.isValid());
    const QString wallPath = QDir(folder.path()).filePath(kWallSettingsFile);
    const QString htmlPath = QDir(folder.path()).filePath(kHtmlSettingsFile);
    const QString dirPath = QDir(folder.path()).filePath(kDirSettingsFile);

    const WallSettings w = wall(true, QStringLiteral("黒板.jpg"), "20240102-030405");
    const HtmlSettings h = html(true, "NOTE.html", "20240102-030406", 100, 0, 990, 800, 1);
    // Left 1500 plus width 400 is 1900, and it must come back unchanged: the 1840 limit of the web
    // window does not apply to the list window.
    const DirSettings d =
        dir(true, "*.doc;*.docx", QStringLiteral("文書"), "20240102-030407", 1500, 0, 400, 900);
    QVERIFY(writeTextLines(wallPath, {wallSettingsLine(w)}));
    QVERIFY(writeTextLines(htmlPath, {htmlSettingsLine(h)}));
    QVERIFY(writeTextLines(dirPath, {dirSettingsLine(d)}));

    // Reads the raw bytes, without QIODevice::Text, so that the byte order mark and CR LF are
    // compared themselves and not hidden by a text reader.
    QFile file(wallPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF<PANEL=\"") +
                                 QStringLiteral("黒板.jpg").toUtf8() +
                                 QByteArray("\",20240102-030405>\r\n"));

    QString text;
    QVERIFY(readTextFile(wallPath, &text));
    QCOMPARE(readWallSettings(text), w);
    QVERIFY(readTextFile(htmlPath, &text));
    QCOMPARE(readHtmlSettings(text), h);
    QVERIFY(readTextFile(dirPath, &text));
    QCOMPARE(readDirSettings(text), d);
}

// The sample lesson shows the real format: each settings file holds exactly the bytes the
// program writes for what it holds, with a time stamp of the written form.
void TestSettingsFiles::sampleLessonFilesAsWritten_data() {
    QTest::addColumn<QString>("path");
    const QDir lesson(QStringLiteral(TAVLO_SOURCE_DIR "/examples/lesson"));
    QVERIFY(lesson.exists());
    // Searches all subfolders by file name, so a settings file added anywhere in the sample
    // becomes a row of its own.
    QDirIterator it(lesson.path(), {kWallSettingsFile, kHtmlSettingsFile, kDirSettingsFile},
                    QDir::Files, QDirIterator::Subdirectories);
    int found = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // The relative path serves as the row's name, which keeps files of the same name in
        // different folders apart in the results.
        QTest::newRow(qPrintable(lesson.relativeFilePath(path))) << path;
        ++found;
    }
    // The sample has a picture, a web window and a list window somewhere.
    QVERIFY(found >= 3);
}

// Reads a file, writes its settings out again and compares with the bytes on disk. A second
// record, a different line end or a missing byte order mark makes the row fail.
void TestSettingsFiles::sampleLessonFilesAsWritten() {
    QFETCH(QString, path);
    QString text;
    QVERIFY(readTextFile(path, &text));
    const QString name = QFileInfo(path).fileName();
    QString line;
    QString stamp;
    // The search yields only the three settings names, so the last branch can take whatever is
    // left as the list window's file.
    if (name == kWallSettingsFile) {
        const WallSettings w = readWallSettings(text);
        QVERIFY(w.found);
        line = wallSettingsLine(w);
        stamp = w.timeStamp;
    } else if (name == kHtmlSettingsFile) {
        const HtmlSettings h = readHtmlSettings(text);
        QVERIFY(h.found);
        line = htmlSettingsLine(h);
        stamp = h.timeStamp;
    } else {
        const DirSettings d = readDirSettings(text);
        QVERIFY(d.found);
        line = dirSettingsLine(d);
        stamp = d.timeStamp;
    }
    // The readers accept any text as a stamp, so its form is checked here: "20240102-030405"
    // parses, "T1" would not.
    QVERIFY2(QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd-hhmmss")).isValid(),
             qPrintable(stamp));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + line.toUtf8() + QByteArray("\r\n"));
}

// Runs without an application object, which is enough for string and file work; a test that needs
// an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestSettingsFiles)
#include "test_settings_files.moc"
