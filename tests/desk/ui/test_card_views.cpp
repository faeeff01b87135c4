// Cards made from real card files and painted by their views on a real desk panel: colours,
// shapes, pictures with their thumbnails, text pieces, folded peel cards, and what each
// operation of the model does to what the desk shows.

#include "desk/card_files.h"
#include "desk/card_model.h"
#include "desk/desk_fonts.h"
#include "desk/switches.h"
#include "desk/ui/card_views.h"
#include "images/bitmap.h"
#include "images/picture_files.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

namespace {

const QColor kPanelNavy(0, 0, 128);

struct Desk {
    QTemporaryDir tmp;
    QWidget panel;
    DeskState state;
    CardModel cards{state};
    CardViews views{&panel, cards};
    PresentationHost host;
    CardFiles files{state, cards, host,
                    [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); }};

    Desk() {
        state.KIJUNDIR = state.KIJUNDIRBAK = tmp.path() + '/';
        state.ZETTAIX0 = state.NOWX = 1920;
        state.ZETTAIY0 = state.NOWY = 1080;
        panel.resize(1920, 1080);
        panel.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, kPanelNavy);
        panel.setPalette(pal);
    }
    // Makes one card from a record line's fields after the picture (P, PT, R as values).
    void make(const QString &picture, QRect r, int p, int pt, int shape, const QString &text,
              const QString &kaku = QString()) {
        CardRecord c;
        c.S1 = picture;
        c.X = r.x(), c.Y = r.y(), c.XX = r.width(), c.YY = r.height();
        c.P = p, c.PT = pt, c.R = shape;
        c.T = text;
        c.FN = QStringLiteral("card%1.txt").arg(cards.count());
        c.KAKU = kaku;
        files.PanelMake(0, c);
    }
    const DeskCard &at(int i) const { return cards.at(i); }
    CardView *view(int i) const { return views.view(i); }
    // What the desk shows once every picture has been decoded, as pixels of the panel.
    QImage shown() {
        views.waitForPictures();
        return panel.grab().toImage();
    }
};

void writeJpeg(const QString &path, int w, int h, Bgr colour) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QCOMPARE(savePicture(Bitmap(w, h, colour), path), ImageStatus::Ok);
}

// Whether some pixel of `area` in `image` has about `colour`.
bool showsColour(const QImage &image, const QRect &area, const QColor &colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 8 && qAbs(c.green() - colour.green()) < 8 &&
                qAbs(c.blue() - colour.blue()) < 8)
                return true;
        }
    return false;
}

// A smooth picture, as photographs mostly are.
Bitmap gradientPicture(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       Bgr{std::uint8_t((x + y) * 255 / (w + h)), std::uint8_t(y * 255 / h),
                           std::uint8_t(x * 255 / w)});
    return b;
}

} // namespace

class TestCardViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void colours_data();
    void colours();
    void shapeAndTags();
    void textPiecesFollowMarkup();
    void pictureFromThumbnailFirst();
    void rebuildKeepsPictureWhenMissing();
    void pictureMatchesWholeDecode_data();
    void pictureMatchesWholeDecode();
    void grownCardReadsPictureAgain();
    void transparentPictureMasksBottomLeftColour();
    void picturesDecodedMeanwhileLandRight_data();
    void picturesDecodedMeanwhileLandRight();
    void peelCardFolds();
    void switchesRepresentTexts();
    void sizeItems_data();
    void sizeItems();
    void markShowsBeforeText();
};

void TestCardViews::colours_data() {
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("pt");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QColor>("body"); // invalid: the default panel colour
    QTest::addColumn<QColor>("text");
    QTest::newRow("yellow, blue text")
        << 4 << 5 << true << QColor(255, 255, 0) << QColor(0, 0, 255);
    QTest::newRow("money green, purple")
        << 12 << 8 << true << QColor(192, 220, 192) << QColor(128, 0, 128);
    QTest::newRow("transparent") << 19 << 6 << false << QColor() << QColor(255, 255, 255);
    QTest::newRow("out of table") << 25 << 0 << true << QColor() << QColor(0, 0, 0);
}

