// The note's picture and layouts on real picture files: sizing with the proportion kept, the
// scroll bar's rounding, the restore after a load, the picture memory across layouts, loading
// a picture from elsewhere, new drawings, and picture links.

#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"
#include "notes/note_picture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

namespace {

// A note's folder on disk with a document and picture state beside it. The constructor only sets
// loadedPath and writes no HTML file: the tests need the path alone, to resolve picture names
// against its folder. The temporary directory is declared first because the constructor's call to
// path() already uses it, and it is removed with the struct.
struct Folder {
    QTemporaryDir dir;
    NoteDocument d;
    NotePicture p;
    Folder() { d.loadedPath = path("01_水.html"); }
    QString path(const QString &name) const { return dir.path() + "/" + name; }
    // Makes the subfolder first, since names such as "img/p.jpg" lie below the note's folder. A
    // QVERIFY that fails here records the failure but returns only from this helper, so the
    // calling test runs on.
    void picture(const QString &name, QSize size) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QVERIFY(createDrawing(path(name), size));
    }
};

// A file that cannot be opened gives the same empty array as an empty file, so a comparison of two
// results says something only when one of the files is known to exist. The callers create theirs
// first.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name and the suffix _data,
// or just once if there is none. Each run builds its own state, so no test relies on another
// having run before it.
class TestNotePicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholderNames_data();
    void placeholderNames();
    void sizing_data();
    void sizing();
    void sizingWritesTheTagWhenThereIsNone();
    void sizingNothing_data();
    void sizingNothing();
    void scrolling_data();
    void scrolling();
    void restoreAfterLoad_data();
    void restoreAfterLoad();
    void linkOnlyParagraphKeepsItsLink();
    void textOnlyAndBackRestoresPictureSizeAndLink();
    void layoutsWithoutPicture_data();
    void layoutsWithoutPicture();
    void takingAPictureFromElsewhere();
    void takingThePictureItself();
    void newDrawings_data();
    void newDrawings();
    void linkTargets_data();
    void linkTargets();
};

// The name starts after the first underscore of the file name, or is the whole name if there is
// none: "a_b_c" gives "b_c". Only the last extension is cut, so "x_v1.2.html" gives "v1.2".
void TestNotePicture::placeholderNames_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("numbered") << "/a/01_水.html"
                              << "水-iedit.bmp";
    QTest::newRow("no underscore") << "/a/note.html"
                                   << "note-iedit.bmp";
    QTest::newRow("two underscores") << "/a/a_b_c.html"
                                     << "b_c-iedit.bmp";
    QTest::newRow("dotted name") << "/a/x_v1.2.html"
                                 << "v1.2-iedit.bmp";
}

void TestNotePicture::placeholderNames() {
    QFETCH(QString, note);
    QFETCH(QString, placeholder);
    QCOMPARE(placeholderPictureName(note), placeholder);
    QCOMPARE(drawingPictureName(note), "_" + placeholder);
}

// The file measures 200 x 150 in each row. The proportion is height over width, taken from the
// stored size when that is used: 100 / 400 = 0.25 in the third row, although the file itself has
// 0.75. An empty stored height makes the whole stored size void: the file's size is taken, with
// pictureTag and proportion at 0.
void TestNotePicture::sizing_data() {
    QTest::addColumn<int>("gxTag");
    QTest::addColumn<QString>("gx");
    QTest::addColumn<QString>("gy");
    QTest::addColumn<QString>("wantX");
    QTest::addColumn<QString>("wantY");
    QTest::addColumn<int>("pictureTag");
    QTest::addColumn<double>("proportion");
    QTest::newRow("size of the picture") << 0 << ""
                                         << ""
                                         << "200"
                                         << "150" << 1 << 0.75;
    QTest::newRow("stored size kept") << 1 << "400"
                                      << "300"
                                      << "400"
                                      << "300" << 1 << 0.75;
    QTest::newRow("stored proportion") << 1 << "400"
                                       << "100"
                                       << "400"
                                       << "100" << 1 << 0.25;
    QTest::newRow("stored height empty") << 1 << "400"
                                         << ""
                                         << "200"
                                         << "150" << 0 << 0.0;
}

