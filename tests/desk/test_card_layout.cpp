// Layout of a card's text pieces: font sizes, tops and lefts, and the desk's line count.
#include "desk/card_colours.h"
#include "desk/card_layout.h"
#include "desk/desk_fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

using namespace tavlo;

namespace {

// Every piece in use, digit and sign sharing a column, a tail after them: "C6H2 -" as cards
// split it while one formula filled the six pieces.
const MarkupPieces kAllSixPieces("C", "6", "H", "2", "-", " ");

CardLayoutInput cardInput(const MarkupPieces &pieces, int width, int height, bool picture = false,
                          int deskHeight = 1080, int lineCount = 1) {
    CardLayoutInput in;
    in.texts = pieces;
    in.width = width;
    in.height = height;
    in.hasPicture = picture;
    in.deskHeight = deskHeight;
    in.lineCount = lineCount;
    return in;
}

CardLayoutInput cardInput(const QString &displayed, int width, int height, bool picture = false,
                          int deskHeight = 1080, int lineCount = 1) {
    return cardInput(splitCardText(displayed), width, height, picture, deskHeight, lineCount);
}

int lineHeight(int pointSize) {
    return QFontMetrics(pieceFont(QString::fromUtf8(kDeskFont), pointSize)).height();
}

} // namespace

class TestCardLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runsChargeStandsOverCount();
    void runsLineByLine_data();
    void runsLineByLine();
    void runsRecentredOnNewWidth();
    void deskFontAndPoints();
    void fontSize_data();
    void fontSize();
    void pieceSizesByVariant_data();
    void pieceSizesByVariant();
    void tinyCardKeepsVisibleSize();
    void sizesFromLineCount();
    void lineCount_data();
    void lineCount();
    void lineCountWraps();
    void resizeLineCountTakesLargest();
    void emptyPiecesHaveNoWidth();
    void centringDividesTowardZero();
    void centredOnEmptyText();
    void signOverFirstDigitWithoutSecondText();
    void signOverSecondDigit();
    void tailAfterWiderOfDigitAndSign();
    void tops_data();
    void tops();
    void digitLoweredByPiece3OrPiece1();
    void floatingWindowIsLeftAligned();
    void cardColours_data();
    void cardColours();
    void textColours_data();
    void textColours();
};

void TestCardLayout::initTestCase() {
    installFontSubstitutes();
}

void TestCardLayout::deskFontAndPoints() {
    // The desk font resolves (on this machine through its stand-in), and points are 96-DPI
    // points: 30 pt = 40 px.
    const QFont font = pieceFont(QString::fromUtf8(kDeskFont), 30);
    QVERIFY2(QFontInfo(font).family().contains(QLatin1String("IPAPGothic")) ||
                 QFontInfo(font).family() == QString::fromUtf8(kDeskFont),
             qPrintable(QFontInfo(font).family()));
    QCOMPARE(QFontInfo(font).pixelSize(), 40);
    QCOMPARE(lineCountingFont().pixelSize(), 11);
}

void TestCardLayout::fontSize_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("deskHeight");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("expected");

    QTest::newRow("one line, 200 px") << 200 << false << 1080 << 1 << 100;
    QTest::newRow("two lines, 200 px") << 200 << false << 1080 << 2 << 50;
    QTest::newRow("37.5 to even 38") << 150 << false << 1080 << 2 << 38;
    QTest::newRow("2.5 to even 2") << 5 << false << 1080 << 1 << 2;
    QTest::newRow("3.5 to even 4") << 7 << false << 1080 << 1 << 4;
    QTest::newRow("6.25 down") << 100 << false << 1080 << 8 << 6;
    QTest::newRow("zero lines count as one") << 200 << false << 1080 << 0 << 100;
    QTest::newRow("half a point to 0") << 1 << false << 1080 << 1 << 0;
    QTest::newRow("picture, text size wins") << 200 << true << 1080 << 1 << 25;
    QTest::newRow("picture, desk minimum 10") << 40 << true << 1080 << 1 << 10;
    QTest::newRow("picture, many lines") << 200 << true << 1080 << 4 << 10;
    QTest::newRow("picture, 12.5 to even 12") << 100 << true << 1080 << 1 << 12;
    QTest::newRow("picture, small desk") << 200 << true << 540 << 8 << 5;
    QTest::newRow("picture, desk 10.5 to 10") << 200 << true << 1134 << 8 << 10;
    QTest::newRow("picture, desk 11") << 200 << true << 1188 << 8 << 11;
}

