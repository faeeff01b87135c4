// The plain parts of the background layers: fitting a picture to the desk, copying an HTML page
// with its pictures (and refusing names that leave the folders), the file work of saving the
// background, the dialog's web and list settings, and the list window's file listing.

#include "background/background_fitting.h"
#include "background/background_settings_state.h"
#include "background/html_copy.h"
#include "background/wall_save.h"
#include "background/web_addresses.h"
#include "files/text_file.h"
#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"
#include "images/picture_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Builds the exact bytes expected of a one-line settings file: UTF-8 byte order mark, the text in
// UTF-8, then CR LF. Comparisons with it are byte for byte, so a missing mark or a bare line feed
// fails as surely as wrong text.
QByteArray lineFile(const QString &line) {
    return QByteArray("\xEF\xBB\xBF") + line.toUtf8() + "\r\n";
}

} // namespace

// Qt Test runs the private slots as tests in their declared order and feeds each test from the
// slot with the same name plus "_data", once per row. A new test has to be declared here to run at
// all. Tests that touch the disk make their own QTemporaryDir, which is deleted when the test
// returns, so none depends on files left by another.
class TestBackgroundLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedAddresses_data();
    void typedAddresses();
    void fitting_data();
    void fitting();

    void staysInside_data();
    void staysInside();
    void htmlCopyPictures_data();
    void htmlCopyPictures();
    void htmlCopyOntoItselfKeepsFiles();
    void htmlCopyHtmPageWithoutPictures();
    void htmlCopyMissingSource();
    void backupCopiesNamedPictures();

    void saveWall_data();
    void saveWall();
    void saveWallNeverOverwritesOutside();
    void saveWallKeepsCleanCopy_data();
    void saveWallKeepsCleanCopy();
    void removeWall();

    void webAddress_data();
    void webAddress();
    void settingsKeepPreviousValues();
    void htmlSettingsNumbers();
    void deskRects();

    void listFiles_data();
    void listFiles();
};

// The desk size decides the scale, while the surface size matters only for centring; most rows
// give both the same value. Results are whole pixels, so several rows use tiny sizes where one
// rounding step changes the answer.
void TestBackgroundLogic::fitting_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("desk");
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<QRect>("expected");
    const QSize fullHd(1920, 1080);
    // A picture taller than wide takes the desk height on a landscape desk: 600 * 1080 / 800 =
    // 810. It stays at x = 0, although the square further down, also scaled by height, is centred.
    QTest::newRow("portrait left-aligned")
        << QSize(600, 800) << fullHd << fullHd << QRect(0, 0, 810, 1080);
    // Filling the width gives 1000 * 1920 / 4000 = 480, well under the desk height. The remaining
    // 600 rows are all left below the picture.
    QTest::newRow("wide, top, not centred vertically")
        << QSize(4000, 1000) << fullHd << fullHd << QRect(0, 0, 1920, 480);
    // Filling the width would make the square 1920 high, beyond 1.1 * 1080 = 1188, so the height
    // is filled instead and x = (1920 - 1080) / 2 = 420.
    QTest::newRow("square too tall -> height, centred")
        << QSize(1000, 1000) << fullHd << fullHd << QRect(420, 0, 1080, 1080);
    // The limit here is 1.1 * 1100 = 1210 and the picture is 1200 high at full width, so the width
    // wins and 100 rows run past the bottom of the desk. The result may therefore be larger than
    // the desk.
    QTest::newRow("4:3 within 1.1 keeps width")
        << QSize(1600, 1200) << QSize(1600, 1100) << QSize(1600, 1100) << QRect(0, 0, 1600, 1200);
    // At full width the height would be 300 * 640 / 400 = 480, over the limit of 396. Scaling by
    // height gives 480 x 360 and x = (640 - 480) / 2 = 80.
    QTest::newRow("4:3 beyond 1.1 -> height")
        << QSize(400, 300) << QSize(640, 360) << QSize(640, 360) << QRect(80, 0, 480, 360);
    // The two ratios differ slightly: 1080 * 1366 / 1920 = 768.375, which rounds to the desk
    // height of 768.
    QTest::newRow("exact 16:9 fills")
        << QSize(1920, 1080) << QSize(1366, 768) << QSize(1366, 768) << QRect(0, 0, 1366, 768);
    // On a portrait desk the width is filled, and the spare height is split evenly: (1920 - 1080)
    // / 2 = 420.
    QTest::newRow("portrait desk, square centred both ways")
        << QSize(500, 500) << QSize(1080, 1920) << QSize(1080, 1920) << QRect(0, 420, 1080, 1080);
    // The picture's long side to short side is 2.0, more than the desk's 1920 / 1080 = 1.78, so it
    // sits at the top instead of being centred like the square above.
    QTest::newRow("portrait desk, wider than the desk ratio: top")
        << QSize(2000, 1000) << QSize(1080, 1920) << QSize(1080, 1920) << QRect(0, 0, 1080, 540);
    // The size still comes from the desk (1080 x 1080), but x = (2000 - 1080) / 2 = 460 comes from
    // the surface width. Using the desk width would give 420.
    QTest::newRow("centring uses the old surface")
        << QSize(1000, 1000) << fullHd << QSize(2000, 1200) << QRect(460, 0, 1080, 1080);
    // (1921 - 1080) / 2 = 420.5 goes to the even neighbour 420; the usual rounding of halves
    // upward would give 421.
    QTest::newRow("left half pixel rounds to even")
        << QSize(1000, 1000) << QSize(1921, 1080) << QSize(1921, 1080) << QRect(420, 0, 1080, 1080);
    // 2 * 5 / 3 = 3.33 becomes 3.
    QTest::newRow("height rounds to nearest")
        << QSize(3, 2) << QSize(5, 4) << QSize(5, 4) << QRect(0, 0, 5, 3);
    // 5 * 4 / 8 = 2.5 becomes 2, not 3, so sizes follow the same half-to-even rule as offsets.
    QTest::newRow("height half to even")
        << QSize(8, 5) << QSize(4, 3) << QSize(4, 3) << QRect(0, 0, 4, 2);
    // Both have a long to short ratio of 1.25, and equality counts as centred, not as top-aligned.
    // The height is 4 * 4 / 5 = 3.2, rounded to 3, and y = (5 - 3) / 2 = 1.
    QTest::newRow("equal ratios centre both ways")
        << QSize(5, 4) << QSize(4, 5) << QSize(4, 5) << QRect(0, 1, 4, 3);
    // The offset is taken from the height after rounding: (6 - 3) / 2 = 1.5, which goes to the
    // even 2. With the unrounded 3.2 it would be 1.4 and end as 1.
    QTest::newRow("top half pixel rounds to even")
        << QSize(5, 4) << QSize(4, 6) << QSize(4, 6) << QRect(0, 2, 4, 3);
    QTest::newRow("portrait width rounding")
        << QSize(1, 3) << QSize(16, 9) << QSize(16, 9) << QRect(0, 0, 3, 9);
    // A zero size has no ratio to scale by, so the answer is the full desk rectangle rather than a
    // division by zero.
    QTest::newRow("empty picture -> whole desk")
        << QSize(0, 0) << fullHd << fullHd << QRect(0, 0, 1920, 1080);
}