void TestNotePicture::sizing() {
    QFETCH(int, gxTag);
    QFETCH(QString, gx);
    QFETCH(QString, gy);
    QFETCH(QString, wantX);
    QFETCH(QString, wantY);
    QFETCH(int, pictureTag);
    QFETCH(double, proportion);
    Folder f;
    f.picture("p.jpg", QSize(200, 150));
    f.d.GXTag = gxTag;
    f.d.GX = gx;
    f.d.GY = gy;
    QVERIFY(sizePicture(f.d, f.p, f.path("p.jpg")));
    QCOMPARE(f.d.GX, wantX);
    QCOMPARE(f.d.GY, wantY);
    // Set whatever it was before, so a later call treats GX and GY as a stored size.
    QCOMPARE(f.d.GXTag, 1);
    QCOMPARE(f.d.pictureTag, pictureTag);
    QCOMPARE(f.p.XToY, proportion);
    // The file's own size, even where a stored size such as 400 x 100 is shown.
    QCOMPARE(f.p.natural, QSize(200, 150));
    QCOMPARE(QSize(f.d.pictureFrameWidth, f.d.pictureFrameHeight),
             QSize(wantX.toInt(), wantY.toInt()));
    QCOMPARE(f.p.scroll, wantX.toInt());
    QVERIFY(f.p.buttonsEnabled);
    QCOMPARE(f.d.Gname, QString("p.jpg"));
}

void TestNotePicture::sizingWritesTheTagWhenThereIsNone() {
    Folder f;
    f.picture("img/p.jpg", QSize(200, 150));
    // Set before the call because the new tag takes its align from the layout. On the right the
    // paragraph stays a plain <P> and the picture carries the align and the margins of 4.
    f.p.layout = kRight;
    QVERIFY(sizePicture(f.d, f.p, f.path("img/p.jpg")));
    // Named relative to the note's folder.
    QCOMPARE(f.d.Gname, QString("img/p.jpg"));
    QCOMPARE(f.d.ETAGSRC1, QString("<P>"));
    QCOMPARE(f.d.pictureContent,
             QString("<IMG src=\"img/p.jpg\" width=\"200\" height=\"150\" vspace=\"4\" "
                     "hspace=\"4\" align=\"right\">"));
    // Remembered for the layouts.
    QCOMPARE(f.p.TAIHI1, f.d.ETAGSRC1);
    QCOMPARE(f.p.TAIHI2, f.d.pictureContent);
    QCOMPARE(f.p.TAIHI3, QString("img/p.jpg"));
    // A tag already there stays as it is.
    f.d.pictureContent = "<IMG src=\"img/p.jpg\">";
    // The content is no longer empty, so nothing is written, even though this tag lacks width,
    // height and align.
    QVERIFY(sizePicture(f.d, f.p, f.path("img/p.jpg")));
    QCOMPARE(f.d.pictureContent, QString("<IMG src=\"img/p.jpg\">"));
}

void TestNotePicture::sizingNothing_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("missing") << "gone.jpg";
    QTest::newRow("not a picture") << "text.jpg";
    QTest::newRow("no name") << "";
}