void TestCardViews::colours() {
    QFETCH(int, p);
    QFETCH(int, pt);
    QFETCH(bool, filled);
    QFETCH(QColor, body);
    QFETCH(QColor, text);
    Desk d;
    d.make(QString(), QRect(10, 10, 200, 100), p, pt, 1, "A");
    QCOMPARE(d.view(0)->autoFillBackground(), filled);
    const QImage shown = d.shown();
    // Outside the table the card keeps the panel's own colour; transparent shows the panel.
    const QColor expectedBody = body.isValid() ? body : kPanelNavy;
    QCOMPARE(shown.pixelColor(15, 15), expectedBody);
    const PieceGeometry &piece = d.at(0).face.pieces[0];
    QVERIFY(showsColour(shown, piece.rect().translated(10, 10), text));
}

void TestCardViews::shapeAndTags() {
    Desk d;
    d.make(QString(), QRect(0, 0, 100, 60), 3, 2, 1, "a");
    d.make(QString(), QRect(300, 200, 100, 60), 5, 4, 0, "b");
    CardView *rect = d.view(0);
    CardView *ellipse = d.view(1);
    QVERIFY(rect->mask().isEmpty());
    QVERIFY(!ellipse->mask().isEmpty());
    QVERIFY(!ellipse->mask().contains(QPoint(2, 2)));  // corner cut off
    QVERIFY(ellipse->mask().contains(QPoint(50, 30))); // centre kept
    const QImage shown = d.shown();
    QCOMPARE(shown.pixelColor(302, 202), kPanelNavy); // the panel shows at the cut corner
    QCOMPARE(d.cards.cardColourCode(1), 5001);
    QCOMPARE(d.cards.shapeCode(1), 1);
    QCOMPARE(d.cards.textColourCode(1), 4001);
    QCOMPARE(ellipse->geometry(), QRect(300, 200, 100, 60));
    QCOMPARE(d.at(1).face.picture, QRect(2, 2, 96, 56));
    // Later cards lie above earlier ones.
    QVERIFY(d.panel.children().indexOf(ellipse) > d.panel.children().indexOf(rect));
}

void TestCardViews::textPiecesFollowMarkup() {
    Desk d;
    d.state.switches.ST1 = 0;
    CardRecord c;
    c.XX = 400, c.YY = 200, c.P = 1, c.PT = 1, c.R = 1;
    c.T = "H2O/+ is water+/";
    c.KS = "";
    c.S2 = "memo/*, hidden later*/";
    c.FN = "h.txt";
    d.files.PanelMake(0, c);
    const CardFace &w = d.at(0).face;
    QCOMPARE(w.texts.L1, QStringLiteral("H"));
    QCOMPARE(w.texts.L2, QStringLiteral("2"));
    QCOMPARE(w.texts.L3, QStringLiteral("O"));
    QCOMPARE(d.view(0)->toolTip(), QStringLiteral("memo, hidden later"));
    // One line on a 200-high card without picture: size 100; the lowered digit half of it.
    QCOMPARE(w.pieces[0].pointSize, 100);
    QCOMPARE(w.pieces[1].pointSize, 50);
    QVERIFY(w.pieces[1].top > w.pieces[0].top);
    QVERIFY(w.pieces[1].left >= w.pieces[0].rect().right());
    // The stored text keeps its switch sections.
    QCOMPARE(d.at(0).T, QStringLiteral("H2O/+ is water+/"));
}

void TestCardViews::pictureFromThumbnailFirst() {
    Desk d;
    writeJpeg(d.tmp.filePath("pics/a.jpg"), 40, 30, Bgr{0, 0, 255});  // red picture
    writeJpeg(d.tmp.filePath("NAIL/~a.jpg"), 80, 60, Bgr{255, 0, 0}); // blue thumbnail
    writeJpeg(d.tmp.filePath("b.jpg"), 40, 30, Bgr{0, 255, 0});       // no thumbnail
    d.make("pics\\a.jpg", QRect(0, 0, 104, 84), 1, 1, 1, "");
    d.make("b.jpg", QRect(200, 0, 104, 84), 1, 1, 1, "");
    d.make("missing.jpg", QRect(400, 0, 104, 84), 1, 1, 1, "");
    QCOMPARE(d.at(0).pictureSource, d.tmp.filePath("NAIL/~a.jpg"));
    QCOMPARE(d.at(1).pictureSource, d.tmp.filePath("b.jpg"));
    const QImage shown = d.shown();
    QVERIFY(shown.pixelColor(50, 40).blue() > 200);             // the thumbnail, stretched
    QVERIFY(shown.pixelColor(250, 40).green() > 200);           // the picture itself
    QCOMPARE(shown.pixelColor(450, 40), QColor(255, 255, 255)); // nothing to show
    QCOMPARE(d.cards.count(), 3);
}