void TestBackgroundLogic::fitting() {
    QFETCH(QSize, picture);
    QFETCH(QSize, desk);
    QFETCH(QSize, surface);
    QFETCH(QRect, expected);
    QCOMPARE(fitBackgroundPicture(picture.width(), picture.height(), desk.width(), desk.height(),
                                  surface.width(), surface.height()),
             expected);
}

// The answer depends on the text of the name alone; no files are created for these rows. Both
// slash kinds separate folders, so Windows-style names from a page are judged like the others.
void TestBackgroundLogic::staysInside_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("name") << "a.jpg" << true;
    QTest::newRow("sub-folder") << "pics/a.jpg" << true;
    QTest::newRow("backslash sub-folder") << "pics\\a.jpg" << true;
    // Going up is allowed as long as the path does not rise above its starting folder: pics, then
    // back to the start. "pics/../../x.jpg" below goes one step further and is refused.
    QTest::newRow("down and up") << "pics/../a.jpg" << true;
    QTest::newRow("dot") << "./a.jpg" << true;
    QTest::newRow("climb") << "../x.jpg" << false;
    QTest::newRow("climb backslash") << "..\\x.jpg" << false;
    QTest::newRow("climb after down") << "pics/../../x.jpg" << false;
    QTest::newRow("absolute") << "/etc/x.jpg" << false;
    QTest::newRow("absolute backslash") << "\\etc\\x.jpg" << false;
    QTest::newRow("drive") << "C:\\x.jpg" << false;
    QTest::newRow("address") << "http://example.org/x.jpg" << false;
    // Names that point at no file, the empty one and a bare "..", are refused as well.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("only dots") << ".." << false;
}

void TestBackgroundLogic::staysInside() {
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(staysInsideFolder(path), inside);
}

void TestBackgroundLogic::htmlCopyPictures_data() {
    QTest::addColumn<QString>("src");
    QTest::addColumn<bool>("copied");
    QTest::newRow("sub-folder picture") << "pics/a.jpg" << true;
    QTest::newRow("picture beside") << "b.jpg" << true;
    QTest::newRow("climbing") << "../x.jpg" << false;
    QTest::newRow("absolute") << "/etc/x.jpg" << false;
    // The placeholder becomes the temporary folder, where x.jpg really exists. The refusal must
    // then come from the form of the name, not from a failed read.
    QTest::newRow("absolute to an existing file") << "@TMP@/x.jpg" << false;
}

