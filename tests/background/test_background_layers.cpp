// The background layers on real widgets under the offscreen platform: the picture fitted into
// the drawing surface from wall.ini (a real JPEG and BMP), saving and removing it, the list
// window of the folder's files, and the web window with a real browser engine on local pages.
// Sounds and programs started go to the recording platform.

#include "background/ui/background_layers.h"
#include "background/ui/web_pane.h"
#include "desk/app_context.h"
#include "desk/ui/picture_layer.h"
#include "files/text_file.h"
#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

#include <cmath>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The colour the tests expect wherever no picture covers the drawing surface. It is compared
// exactly, without a tolerance, because navy is filled in and never passes through a JPEG or the
// resampling.
const QColor kNavyRgb(0, 0, 128);
const QString kStamp = QStringLiteral("20240408-090000"); // the fake clock's start

bool writeLine(const QString &path, const QString &line) {
    return writeTextLines(path, {line});
}

// The exact bytes expected of a settings file: the UTF-8 byte order mark, the line, then CR LF.
// Tests compare it with the raw file, so a change of encoding, line ending or number of lines
// fails as surely as a change of text.
QByteArray lineFile(const QString &line) {
    return QByteArray("\xEF\xBB\xBF") + line.toUtf8() + "\r\n";
}

// A picture whose left half is red and right half green, so a mirrored or shifted fit shows.
Bitmap halvesBitmap(int width, int height) {
    // Bgr takes blue, green, red in that order, so {0, 0, 220} is the red fill and {0, 200, 0} the
    // green. Green starts at column width / 2; a 400 pixel wide picture is red in columns 0 to
    // 199.
    Bitmap b(width, height, Bgr{0, 0, 220});
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            b.setPixel(x, y, Bgr{0, 200, 0});
    return b;
}

// Compares channel by channel and ignores alpha. The default of 24 leaves room for what JPEG
// coding and resampling do to a colour: (205, 10, 5) still counts as (220, 0, 0), while an even
// blend of the red and green halves does not.
bool near(QColor c, QColor want, int tolerance = 24) {
    return qAbs(c.red() - want.red()) <= tolerance && qAbs(c.green() - want.green()) <= tolerance &&
           qAbs(c.blue() - want.blue()) <= tolerance;
}

// A desk of 640 x 360 in a scratch home folder with the lesson folder "lesson/".
struct Desk {
    // Members are destroyed in reverse order, so the order here matters: the layers go first,
    // while the context, recorders and panel they were given still exist, and the scratch folder
    // is deleted last.
    QTemporaryDir tmp;
    RecordingPlatform fake;
    // Built from the recording platform, which therefore has to be declared above it. Sounds,
    // dialogs and program starts land in `fake`, where a test can read them back.
    AppContext ctx{fake.platform()};
    DeskControlRecorder deskControl;
    RecordingEditors editors;
    QWidget deskPanel;
    // Not deleted by Desk: it is created with deskPanel as its parent, and Qt parents delete their
    // children.
    PictureLayer *drawing;
    // Filled in the constructor body, not in an initializer, because it needs the drawing surface,
    // which is only made there.
    std::unique_ptr<BackgroundLayers> layers;

    Desk() {
        // The trailing slash is part of the value. File paths are made by plain concatenation,
        // such as dir() + "wall.ini", so without it the file name would be glued to the folder
        // name.
        ctx.state.KIJUNDIRBAK = tmp.path() + "/";
        ctx.state.KIJUNDIR = home() + "lesson/";
        QDir().mkpath(dir());
        // 640 x 360 is a third of 1920 x 1080, the desk size at which the positions in the ini
        // files apply unscaled. Expected window rectangles in the tests are therefore the stored
        // numbers divided by three.
        ctx.state.NOWX = 640;
        ctx.state.NOWY = 360;
        deskPanel.resize(640, 360);
        drawing = new PictureLayer(&deskPanel);
        drawing->resetNavy(640, 360);
        layers =
            std::make_unique<BackgroundLayers>(ctx, deskControl, editors, &deskPanel, *drawing);
        SystemSettings system;
        // Blank pages keep the tests off the network when the home or help page is opened.
        // homeAndHelpPages() replaces these settings with its own.
        system.helpPageAddress = "about:blank";
        system.webHomePage = "about:blank";
        layers->setSystemSettings(system);
        // Qt reports a child widget as visible only when its parents are shown too, so without
        // this each isVisible() check on the list, web view or ribbon would fail.
        deskPanel.show();
    }
    QString home() const { return tmp.path() + "/"; }
    QString dir() const { return ctx.state.KIJUNDIR; }
    // Returns a QImage by value. Its pixels are shared until one side is written to, so an image
    // taken here stays as it was even if the surface is drawn on later.
    QImage surface() const { return drawing->image(); }
};