void TestCardViews::rebuildKeepsPictureWhenMissing() {
    Desk d;
    writeJpeg(d.tmp.filePath("b.jpg"), 40, 30, Bgr{0, 255, 0});
    d.make("b.jpg", QRect(0, 0, 104, 84), 1, 1, 1, "x");
    CardRecord changed = d.at(0);
    changed.S1 = "gone.jpg";
    changed.T = "y";
    changed.XX = 204;
    d.files.PanelMake2(0, changed);
    QCOMPARE(d.at(0).face.texts.L1, QStringLiteral("y"));
    QCOMPARE(d.view(0)->width(), 204);
    QVERIFY(d.shown().pixelColor(150, 40).green() > 200); // the old picture, stretched wider
}

void TestCardViews::pictureMatchesWholeDecode_data() {
    QTest::addColumn<QSize>("card");
    // An 800 x 600 thumbnail is read at 1/8, 1/4, 1/2 and whole for these picture areas.
    QTest::newRow("eighth") << QSize(84, 70);
    QTest::newRow("quarter") << QSize(204, 154);
    QTest::newRow("half") << QSize(360, 280);
    QTest::newRow("whole") << QSize(700, 500);
}

void TestCardViews::pictureMatchesWholeDecode() {
    // Whatever scale the thumbnail is read at, the card shows what stretching the whole
    // picture shows, but for the scaling itself.
    QFETCH(QSize, card);
    Desk d;
    QDir().mkpath(d.tmp.filePath("NAIL"));
    QCOMPARE(savePicture(gradientPicture(800, 600), d.tmp.filePath("NAIL/~g.jpg")),
             ImageStatus::Ok);
    d.make("g.jpg", QRect(QPoint(20, 30), card), 1, 1, 1, "");
    const QRect area = d.at(0).face.picture;
    QCOMPARE(area.size(), card - QSize(4, 4));
    const DecodeResult whole = loadPicture(d.tmp.filePath("NAIL/~g.jpg"));
    QVERIFY(whole.ok());
    const QImage expected =
        bitmapToQImage(whole.bitmap)
            .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage shown = d.shown();
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QColor a = shown.pixelColor(area.topLeft() + QPoint(20 + x, 30 + y));
            const QColor b = expected.pixelColor(x, y);
            const int diff = std::max(
                {qAbs(a.red() - b.red()), qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())});
            sum += diff;
            worst = std::max(worst, diff);
        }
    const double mean = sum / (area.width() * area.height());
    QVERIFY2(mean <= 1.5 && worst <= 6,
             qPrintable(QStringLiteral("mean %1, worst %2").arg(mean).arg(worst)));
}

