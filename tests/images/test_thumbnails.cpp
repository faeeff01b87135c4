// Thumbnails in the NAIL folder and the choice of thumbnail or picture for a card, on real files.

#include "image_test_support.h"
#include "jpeg_test_writer.h"
#include "reference_resampling.h"

#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"
#include "images/picture_files.h"
#include "images/resampling.h"
#include "images/thumbnails.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

// Runs the thumbnail code on real files in temporary folders. A typical test writes a picture,
// calls NAILIMAGELOADMAKE() or NAILIMAGELOADMAKE2() with the lesson folder, and checks the
// returned status and image as well as the file left as NAIL/~name. Expected pixels come from
// referenceBicubic() or BitmapResize_Bicubic(), so results can be compared exactly. The tests of
// damaged pictures first make a good thumbnail and then check that the failure leaves it as it
// was. cardPictureSource() is tested last, on which of the two files a card shows.
Q_DECLARE_METATYPE(tavlo::ImageStatus)

namespace {

// A lesson folder (the current folder, ending in "/") and a separate folder of pictures.
struct Folders {
    // Deletes its folder when the object goes out of scope, so a test that makes a Folders starts
    // with empty folders and must keep it alive while it uses the paths.
    QTemporaryDir root;
    QString kijundir;
    QString pictures;
    Folders() {
        QDir(root.path()).mkpath("lesson");
        QDir(root.path()).mkpath("pictures");
        kijundir = root.filePath("lesson") + "/";
        pictures = root.filePath("pictures") + "/";
    }
};

bool writePicture(const QString &path, const Bitmap &bitmap) {
    return savePicture(bitmap, path, kJpegQualityFull) == ImageStatus::Ok;
}

// Hidden files are listed too, so a temporary file left beside the thumbnail, even one with a dot
// name, makes the exact list comparisons fail.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void sizes_data();
    void sizes();

    void largeJpegGivesEightHundredBySixHundred();
    void thumbnailOfEachKind_data();
    void thumbnailOfEachKind();
    void bmpThumbnailIsTheBicubicResize_data();
    void bmpThumbnailIsTheBicubicResize();
    void streamedJpegThumbnailIsTheWholeResize_data();
    void streamedJpegThumbnailIsTheWholeResize();
    void damagedJpegFailsAsWholeDecodeDoes_data();
    void damagedJpegFailsAsWholeDecodeDoes();
    void pictureOverPixelLimitGetsThumbnail();
    void otherKindsGetNoThumbnail_data();
    void otherKindsGetNoThumbnail();
    void missingPicture();
    void brokenPictureKeepsOldThumbnail();
    void laterPictureOfSameNameOverwrites();
    void nailFolderCannotBeCreated();
    void makethumbnailReplacesWorkingImage();

    void cardPictureChoice();
};

void TestThumbnails::names_data() {
    QTest::addColumn<QString>("kijundir");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    QTest::newRow("picture elsewhere") << "/l/a/"
                                       << "/pics/cat.jpg"
                                       << "/l/a/NAIL/~cat.jpg";
    // Backslashes separate folders here on whatever platform the test runs, and the capitals of
    // Dog.JPG are kept.
    QTest::newRow("stored form with backslashes") << "/l/a/"
                                                  << "..\\pics\\Dog.JPG"
                                                  << "/l/a/NAIL/~Dog.JPG";
    QTest::newRow("bare name") << "/l/a/"
                               << "x.bmp"
                               << "/l/a/NAIL/~x.bmp";
    QTest::newRow("folder without slash") << "/l/a"
                                          << "/p/y.jpeg"
                                          << "/l/a/NAIL/~y.jpeg";
}

void TestThumbnails::names() {
    QFETCH(QString, kijundir);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(thumbnailPath(kijundir, picture), expected);
}

// The height is fixed at 600 and the width is width * 600 / height with the fraction dropped: 1000
// * 600 / 333 = 1801.8 gives 1801. Small pictures are enlarged by the same rule.
void TestThumbnails::sizes_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("4000x3000") << 4000 << 3000 << QSize(800, 600);
    QTest::newRow("1000x333 truncates 1801.8") << 1000 << 333 << QSize(1801, 600);
    QTest::newRow("300x200 enlarges") << 300 << 200 << QSize(900, 600);
    QTest::newRow("1x1") << 1 << 1 << QSize(600, 600);
    QTest::newRow("2x1201 truncates 0.999 to 1") << 2 << 1201 << QSize(1, 600);
    // 600 / 1000 = 0.6 would drop to 0 columns; the width is held at 1 so that the thumbnail stays
    // a picture.
    QTest::newRow("1x1000 keeps one column") << 1 << 1000 << QSize(1, 600);
    QTest::newRow("no pixels") << 0 << 10 << QSize();
}