// Contrast ratio of two colours by relative luminance (1 to 21; 4.5 reads as normal text).
double luminance(QColor c) {
    // Turns an 8-bit channel into linear light: a straight line for very dark values, a power
    // curve above. For navy's blue, 128 / 255 = 0.502 becomes about 0.216, and weighted by 0.0722
    // gives a luminance of about 0.016.
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrastRatio(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    // The larger luminance goes on top, so the order of the arguments does not matter and the
    // result is at least 1. The 0.05 also keeps black from dividing by zero: white on black gives
    // 1.05 / 0.05 = 21, white on navy about 16.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The highest contrast of any drawn pixel against the picture's most common colour (the
// background): how well its text stands out.
double drawnContrast(const QImage &image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    // Starts below any real count so that the first colour is always taken. The strict comparison
    // then keeps the earlier colour on a tie, in the hash's own order.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    // 1.0 is the ratio of a colour with itself, so a picture of one colour, or an empty one,
    // reports no contrast. Taking the best pixel matters because the smoothed edges of letters are
    // blends that lie closer to the background.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

} // namespace

// Qt Test calls each private slot as a test, in the order declared, and runs a test once per row
// of the slot with the same name plus _data. Each test makes its own Desk with a fresh folder, so
// none depends on what an earlier one left. Q_OBJECT in a .cpp file needs the .moc include at the
// end.
class TestBackgroundLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureFromWallIni_data();
    void pictureFromWallIni();
    void missingWallIniOrPicture_data();
    void missingWallIniOrPicture();
    void emptyPictureFieldKeepsPicture();
    void brokenPictureGivesNavy();
    void saveMode1WritesPictureAndWallIni();
    void saveMode1OverwritesLoadedPicture();
    void saveMode3RemovesBackground();

    void listWindow();
    void listWindowRemovedByEmptyMask();
    void savesShowInTheListWindow();

    void webSettingsKeptWithoutHtmlIni();
    void webSaveWritesOrDeletes_data();
    void webSaveWritesOrDeletes();
    void webWindowLoadsLocalPage();

    void webNewWindowNotPrevented();
    void homeAndHelpPages();

    void dialogResults();
};

void TestBackgroundLayers::pictureFromWallIni_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("fitted");
    // The height limits the scale: 360 / 300 = 1.2 makes the width 480, and the 160 pixels left
    // over are split evenly, which puts the left edge at 80.
    QTest::newRow("jpeg 4:3, centred by height")
        << "bg.jpg" << QSize(400, 300) << QRect(80, 0, 480, 360);
    // Scaled by 360 / 400 = 0.9 to a width of 270. Unlike the row above, the spare width is not
    // split: the picture starts at x = 0.
    QTest::newRow("jpeg portrait, left edge")
        << "tall.jpeg" << QSize(300, 400) << QRect(0, 0, 270, 360);
    // Here the width limits the scale: 640 / 800 = 0.8 makes the height 80. The spare height all
    // lies below the picture.
    QTest::newRow("bmp wide, at the top") << "wide.bmp" << QSize(800, 100) << QRect(0, 0, 640, 80);
}

void TestBackgroundLayers::pictureFromWallIni() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QRect, fitted);
    Desk desk;
    const Bitmap picture = halvesBitmap(size.width(), size.height());
    // The file name decides the encoder, so the extension and the content agree. Quality 100 keeps
    // the JPEG colours within the tolerance of near().
    const QByteArray bytes = name.endsWith(".bmp") ? encodeBmp(picture) : encodeJpeg(picture, 100);
    QVERIFY(writeAll(desk.dir() + name, bytes));
    QVERIFY(writeLine(desk.dir() + "wall.ini", "<PANEL=\"" + name + "\",20240101-101010>"));

    desk.layers->KABELOAD();

    QCOMPARE(desk.layers->KABEIMAGEOLDTIME, QString("20240101-101010"));
    // wall.ini holds the bare file name; after loading, both fields carry the folder in front of
    // it. Compare saveMode1WritesPictureAndWallIni(), where the name is bare after a save.
    QCOMPARE(desk.layers->KABEIMAGE, desk.dir() + name);
    QCOMPARE(desk.layers->KABEIMG, desk.dir() + name);
    QVERIFY(desk.layers->MSON2);
    QCOMPARE(desk.deskPanel.cursor().shape(), Qt::ArrowCursor);
    const QImage s = desk.surface();
    QCOMPARE(s.size(), QSize(640, 360));
    QCOMPARE(desk.drawing->geometry(), QRect(0, 0, 640, 360));
    // Inside the fitted rectangle: red on the left, green on the right (a few pixels in from the
    // edges, where the resampling blends); outside it: navy.
    const int midY = fitted.top() + fitted.height() / 2;
    QVERIFY(near(s.pixelColor(fitted.left() + 4, midY), QColor(220, 0, 0)));
    // QRect::right() is the last column inside, left + width - 1. For the first row that is 559,
    // so the probe is at x = 555, while the left one is at 84.
    QVERIFY(near(s.pixelColor(fitted.right() - 4, midY), QColor(0, 200, 0)));
    QVERIFY(near(s.pixelColor(fitted.left() + 4, fitted.top() + 2), QColor(220, 0, 0)));
    QVERIFY(near(s.pixelColor(fitted.right() - 4, fitted.bottom() - 2), QColor(0, 200, 0)));
    const QRect all(0, 0, 640, 360);
    for (const QPoint p : {QPoint(fitted.left() - 1, midY), QPoint(fitted.right() + 1, midY),
                           QPoint(fitted.left() + 4, fitted.bottom() + 1), QPoint(639, 359)}) {
        // A probe counts only if it is on the surface and off the picture. In the first row (79,
        // 180), (560, 180) and (639, 359) must be navy and (84, 360) is skipped; in the wide row
        // only (4, 80) and (639, 359) are left.
        if (!all.contains(p) || fitted.contains(p))
            continue;
        QCOMPARE(s.pixelColor(p), kNavyRgb);
    }
    // The clean copy is the surface as loaded.
    QCOMPARE(desk.drawing->cleanCopy(), s);
}

void TestBackgroundLayers::missingWallIniOrPicture_data() {
    QTest::addColumn<bool>("withWallIni");
    QTest::addColumn<QString>("oldTime");
    // "NIL" is what the time field holds when the folder has no wall.ini. In the next row the
    // file's own time is taken over although its picture cannot be found.
    QTest::newRow("no wall.ini") << false << "NIL";
    QTest::newRow("picture missing") << true << "20240101-101010";
}