void TestBackgroundLogic::htmlCopyPictures() {
    QFETCH(QString, src);
    QFETCH(bool, copied);
    QTemporaryDir tmp;
    const QString root = tmp.path();
    // The folder's path is known only while the test runs, so the data row carries a placeholder.
    src.replace(QLatin1String("@TMP@"), root);
    // Source in root/from/, destination in root/to/deep/: "../x.jpg" exists beside both.
    QVERIFY(QDir().mkpath(root + "/from/pics"));
    QVERIFY(QDir().mkpath(root + "/to/deep/pics"));
    QVERIFY(writeAll(root + "/from/pics/a.jpg", "picture a"));
    QVERIFY(writeAll(root + "/from/b.jpg", "picture b"));
    QVERIFY(writeAll(root + "/x.jpg", "outside"));
    // This is where "../x.jpg" would land when resolved from the destination folder. Its text
    // differs from the source's "outside", so an overwrite would show.
    QVERIFY(writeAll(root + "/to/x.jpg", "must stay"));
    const QByteArray page = "<html><body><img src=\"" + src.toUtf8() + "\"></body></html>";
    QVERIFY(writeAll(root + "/from/page.html", page));

    const HtmlCopyResult result = HTMLCOPY(root + "/from/page.html", root + "/to/deep/page.html");
    QVERIFY(result.pageCopied);
    // The page arrives byte for byte, even when its picture was refused: the src= text is not
    // rewritten or removed.
    QCOMPARE(readAll(root + "/to/deep/page.html"), page);
    // Both lists hold the name as it is written in the page, not a resolved path. Each row has one
    // picture, so it must appear in exactly one of them.
    QCOMPARE(result.picturesCopied, copied ? QStringList{src} : QStringList{});
    QCOMPARE(result.picturesRefused, copied ? QStringList{} : QStringList{src});
    if (copied) {
        QCOMPARE(readAll(root + "/to/deep/" + src), readAll(root + "/from/" + src));
    }
    // Nothing outside the destination folder was written.
    QCOMPARE(readAll(root + "/to/x.jpg"), QByteArray("must stay"));
    QCOMPARE(readAll(root + "/x.jpg"), QByteArray("outside"));
    // Hidden files are listed too, so a leftover dot file would fail the comparison. The folder
    // "deep" is not a file and stays out of the list.
    QCOMPARE(QDir(root + "/to").entryList(QDir::Files | QDir::Hidden), QStringList{"x.jpg"});
}

// Source and destination are the same file under two spellings, so comparing the path strings is
// not enough to notice it. Opening the destination for writing before the source is read would
// empty both the page and its picture.
void TestBackgroundLogic::htmlCopyOntoItselfKeepsFiles() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    const QByteArray page = "<img src=\"a.jpg\"><img src=\"missing.jpg\">";
    QVERIFY(writeAll(dir + "page.html", page));
    QVERIFY(writeAll(dir + "a.jpg", "A"));
    const HtmlCopyResult result = HTMLCOPY(dir + "page.html", dir + "./page.html");
    QVERIFY(result.pageCopied);
    // A picture that is its own destination still counts as copied, while the one with no file
    // behind it is left out.
    QCOMPARE(result.picturesCopied, QStringList{"a.jpg"});
    QCOMPARE(readAll(dir + "page.html"), page);
    QCOMPARE(readAll(dir + "a.jpg"), QByteArray("A"));
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({"a.jpg", "page.html"}));
}

// The ending decides whether pictures follow the page. With ".htm" the page alone is copied,
// although a.jpg lies beside it and is named in it; the ".html" pages above bring their pictures
// along.
void TestBackgroundLogic::htmlCopyHtmPageWithoutPictures() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    QVERIFY(QDir().mkpath(dir + "to"));
    QVERIFY(writeAll(dir + "page.htm", "<img src=\"a.jpg\">"));
    QVERIFY(writeAll(dir + "a.jpg", "A"));
    const HtmlCopyResult result = HTMLCOPY(dir + "page.htm", dir + "to/page.htm");
    QVERIFY(result.pageCopied);
    QVERIFY(result.picturesCopied.isEmpty());
    QVERIFY(QFile::exists(dir + "to/page.htm"));
    QVERIFY(!QFile::exists(dir + "to/a.jpg"));
}

// A failed copy must leave the old destination page readable, so the source has to be found before
// the destination is touched.
void TestBackgroundLogic::htmlCopyMissingSource() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    QVERIFY(writeAll(dir + "page.html", "old"));
    const HtmlCopyResult result = HTMLCOPY(dir + "gone.html", dir + "page.html");
    QVERIFY(!result.pageCopied);
    QCOMPARE(readAll(dir + "page.html"), QByteArray("old"));
}