void TestThumbnails::sizes() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, expected);
    QCOMPARE(thumbnailSize(width, height), expected);
}

void TestThumbnails::largeJpegGivesEightHundredBySixHundred() {
    Folders f;
    const QString picture = f.pictures + "photo.jpg";
    QVERIFY(writeAll(picture, encodeJpeg(gradientBitmap(4000, 3000), 90)));
    // NAIL must be absent here, otherwise the later check would not show that the call itself
    // creates it.
    QVERIFY(!QFileInfo::exists(f.kijundir + "NAIL"));

    const ThumbnailResult result = NAILIMAGELOADMAKE(picture, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Ok);
    QCOMPARE(result.image.width(), 800);
    QCOMPARE(result.image.height(), 600);

    QVERIFY(QFileInfo(f.kijundir + "NAIL").isDir());
    QCOMPARE(filesIn(f.kijundir + "NAIL"), QStringList{"~photo.jpg"});
    const QByteArray thumb = readAll(f.kijundir + "NAIL/~photo.jpg");
    // Quality 100 gives quantisation steps of 1 throughout, so the tables in the file reveal the
    // quality it was written with. all_of() is true for an empty list, hence the separate check
    // that values were found.
    const QList<int> quant = jpegQuantisationValues(thumb);
    QVERIFY(!quant.isEmpty());
    QVERIFY(std::all_of(quant.begin(), quant.end(), [](int v) { return v == 1; })); // quality 100
    const DecodeResult decoded = decodeJpeg(thumb);
    QVERIFY(decoded.ok());
    QCOMPARE(decoded.bitmap.width(), 800);
    QCOMPARE(decoded.bitmap.height(), 600);
    // JPEG rounds colours even at its highest quality, so the decoded file may differ from the
    // returned image by up to 6 levels; a negative result from maxDifference() fails as well.
    const int diff = maxDifference(decoded.bitmap, result.image);
    QVERIFY2(diff >= 0 && diff <= 6, qPrintable(QString::number(diff)));
}

void TestThumbnails::thumbnailOfEachKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("thumbnailSize");
    QTest::newRow("1000x333 jpg") << "wide.jpg" << QSize(1000, 333) << QSize(1801, 600);
    QTest::newRow("300x200 bmp enlarged") << "small.bmp" << QSize(300, 200) << QSize(900, 600);
    QTest::newRow("upper-case JPEG") << "Upper.JPEG" << QSize(120, 90) << QSize(800, 600);
    QTest::newRow("1x1 bmp") << "dot.bmp" << QSize(1, 1) << QSize(600, 600);
    QTest::newRow("2560x1440 png screenshot")
        << "shot.png" << QSize(2560, 1440) << QSize(1066, 600);
    QTest::newRow("upper-case PNG enlarged") << "Small.PNG" << QSize(40, 30) << QSize(800, 600);
}

void TestThumbnails::thumbnailOfEachKind() {
    QFETCH(QString, name);
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, thumbnailSize);
    Folders f;
    const QString picture = f.pictures + name;
    QVERIFY(writePicture(picture, gradientBitmap(pictureSize.width(), pictureSize.height())));
    const ThumbnailResult result = NAILIMAGELOADMAKE2(picture, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Ok);
    const QString thumb = f.kijundir + "NAIL/~" + name;
    // Same file type as the picture: read back through the picture's kind.
    const DecodeResult back = loadPicture(thumb);
    QCOMPARE(back.status, ImageStatus::Ok);
    QCOMPARE(QSize(back.bitmap.width(), back.bitmap.height()), thumbnailSize);
    // Lower case serves the comparison only: Upper.JPEG falls to the last branch and must begin
    // with FF D8, while the thumbnail's file name keeps its capitals.
    const QString ext = lowerExtension(name);
    QCOMPARE(readAll(thumb).left(2), ext == ".bmp"   ? QByteArray("BM")
                                     : ext == ".png" ? QByteArray("\x89P")
                                                     : QByteArray("\xff\xd8"));
    QCOMPARE(filesIn(f.kijundir + "NAIL"), QStringList{"~" + name});
}