void TestBackgroundLayers::missingWallIniOrPicture() {
    QFETCH(bool, withWallIni);
    QFETCH(QString, oldTime);
    Desk desk;
    if (withWallIni)
        QVERIFY(writeLine(desk.dir() + "wall.ini", "<PANEL=\"gone.jpg\",20240101-101010>"));
    desk.layers->KABELOAD();
    QCOMPARE(desk.layers->KABEIMAGEOLDTIME, oldTime);
    QCOMPARE(desk.surface().size(), QSize(640, 360));
    // QImage's comparison looks at the pixel format as well as the pixels, so the format here has
    // to be the one the drawing surface uses.
    QImage navy(640, 360, QImage::Format_RGB32);
    navy.fill(kNavyRgb);
    QCOMPARE(desk.surface(), navy);
    QVERIFY(!desk.layers->MSON2);
    if (withWallIni)
        QCOMPARE(desk.deskPanel.cursor().shape(), Qt::PointingHandCursor);
    // Fitting a picture that does not exist gives the navy surface too.
    desk.drawing->image().fill(Qt::white);
    // The surface was made white just before, so the navy found afterwards must come from this
    // call and cannot be left over from KABELOAD().
    desk.layers->KABEIMAGELOAD(desk.dir() + "gone.jpg");
    QCOMPARE(desk.surface(), navy);
}

void TestBackgroundLayers::emptyPictureFieldKeepsPicture() {
    Desk desk;
    // 16 x 9 has the same proportions as 640 x 360, so the picture is enlarged 40 times and covers
    // the whole surface, with no navy margin to allow for.
    QVERIFY(writeAll(desk.dir() + "a.bmp", encodeBmp(Bitmap(16, 9, Bgr{0, 200, 0}))));
    desk.layers->KABEIMAGE = "a.bmp";
    // An empty name is not "no picture": the name already in KABEIMAGE stays in use, gets the
    // folder put in front and is drawn. Only the time comes from the file.
    QVERIFY(writeLine(desk.dir() + "wall.ini", "<PANEL=\"\",20240101-101011>"));
    desk.layers->WALLGLOAD();
    QCOMPARE(desk.layers->KABEIMAGEOLDTIME, QString("20240101-101011"));
    QCOMPARE(desk.layers->KABEIMAGE, desk.dir() + "a.bmp");
    QVERIFY(near(desk.surface().pixelColor(320, 180), QColor(0, 200, 0), 2));
}

void TestBackgroundLayers::brokenPictureGivesNavy() {
    Desk desk;
    QVERIFY(writeAll(desk.dir() + "bad.jpg", "not a picture at all"));
    // White first, so that a decoder failure which merely left the surface alone would be noticed.
    // Unreadable bytes must have the same result as a missing file: navy throughout and MSON2
    // false.
    desk.drawing->image().fill(Qt::white);
    desk.layers->KABEIMAGELOAD(desk.dir() + "bad.jpg");
    QCOMPARE(desk.surface().pixelColor(5, 5), kNavyRgb);
    QCOMPARE(desk.surface().pixelColor(639, 359), kNavyRgb);
    QVERIFY(!desk.layers->MSON2);
}

void TestBackgroundLayers::saveMode1WritesPictureAndWallIni() {
    Desk desk;
    // Pen strokes on the navy surface.
    for (int x = 100; x < 200; ++x)
        desk.drawing->image().setPixelColor(x, 50, Qt::yellow);
    // No picture has been loaded, so there is no file name to reuse and the save makes one from
    // the clock: 20240408-090000.bmp. The same time goes into wall.ini.
    desk.layers->KABEBACKSAVE(1);
    const QString picture = kStamp + ".bmp";
    QCOMPARE(desk.layers->KABEIMAGE, picture);
    QCOMPARE(readAll(desk.dir() + "wall.ini"),
             lineFile("<PANEL=\"" + picture + "\"," + kStamp + ">"));
    const DecodeResult saved = decodeBmp(readAll(desk.dir() + picture));
    QVERIFY(saved.ok());
    // BMP loses nothing, so the file can be compared with the surface pixel for pixel. The JPEG
    // case in the next test has to allow a margin.
    QCOMPARE(saved.bitmap, bitmapFromQImage(desk.surface()));
    QCOMPARE(desk.layers->KABEIMAGEOLDTIME, kStamp);
    QCOMPARE(desk.ctx.state.BAKNAME, desk.dir() + "wall.ini");
    QCOMPARE(desk.ctx.state.panelSaveName, desk.dir() + "wall.ini");
    // Another desk loading the folder shows the saved drawing.
    Desk other;
    // The second desk only borrows the first one's folder. `desk` has to stay alive until the end,
    // since its QTemporaryDir deletes the files.
    other.ctx.state.KIJUNDIR = desk.dir();
    other.layers->WALLGLOAD();
    QCOMPARE(other.surface(), desk.surface());
}