void TestCardLayout::fontSize() {
    QFETCH(int, height);
    QFETCH(bool, picture);
    QFETCH(int, deskHeight);
    QFETCH(int, lineCount);
    QFETCH(int, expected);
    QCOMPARE(cardFontSize(height, picture, deskHeight, lineCount), expected);
    // The full layout gives piece 1 the same size.
    if (expected > 0) {
        CardLayoutInput in = cardInput("H2O", 300, height, picture, deskHeight, lineCount);
        QCOMPARE(layoutCardText(in).pieces[0].pointSize, expected);
    }
}

void TestCardLayout::pieceSizesByVariant_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<QList<int>>("sizes");
    // 150 px high, one line, no picture: S = 75, S div 2 = 37.
    QTest::newRow("making") << 0 << QList<int>{75, 37, 75, 37, 37, 75};
    QTest::newRow("resizing") << 1 << QList<int>{75, 37, 75, 37, 37, 75};
    QTest::newRow("re-presenting keeps piece 6") << 2 << QList<int>{75, 37, 75, 37, 37, 21};
    QTest::newRow("floating window on 1080") << 3 << QList<int>{60, 30, 60, 30, 30, 60};
}

void TestCardLayout::pieceSizesByVariant() {
    QFETCH(int, variant);
    QFETCH(QList<int>, sizes);
    CardLayoutInput in = cardInput(kAllSixPieces, 400, 150);
    const CardLayoutOptions options[] = {
        CardLayoutOptions::forMaking(), CardLayoutOptions::forResizing(),
        CardLayoutOptions::forReshowing(21), CardLayoutOptions::forFloatingWindow(1080)};
    in.options = options[variant];
    const CardTextLayout layout = layoutCardText(in);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(layout.pieces[std::size_t(i)].pointSize, sizes[i]);
}

void TestCardLayout::tinyCardKeepsVisibleSize() {
    // S = round(1 / 2) = 0; a font of 0 points is not a font, so every piece gets at least 1.
    const CardTextLayout layout = layoutCardText(cardInput("H2O", 40, 1));
    QCOMPARE(layout.S, 0);
    for (const PieceGeometry &p : layout.pieces)
        QCOMPARE(p.pointSize, 1);
    // S = 3: the digits get 3 div 2 = 1.
    const CardTextLayout small = layoutCardText(cardInput("H2O", 40, 6));
    QCOMPARE(small.pieces[0].pointSize, 3);
    QCOMPARE(small.pieces[1].pointSize, 1);
}

void TestCardLayout::sizesFromLineCount() {
    // A one-line text on a 200-px card without picture gets 100, two lines 50; with a picture
    // on a 1080-high desk at least 10 however many lines.
    const QString one = QStringLiteral("りんご");
    const QString two = QStringLiteral("りんご\r\nみかん");
    const int zz1 = deskLineCount(one, 1920);
    const int zz2 = deskLineCount(two, 1920);
    QCOMPARE(zz1, 1);
    QCOMPARE(zz2, 2);
    QCOMPARE(layoutCardText(cardInput(one, 200, 200, false, 1080, zz1)).pieces[0].pointSize, 100);
    QCOMPARE(layoutCardText(cardInput(two, 200, 200, false, 1080, zz2)).pieces[0].pointSize, 50);
    const QString many = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9");
    const int zz9 = deskLineCount(many, 1920);
    QCOMPARE(zz9, 9);
    QCOMPARE(layoutCardText(cardInput(many, 200, 200, true, 1080, zz9)).pieces[0].pointSize, 10);
}

void TestCardLayout::lineCount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("one line") << QStringLiteral("りんご") << 1;
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << 2;
    QTest::newRow("LF") << QStringLiteral("a\nb") << 2;
    QTest::newRow("CR") << QStringLiteral("a\rb") << 2;
    QTest::newRow("trailing break") << QStringLiteral("a\r\n") << 2;
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n") << 3;
}