void TestThumbnails::bmpThumbnailIsTheBicubicResize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("thumbnailSize");
    QTest::newRow("301x200 on one thread") << "noise.bmp" << QSize(301, 200) << QSize(903, 600);
    QTest::newRow("1283x1001 in two halves") << "noise.bmp" << QSize(1283, 1001) << QSize(769, 600);
    QTest::newRow("png, lossless too") << "noise.png" << QSize(1283, 1001) << QSize(769, 600);
}

void TestThumbnails::bmpThumbnailIsTheBicubicResize() {
    // Read row by row from the file (a PNG whole), the thumbnail is the literal resampling of
    // the picture, and both lossless kinds keep its bytes in the file.
    QFETCH(QString, name);
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, thumbnailSize);
    Folders f;
    const Bitmap source = noiseBitmap(pictureSize.width(), pictureSize.height(), 11);
    if (name.endsWith(".bmp"))
        QVERIFY(writeAll(f.kijundir + name, encodeBmp(source)));
    else
        QVERIFY(writePicture(f.kijundir + name, source));
    const ThumbnailResult result = NAILIMAGELOADMAKE(f.kijundir + name, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Ok);
    const Bitmap expected = referenceBicubic(source, thumbnailSize.width(), thumbnailSize.height());
    QVERIFY(result.image.bytes() == expected.bytes());
    const DecodeResult thumb = loadPicture(f.kijundir + "NAIL/~" + name);
    QVERIFY(thumb.ok());
    QCOMPARE(thumb.bitmap, expected);
}

void TestThumbnails::streamedJpegThumbnailIsTheWholeResize_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<bool>("fullChroma");
    QTest::addColumn<int>("restartRows");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("cmyk");
    // Odd sizes leave partial blocks at the right and bottom edges.
    QTest::newRow("photo 2403x1601, 2x2 chroma")
        << QSize(2403, 1601) << 92 << false << false << 0 << false << false;
    QTest::newRow("progressive photo 1203x1801")
        << QSize(1203, 1801) << 90 << true << false << 0 << false << false;
    QTest::newRow("full chroma with restart markers 1601x901")
        << QSize(1601, 901) << 95 << false << true << 3 << false << false;
    QTest::newRow("greyscale 977x1313")
        << QSize(977, 1313) << 85 << false << false << 0 << true << false;
    QTest::newRow("CMYK 1100x700")
        << QSize(1100, 700) << 90 << false << false << 0 << false << true;
    QTest::newRow("small 301x199 enlarged")
        << QSize(301, 199) << 92 << false << false << 0 << false << false;
    // 37 * 600 / 2500 = 8.88, so only 8 columns remain of a picture that has 2500 rows to read.
    QTest::newRow("tall narrow 37x2500")
        << QSize(37, 2500) << 92 << false << false << 0 << false << false;
}

void TestThumbnails::streamedJpegThumbnailIsTheWholeResize() {
    // The thumbnail made while decoding holds the bytes of decoding the whole picture and
    // resampling it with the literal resampler; its file is that bitmap at quality 100.
    QFETCH(QSize, pictureSize);
    QFETCH(int, quality);
    QFETCH(bool, progressive);
    QFETCH(bool, fullChroma);
    QFETCH(int, restartRows);
    QFETCH(bool, grey);
    QFETCH(bool, cmyk);
    Folders f;
    const QString picture = f.pictures + "camera.jpg";
    // Makes one row at a time on request, so the file is written without holding the whole picture
    // in a bitmap.
    const PhotoPattern pattern(pictureSize.width(), pictureSize.height(), 3);
    // The values go by position: quality, progressive, fullChroma, restartRows, grey, cmyk. A
    // field added to or moved within JpegVariant has to be matched here and in the panorama test,
    // which also builds one by position.
    const JpegVariant variant{quality, progressive, fullChroma, restartRows, grey, cmyk};
    QVERIFY(writeJpegRows(picture, pictureSize.width(), pictureSize.height(), variant,
                          [&](int y, std::uint8_t *bgr) { pattern.row(y, bgr); }));
    if (cmyk) // an ink picture carries Adobe's marker, which tells how its inks are stored
        QVERIFY(readAll(picture).contains("Adobe"));

    const ThumbnailResult result = NAILIMAGELOADMAKE(picture, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Ok);

    // The expectation starts from decodeJpeg() on the same file, so JPEG loss does not count as a
    // difference; what is compared is working on rows in pieces against working on the whole.
    const DecodeResult whole = decodeJpeg(readAll(picture));
    QVERIFY(whole.ok());
    const QSize size = thumbnailSize(pictureSize.width(), pictureSize.height());
    const Bitmap expected = referenceBicubic(whole.bitmap, size.width(), size.height());
    QCOMPARE(result.image.width(), size.width());
    QCOMPARE(result.image.height(), size.height());
    QVERIFY(result.image.bytes() == expected.bytes());
    // Equality of the two files also fixes the encoder's settings, not just the pixels.
    QVERIFY(readAll(f.kijundir + "NAIL/~camera.jpg") == encodeJpeg(expected, kJpegQualityFull));
    // One decoder, or two that share the rows (a progressive file always gets one).
    for (ThumbnailThreads threads : {ThumbnailThreads::One, ThumbnailThreads::Two}) {
        // NAILIMAGELOADMAKE() is called without a thread count, so makeThumbnailBitmap() is used
        // directly to force one decoder and then two.
        const DecodeResult made = makeThumbnailBitmap(picture, threads);
        QCOMPARE(made.status, ImageStatus::Ok);
        QVERIFY(made.bitmap.bytes() == expected.bytes());
    }
}