void TestBackgroundLayers::saveMode1OverwritesLoadedPicture() {
    Desk desk;
    const QByteArray original = encodeJpeg(halvesBitmap(640, 360), 100);
    QVERIFY(writeAll(desk.dir() + "bg.jpg", original));
    QVERIFY(writeLine(desk.dir() + "wall.ini", "<PANEL=\"bg.jpg\",20240101-101010>"));
    desk.layers->WALLGLOAD();
    desk.drawing->image().fill(Qt::yellow);
    desk.layers->KABEBACKSAVE(1);
    // With a picture loaded, the save keeps its name and format and renews only the time in
    // wall.ini; no new file named after the clock appears.
    QCOMPARE(readAll(desk.dir() + "wall.ini"), lineFile("<PANEL=\"bg.jpg\"," + kStamp + ">"));
    const DecodeResult saved = decodeJpeg(readAll(desk.dir() + "bg.jpg"));
    QVERIFY(saved.ok());
    QCOMPARE(saved.bitmap.width(), 640);
    const Bgr p = saved.bitmap.pixel(10, 10);
    // Pure yellow is (255, 255, 0); the margins of 15 allow for the JPEG coding. The original was
    // red at this spot, so the green channel alone shows that the file was rewritten.
    QVERIFY(p.r > 240 && p.g > 240 && p.b < 16);
    // The picture as it was is kept as its clean copy, for restoring it.
    QCOMPARE(QDir(desk.dir()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"_bg.jpg", "bg.jpg", "wall.ini"}));
    // Compared byte for byte: decoding the old picture and encoding it again would lose quality
    // and would not pass.
    QCOMPARE(readAll(desk.dir() + "_bg.jpg"), original);
}

void TestBackgroundLayers::saveMode3RemovesBackground() {
    Desk desk;
    QVERIFY(writeAll(desk.dir() + "a.bmp", encodeBmp(Bitmap(16, 9, Bgr{0, 200, 0}))));
    QVERIFY(writeLine(desk.dir() + "wall.ini", "<PANEL=\"a.bmp\",20240101-101010>"));
    desk.layers->WALLGLOAD();
    QVERIFY(near(desk.surface().pixelColor(320, 180), QColor(0, 200, 0), 2));
    // Mode 3 takes away the setting, not the picture: wall.ini is deleted while a.bmp stays on
    // disk.
    desk.layers->KABEBACKSAVE(3);
    QVERIFY(!QFile::exists(desk.dir() + "wall.ini"));
    QVERIFY(QFile::exists(desk.dir() + "a.bmp"));
    QCOMPARE(desk.layers->KABEIMAGEOLDTIME, QString("NIL"));
    QCOMPARE(desk.surface().pixelColor(320, 180), kNavyRgb);
    // The clean copy has to turn navy along with the surface; otherwise restoring from it would
    // bring the removed picture back.
    QCOMPARE(desk.drawing->cleanCopy().pixelColor(320, 180), kNavyRgb);
}

void TestBackgroundLayers::listWindow() {
    Desk desk;
    // The capitals in "C.DOC" are deliberate: the mask *.doc must match it, and it must sort after
    // b.doc instead of ahead of the small letters.
    for (const char *name : {"b.doc", "a.docx", "C.DOC", "notes.txt", "x.pdf"})
        QVERIFY(writeAll(desk.dir() + name, "x"));
    QVERIFY(writeLine(desk.dir() + "dir.ini",
                      "<MASK=\"*.doc;*.docx\",\"ワード文書\",20240101-121212,870,800,970,240>"));
    desk.layers->KABELOAD();
    QVERIFY(desk.layers->listShown());
    QVERIFY(desk.layers->listWindow()->isVisible());
    // The stored 870, 800, 970, 240 divided by three and rounded to the nearest pixel: 290, 266.7
    // to 267, 323.3 to 323, and 80.
    QCOMPARE(desk.layers->listWindow()->geometry(), QRect(290, 267, 323, 80));
    QCOMPARE(desk.layers->listHeading()->text(), QString("ワード文書(*.doc;*.docx)"));
    QCOMPARE(desk.layers->DIROLDTIME, QString("20240101-121212"));
    auto items = [&desk] {
        QStringList names;
        for (int i = 0; i < desk.layers->fileList()->count(); ++i)
            names << desk.layers->fileList()->item(i)->text();
        return names;
    };
    QCOMPARE(items(), QStringList({"a.docx", "b.doc", "C.DOC"}));
    // A new file shows after a refresh (as after saving).
    QVERIFY(writeAll(desk.dir() + "a.doc", "x"));
    desk.layers->refreshFileList();
    QCOMPARE(items(), QStringList({"a.doc", "a.docx", "b.doc", "C.DOC"}));
    // The desk's size changes: the window follows.
    desk.ctx.state.NOWX = 1920;
    desk.ctx.state.NOWY = 1080;
    // layout() works from the size in ctx.state, so that has to be set first. At 1920 x 1080 the
    // stored numbers apply as they are, which also shows that the scaled ones did not replace
    // them.
    desk.layers->layout();
    QCOMPARE(desk.layers->listWindow()->geometry(), QRect(870, 800, 970, 240));
    // Writing from the dialog's controls.
    desk.layers->settings().list.mask = "*.pdf";
    desk.layers->settings().list.listName = "PDFファイル";
    // Mask and name come from the dialog's settings, the position from what dir.ini held before,
    // and the time from the clock. The call also reloads the list, so no separate refresh is
    // needed.
    desk.layers->KABEDIRMAKE();
    QCOMPARE(readAll(desk.dir() + "dir.ini"),
             lineFile("<MASK=\"*.pdf\",\"PDFファイル\"," + kStamp + ",870,800,970,240>"));
    QCOMPARE(desk.layers->DIROLDTIME, kStamp);
    QCOMPARE(items(), QStringList({"x.pdf"}));
    // The dialog's small preview is a twentieth of the stored position with fractions dropped: 870
    // / 20 = 43.5 gives 43 and 970 / 20 = 48.5 gives 48.
    QCOMPARE(desk.layers->settings().list.preview, QRect(43, 40, 48, 12));
}