// BACKUP brings only the pictures: the page is already at the destination, and pageCopied stays
// false even on success. Each picture file holds its own path as content, so a mix-up between two
// pictures would show in the bytes.
void TestBackgroundLogic::backupCopiesNamedPictures() {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    QVERIFY(QDir().mkpath(root + "/from/pics"));
    QVERIFY(QDir().mkpath(root + "/to"));
    for (const char *name : {"/from/wall.jpg", "/from/a.jpg", "/from/pics/b.jpg", "/from/c.jpg"})
        QVERIFY(writeAll(root + name, name));
    QVERIFY(writeAll(root + "/secret.txt", "outside"));
    // The background picture, a src= with a blank before its quote, a sub-folder that is missing
    // beside the copy, a climbing name and a missing file.
    const QByteArray page = "<body background=\"wall.jpg\"><img src= \"a.jpg\">"
                            "<img src=\"pics/b.jpg\"><img src=\"../secret.txt\">"
                            "<img src=\"none.jpg\"><img src=\"c.jpg\"></body>";
    QVERIFY(writeAll(root + "/from/page.html", page));
    QVERIFY(writeAll(root + "/to/page.html", page));

    const HtmlCopyResult result = BACKUP(root + "/from/page.html", root + "/to/page.html");
    QVERIFY(!result.pageCopied);
    // The names come in page order. pics/b.jpg and none.jpg appear in neither list: a missing
    // target folder or source file skips that picture without stopping those after it, as c.jpg
    // shows.
    QCOMPARE(result.picturesCopied, QStringList({"wall.jpg", "a.jpg", "c.jpg"}));
    QCOMPARE(result.picturesRefused, QStringList{"../secret.txt"});
    QCOMPARE(readAll(root + "/to/wall.jpg"), QByteArray("/from/wall.jpg"));
    QCOMPARE(readAll(root + "/to/c.jpg"), QByteArray("/from/c.jpg"));
    // The sub-folder is not created for the copy.
    QVERIFY(!QFile::exists(root + "/to/pics/b.jpg"));
    QCOMPARE(QDir(root).entryList(QDir::Files), QStringList{"secret.txt"});
}

// The first column is the picture name held before the save, and storedPicture is the form it
// takes in wall.ini: relative to the folder and with backslashes, even when a full path went in.
void TestBackgroundLogic::saveWall_data() {
    QTest::addColumn<QString>("KABEIMAGE");
    QTest::addColumn<bool>("drawing"); // mode 1 (else mode 4)
    QTest::addColumn<QString>("storedPicture");
    QTest::addColumn<QString>("writtenFile"); // relative to the folder; empty: none
    // An empty name is replaced by the first time stamp plus ".bmp"; the second stamp goes into
    // the record itself. The two differ by a second here so that swapping them would fail.
    QTest::newRow("mode 1, no picture yet: a new bitmap") << "" << true << "20240408-090000.bmp"
                                                          << "20240408-090000.bmp";
    QTest::newRow("mode 1, jpeg in folder") << "bg.jpg" << true << "bg.jpg"
                                            << "bg.jpg";
    QTest::newRow("mode 1, full path in folder") << "@DIR@pics/bg.jpeg" << true << "pics\\bg.jpeg"
                                                 << "pics/bg.jpeg";
    QTest::newRow("mode 1, png in folder") << "bg.png" << true << "bg.png"
                                           << "bg.png";
    // The settings record is still written with the GIF's name; only the picture file is skipped.
    QTest::newRow("mode 1, gif writes no picture") << "bg.gif" << true << "bg.gif"
                                                   << "";
    QTest::newRow("mode 4 records only") << "bg.jpg" << false << "bg.jpg"
                                         << "";
    // The name is made up and recorded although no such file is written, since there is no surface
    // to save.
    QTest::newRow("mode 4 names an empty picture after the time")
        << "" << false << "20240408-090000.bmp"
        << "";
}