// All three failures must return false and leave the size, the tag and the picture state as they
// were.
void TestNotePicture::sizingNothing() {
    QFETCH(QString, file);
    Folder f;
    // This file exists but holds plain text, so its row fails on the content and not on a missing
    // file.
    QFile text(f.path("text.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    f.d.GX = "10";
    f.d.GY = "20";
    f.d.pictureContent = "<IMG src=\"x.jpg\">";
    // The empty name is passed as a null string, because path("") would give the folder itself.
    QVERIFY(!sizePicture(f.d, f.p, file.isEmpty() ? QString() : f.path(file)));
    QCOMPARE(f.d.GX, QString("10"));
    QCOMPARE(f.d.GY, QString("20"));
    QCOMPARE(f.d.pictureTag, 0);
    QCOMPARE(f.d.pictureContent, QString("<IMG src=\"x.jpg\">"));
    QVERIFY(!f.p.natural.isValid());
    // Nothing is remembered for the layouts either.
    QVERIFY(f.p.TAIHI3.isEmpty());
}

// The width is first held within 16 to 1265, then the height is width times proportion, rounded to
// the nearest whole number with halves going to the even one. 21 x 0.5 = 10.5 gives 10, and 23 x
// 0.5 = 11.5 gives 12; ordinary rounding would give 11 for the first. A position of 2000 becomes
// 1265, and 1265 x 0.75 = 948.75 gives 949.
void TestNotePicture::scrolling_data() {
    QTest::addColumn<double>("proportion");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("gx");
    QTest::addColumn<QString>("gy");
    QTest::newRow("200 x 150 to 400") << 0.75 << 400 << "400"
                                      << "300";
    QTest::newRow("half down to even") << 0.5 << 21 << "21"
                                       << "10";
    QTest::newRow("half up to even") << 0.5 << 23 << "23"
                                     << "12";
    QTest::newRow("nearest") << 0.75 << 101 << "101"
                             << "76";
    QTest::newRow("no proportion") << 0.0 << 300 << "300"
                                   << "0";
    QTest::newRow("above the maximum") << 0.75 << 2000 << "1265"
                                       << "949";
    QTest::newRow("below the minimum") << 0.75 << 3 << "16"
                                       << "12";
}

void TestNotePicture::scrolling() {
    QFETCH(double, proportion);
    QFETCH(int, position);
    QFETCH(QString, gx);
    QFETCH(QString, gy);
    NoteDocument d;
    NotePicture p;
    // The proportion is all that scrolling needs; no picture file is involved.
    p.XToY = proportion;
    scrollPicture(d, p, position);
    QCOMPARE(d.GX, gx);
    QCOMPARE(d.GY, gy);
    QCOMPARE(QSize(d.pictureFrameWidth, d.pictureFrameHeight), QSize(gx.toInt(), gy.toInt()));
}

// The align of the tag decides the layout, in either case of letters, and a tag without one counts
// as centred. A missing file does not change that choice; it only leaves the natural size invalid.
void TestNotePicture::restoreAfterLoad_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("shown");
    const QString tag = "<IMG src=\"p.jpg\" width=\"100\" height=\"75\" align=\"%1\">";
    QTest::newRow("right") << tag.arg("right") << 0 << int(kRight) << false << true;
    QTest::newRow("left") << tag.arg("left") << 0 << int(kLeft) << false << true;
    QTest::newRow("centre") << tag.arg("center") << 0 << int(kCentre) << false << true;
    QTest::newRow("upper-case align") << tag.arg("RIGHT") << 0 << int(kRight) << false << true;
    QTest::newRow("no align") << "<IMG src=\"p.jpg\">" << 0 << int(kCentre) << false << true;
    QTest::newRow("missing file, align kept")
        << "<IMG src=\"q.jpg\" align=\"left\">" << 0 << int(kLeft) << false << false;
    QTest::newRow("no picture") << "" << 0 << int(kTextOnly) << false << false;
    // With a cell count other than 0 the align is ignored: the layout is text only with
    // tableLayout set, yet the picture is still loaded.
    QTest::newRow("several cells") << tag.arg("right") << 1 << int(kTextOnly) << true << true;
}

void TestNotePicture::restoreAfterLoad() {
    QFETCH(QString, content);
    QFETCH(int, cells);
    QFETCH(int, layout);
    QFETCH(bool, table);
    QFETCH(bool, shown);
    Folder f;
    f.picture("P.JPG", QSize(200, 150));
    f.d.pictureContent = content;
    f.d.ETAGSRC1 = content.isEmpty() ? QString() : "<P>";
    f.d.ETAGHYO1Tag = cells;
    // Half the file's 200 x 150, so the checks below can tell the stored size from the natural
    // one.
    f.d.GX = "100";
    f.d.GY = "75";
    f.d.GXTag = 1;
    pictureRestore(f.d, f.p);
    QCOMPARE(f.p.layout, layout);
    QCOMPARE(f.p.tableLayout, table);
    QCOMPARE(f.p.natural.isValid(), shown);
    // The buttons follow the layout and not the picture: they are on for the missing file with
    // align left, and off for the table although its picture is loaded.
    QCOMPARE(f.p.buttonsEnabled, layout != kTextOnly);
    if (shown) {
        // Found whatever its case; the stored size stays.
        QCOMPARE(f.d.Gname, QString("P.JPG"));
        QCOMPARE(f.d.GX, QString("100"));
        QCOMPARE(f.d.GY, QString("75"));
        QCOMPARE(f.p.XToY, 0.75);
    }
    if (table) // the table arrangement leaves the paragraph as it was
        QCOMPARE(f.d.pictureContent, content);
}

// A paragraph holding a link but no picture restores as text only. Its content is emptied while
// the link and its text stay, unlike textOnlyLayout, which clears the link too.
void TestNotePicture::linkOnlyParagraphKeepsItsLink() {
    Folder f;
    f.d.pictureLink = "b.html";
    f.d.pictureLinkText = "次へ";
    f.d.pictureContent = "次へ";
    f.d.ETAGSRC1 = "<P>";
    pictureRestore(f.d, f.p);
    QCOMPARE(f.p.layout, int(kTextOnly));
    QCOMPARE(f.d.pictureLink, QString("b.html"));
    QCOMPARE(f.d.pictureLinkText, QString("次へ"));
    QCOMPARE(f.d.pictureContent, QString());
}

void TestNotePicture::textOnlyAndBackRestoresPictureSizeAndLink() {
    Folder f;
    f.picture("p.jpg", QSize(200, 150));
    // 160 x 120 differs from the file's 200 x 150, so getting 160 back later proves that the size
    // was remembered and not measured again.
    f.d.pictureContent =
        "<IMG src=\"p.jpg\" width=\"160\" height=\"120\" vspace=\"4\" hspace=\"4\" "
        "align=\"left\">";
    f.d.ETAGSRC1 = "<P>";
    f.d.pictureLink = "big.jpg";
    f.d.pictureLinkText = f.d.pictureContent;
    f.d.GX = "160";
    f.d.GY = "120";
    f.d.GXTag = 1;
    pictureRestore(f.d, f.p);
    QCOMPARE(f.p.layout, int(kLeft));
    // Kept now, because textOnlyLayout empties the content and the tag that comes back is compared
    // with this one.
    const QString shown = f.d.pictureContent;

    // The document's fields are emptied, so what applyLayout brings back below has to come from
    // the picture state or the file.
    textOnlyLayout(f.d, f.p);
    QCOMPARE(f.p.layout, int(kTextOnly));
    QVERIFY(f.d.pictureContent.isEmpty());
    QVERIFY(f.d.ETAGSRC1.isEmpty());
    QVERIFY(f.d.Gname.isEmpty());
    QVERIFY(f.d.pictureLink.isEmpty());
    QVERIFY(!f.p.buttonsEnabled);

    applyLayout(f.d, f.p, kCentre);
    QCOMPARE(f.p.layout, int(kCentre));
    QCOMPARE(f.d.Gname, QString("p.jpg"));
    QCOMPARE(f.d.GX, QString("160"));
    QCOMPARE(f.d.GY, QString("120"));
    QCOMPARE(f.d.pictureLink, QString("big.jpg"));
    // Only the align changes; size and margins stay as they were. The copy is needed because
    // replace() works in place and shown is const.
    QCOMPARE(f.d.pictureContent, QString(shown).replace("align=\"left\"", "align=\"center\""));
    QCOMPARE(f.d.ETAGSRC1, QString("<P align=\"center\">"));
    QVERIFY(f.p.natural.isValid());

    // A direct change between two picture layouts. Centring is written on both the paragraph and
    // the picture, left and right on the picture alone, so the paragraph loses its align here.
    applyLayout(f.d, f.p, kRight);
    QCOMPARE(f.d.ETAGSRC1, QString("<P>"));
    QVERIFY(f.d.pictureContent.endsWith("align=\"right\">"));
    QCOMPARE(f.d.GX, QString("160"));
}

// With no picture to measure, the frame takes a fixed size: 600 x 400 in the centre, 280 x 340 at
// either side.
void TestNotePicture::layoutsWithoutPicture_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("centre") << int(kCentre) << QSize(600, 400);
    QTest::newRow("left") << int(kLeft) << QSize(280, 340);
    QTest::newRow("right") << int(kRight) << QSize(280, 340);
}