// keep is the fraction of the file retained, and dropBytes is then taken off its end. With 0.9 the
// upper part of the picture is still intact, so a decoder that reads only those rows meets no
// damage, and the other one's failure has to count for both.
void TestThumbnails::damagedJpegFailsAsWholeDecodeDoes_data() {
    QTest::addColumn<double>("keep");
    QTest::addColumn<int>("dropBytes");
    QTest::newRow("cut in the top band") << 0.3 << 0;
    QTest::newRow("cut in the bottom band") << 0.9 << 0;
    QTest::newRow("cut among the last rows") << 1.0 << 600;
    // The last two bytes of a JPEG are its end-of-image marker; the picture data is still there,
    // yet the file has to count as corrupt.
    QTest::newRow("end marker missing") << 1.0 << 2;
}

void TestThumbnails::damagedJpegFailsAsWholeDecodeDoes() {
    // With one decoder or two, whichever meets the damage, the thumbnail fails as decoding the
    // whole picture fails, and the old thumbnail stays.
    QFETCH(double, keep);
    QFETCH(int, dropBytes);
    Folders f;
    const QString picture = f.pictures + "cut.jpg";
    const QByteArray good = encodeJpeg(photoBitmap(1200, 900, 4), 90);
    QVERIFY(writeAll(picture, good));
    QVERIFY(NAILIMAGELOADMAKE(picture, f.kijundir).ok());
    const QByteArray before = readAll(f.kijundir + "NAIL/~cut.jpg");

    // The fraction is applied first: a file of 100000 bytes is cut to 30000 with keep 0.3, and to
    // 99400 with keep 1.0 and dropBytes 600.
    const QByteArray cut = good.left(qsizetype(good.size() * keep) - dropBytes);
    QVERIFY(writeAll(picture, cut));
    QCOMPARE(decodeJpeg(cut).status, ImageStatus::Corrupt);
    for (ThumbnailThreads threads : {ThumbnailThreads::One, ThumbnailThreads::Two}) {
        const DecodeResult made = makeThumbnailBitmap(picture, threads);
        QCOMPARE(made.status, ImageStatus::Corrupt);
        // Rows finished before the damage was met must not come out as a partial bitmap.
        QVERIFY(made.bitmap.isNull());
    }
    const ThumbnailResult result = NAILIMAGELOADMAKE(picture, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Corrupt);
    QVERIFY(result.image.isNull());
    // Unchanged bytes and a single file show that the failed run neither replaced the thumbnail
    // nor left a temporary file beside it.
    QCOMPARE(readAll(f.kijundir + "NAIL/~cut.jpg"), before);
    QCOMPARE(filesIn(f.kijundir + "NAIL"), QStringList{"~cut.jpg"});
}