void TestBackgroundLogic::saveWall() {
    QFETCH(QString, KABEIMAGE);
    QFETCH(bool, drawing);
    QFETCH(QString, storedPicture);
    QFETCH(QString, writtenFile);
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/";
    const QString dir = home + "lesson/";
    QVERIFY(QDir().mkpath(dir + "pics"));
    KABEIMAGE.replace(QLatin1String("@DIR@"), dir);

    QImage surface(64, 36, QImage::Format_RGB32);
    surface.fill(QColor(0, 0, 128));
    // The left half is red and the right half navy, so a mirrored image or swapped colour channels
    // cannot pass the pixel checks below.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 36; ++y)
            surface.setPixelColor(x, y, QColor(200, 30, 10));
    // A null surface means that only the settings are saved; this is how the mode 4 rows are run.
    const WallSaveResult r = saveWallFiles(drawing ? &surface : nullptr, KABEIMAGE, dir, home,
                                           "20240408-090000", "20240408-090001");
    QVERIFY(r.settingsWritten);
    QCOMPARE(r.wallIniPath, dir + "wall.ini");
    QCOMPARE(readAll(dir + "wall.ini"),
             lineFile("<PANEL=\"" + storedPicture + "\",20240408-090001>"));
    QCOMPARE(r.timeStamp, QString("20240408-090001"));
    QCOMPARE(r.pictureWritten, !writtenFile.isEmpty());
    QStringList expectedFiles{"wall.ini"};
    // The listing below does not descend into sub-folders, so a picture written to pics/ is not
    // expected in it. It is checked by reading its bytes instead.
    if (!writtenFile.isEmpty() && !writtenFile.contains('/'))
        expectedFiles << writtenFile;
    expectedFiles.sort();
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
    // With no picture written there is nothing to decode.
    if (writtenFile.isEmpty())
        return;
    const QByteArray bytes = readAll(dir + writtenFile);
    // ".jp" matches both .jpg and .jpeg. JPEG changes pixel values slightly, so only the other
    // formats can be compared exactly.
    const bool lossless = !writtenFile.contains(".jp");
    const DecodeResult decoded = writtenFile.endsWith(".bmp")   ? decodeBmp(bytes)
                                 : writtenFile.endsWith(".png") ? loadPicture(dir + writtenFile)
                                                                : decodeJpeg(bytes);
    QVERIFY(decoded.ok());
    // The signature ties the file's real format to its ending, so another format saved under a
    // .png name would fail here.
    if (writtenFile.endsWith(".png"))
        QVERIFY(bytes.startsWith("\x89PNG"));
    if (lossless) {
        QCOMPARE(decoded.bitmap, bitmapFromQImage(surface));
    } else {
        QCOMPARE(decoded.bitmap.width(), 64);
        // The samples lie well away from the colour edge at x = 32, where JPEG smears most. The
        // tolerances then only have to absorb small shifts, such as blue 10 staying under 20 and
        // blue 128 staying over 120.
        const Bgr left = decoded.bitmap.pixel(10, 18);
        const Bgr right = decoded.bitmap.pixel(50, 18);
        QVERIFY(qAbs(left.r - 200) < 8 && left.b < 20);
        QVERIFY(right.b > 120 && right.r < 8);
    }
}

// A background picture may be shown from outside the lesson folder, but drawing on it must not
// change the shared file. The save goes to a new bitmap inside the folder, and wall.ini names that
// one from then on.
void TestBackgroundLogic::saveWallNeverOverwritesOutside() {
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/";
    const QString dir = home + "lesson/";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QDir().mkpath(home + "shared"));
    QVERIFY(writeAll(home + "shared/bg.bmp", "shared picture"));
    QImage surface(8, 8, QImage::Format_RGB32);
    surface.fill(Qt::red);
    // Both spellings lead to the same shared file, one by full path and one by climbing with
    // backslashes. The second round finds the bitmap of the first already there and must still end
    // with the same name and content.
    for (const QString &picture : {home + "shared/bg.bmp", QString("..\\shared\\bg.bmp")}) {
        const WallSaveResult r =
            saveWallFiles(&surface, picture, dir, home, "20240408-090000", "20240408-090001");
        QCOMPARE(readAll(home + "shared/bg.bmp"), QByteArray("shared picture"));
        QCOMPARE(r.KABEIMAGE, QString("20240408-090000.bmp"));
        QCOMPARE(r.picturePath, dir + "20240408-090000.bmp");
        QVERIFY(r.pictureWritten);
        QCOMPARE(decodeBmp(readAll(dir + "20240408-090000.bmp")).bitmap, bitmapFromQImage(surface));
        QCOMPARE(readAll(dir + "wall.ini"),
                 lineFile("<PANEL=\"20240408-090000.bmp\",20240408-090001>"));
    }
}

void TestBackgroundLogic::saveWallKeepsCleanCopy_data() {
    QTest::addColumn<QString>("KABEIMAGE");
    QTest::addColumn<QString>("picture");        // relative to the folder
    QTest::addColumn<bool>("pictureBefore");     // the picture file exists before the save
    QTest::addColumn<QByteArray>("cleanBefore"); // the clean copy's bytes before; empty: none
    QTest::addColumn<bool>("drawing");           // mode 1 (else mode 4)
    QTest::addColumn<QByteArray>("cleanAfter");  // empty: no clean copy
    QTest::newRow("first drawing keeps the original")
        << "bg.bmp"
        << "bg.bmp" << true << QByteArray() << true << QByteArray("original");
    QTest::newRow("picture in a sub-folder")
        << "pics\\bg.jpg"
        << "pics/bg.jpg" << true << QByteArray() << true << QByteArray("original");
    // A clean copy that exists is not replaced. By the second drawing the picture file already
    // contains strokes, and copying it then would lose the true original.
    QTest::newRow("existing clean copy stays")
        << "bg.bmp"
        << "bg.bmp" << true << QByteArray("older") << true << QByteArray("older");
    // With no file to preserve, no clean copy may appear; an empty one would later pass for an
    // original.
    QTest::newRow("new picture has no original")
        << "bg.bmp"
        << "bg.bmp" << false << QByteArray() << true << QByteArray();
    QTest::newRow("mode 4 leaves the picture alone")
        << "bg.bmp"
        << "bg.bmp" << true << QByteArray() << false << QByteArray();
}