void TestCardLayout::lineCount() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(deskLineCount(text, 1920), expected);
}

void TestCardLayout::lineCountWraps() {
    const QFont font = lineCountingFont();
    const QFontMetrics fm(font);
    // Japanese text without spaces wraps between characters.
    const QString kana = QStringLiteral("あいうえおかきくけこ");
    const int firstFive = fm.horizontalAdvance(kana.left(5));
    const int all = fm.horizontalAdvance(kana);
    QCOMPARE(countTextLines(kana, all + 1, font), 1);
    QCOMPARE(countTextLines(kana, firstFive + 1, font), 2);
    // Latin text wraps at the space, not inside a word that fits.
    const QString words = QStringLiteral("abcdef abcdef");
    const int word = fm.horizontalAdvance(QStringLiteral("abcdef "));
    QCOMPARE(countTextLines(words, word + 2, font), 2);
    // A word longer than the box breaks anywhere.
    const QString longWord(40, QLatin1Char('m'));
    const int tenM = fm.horizontalAdvance(QString(10, QLatin1Char('m')));
    QCOMPARE(countTextLines(longWord, tenM + 1, font), 4);
    // Wrapped lines and explicit breaks add up.
    QCOMPARE(countTextLines(kana + QStringLiteral("\r\nx"), firstFive + 1, font), 3);
    // A desk 1920 wide holds a short line; a box narrower than 1 pixel does not wrap.
    QCOMPARE(deskLineCount(longWord, 1920), 1);
    QCOMPARE(countTextLines(longWord, 0, font), 1);
    // A long line wraps at the desk width too: 600 full-width characters of 11 px are far
    // more than one 1920-px line and far fewer than 10.
    const int wide = deskLineCount(QString(600, QChar(0x3042)), 1920);
    QVERIFY2(wide >= 3 && wide <= 5, qPrintable(QString::number(wide)));
}

void TestCardLayout::resizeLineCountTakesLargest() {
    MarkupPieces p{
        QStringLiteral("a"), QStringLiteral("2\n2\n2\n2"), QStringLiteral("b\nc"), QString(),
        QString(),           QStringLiteral("x\ny\nz")};
    // Pieces 2, 4 and 5 do not count.
    QCOMPARE(resizeLineCount(p, 1920), 3);
    p.L6.clear();
    QCOMPARE(resizeLineCount(p, 1920), 2);
    QCOMPARE(resizeLineCount(MarkupPieces{}, 1920), 1);
}

void TestCardLayout::emptyPiecesHaveNoWidth() {
    const CardTextLayout layout = layoutCardText(cardInput("Ca2+", 300, 100));
    const auto &p = layout.pieces;
    QVERIFY(p[0].width > 0); // Ca
    QCOMPARE(p[1].width, 0);
    QCOMPARE(p[2].width, 0);
    QCOMPARE(p[3].width, 0);
    QVERIFY(p[4].width > 0); // 2+
    QCOMPARE(p[5].width, 0);
    // An empty piece still has a line's height at its size.
    QCOMPARE(p[2].height, lineHeight(p[2].pointSize));
    QCOMPARE(p[1].height, lineHeight(p[1].pointSize));
    QCOMPARE(layout.textWidth, p[0].width + p[4].width);
}

void TestCardLayout::centringDividesTowardZero() {
    CardLayoutInput in = cardInput("H2O2-", 0, 100);
    const int textWidth = layoutCardText(in).textWidth;
    QVERIFY(textWidth > 10);
    // Narrower than the text by 3: -3 div 2 is -1 (toward zero), not -2.
    in.width = textWidth - 3;
    QCOMPARE(layoutCardText(in).pieces[0].left, -1);
    in.width = textWidth + 3;
    QCOMPARE(layoutCardText(in).pieces[0].left, 1);
    in.width = textWidth;
    QCOMPARE(layoutCardText(in).pieces[0].left, 0);
    // Centring ignores the height and the sizes only through the widths.
    in.width = textWidth + 200;
    QCOMPARE(layoutCardText(in).pieces[0].left, 100);
}