void TestThumbnails::pictureOverPixelLimitGetsThumbnail() {
    // 15300 x 10200 (156 megapixels) cannot be shown whole, but its thumbnail needs only a few
    // rows at a time. Greyscale keeps making the file quick. The reduction is exactly 17, so
    // every thumbnail pixel is one decoded pixel: a smooth ramp, checked against its formula.
    Folders f;
    const int width = 15300, height = 10200;
    const QString picture = f.pictures + "panorama.jpg";
    // Integer ramp from 20 at the top left to 20 + 179 + 49 = 248 at the bottom right, so it fits
    // a byte without wrapping. Neighbouring pixels differ by little, which keeps the JPEG loss
    // small.
    const auto level = [&](int x, int y) { return 20 + (180 * x) / width + (50 * y) / height; };
    QVERIFY(writeJpegRows(picture, width, height, JpegVariant{75, false, false, 0, true, false},
                          [&](int y, std::uint8_t *row) {
                              // For a greyscale file the row holds one byte per pixel, not three.
                              for (int x = 0; x < width; ++x)
                                  row[x] = std::uint8_t(level(x, y));
                          }));
    // Loading the file whole has to fail, or the test would not show that the thumbnail takes
    // another route.
    QCOMPARE(loadPicture(picture).status, ImageStatus::TooLarge);

    const ThumbnailResult result = NAILIMAGELOADMAKE(picture, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Ok);
    QCOMPARE(result.image.width(), 900);
    QCOMPARE(result.image.height(), 600);
    int worst = 0;
    // Steps of 7 and 5 sample 86 * 180 = 15480 pixels instead of 540000. Pixel (ix, iy) sits at
    // the whole-number source position (17 * ix, 17 * iy), where the bicubic weight is 1 for that
    // pixel and 0 for its neighbours.
    for (int iy = 0; iy < 600; iy += 7) {
        for (int ix = 0; ix < 900; ix += 5) {
            const Bgr p = result.image.pixel(ix, iy);
            QCOMPARE(p.g, p.b);
            QCOMPARE(p.r, p.b);
            worst = std::max(worst, std::abs(int(p.g) - level(17 * ix, 17 * iy)));
        }
    }
    QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    QCOMPARE(loadPicture(f.kijundir + "NAIL/~panorama.jpg").status, ImageStatus::Ok);
}

void TestThumbnails::otherKindsGetNoThumbnail_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("gif") << "pic.gif";
    QTest::newRow("no extension") << "pic";
}

void TestThumbnails::otherKindsGetNoThumbnail() {
    QFETCH(QString, name);
    Folders f;
    const QString picture = f.kijundir + name;
    // The data is PNG whatever the name says. Both names are refused, which shows that the
    // extension decides the kind and not the content.
    QVERIFY(bitmapToQImage(gradientBitmap(40, 30)).save(picture, "PNG"));
    const ThumbnailResult result = NAILIMAGELOADMAKE(picture, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Unsupported);
    QVERIFY(!QFileInfo::exists(f.kijundir + "NAIL"));
    // Its card loads the full picture.
    QCOMPARE(cardPictureSource(f.kijundir, picture), picture);
}

void TestThumbnails::missingPicture() {
    Folders f;
    QCOMPARE(NAILIMAGELOADMAKE2(f.pictures + "gone.jpg", f.kijundir).status, ImageStatus::NotFound);
    QCOMPARE(NAILIMAGELOADMAKE(f.pictures + "gone.jpg", f.kijundir).status, ImageStatus::NotFound);
    // The picture is looked for before NAIL is made, so a failed call adds nothing to the lesson
    // folder.
    QVERIFY(!QFileInfo::exists(f.kijundir + "NAIL"));
}

void TestThumbnails::brokenPictureKeepsOldThumbnail() {
    Folders f;
    const QString picture = f.kijundir + "p.jpg";
    QVERIFY(writePicture(picture, gradientBitmap(80, 60)));
    QVERIFY(NAILIMAGELOADMAKE(picture, f.kijundir).ok());
    const QByteArray before = readAll(f.kijundir + "NAIL/~p.jpg");
    // An empty array here could let the later comparison pass without a thumbnail ever having
    // existed.
    QVERIFY(!before.isEmpty());

    const QByteArray whole = readAll(picture);
    QVERIFY(writeAll(picture, whole.left(whole.size() / 2))); // truncated
    const ThumbnailResult result = NAILIMAGELOADMAKE(picture, f.kijundir);
    QCOMPARE(result.status, ImageStatus::Corrupt);
    QVERIFY(result.image.isNull());
    QCOMPARE(readAll(f.kijundir + "NAIL/~p.jpg"), before);
    QCOMPARE(filesIn(f.kijundir + "NAIL"), QStringList{"~p.jpg"});
}