void TestNotePicture::layoutsWithoutPicture() {
    QFETCH(int, layout);
    QFETCH(QSize, frame);
    Folder f;
    applyLayout(f.d, f.p, layout);
    QCOMPARE(QSize(f.d.pictureFrameWidth, f.d.pictureFrameHeight), frame);
    QCOMPARE(f.d.GX, QString::number(frame.width()));
    QCOMPARE(f.d.GY, QString::number(frame.height()));
    // A placeholder the save drops, as no such picture exists.
    QCOMPARE(SrcCut(f.d.pictureContent), QString("水-iedit.bmp"));
    QVERIFY(f.d.pictureContent.contains("align=\"" + layoutPosition(layout) + "\""));
    // Saving writes sourceText from the document. The paragraph comes out as a bare <P></P> in all
    // three layouts, the centred one included.
    Edit_SAVE(f.d);
    QVERIFY(f.d.sourceText.contains("<P></P>"));
    QVERIFY(!f.d.sourceText.contains("iedit"));
}

// The picture is copied byte for byte into the note's folder under its own name, and a note
// without a layout yet gets the centred one.
void TestNotePicture::takingAPictureFromElsewhere() {
    Folder f;
    QTemporaryDir other;
    const QString source = other.path() + "/写真.jpg";
    QVERIFY(createDrawing(source, QSize(320, 240)));
    QVERIFY(takePicture(f.d, f.p, source));
    QCOMPARE(f.p.layout, int(kCentre));
    QCOMPARE(bytesOf(f.path("写真.jpg")), bytesOf(source));
    QCOMPARE(f.d.Gname, QString("写真.jpg"));
    QCOMPARE(f.d.pictureContent,
             QString("<IMG src=\"写真.jpg\" width=\"320\" height=\"240\" align=\"center\">"));
    // The saved tag names it without a folder.
    Edit_SAVE(f.d);
    QVERIFY(f.d.sourceText.contains("<P align=\"center\"><IMG src=\"写真.jpg\" width=\"320\" "
                                    "height=\"240\" align=\"center\"></P>"));
    // In the left layout, a picture taken stays on the left.
    applyLayout(f.d, f.p, kLeft);
    // The same name with a new size: the 100 x 50 just drawn must win over the 320 x 240 still
    // held from the first picture.
    QVERIFY(createDrawing(source, QSize(100, 50)));
    QVERIFY(takePicture(f.d, f.p, source));
    QCOMPARE(f.p.layout, int(kLeft));
    QCOMPARE(f.d.GX, QString("100"));
    QCOMPARE(f.d.GY, QString("50"));
    QVERIFY(f.d.pictureContent.endsWith("align=\"left\">"));
}