void TestCardLayout::centredOnEmptyText() {
    // Nothing to show: piece 1 stands at the middle of the width.
    const CardTextLayout layout = layoutCardText(cardInput("", 201, 100));
    QCOMPARE(layout.textWidth, 0);
    for (const PieceGeometry &p : layout.pieces) {
        QCOMPARE(p.left, 100);
        QCOMPARE(p.width, 0);
    }
}

void TestCardLayout::signOverFirstDigitWithoutSecondText() {
    // SO42-: no second text, so the sign stands at piece 2's left, over the digit 4.
    const CardTextLayout layout = layoutCardText(cardInput("SO42-", 400, 100));
    const auto &p = layout.pieces;
    QVERIFY(p[0].width > 0 && p[1].width > 0 && p[4].width > 0);
    QCOMPARE(p[2].width, 0);
    QCOMPARE(p[1].left, p[0].left + p[0].width);
    QCOMPARE(p[4].left, p[1].left);
    QCOMPARE(p[3].left, p[1].left + p[1].width); // piece 4 after the digit
    QCOMPARE(p[5].left, p[3].left + p[4].width);
    QCOMPARE(p[0].left, (400 - layout.textWidth) / 2);
}

void TestCardLayout::signOverSecondDigit() {
    // H2O2-: a second text (O), so the sign stands after it at piece 4's left.
    const CardTextLayout layout = layoutCardText(cardInput("H2O2-", 400, 100));
    const auto &p = layout.pieces;
    QVERIFY(p[2].width > 0);
    QCOMPARE(p[2].left, p[1].left + p[1].width);
    QCOMPARE(p[3].left, p[2].left + p[2].width);
    QCOMPARE(p[4].left, p[3].left);
    QVERIFY(p[4].left > p[1].left);
}

void TestCardLayout::tailAfterWiderOfDigitAndSign() {
    // C6H2 -: digit "2" and sign "-" share one column; the tail (" ") follows the wider.
    CardLayoutInput in = cardInput(kAllSixPieces, 600, 200);
    const CardTextLayout layout = layoutCardText(in);
    const auto &p = layout.pieces;
    QVERIFY(p[3].width > 0 && p[4].width > 0 && p[5].width > 0);
    QCOMPARE(p[4].left, p[3].left);
    QCOMPARE(p[5].left, p[3].left + std::max(p[3].width, p[4].width));
    // A wider sign pushes the tail further than the digit alone would.
    in.texts.L5 = QStringLiteral("------");
    const CardTextLayout wider = layoutCardText(in);
    QVERIFY(wider.pieces[4].width > wider.pieces[3].width);
    QCOMPARE(wider.pieces[5].left, wider.pieces[3].left + wider.pieces[4].width);
    // Piece 1 stays at the left of the whole centred text.
    QCOMPARE(wider.pieces[0].left, (600 - wider.textWidth) / 2);
    QVERIFY(wider.pieces[0].left < layout.pieces[0].left);
}

void TestCardLayout::tops_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("deskHeight");
    QTest::addColumn<int>("expectedTop"); // -1: round(h1 / 5)
    QTest::newRow("picture, 1080 desk") << true << 1080 << 5;
    QTest::newRow("picture, 1188 desk: 5.5 to 6") << true << 1188 << 6;
    QTest::newRow("picture, 756 desk: 3.5 to 4") << true << 756 << 4;
    QTest::newRow("picture, 540 desk: 2.5 to 2") << true << 540 << 2;
    QTest::newRow("no picture") << false << 1080 << -1;
}

void TestCardLayout::tops() {
    QFETCH(bool, picture);
    QFETCH(int, deskHeight);
    QFETCH(int, expectedTop);
    const CardTextLayout layout =
        layoutCardText(cardInput(kAllSixPieces, 400, 160, picture, deskHeight));
    const auto &p = layout.pieces;
    if (expectedTop < 0) {
        // A fifth of piece 1's height (an integer fifth is never a tie).
        QCOMPARE(p[0].top, qRound(p[0].height / 5.0));
        QVERIFY(p[0].top > 0);
    } else {
        QCOMPARE(p[0].top, expectedTop);
    }
    QCOMPARE(p[2].top, p[0].top);
    QCOMPARE(p[4].top, p[0].top);
    QCOMPARE(p[5].top, p[0].top);
    QCOMPARE(p[3].top, p[1].top);
    QVERIFY(p[1].top > p[0].top);
}