// Overwriting the background picture with the drawing surface first keeps the original as its
// "_" copy, so that it can always be restored.
void TestBackgroundLogic::saveWallKeepsCleanCopy() {
    QFETCH(QString, KABEIMAGE);
    QFETCH(QString, picture);
    QFETCH(bool, pictureBefore);
    QFETCH(QByteArray, cleanBefore);
    QFETCH(bool, drawing);
    QFETCH(QByteArray, cleanAfter);
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/";
    const QString dir = home + "lesson/";
    QVERIFY(QDir().mkpath(dir + "pics"));
    const QString path = dir + picture;
    const QString clean = cleanCopyPath(path);
    // The clean copy lies in the picture's own folder, so pics/bg.jpg pairs with pics/_bg.jpg
    // rather than with a file in the lesson folder.
    QCOMPARE(QFileInfo(clean).fileName(), "_" + QFileInfo(path).fileName());
    QCOMPARE(QFileInfo(clean).absolutePath(), QFileInfo(path).absolutePath());
    // These bytes are no valid picture, so the clean copy has to be made from the file as it is,
    // not by decoding and saving it again.
    if (pictureBefore)
        QVERIFY(writeAll(path, "original"));
    if (!cleanBefore.isEmpty())
        QVERIFY(writeAll(clean, cleanBefore));
    QImage surface(16, 9, QImage::Format_RGB32);
    surface.fill(Qt::red);
    const WallSaveResult r = saveWallFiles(drawing ? &surface : nullptr, KABEIMAGE, dir, home,
                                           "20240408-090000", "20240408-090001");
    QCOMPARE(r.picturePath, path);
    QCOMPARE(r.pictureWritten, drawing);
    QCOMPARE(QFileInfo::exists(clean), !cleanAfter.isEmpty());
    if (!cleanAfter.isEmpty())
        QCOMPARE(readAll(clean), cleanAfter);
    // The picture must differ from the original text exactly when a surface was passed; in mode 4
    // it has to be untouched.
    QCOMPARE(readAll(path) != QByteArray("original"), drawing);
}

void TestBackgroundLogic::removeWall() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    QVERIFY(writeAll(dir + "wall.ini", lineFile("<PANEL=\"a.jpg\",20240101-000000>")));
    QVERIFY(removeWallSettings(dir));
    QVERIFY(!QFile::exists(dir + "wall.ini"));
    QVERIFY(removeWallSettings(dir)); // nothing there: fine
}

// Local paths, with either slash kind, shrink to the file name, while http and file addresses are
// kept whole. The last column tells whether the shortened value is worth a record at all.
void TestBackgroundLogic::webAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("written");
    QTest::newRow("file name") << "page.html"
                               << "page.html" << true;
    QTest::newRow("local full path") << "/lesson/unit 1/page.html"
                                     << "page.html" << true;
    QTest::newRow("windows path") << "C:\\lesson\\page.html"
                                  << "page.html" << true;
    QTest::newRow("web address") << "https://example.org/a/b.html"
                                 << "https://example.org/a/b.html" << true;
    QTest::newRow("file address") << "file:///lesson/page.html"
                                  << "file:///lesson/page.html" << true;
    QTest::newRow("about:blank") << "about:blank"
                                 << "blank" << false;
    QTest::newRow("home") << "home"
                          << "home" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestBackgroundLogic::webAddress() {
    QFETCH(QString, address);
    QFETCH(QString, stored);
    QFETCH(bool, written);
    QCOMPARE(webAddressToStore(address), stored);
    // The check is given the shortened value, not the typed one: "about:blank" has become "blank"
    // by then, and that is the word it must turn down.
    QCOMPARE(webAddressIsStored(webAddressToStore(address)), written);
}