void TestBackgroundLayers::listWindowRemovedByEmptyMask() {
    Desk desk;
    QVERIFY(writeLine(desk.dir() + "dir.ini",
                      "<MASK=\"*.pdf\",\"PDFファイル\",20240101-121212,0,0,400,400>"));
    desk.layers->DIRLOAD();
    QVERIFY(desk.layers->listWindow()->isVisible());
    // An empty mask is how the list window is switched off: KABEDIRMAKE() then deletes dir.ini
    // instead of writing it, and hides the window.
    desk.layers->settings().list.mask.clear();
    desk.layers->KABEDIRMAKE();
    QVERIFY(!QFile::exists(desk.dir() + "dir.ini"));
    QVERIFY(!desk.layers->listWindow()->isVisible());
    // Another folder without dir.ini: the list stays hidden, the dialog keeps the name.
    desk.layers->settings().list.listName = "PDFファイル";
    desk.layers->DIRLOAD();
    QVERIFY(!desk.layers->listShown());
    QCOMPARE(desk.layers->settings().list.listName, QString("PDFファイル"));
}

// The layers meet: every save shows in the list window, which lies over the surface and under
// the cards, and removing the list's settings also empties the desk's address box.
void TestBackgroundLayers::savesShowInTheListWindow() {
    Desk desk;
    // Made after the layers, as a real card would be. Qt keeps a parent's children in stacking
    // order, lowest first, so the index comparisons below check what covers what, and that loading
    // the list does not raise it over the card.
    auto *card = new QWidget(&desk.deskPanel);
    QVERIFY(writeLine(desk.dir() + "dir.ini",
                      "<MASK=\"*.ini;*.bmp\",\"設定\",20240101-121212,0,0,400,400>"));
    desk.layers->DIRLOAD();
    const QObjectList stack = desk.deskPanel.children();
    QVERIFY(stack.indexOf(desk.drawing) < stack.indexOf(desk.layers->listWindow()));
    QVERIFY(stack.indexOf(desk.layers->listWindow()) < stack.indexOf(card));
    auto items = [&desk] {
        QStringList names;
        for (int i = 0; i < desk.layers->fileList()->count(); ++i)
            names << desk.layers->fileList()->item(i)->text();
        return names;
    };
    QCOMPARE(items(), QStringList({"dir.ini"}));
    desk.layers->KABEBACKSAVE(1);
    // The list was not refreshed by hand: the save did it. The name made from the clock comes
    // first because digits sort before letters.
    QCOMPARE(items(), QStringList({kStamp + ".bmp", "dir.ini", "wall.ini"}));
    desk.layers->KABEWEBSAVE("https://example.org/");
    QCOMPARE(items(), QStringList({kStamp + ".bmp", "dir.ini", "html.ini", "wall.ini"}));
    desk.layers->KABEBACKSAVE(3);
    // Only wall.ini disappears; the saved picture is still in the folder and so still in the list.
    QCOMPARE(items(), QStringList({kStamp + ".bmp", "dir.ini", "html.ini"}));

    // An empty mask removes dir.ini and empties the address box; with no dir.ini left, the
    // address box keeps what was typed.
    desk.layers->settings().list.mask.clear();
    desk.layers->deskAddressBox()->setText("typed");
    desk.layers->KABEDIRMAKE();
    QVERIFY(!QFile::exists(desk.dir() + "dir.ini"));
    QVERIFY(desk.layers->deskAddressBox()->text().isEmpty());
    QVERIFY(!desk.layers->listShown());
    desk.layers->deskAddressBox()->setText("typed");
    // The same call with nothing to delete. Emptying the address box is tied to the removal of an
    // existing dir.ini, not to the empty mask as such.
    desk.layers->KABEDIRMAKE();
    QCOMPARE(desk.layers->deskAddressBox()->text(), QString("typed"));
}

void TestBackgroundLayers::webSettingsKeptWithoutHtmlIni() {
    Desk desk;
    desk.layers->settings().web.address = "page.html";
    desk.layers->settings().web.left.take(120);
    desk.layers->deskAddressBox()->setText("typed");
    // Without html.ini the desk's address box is emptied, but the address and position entered in
    // the dialog stay, so what the user set up is not lost by changing folders.
    desk.layers->WEBLOAD();
    QVERIFY(!desk.layers->webShown());
    QVERIFY(!desk.layers->ribbon()->isVisible());
    QVERIFY(desk.layers->deskAddressBox()->text().isEmpty());
    QCOMPARE(desk.layers->settings().web.address, QString("page.html"));
    QCOMPARE(desk.layers->settings().web.left.text, QString("120"));
    // No browser is started for a folder without a web window.
    QVERIFY(!desk.layers->webPane());
}

void TestBackgroundLayers::webSaveWritesOrDeletes_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line"); // empty: html.ini deleted
    // The rows are made before any Desk exists, so the folder and time are placeholders that the
    // test fills in. A page inside the lesson folder is stored by its bare name, a web address in
    // full.
    QTest::newRow("page in the folder") << "@DIR@page.html"
                                        << "<URL=\"page.html\",@STAMP@,870,0,990,800,1>";
    QTest::newRow("web address") << "https://example.org/"
                                 << "<URL=\"https://example.org/\",@STAMP@,870,0,990,800,1>";
    // "home" and "about:blank" are not pages to keep with a folder, so saving either removes
    // html.ini and empties the address box.
    QTest::newRow("home") << "home"
                          << "";
    QTest::newRow("about:blank") << "about:blank"
                                 << "";
}