void TestCardViews::grownCardReadsPictureAgain() {
    // Four-pixel stripes vanish into grey at 1/8; a card grown past that reduction must show
    // them again, not the small picture stretched.
    Desk d;
    Bitmap stripes(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            stripes.setPixel(x, y, (x / 4) % 2 ? Bgr{255, 255, 255} : Bgr{0, 0, 0});
    QDir().mkpath(d.tmp.filePath("NAIL"));
    QCOMPARE(savePicture(stripes, d.tmp.filePath("NAIL/~s.jpg")), ImageStatus::Ok);
    d.make("s.jpg", QRect(0, 0, 84, 64), 1, 1, 1, "");
    const auto contrast = [&d] {
        const QImage shown = d.shown();
        const QRect area = d.at(0).face.picture;
        int low = 255, high = 0;
        for (int x = area.left() + 4; x < area.right() - 4; ++x) {
            const int v = shown.pixelColor(x, area.center().y()).green();
            low = std::min(low, v);
            high = std::max(high, v);
        }
        return high - low;
    };
    QVERIFY2(contrast() < 60, qPrintable(QString::number(contrast())));
    QCOMPARE(d.cards.resizeBy(0, 8, 1), 0);
    QCOMPARE(d.at(0).face.picture.size(), QSize(668, 508));
    QVERIFY2(contrast() > 180, qPrintable(QString::number(contrast())));
}

void TestCardViews::transparentPictureMasksBottomLeftColour() {
    // White around a red middle: on a transparent card the white (the bottom-left colour)
    // shows the panel behind, also when the thumbnail is read reduced.
    Desk d;
    Bitmap framed(800, 600, Bgr{255, 255, 255});
    for (int y = 160; y < 448; ++y)
        for (int x = 192; x < 608; ++x)
            framed.setPixel(x, y, Bgr{0, 0, 255});
    QDir().mkpath(d.tmp.filePath("NAIL"));
    QCOMPARE(savePicture(framed, d.tmp.filePath("NAIL/~f.jpg")), ImageStatus::Ok);
    d.make("f.jpg", QRect(100, 100, 204, 154), 19, 1, 1, "");
    d.make("f.jpg", QRect(400, 100, 204, 154), 1, 1, 1, "");
    const QImage shown = d.shown();
    // Transparent card: panel in the frame, red in the middle.
    QCOMPARE(shown.pixelColor(100 + 12, 100 + 12), kPanelNavy);
    QCOMPARE(shown.pixelColor(100 + 12, 100 + 140), kPanelNavy);
    QVERIFY(showsColour(shown, QRect(100 + 100, 100 + 75, 4, 4), QColor(255, 0, 0)));
    // A white card shows its picture's white frame.
    QVERIFY(showsColour(shown, QRect(400 + 12, 100 + 12, 2, 2), QColor(255, 255, 255)));
}

void TestCardViews::picturesDecodedMeanwhileLandRight_data() {
    // What happens to card 0 before any of its pictures has been decoded.
    QTest::addColumn<QString>("rebuiltTo"); // empty: not rebuilt
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QColor>("expected"); // what its picture area shows at last
    QTest::newRow("plain") << QString() << false << QColor(0, 0, 255);
    // The large noisy picture takes long: the small green one arrives first and stays.
    QTest::newRow("rebuilt to another picture") << "green.jpg" << false << QColor(0, 255, 0);
    // The picture asked for before the rebuild is the one shown before it.
    QTest::newRow("rebuilt to a missing picture") << "gone.jpg" << false << QColor(0, 0, 255);
    QTest::newRow("rebuilt without picture") << "" << false << QColor(0, 0, 255);
    QTest::newRow("removed") << QString() << true << QColor();
}

void TestCardViews::picturesDecodedMeanwhileLandRight() {
    QFETCH(QString, rebuiltTo);
    QFETCH(bool, removed);
    QFETCH(QColor, expected);
    Desk d;
    // Blue with noise too faint to see but costly to decode.
    Bitmap slow(2400, 1800);
    std::uint32_t state = 7;
    for (int y = 0; y < slow.height(); ++y)
        for (int x = 0; x < slow.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            slow.setPixel(x, y, Bgr{std::uint8_t(250 + (state >> 30)), 0, 0});
        }
    QCOMPARE(savePicture(slow, d.tmp.filePath("blue.jpg")), ImageStatus::Ok);
    writeJpeg(d.tmp.filePath("green.jpg"), 16, 16, Bgr{0, 255, 0});
    d.make("blue.jpg", QRect(0, 0, 104, 84), 1, 1, 1, "");
    d.make(QString(), QRect(200, 0, 104, 84), 4, 1, 1, ""); // a neighbour that stays
    if (!rebuiltTo.isNull()) {
        CardRecord changed = d.at(0);
        changed.S1 = rebuiltTo;
        d.files.PanelMake2(0, changed);
    }
    if (removed)
        d.cards.remove(0);
    const QImage shown = d.shown();
    if (removed) {
        QCOMPARE(d.views.count(), 1);
        QCOMPARE(shown.pixelColor(50, 40), kPanelNavy);
        QCOMPARE(shown.pixelColor(250, 40), QColor(255, 255, 0));
        return;
    }
    const QColor c = shown.pixelColor(50, 40);
    QVERIFY2(qAbs(c.red() - expected.red()) < 8 && qAbs(c.green() - expected.green()) < 8 &&
                 qAbs(c.blue() - expected.blue()) < 8,
             qPrintable(c.name()));
}

void TestCardViews::peelCardFolds() {
    Desk d;
    d.make(QString(), QRect(50, 50, 300, 200), 18, 4, 1, "CO2", "1");
    QCOMPARE(d.view(0)->geometry(), QRect(50, 50, 20, 20));
    QVERIFY(!d.view(0)->autoFillBackground());
    QCOMPARE(d.at(0).face.texts, MarkupPieces{});
    QCOMPARE(d.at(0).KAKU, QStringLiteral("2"));
    QCOMPARE(d.at(0).body(), QRect(50, 50, 300, 200)); // what saving writes
    // The white check mark on the panel, nothing of the card's red.
    const QImage shown = d.shown();
    QVERIFY(showsColour(shown, QRect(50, 50, 20, 20), Qt::white));
    QVERIFY(!showsColour(shown, QRect(50, 50, 40, 40), QColor(255, 0, 0)));
}

void TestCardViews::switchesRepresentTexts() {
    Desk d;
    d.make(QString(), QRect(100, 100, 400, 200), 3, 1, 1, "A/+B+/C");
    const QRect before = d.view(0)->geometry();
    QCOMPARE(d.at(0).face.texts.L1, QStringLiteral("AC"));
    bool changed = false;
    STANA2("/+", d.state.switches, &changed);
    QVERIFY(changed);
    QSignalSpy repainted(&d.cards, &CardModel::allChanged);
    d.cards.ALLTEIJI();
    QCOMPARE(repainted.size(), 1);
    QCOMPARE(d.at(0).face.texts.L1, QStringLiteral("ABC"));
    QCOMPARE(d.view(0)->geometry(), before);
    QCOMPARE(d.cards.cardColourCode(0), 3000);
    STANA2("/*", d.state.switches);
    d.cards.ALLTEIJI();
    QCOMPARE(d.at(0).face.texts.L1, QStringLiteral("AC"));
}

void TestCardViews::sizeItems_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("mul");
    QTest::addColumn<int>("div");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<int>("beeps");
    QTest::newRow("1/4 of 50 stops at 16 both ways")
        << 1 << QSize(50, 50) << 1 << 4 << QSize(16, 16) << 2;
    QTest::newRow("1/3 of 100x60") << 1 << QSize(100, 60) << 1 << 3 << QSize(33, 20) << 0;
    QTest::newRow("x2 ellipse") << 0 << QSize(100, 60) << 2 << 1 << QSize(200, 120) << 0;
    QTest::newRow("x4") << 1 << QSize(30, 20) << 4 << 1 << QSize(120, 80) << 0;
}