// One state takes a series of records, so each step depends on the values left by the one before;
// reordering the steps changes what is expected.
void TestBackgroundLogic::settingsKeepPreviousValues() {
    BackgroundSettingsState s;
    s.takeHtml(readHtmlSettings("<URL=\"a.html\",20240101-000000,20,0,990,800,0>"));
    s.takeDir(readDirSettings("<MASK=\"*.pdf\",\"PDFファイル\",20240101-000000,870,800,970,240>"));
    QCOMPARE(s.web.address, QString("a.html"));
    QCOMPARE(s.web.ribbon, 0);
    QCOMPARE(s.ribbonButtonCaption(), QString("リボン有りに"));
    // The preview is one twentieth of the stored numbers with fractions dropped: 20, 0, 990, 800
    // give 1, 0, 49 (from 49.5), 40. The list's 870 and 970 become 43 and 48 in the same way.
    QCOMPARE(s.web.preview, QRect(1, 0, 49, 40));
    QCOMPARE(s.listHeading(), QString("PDFファイル(*.pdf)"));
    QCOMPARE(s.list.preview, QRect(43, 40, 48, 12));

    // A record with empty numbers keeps the numbers already held.
    s.takeHtml(readHtmlSettings("<URL=\"b.html\",20240101-000001,,,,,>"));
    QCOMPARE(s.web.address, QString("b.html"));
    // left + width not integers: the width guard gives 0 and 1840
    QCOMPARE(s.web.left.text, QString("0"));
    QCOMPARE(s.web.width.text, QString("1840"));
    QCOMPARE(s.web.top.text, QString("0"));
    QCOMPARE(s.web.height.text, QString("800"));
    QCOMPARE(s.web.ribbon, 0);
    s.takeDir(readDirSettings("<MASK=\"*.doc\",\"ワード文書\",20240101-000001,,,,>"));
    // The list record has no width guard like the web record's, so its left edge survives the
    // empty fields as 870 instead of falling to 0.
    QCOMPARE(s.list.left.text, QString("870"));
    QCOMPARE(s.list.height.text, QString("240"));
    QCOMPARE(s.listHeading(), QString("ワード文書(*.doc)"));

    // A number beyond its bar: the bar stops at its end, the box keeps the stored value.
    s.takeHtml(readHtmlSettings("<URL=\"c.html\",20240101-000002,0,1500,1800,900,1>"));
    QCOMPARE(s.web.top.position, 1037);
    QCOMPARE(s.web.top.text, QString("1500"));
    // value() follows the number in the box, not the bar. Saving after loading an oversized record
    // therefore does not cut it down to 1037.
    QCOMPARE(s.web.top.value(), 1500);
    QCOMPARE(s.ribbonButtonCaption(), QString("リボン無しに"));
    // Sum 1860 beyond 1840: left 0, width 1840.
    s.takeHtml(readHtmlSettings("<URL=\"d.html\",20240101-000003,870,0,990,800,1>"));
    QCOMPARE(s.web.left.text, QString("0"));
    QCOMPARE(s.web.width.text, QString("1840"));
    // A number that is not an integer: its bar takes the default, its box keeps the text and
    // a save writes it back.
    s.takeHtml(readHtmlSettings("<URL=\"d.html\",20240101-000003,0,x,990,800,y>"));
    QCOMPARE(s.web.top.text, QString("x"));
    QCOMPARE(s.web.top.position, 0);
    QCOMPARE(s.web.top.value(), 0);
    // The ribbon field is treated differently from the boxes: "y" is not kept as text, the earlier
    // 1 stays, and the saved line below ends in 1 while "x" is written back unchanged.
    QCOMPARE(s.web.ribbon, 1);
    QCOMPARE(htmlSettingsLine(s.htmlSettings("d.html", "T")),
             QString("<URL=\"d.html\",T,0,x,990,800,1>"));
}

// Only some fields are set, so the rest of each line shows what a fresh state starts with: 990 and
// 800 for the web window, 870, 800, 970 and 240 for the list.
void TestBackgroundLogic::htmlSettingsNumbers() {
    BackgroundSettingsState s;
    s.web.left.setPosition(120);
    s.web.top.setPosition(-5); // kept in range
    s.web.ribbon = 0;
    QCOMPARE(htmlSettingsLine(s.htmlSettings("page.html", "20240408-090000")),
             QString("<URL=\"page.html\",20240408-090000,120,0,990,800,0>"));
    s.list.mask = "*.doc;*.docx";
    s.list.listName = "ワード文書";
    QCOMPARE(dirSettingsLine(s.dirSettings("20240408-090000")),
             QString("<MASK=\"*.doc;*.docx\",\"ワード文書\",20240408-090000,870,800,970,240>"));
}