void TestBackgroundLayers::webSaveWritesOrDeletes() {
    QFETCH(QString, address);
    QFETCH(QString, line);
    Desk desk;
    address.replace("@DIR@", desk.dir());
    line.replace("@STAMP@", kStamp);
    // The old file is never loaded here, so its 0,0,9,9,0 must not show up in the result: the
    // numbers written come from the settings. For the same reason WEBOLDTIME still has its
    // starting value at the end.
    QVERIFY(writeLine(desk.dir() + "html.ini", "<URL=\"old.html\",20240101-000000,0,0,9,9,0>"));
    desk.layers->deskAddressBox()->setText("x");
    desk.layers->KABEWEBSAVE(address);
    if (line.isEmpty()) {
        QVERIFY(!QFile::exists(desk.dir() + "html.ini"));
        QVERIFY(desk.layers->deskAddressBox()->text().isEmpty());
    } else {
        QCOMPARE(readAll(desk.dir() + "html.ini"), lineFile(line));
    }
    QCOMPARE(desk.layers->WEBOLDTIME, QString("0000"));
}

void TestBackgroundLayers::webWindowLoadsLocalPage() {
    Desk desk;
    // A page outside the folder, with a picture in a sub-folder beside it.
    QVERIFY(QDir().mkpath(desk.home() + "outside/pics"));
    QVERIFY(QDir().mkpath(desk.dir() + "pics"));
    QVERIFY(writeAll(desk.home() + "outside/pics/a.jpg", encodeJpeg(Bitmap(8, 8), 100)));
    const QByteArray page = "<html><head><meta charset=\"utf-8\"><title>背景のページ</title>"
                            "</head><body><img src=\"pics/a.jpg\"></body></html>";
    QVERIFY(writeAll(desk.home() + "outside/page.html", page));
    const QString outside = desk.home() + "outside/page.html";
    QVERIFY(writeLine(desk.dir() + "html.ini",
                      "<URL=\"" + outside + "\",20240101-131313,100,50,800,600,1>"));

    // A card made before the web window: the web window goes under it, over the surface.
    auto *card = new QWidget(&desk.deskPanel);
    desk.layers->WEBLOAD();
    QVERIFY(desk.layers->webPane());
    // The web engine's own view, made by the web pages module.
    auto *web = qobject_cast<QWebEngineView *>(desk.layers->webPane()->widget());
    QVERIFY(web);
    // The spy listens to the layers, which pass on the end of a load. The load goes on in the
    // engine while wait() runs the event loop; the second argument of the signal tells whether it
    // succeeded.
    QSignalSpy loaded(desk.layers.get(), &BackgroundLayers::webPageLoaded);
    QVERIFY(loaded.wait(120000));
    QCOMPARE(loaded.first().at(1).toBool(), true);

    // A page from elsewhere is copied into the lesson folder with the picture it refers to, and
    // the copy is what gets opened. From here on the address boxes, the editor and the shell all
    // have to name the copy, not the outside file.
    const QString copy = desk.dir() + "page.html";
    QCOMPARE(readAll(copy), page);
    QVERIFY(QFile::exists(desk.dir() + "pics/a.jpg"));
    QCOMPARE(QDir(desk.dir()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"html.ini", "page.html"}));
    QCOMPARE(web->title(), QString("背景のページ"));
    QCOMPARE(web->url(), QUrl::fromLocalFile(copy));
    QCOMPARE(desk.layers->deskAddressBox()->text(), copy);
    QCOMPARE(desk.layers->settings().web.address, copy);
    QCOMPARE(desk.layers->WEBOLDTIME, QString("20240101-131313"));

    QVERIFY(desk.layers->webShown());
    QVERIFY(web->isVisible());
    const QObjectList stack = desk.deskPanel.children();
    QVERIFY(stack.indexOf(desk.drawing) < stack.indexOf(web));
    QVERIFY(stack.indexOf(web) < stack.indexOf(card));
    // 100, 50, 800, 600 divided by three and rounded. The ribbon sits directly below with the same
    // left edge and width: 17 + 200 = 217.
    QCOMPARE(web->geometry(), QRect(33, 17, 267, 200));
    QFrame *ribbon = desk.layers->ribbon();
    QVERIFY(ribbon->isVisible());
    QCOMPARE(ribbon->x(), 33);
    QCOMPARE(ribbon->y(), 217);
    QCOMPARE(ribbon->width(), 267);
    for (const char *caption : {"戻る", "進む", "開く", "再表示", "他で起動", "編集", "印刷"})
        QVERIFY2(desk.layers->ribbonButton(QString::fromUtf8(caption)), caption);
    // Nothing to go back to: the buttons stay disabled and pressing one only beeps.
    QToolButton *back = desk.layers->ribbonButton("戻る");
    QVERIFY(!back->isEnabled());
    QVERIFY(!desk.layers->ribbonButton("進む")->isEnabled());
    // The enabled buttons' captions stand out from what lies behind them, as drawn over the
    // desk's navy.
    QPalette navy = desk.deskPanel.palette();
    navy.setColor(QPalette::Window, kNavyRgb);
    desk.deskPanel.setPalette(navy);
    for (const char *caption : {"開く", "再表示", "他で起動", "編集", "印刷", "?"}) {
        QToolButton *b = desk.layers->ribbonButton(QString::fromUtf8(caption));
        QVERIFY(b->isEnabled());
        QCOMPARE(b->palette().color(QPalette::ButtonText).rgb(),
                 ribbon->palette().color(QPalette::WindowText).rgb());
        QVERIFY2(contrastRatio(b->palette().color(QPalette::ButtonText),
                               ribbon->palette().color(QPalette::Window)) >= 4.5,
                 caption);
        // Measured on the drawn pixels as well, because a widget style need not paint a caption in
        // the palette's colour. The check on the palette alone could pass while the text is hard
        // to read.
        QVERIFY2(drawnContrast(ribbon->grab(b->geometry()).toImage()) >= 4.5, caption);
    }

    // "編集" on a page that is not a note of this system asks for the simple editor.
    desk.layers->ribbonButton("編集")->click();
    QCOMPARE(desk.editors.pages.size(), 1);
    QCOMPARE(desk.editors.pages.first().path, copy);
    QVERIFY(!desk.editors.pages.first().isNote);
    QCOMPARE(desk.editors.pages.first().origin, HtmlEditOrigin::WebWindow);

    // "他で起動" hands the address to the shell with a warning sound.
    desk.fake.clearCalls();
    desk.layers->ribbonButton("他で起動")->click();
    // The order counts: the sound comes before the address is opened. clearCalls() above leaves
    // only the calls made by this click.
    QCOMPARE(desk.fake.calls(), QStringList({"sound warning", "open " + copy}));

    // A project of the sibling program opens there, not in the browser.
    QVERIFY(QDir().mkpath(desk.home() + "ZEMU"));
    QVERIFY(writeAll(desk.home() + "ZEMU/zemu.exe", "program"));
    QVERIFY(writeAll(desk.dir() + "work.zmx", "project"));
    desk.fake.clearCalls();
    // Navigating the view itself stands in for a click on a link. The address is taken out of the
    // browser's hands, which is why the old page's title must still be there afterwards.
    web->setUrl(QUrl::fromLocalFile(desk.dir() + "work.zmx"));
    QTRY_VERIFY_WITH_TIMEOUT(!desk.fake.starts().isEmpty(), 60000);
    QCOMPARE(desk.fake.starts().first().program, desk.home() + "ZEMU/zemu.exe");
    QCOMPARE(desk.fake.starts().first().arguments, QStringList{desk.dir() + "work.zmx"});
    QCOMPARE(desk.fake.sounds().first(), Sound::Warning);
    QCOMPARE(web->title(), QString("背景のページ"));

    // "印刷" shows the page in a print preview.
    int previewPages = -1;
    // Has to be set up before the click: the preview is a modal dialog, so click() does not return
    // until it closes, and only a timer running in the dialog's own event loop can look at it and
    // close it.
    QTimer::singleShot(0, this, [&previewPages] {
        // A lambda cannot name itself, so it is handed itself as an argument. Each timer keeps its
        // own copy; previewPages may be held by reference because the test function is still
        // waiting inside click().
        auto waitForPreview = [&previewPages](auto &&self, int tries) -> void {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            auto *view = dialog ? dialog->findChild<QPrintPreviewWidget *>() : nullptr;
            if (view && view->pageCount() > 0) {
                previewPages = view->pageCount();
                dialog->reject();
            } else if (tries > 0) {
                QTimer::singleShot(100, [self, tries] { self(self, tries - 1); });
            } else if (QWidget *modal = QApplication::activeModalWidget()) {
                // After 600 tries at 100 ms, about a minute, whatever dialog is open is closed so
                // that the test fails instead of hanging. previewPages is then still -1.
                modal->close();
            }
        };
        waitForPreview(waitForPreview, 600);
    });
    desk.layers->ribbonButton("印刷")->click();
    QVERIFY(previewPages > 0);

    // Following a link: the address boxes show the new page and "戻る" becomes possible.
    QVERIFY(writeAll(desk.dir() + "second.html",
                     "<html><head><title>second</title></head><body></body></html>"));
    // Forget the first page's signal, so that the wait below is for the second page.
    loaded.clear();
    desk.layers->deskAddressBox()->setText("second.html");
    desk.layers->ribbonButton("開く")->click();
    // Right after the click the settings hold the text as typed; the full path replaces it once
    // the page has loaded.
    QCOMPARE(desk.layers->settings().web.address, QString("second.html"));
    QVERIFY(loaded.wait(120000));
    QCOMPARE(web->title(), QString("second"));
    QCOMPARE(desk.layers->deskAddressBox()->text(), desk.dir() + "second.html");
    QCOMPARE(desk.layers->settings().web.address, desk.dir() + "second.html");
    // Polled rather than checked once, since the button may be updated a little after the page
    // reports that it has loaded. The same button pointer from the start of the test is used, so
    // the ribbon must not rebuild its buttons.
    QTRY_VERIFY(back->isEnabled());
    QVERIFY(!desk.layers->ribbonButton("進む")->isEnabled());

    // The desk's size changes: the web window and its ribbon follow.
    desk.ctx.state.NOWX = 1920;
    desk.ctx.state.NOWY = 1080;
    desk.layers->layout();
    QCOMPARE(web->geometry(), QRect(100, 50, 800, 600));
    QCOMPARE(ribbon->y(), 650);

    // An empty address hides the web window and its ribbon.
    desk.layers->KABEWEBLOAD(QString());
    QVERIFY(!desk.layers->webShown());
    QVERIFY(!web->isVisible());
    QVERIFY(!ribbon->isVisible());
}