// Source and target are the same file here, so a copy that emptied or removed its target first
// would destroy the picture. The bytes are read beforehand to show that they survive.
void TestNotePicture::takingThePictureItself() {
    Folder f;
    f.picture("p.jpg", QSize(64, 48));
    const QByteArray before = bytesOf(f.path("p.jpg"));
    QVERIFY(takePicture(f.d, f.p, f.path("p.jpg")));
    QCOMPARE(bytesOf(f.path("p.jpg")), before);
    QCOMPARE(f.d.Gname, QString("p.jpg"));
    // No second copy or leftover file may appear beside it.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{"p.jpg"});
}

// The extension picks the format, in either case of letters. An extension that is not supported
// returns false and leaves no file behind.
void TestNotePicture::newDrawings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::newRow("bitmap") << "_水-iedit.bmp" << true;
    QTest::newRow("upper-case bitmap") << "D.BMP" << true;
    QTest::newRow("JPEG") << "d.jpg" << true;
    QTest::newRow("PNG is not made") << "d.png" << false;
}

void TestNotePicture::newDrawings() {
    QFETCH(QString, name);
    QFETCH(bool, made);
    QTemporaryDir dir;
    const QString path = dir.path() + "/" + name;
    QCOMPARE(createDrawing(path, QSize(280, 340)), made);
    QCOMPARE(QFileInfo::exists(path), made);
    if (!made)
        return;
    const QByteArray bytes = bytesOf(path);
    const bool bmp = name.toLower().endsWith(".bmp");
    const DecodeResult decoded = bmp ? decodeBmp(bytes) : decodeJpeg(bytes);
    QCOMPARE(decoded.bitmap.width(), 280);
    QCOMPARE(decoded.bitmap.height(), 340);
    const Bgr corner = decoded.bitmap.pixel(0, 0);
    // A new drawing is white. The check allows a little less than 255 because JPEG is lossy.
    QVERIFY(corner.r > 250 && corner.g > 250 && corner.b > 250);
}

// The paths need not exist, as only their text is compared. Below the folder the link is relative,
// elsewhere it stays the full path. In the last row "/t/授業2" begins with "/t/授業" without lying
// inside it, so the comparison has to include the separator.
void TestNotePicture::linkTargets_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("link");
    QTest::newRow("inside") << "/t/授業"
                            << "/t/授業/a.html"
                            << "a.html";
    QTest::newRow("below") << "/t/授業"
                           << "/t/授業/sub/b.jpg"
                           << "sub/b.jpg";
    QTest::newRow("elsewhere") << "/t/授業"
                               << "/u/c.pdf"
                               << "/u/c.pdf";
    QTest::newRow("a sibling with the same start") << "/t/授業"
                                                   << "/t/授業2/d.html"
                                                   << "/t/授業2/d.html";
}

void TestNotePicture::linkTargets() {
    QFETCH(QString, folder);
    QFETCH(QString, chosen);
    QFETCH(QString, link);
    QCOMPARE(linkRelativeTo(folder, chosen), link);
}

// Supplies main(). The include after it is needed because a class with Q_OBJECT is declared in a
// .cpp file, so its generated code must be compiled here.
QTEST_MAIN(TestNotePicture)
#include "test_note_picture.moc"