void TestCardLayout::digitLoweredByPiece3OrPiece1() {
    // Piece 1 holds two lines here, piece 3 one: making lowers the digit by half of piece 3's
    // height, re-presenting and resizing by half of piece 1's.
    CardLayoutInput in = cardInput(MarkupPieces("AB\r\nH", "2", "O"), 400, 200);
    QCOMPARE(in.texts.L1, QStringLiteral("AB\r\nH"));
    QCOMPARE(in.texts.L3, QStringLiteral("O"));
    const CardTextLayout making = layoutCardText(in);
    const int line = lineHeight(making.pieces[0].pointSize);
    QCOMPARE(making.pieces[0].height, 2 * line);
    QCOMPARE(making.pieces[2].height, line);
    QCOMPARE(making.pieces[1].top - making.pieces[0].top, line / 2);

    in.options = CardLayoutOptions::forResizing();
    const CardTextLayout resizing = layoutCardText(in);
    QCOMPARE(resizing.pieces[1].top - resizing.pieces[0].top, line);
    QCOMPARE(resizing.pieces[3].top, resizing.pieces[1].top);

    in.options = CardLayoutOptions::forReshowing(making.pieces[5].pointSize);
    QCOMPARE(layoutCardText(in).pieces[1].top, resizing.pieces[1].top);
}

void TestCardLayout::floatingWindowIsLeftAligned() {
    CardLayoutInput in = cardInput("Ca2+", 5000, 30, false, 900);
    in.options = CardLayoutOptions::forFloatingWindow(900);
    const CardTextLayout layout = layoutCardText(in);
    QCOMPARE(layout.S, 50); // round(60 * 900 / 1080)
    QCOMPARE(layout.pieces[0].left, 0);
    QCOMPARE(layout.pieces[0].top, 4); // round(5 * 900 / 1080) = round(4.17), picture or not
    QCOMPARE(layout.pieces[4].left, layout.pieces[0].width);
}

void TestCardLayout::cardColours_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour"); // invalid: the platform's default stays
    QTest::addColumn<bool>("transparent");
    const QColor expected[] = {{255, 255, 255}, {255, 0, 255}, {0, 255, 255},   {255, 255, 0},
                               {0, 255, 0},     {0, 0, 0},     {128, 128, 128}, {192, 192, 192},
                               {166, 202, 240}, {0, 0, 255},   {0, 0, 128},     {192, 220, 192},
                               {0, 128, 128},   {0, 128, 0},   {128, 128, 0},   {128, 0, 0},
                               {128, 0, 128},   {255, 0, 0},   {128, 128, 128}};
    for (int i = 0; i < 19; ++i)
        QTest::newRow(qPrintable(QString::number(i + 1))) << i + 1 << expected[i] << (i == 18);
    QTest::newRow("0") << 0 << QColor() << false;
    QTest::newRow("20") << 20 << QColor() << false;
    QTest::newRow("-1") << -1 << QColor() << false;
}

void TestCardLayout::cardColours() {
    QFETCH(int, index);
    QFETCH(QColor, colour);
    QFETCH(bool, transparent);
    const std::optional<QColor> c = cardColour(index);
    QCOMPARE(c.has_value(), colour.isValid());
    if (c)
        QCOMPARE(*c, colour);
    QCOMPARE(isTransparentCardColour(index), transparent);
}

void TestCardLayout::textColours_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    const QColor expected[] = {{0, 0, 0},     {255, 0, 0},   {0, 128, 0},
                               {255, 255, 0}, {0, 0, 255},   {255, 255, 255},
                               {255, 0, 255}, {128, 0, 128}, {0, 255, 255}};
    const char *names[] = {"1 black", "2 red",     "3 green",  "4 yellow", "5 blue",
                           "6 white", "7 fuchsia", "8 purple", "9 aqua"};
    for (int i = 0; i < 9; ++i)
        QTest::newRow(names[i]) << i + 1 << expected[i];
    QTest::newRow("0") << 0 << QColor();
    QTest::newRow("10") << 10 << QColor();
    QTest::newRow("19") << 19 << QColor();
}