void TestBackgroundLayers::webNewWindowNotPrevented() {
    Desk desk;
    QVERIFY(writeAll(desk.dir() + "opener.html",
                     "<html><body><script>window.open('other.html');</script></body></html>"));
    QVERIFY(writeAll(desk.dir() + "other.html", "<html><head><title>other</title></head></html>"));
    // Records each text the box takes on. The new window's address has to appear there at some
    // moment, not necessarily as the last one, so looking only at the final text would not be
    // enough.
    QSignalSpy typed(desk.layers->deskAddressBox(), &QLineEdit::textChanged);
    desk.layers->KABEWEBLOAD("opener.html");
    QWebEngineView *opened = nullptr;
    // The new window is made by the page's script at some later time, so the search through the
    // top-level widgets is repeated. qobject_cast turns both "not found" and a widget of another
    // class into null.
    QTRY_VERIFY_WITH_TIMEOUT((opened = qobject_cast<QWebEngineView *>([] {
                                  for (QWidget *w : QApplication::topLevelWidgets())
                                      if (w->objectName() == "webNewWindow")
                                          return w;
                                  return static_cast<QWidget *>(nullptr);
                              }())) != nullptr,
                             60000);
    QTRY_COMPARE_WITH_TIMEOUT(opened->url(), QUrl::fromLocalFile(desk.dir() + "other.html"), 60000);
    bool shown = false;
    for (const QList<QVariant> &change : typed)
        shown = shown || change.first().toString() == desk.dir() + "other.html";
    QVERIFY(shown);
    // A top-level window is not a child of the desk's panel, so it would not disappear with it.
    opened->close();
}