void TestThumbnails::laterPictureOfSameNameOverwrites() {
    Folders f;
    QDir(f.root.path()).mkpath("other");
    const QString first = f.pictures + "same.bmp";
    // The same file name in another folder leads to the same thumbnail path, because the picture's
    // folder plays no part in it.
    const QString second = f.root.filePath("other/same.bmp");
    QVERIFY(writePicture(first, gradientBitmap(60, 40)));
    QVERIFY(writePicture(second, noiseBitmap(30, 40, 5)));
    QVERIFY(NAILIMAGELOADMAKE(first, f.kijundir).ok());
    // 60 * 600 / 40 = 900 wide; the second picture gives 30 * 600 / 40 = 450, so the width alone
    // already tells the two apart.
    QCOMPARE(decodeBmp(readAll(f.kijundir + "NAIL/~same.bmp")).bitmap.width(), 900);
    QVERIFY(NAILIMAGELOADMAKE(second, f.kijundir).ok());
    const DecodeResult thumb = decodeBmp(readAll(f.kijundir + "NAIL/~same.bmp"));
    QCOMPARE(thumb.bitmap, BitmapResize_Bicubic(noiseBitmap(30, 40, 5), 450, 600));
    QCOMPARE(filesIn(f.kijundir + "NAIL"), QStringList{"~same.bmp"});
}

void TestThumbnails::nailFolderCannotBeCreated() {
    Folders f;
    // A plain file named NAIL blocks a folder of that name without relying on folder permissions,
    // which some accounts bypass.
    QVERIFY(writeAll(f.kijundir + "NAIL", "a file where the folder should be"));
    QVERIFY(writePicture(f.kijundir + "p.bmp", gradientBitmap(10, 10)));
    const ThumbnailResult result = NAILIMAGELOADMAKE(f.kijundir + "p.bmp", f.kijundir);
    QCOMPARE(result.status, ImageStatus::FolderNotCreated);
    QVERIFY(QFileInfo(f.kijundir + "NAIL").isFile());
}

void TestThumbnails::makethumbnailReplacesWorkingImage() {
    Folders f;
    // Makethumbnail() does not create folders, as the write into missing/ shows further down, so
    // NAIL is made first.
    QVERIFY(QDir(f.kijundir).mkdir("NAIL"));
    const Bitmap original = noiseBitmap(50, 100, 8);
    Bitmap image3 = original;
    const QString target = f.kijundir + "NAIL/~drawn.bmp";
    // The image is resampled in place, here from 50 x 100 to 300 x 600, so original is kept for
    // the comparison.
    QCOMPARE(Makethumbnail(image3, target), ImageStatus::Ok);
    QCOMPARE(image3, BitmapResize_Bicubic(original, 300, 600));
    QCOMPARE(decodeBmp(readAll(target)).bitmap, image3);
    // A write that fails still leaves the working image resampled.
    Bitmap again = original;
    QCOMPARE(Makethumbnail(again, f.kijundir + "missing/~x.bmp"), ImageStatus::WriteFailed);
    QCOMPARE(again.height(), 600);
    Bitmap empty;
    QVERIFY(Makethumbnail(empty, target) != ImageStatus::Ok);
}

// The thumbnail is preferred, then the picture, then an empty string. The steps build on each
// other and their order matters: first neither file exists, then only the picture, then both, and
// at the end only the thumbnail.
void TestThumbnails::cardPictureChoice() {
    Folders f;
    const QString picture = f.pictures + "card.jpg";
    QCOMPARE(cardPictureSource(f.kijundir, picture), QString()); // neither exists
    QVERIFY(writePicture(picture, gradientBitmap(20, 20)));
    QCOMPARE(cardPictureSource(f.kijundir, picture), picture);
    QVERIFY(NAILIMAGELOADMAKE(picture, f.kijundir).ok());
    QCOMPARE(cardPictureSource(f.kijundir, picture), f.kijundir + "NAIL/~card.jpg");
    // No date comparison: a newer picture still shows the existing thumbnail.
    QVERIFY(writePicture(picture, gradientBitmap(40, 20)));
    QCOMPARE(cardPictureSource(f.kijundir, picture), f.kijundir + "NAIL/~card.jpg");
    // The thumbnail alone is enough, even when the picture is gone.
    QVERIFY(QFile::remove(picture));
    QCOMPARE(cardPictureSource(f.kijundir, picture), f.kijundir + "NAIL/~card.jpg");
    QCOMPARE(cardPictureSource(f.kijundir, QString()), QString());
}

int runThumbnailTests(int argc, char **argv) {
    TestThumbnails tests;
    // qExec() returns 0 when the tests pass and a nonzero value otherwise, which is handed on to
    // the caller.
    return QTest::qExec(&tests, argc, argv);
}

#include "test_thumbnails.moc"