// Stored numbers refer to a 1920 x 1080 desk and are scaled to the real one, each axis by its own
// factor.
void TestBackgroundLogic::deskRects() {
    BackgroundSettingsState s;
    s.takeHtml(readHtmlSettings("<URL=\"a\",t,100,50,800,600,1>"));
    QCOMPARE(s.webRect(1920, 1080), QRect(100, 50, 800, 600));
    // The factor is 1/3 and results go to the nearest pixel, not down as in the preview: 50 / 3 =
    // 16.67 gives 17 and 800 / 3 = 266.67 gives 267.
    QCOMPARE(s.webRect(640, 360), QRect(33, 17, 267, 200));
    QCOMPARE(s.listRect(640, 360), QRect(290, 267, 323, 80));
    QCOMPARE(s.listRect(1366, 768), QRect(619, 569, 690, 171));
    // Beyond the bars but sane: taken as stored.
    s.takeHtml(readHtmlSettings("<URL=\"a\",t,0,1500,1800,1300,1>"));
    QCOMPARE(s.webRect(1920, 1080), QRect(0, 1500, 1800, 1300));
    // Damaged numbers: held within twice the frame.
    s.takeDir(readDirSettings("<MASK=\"*\",\"n\",t,-99999,2147483647,2000000000,-5>"));
    // Positions are held between minus and plus twice the frame, sizes between zero and twice the
    // frame: -99999 becomes -3840, 2147483647 becomes 2160 and a height of -5 becomes 0. The top
    // is the largest 32-bit int, so multiplying it as an int before the limit would overflow.
    QCOMPARE(s.listRect(1920, 1080), QRect(-3840, 2160, 3840, 0));
    // The limits shrink with the desk: twice 960 x 540 is 1920 x 1080.
    QCOMPARE(s.listRect(960, 540), QRect(-1920, 1080, 1920, 0));
}

void TestBackgroundLogic::listFiles_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("pdf, any case, sorted ignoring case")
        << "*.pdf" << QStringList{"A.PDF", "b.pdf", "c.pdf"};
    QTest::newRow("two patterns") << "*.doc;*.docx" << QStringList{"c.doc", "d.docx"};
    // Parts are trimmed and blank ones skipped. A pattern must match the whole name, so "*.doc"
    // does not bring in d.docx.
    QTest::newRow("spaces and empty parts") << " *.doc ; ;*.txt" << QStringList{"c.doc", "e.txt"};
    // "*.*" has its Windows meaning and includes README, which has no dot. README comes last
    // because case is ignored; by character code it would stand before b.pdf.
    QTest::newRow("every file") << "*.*" << QStringList{"A.PDF",  "b.pdf", "c.doc", "c.pdf",
                                                        "d.docx", "e.txt", "f.jaw", "README"};
    QTest::newRow("question mark") << "*.j?w" << QStringList{"f.jaw"};
    // An empty mask lists nothing, rather than everything.
    QTest::newRow("empty mask") << "" << QStringList{};
}

void TestBackgroundLogic::listFiles() {
    QFETCH(QString, mask);
    QFETCH(QStringList, files);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    for (const char *name :
         {"b.pdf", "A.PDF", "c.pdf", "c.doc", "d.docx", "e.txt", "README", ".hidden.pdf", "f.jaw"})
        QVERIFY(writeAll(dir + name, "x"));
    // A folder whose name fits the mask must not be listed, nor may the hidden file created above.
    QVERIFY(QDir().mkpath(dir + "folder.pdf"));
    QCOMPARE(folderFiles(dir, mask), files);
}

// What the web window's address box opens for what was typed into it.
void TestBackgroundLogic::typedAddresses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // "<folder>" stands for the current folder
    QTest::newRow("address with a scheme") << "https://example.org/a"
                                           << "https://example.org/a";
    QTest::newRow("file of the folder") << "page.html"
                                        << "file://<folder>page.html";
    QTest::newRow("file in a sub-folder, Windows separator") << "notes\\n.html"
                                                             << "file://<folder>notes/n.html";
    // This file is not created by the test: an absolute path becomes a file address without having
    // to exist.
    QTest::newRow("absolute path") << "/tmp/elsewhere.html"
                                   << "file:///tmp/elsewhere.html";
    QTest::newRow("host name as a browser reads it") << "www.example.org"
                                                     << "http://www.example.org";
    // For a bare name, existence decides: page.html is in the folder and opens as a file, while
    // gone.html is not and is read as a host name.
    QTest::newRow("missing file of the folder is an address") << "gone.html"
                                                              << "http://gone.html";
}

void TestBackgroundLogic::typedAddresses() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    const QString folder = tmp.path() + '/';
    QVERIFY(writeAll(folder + "page.html", "<html></html>"));
    // No folder is made beforehand, so this relies on writeAll creating notes/ itself.
    QVERIFY(writeAll(folder + "notes/n.html", "<html></html>"));
    expected.replace("<folder>", folder);
    QCOMPARE(typedAddressUrl(typed, folder).toString(), expected);
}

// The guiless main starts only a QCoreApplication, so these tests can run without a display. Code
// that needs a window or a QGuiApplication does not belong here; QImage works without one.
QTEST_GUILESS_MAIN(TestBackgroundLogic)
#include "test_background_logic.moc"