void TestCardViews::sizeItems() {
    QFETCH(int, shape);
    QFETCH(QSize, size);
    QFETCH(int, mul);
    QFETCH(int, div);
    QFETCH(QSize, expected);
    QFETCH(int, beeps);
    Desk d;
    d.make(QString(), QRect(QPoint(10, 10), size), 4, 1, shape, "ab");
    QCOMPARE(d.cards.resizeBy(0, mul, div), beeps); // sides corrected: the caller beeps
    const DeskCard &c = d.at(0);
    QCOMPARE(d.view(0)->size(), expected);
    QCOMPARE(c.body().size(), expected);
    QCOMPARE(c.face.picture.size(), expected - QSize(4, 4));
    // Font size follows the new height: one line without picture is half the height.
    QCOMPARE(c.face.pieces[0].pointSize, qMax(1, expected.height() / 2));
    if (shape == 0) {
        QVERIFY(!d.view(0)->mask().contains(QPoint(3, 3)));
        QVERIFY(d.view(0)->mask().contains(QPoint(expected.width() - 10, expected.height() / 2)));
    }
}

void TestCardViews::markShowsBeforeText() {
    Desk d;
    d.make(QString(), QRect(0, 0, 600, 100), 1, 1, 1, "りんご");
    const int leftBefore = d.at(0).face.pieces[0].left;
    d.cards.HOSHI(0, "★");
    QCOMPARE(d.at(0).face.texts.L1, QStringLiteral("★りんご"));
    QCOMPARE(d.at(0).KS, QStringLiteral("★"));
    // Wider text, centred again: it starts further left, its middle stays at the card's middle.
    const QRect piece = d.at(0).face.pieces[0].rect();
    QVERIFY(piece.x() < leftBefore);
    QVERIFY(qAbs(piece.center().x() - 300) <= 1);
    // Presented again, the formula after the mark shows its lowered digit.
    d.make(QString(), QRect(0, 200, 600, 100), 1, 1, 1, "H2O");
    d.cards.HOSHI(1, "★");
    QCOMPARE(d.at(1).face.texts.L1, QStringLiteral("★H2O"));
    d.cards.ALLTEIJI();
    QCOMPARE(d.at(1).face.texts, MarkupPieces("", "", QStringLiteral("★H"), "2", "", "O"));
}

QTEST_MAIN(TestCardViews)
#include "test_card_views.moc"