void TestBackgroundLayers::homeAndHelpPages() {
    Desk desk;
    QVERIFY(writeAll(desk.home() + "start.html", "<html></html>"));
    SystemSettings system;
    system.webHomePage = QUrl::fromLocalFile(desk.home() + "start.html").toString();
    system.helpPageAddress = "about:blank";
    desk.layers->setSystemSettings(system);
    desk.layers->KABEWEBLOAD("HOME");
    // The home page is configured as a file address: it is opened as a local path, while the
    // address box shows it as configured.
    QCOMPARE(desk.layers->openedAddress(), desk.home() + "start.html");
    QCOMPARE(desk.layers->deskAddressBox()->text(), system.webHomePage);
    QVERIFY(desk.layers->webShown());
    // Help: the folder's own help page when it has one, else the help page of the system.
    desk.layers->ribbonButton("?")->click();
    QCOMPARE(desk.layers->openedAddress(), QString("about:blank"));
    QVERIFY(QDir().mkpath(desk.dir() + "HELP"));
    QVERIFY(writeAll(desk.dir() + "HELP/index.html", "<html></html>"));
    desk.layers->ribbonButton("?")->click();
    QCOMPARE(desk.layers->openedAddress(), desk.dir() + "HELP/index.html");
    // No help page anywhere: the user is told where it was looked for, and nothing opens.
    QVERIFY(QFile::remove(desk.dir() + "HELP/index.html"));
    // Goes back to the home page first, so that an unchanged openedAddress() afterwards proves
    // that pressing "?" opened nothing.
    desk.layers->KABEWEBLOAD("HOME");
    // The list of searched folders is what makes the difference: helpPageAddress is still
    // about:blank, which opened without complaint earlier in this test.
    system.helpFoldersSearched = {desk.home() + "nowhere/help"};
    desk.layers->setSystemSettings(system);
    desk.fake.clearCalls();
    desk.layers->ribbonButton("?")->click();
    QCOMPARE(desk.layers->openedAddress(), desk.home() + "start.html");
    QCOMPARE(desk.fake.dialogs().size(), 1);
    QCOMPARE(desk.fake.dialogs().first().kind, QString("error"));
    QVERIFY(desk.fake.dialogs().first().text.contains("ヘルプのページが見つかりません"));
    QVERIFY(desk.fake.dialogs().first().text.contains(desk.home() + "nowhere/help"));
}

void TestBackgroundLayers::dialogResults() {
    Desk desk;
    // Gives the save something to remove; otherwise the check that html.ini is gone would pass
    // without anything having been done.
    QVERIFY(writeLine(desk.dir() + "html.ini", "<URL=\"old.html\",20240101-000000,0,0,9,9,0>"));
    desk.layers->settings().web.address.clear();
    desk.layers->settings().list.mask = "*.pdf";
    desk.layers->settings().list.listName = "PDFファイル";
    // "保存・提案": the surface becomes the folder's picture, the list is written, the web
    // window without an address is removed, and the layers are loaded again.
    desk.layers->applyDialogResult(0);
    QCOMPARE(readAll(desk.dir() + "wall.ini"),
             lineFile("<PANEL=\"" + kStamp + ".bmp\"," + kStamp + ">"));
    QVERIFY(decodeBmp(readAll(desk.dir() + kStamp + ".bmp")).ok());
    // No dir.ini was there to read a position from, so these four numbers are the ones the
    // settings start with.
    QCOMPARE(readAll(desk.dir() + "dir.ini"),
             lineFile("<MASK=\"*.pdf\",\"PDFファイル\"," + kStamp + ",870,800,970,240>"));
    QVERIFY(!QFile::exists(desk.dir() + "html.ini"));
    QVERIFY(desk.layers->listShown());
    QVERIFY(!desk.layers->webShown());
    QCOMPARE(desk.layers->KABEIMAGEOLDTIME, kStamp);
    // "背景無し"
    desk.layers->applyDialogResult(9);
    QVERIFY(!QFile::exists(desk.dir() + "wall.ini"));
    QCOMPARE(desk.layers->KABEIMAGEOLDTIME, QString("NIL"));
    // "一覧を無くす"
    desk.layers->settings().list.mask.clear();
    desk.layers->applyDialogResult(7);
    QVERIFY(!QFile::exists(desk.dir() + "dir.ini"));
    QVERIFY(!desk.layers->listShown());
}

int main(int argc, char **argv) {
    // The browser engine shares its OpenGL contexts: set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestBackgroundLayers test;
    // qExec returns the number of failed tests, which becomes the exit code: 0 means that all
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_background_layers.moc"