void TestCardLayout::textColours() {
    QFETCH(int, index);
    QFETCH(QColor, colour);
    const std::optional<QColor> c = textColour(index);
    QCOMPARE(c.has_value(), colour.isValid());
    if (c)
        QCOMPARE(*c, colour);
}

void TestCardLayout::runsChargeStandsOverCount() {
    // SO4 2- and NH4 +: each charge over its count, the text after it past the wider of the two.
    const CardLayoutInput in = cardInput(QStringLiteral("SO42- と NH4+"), 900, 200);
    QVERIFY(in.texts.usesRuns());
    QCOMPARE(in.texts.runs.size(), 6);
    const CardTextLayout layout = layoutCardText(in);
    const QList<PieceGeometry> &g = layout.runs;
    QCOMPARE(g.size(), 6);
    const int line = lineHeight(layout.S);
    QCOMPARE(g[0].pointSize, 100);
    QCOMPARE(g[1].pointSize, 50);
    QCOMPARE(g[2].pointSize, 50);
    QCOMPARE(g[2].left, g[1].left);
    QCOMPARE(g[3].left, g[1].left + std::max(g[1].width, g[2].width));
    QCOMPARE(g[5].left, g[4].left);
    QCOMPARE(g[1].left, g[0].left + g[0].width);
    // Normal text and charges from the line's top, counts half a line lower.
    QCOMPARE(g[0].top, qRound(line / 5.0));
    QCOMPARE(g[2].top, g[0].top);
    QCOMPARE(g[3].top, g[0].top);
    QCOMPARE(g[1].top, g[0].top + line / 2);
    QCOMPARE(g[4].top, g[1].top);
    // Centred as a whole.
    const int width = g[3].left + g[3].width + std::max(g[4].width, g[5].width) - g[0].left;
    QCOMPARE(layout.textWidth, width);
    QCOMPARE(g[0].left, (900 - width) / 2);
}

void TestCardLayout::runsLineByLine_data() {
    QTest::addColumn<bool>("picture");
    QTest::newRow("no picture") << false;
    QTest::newRow("picture") << true;
}

void TestCardLayout::runsLineByLine() {
    QFETCH(bool, picture);
    // Three lines, the middle one empty: lines left-aligned under each other, the block centred.
    const CardLayoutInput in =
        cardInput(QStringLiteral("H2O\r\n\r\n二酸化炭素"), 600, 300, picture, 1080, 3);
    QVERIFY(in.texts.usesRuns());
    const CardTextLayout layout = layoutCardText(in);
    const QList<PieceGeometry> &g = layout.runs;
    const int line = lineHeight(layout.S);
    QCOMPARE(layout.S, picture ? 12 : 50); // round(12.5) is 12
    QCOMPARE(g.first().top, picture ? 5 : qRound(3 * line / 5.0));
    QCOMPARE(g.last().top, g.first().top + 2 * line);
    QCOMPARE(g.last().left, g.first().left);
    QCOMPARE(layout.textWidth, g.last().width); // the kanji line is the widest
    QCOMPARE(g.first().left, (600 - g.last().width) / 2);
}

void TestCardLayout::runsRecentredOnNewWidth() {
    // A card made wider: the runs are measured at the sizes they have and centred again, their
    // tops kept.
    const CardLayoutInput in = cardInput(QStringLiteral("2H2 + O2\r\n→ 2H2O"), 500, 200);
    const CardTextLayout layout = layoutCardText(in);
    QList<PieceGeometry> g = layout.runs;
    recentreRuns(in.texts.runs, g, in.fontFamily, 800);
    QCOMPARE(g.size(), layout.runs.size());
    for (int i = 0; i < g.size(); ++i) {
        QCOMPARE(g[i].top, layout.runs[i].top);
        QCOMPARE(g[i].width, layout.runs[i].width);
        QCOMPARE(g[i].left,
                 layout.runs[i].left + (800 - layout.textWidth) / 2 - (500 - layout.textWidth) / 2);
    }
}

QTEST_MAIN(TestCardLayout)
#include "test_card_layout.moc"
