// Formulas on real cards, compared pixel by pixel: every text the six-piece split already
// showed right (single formulas, each card of the bundled sample lesson) looks exactly as that
// split drew it, and equations and sentences look as their pieces written out by hand.
// The references are painted by a widget of their own, with the painting loop cards had.

#include "desk/card_colours.h"
#include "desk/card_files.h"
#include "desk/card_format.h"
#include "desk/card_model.h"
#include "desk/desk_fonts.h"
#include "desk/switches.h"
#include "desk/ui/card_views.h"
#include "desk/ui/six_piece_split.h"
#include "files/text_file.h"

#include <QDirIterator>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using Kind = MarkupRun::Kind;

// Lets a QVariant carry MarkupPieces, which the "pieces" column of equationsAsWritten_data and its
// QFETCH rely on. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(tavlo::MarkupPieces)

namespace {

// Model, views and files around one shared state, with a panel that is grabbed without being
// shown. The member order matters: cards takes state, views takes panel and cards, files takes
// state, cards and host. Destruction runs the other way round, so views goes before the panel it
// was given.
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
        // Both pairs of sizes are equal, so a record of 400 x 200 gives a card of 400 x 200
        // pixels.
        state.ZETTAIX0 = state.NOWX = 1920;
        state.ZETTAIY0 = state.NOWY = 1080;
        panel.resize(1920, 1080);
    }
    int make(CardRecord c) {
        // Named by the count before the card is added: card0.txt, then card1.txt, so the names
        // within one desk differ. The record is a copy, so the caller's keeps its own FN.
        c.FN = QStringLiteral("card%1.txt").arg(cards.count());
        files.PanelMake(0, c);
        return cards.count() - 1;
    }
    QImage shown(int i) {
        // The pictures have to be in place before the grab. RGB32 gives the card and its reference
        // the same pixel format, so differingPixels compares colours alone.
        views.waitForPictures();
        return views.view(i)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

CardRecord textCard(const QString &text, QSize size = QSize(400, 200)) {
    CardRecord c;
    c.XX = size.width();
    c.YY = size.height();
    c.P = 9;  // sky blue
    c.PT = 1; // black
    c.R = 1;
    c.T = text;
    return c;
}

// A card drawn the way cards drew their pieces: the body's colour, each piece as a label of its
// own from its corner. Placed by the card layout from pieces the test gives.
class ReferenceCard : public QWidget {
public:
    // Size, shape and colours come from the card, the pieces from the caller. A wrong split on the
    // card therefore shows as differing pixels.
    ReferenceCard(const DeskCard &card, const MarkupPieces &pieces, const DeskState &desk) {
        resize(card.XX, card.YY);
        if (card.R == 0)
            setMask(QRegion(QRect(1, 1, card.XX - 1, card.YY - 1), QRegion::Ellipse));
        QPalette pal;
        // A card number without a colour leaves the palette's default window colour; a text number
        // without one falls back to black below.
        if (const auto colour = cardColour(card.P))
            pal.setColor(QPalette::Window, *colour);
        setPalette(pal);
        setAutoFillBackground(true);
        ink_ = textColour(card.PT).value_or(QColor(Qt::black));
        CardLayoutInput in;
        in.texts = pieces;
        in.width = card.XX;
        in.height = card.YY;
        in.hasPicture = !card.S1.isEmpty();
        in.deskHeight = desk.NOWY;
        // Counted from the text STANA leaves for the desk's switches, not from the pieces and
        // without the mark in KS.
        in.lineCount = deskLineCount(STANA(card.T, desk.switches), desk.NOWX);
        layout_ = layoutCardText(in);
        const QString six[6] = {pieces.L1, pieces.L2, pieces.L3, pieces.L4, pieces.L5, pieces.L6};
        // Both forms are collected: the six named pieces, then the runs, each with the geometry of
        // the same index. Pieces made by byHand have L1 to L6 empty, and paintEvent skips empty
        // texts.
        for (std::size_t i = 0; i < 6; ++i)
            drawn_.append({six[i], layout_.pieces[i]});
        for (int i = 0; i < pieces.runs.size(); ++i)
            drawn_.append({pieces.runs.at(i).text, layout_.runs.at(i)});
    }
    QImage shown() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        for (const auto &[text, g] : std::as_const(drawn_)) {
            if (text.isEmpty())
                continue;
            // Each piece is drawn from its own origin and clipped to its own box, so ink that
            // reaches past the box is cut off as in a separate label.
            const QRect box(QPoint(0, 0), QSize(g.width, g.height));
            painter.save();
            painter.translate(g.left, g.top);
            painter.setClipRect(box);
            painter.setFont(pieceFont(QString::fromUtf8(kDeskFont), g.pointSize));
            painter.setPen(ink_);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight,
                             text);
            painter.restore();
        }
    }

private:
    QColor ink_;
    CardTextLayout layout_;
    QList<std::pair<QString, PieceGeometry>> drawn_;
};

// Images of different size give -1, which fails both kinds of check used here: "equal to 0" and
// "greater than 0".
int differingPixels(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The texts have ink on the card: a comparison of two empty cards would prove nothing.
bool hasInk(const QImage &image, const QColor &background) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}

// Builds pieces that consist of runs, in drawing order; L1 to L6 stay empty. The texts are read as
// UTF-8 because they hold arrows and Japanese.
MarkupPieces byHand(std::initializer_list<std::tuple<const char *, Kind, bool>> runs) {
    MarkupPieces p;
    for (const auto &[text, kind, lineStart] : runs)
        p.runs.append({QString::fromUtf8(text), kind, lineStart, 0, 0});
    return p;
}

constexpr Kind N = Kind::Normal, Lo = Kind::Lowered, R = Kind::Raised;

} // namespace

// Each test compares twice: first the pieces the card holds, then the pixels it shows. A wrong
// split is thus reported as such before it turns up as a bare pixel count.
class TestCardFormulas : public QObject {
    Q_OBJECT
private slots:
    void singleFormulasAsBefore_data();
    void singleFormulasAsBefore();
    void sampleLessonAsBefore();
    void equationsAsWritten_data();
    void equationsAsWritten();
};

void TestCardFormulas::singleFormulasAsBefore_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QSize>("size");
    // Each formula runs on a large and a small card, as font sizes and positions follow from the
    // card's size. Example: SO42- gives up "2-" as its sign, then "4" as the first lowered digit,
    // leaving "SO" in L1.
    for (const char *f : {"H2O", "Ca2+", "SO42-", "NH4+", "CO32-", "O2", "Fe3+"}) {
        QTest::newRow(f) << QString(f) << QString() << QSize(400, 200);
        QTest::newRow(QByteArray(f) + " small") << QString(f) << QString() << QSize(120, 60);
    }
    // The mark comes first, so the split text begins with ★ and not with a capital: L1 is "★Ca"
    // and L5 is "2+".
    QTest::newRow("marked Ca2+") << "Ca2+" << QStringLiteral("★") << QSize(540, 240);
    QTest::newRow("no formula") << QStringLiteral("理科の時間") << QString() << QSize(800, 180);
    // The line break stays inside L1, so this row covers a single piece that spans two lines.
    QTest::newRow("two lines, no formula")
        << QStringLiteral("光合成\r\nの仕組み") << QString() << QSize(400, 200);
}

void TestCardFormulas::singleFormulasAsBefore() {
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QFETCH(QSize, size);
    Desk d;
    CardRecord r = textCard(text, size);
    r.KS = mark;
    const int i = d.make(r);
    // The mark is joined to the text before splitting, since the card's own pieces hold both
    // together.
    const MarkupPieces before = testing::sixPieceSplit(mark + text);
    QCOMPARE(d.cards.at(i).face.texts, before);
    ReferenceCard reference(d.cards.at(i), before, d.state);
    const QImage card = d.shown(i);
    QVERIFY(hasInk(card, *cardColour(9)));
    QCOMPARE(differingPixels(card, reference.shown()), 0);
}

void TestCardFormulas::sampleLessonAsBefore() {
    // Every card of the bundled lesson, as the desk reads it from its file.
    QDirIterator files(QStringLiteral(TAVLO_SOURCE_DIR "/examples/lesson"), {"*.txt"}, QDir::Files,
                       QDirIterator::Subdirectories);
    // Counts the cards really compared; see the check after the loop.
    int compared = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QString text;
        QVERIFY2(readTextFile(path, &text), qPrintable(path));
        const QList<CardRecord> records = parseCardText(text);
        QVERIFY2(!records.isEmpty(), qPrintable(path));
        // A fresh desk for each file, so switches and cards of one file cannot affect the next.
        Desk d;
        CardRecord r = records.first();
        // The place on the desk plays no part here: the view is grabbed by itself.
        r.X = r.Y = 0;
        r.KAKU.clear(); // a folded peel card shows no text to compare
        const int i = d.make(r);
        const DeskCard &card = d.cards.at(i);
        const MarkupPieces before =
            testing::sixPieceSplit(card.KS + STANA(card.T, d.state.switches));
        QCOMPARE(card.face.texts, before);
        ReferenceCard reference(card, before, d.state);
        QVERIFY2(differingPixels(d.shown(i), reference.shown()) == 0, qPrintable(path));
        ++compared;
    }
    // A missing or empty folder makes the loop run zero times; without this check the test would
    // then pass.
    QVERIFY(compared >= 10);
}

void TestCardFormulas::equationsAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<MarkupPieces>("pieces");
    // The old split cuts at the first plus and leaves " + Cl- → NaCl" in L6 at normal size, so the
    // chloride's sign is not raised.
    QTest::newRow("ions") << QStringLiteral("Na+ + Cl- → NaCl")
                          << byHand({{"Na", N, false},
                                     {"+", R, false},
                                     {" + Cl", N, false},
                                     {"-", R, false},
                                     {" → NaCl", N, false}});
    // The leading 2 counts molecules and stays normal. The old split takes the plus between the
    // formulas for a sign and lowers nothing, because the text does not begin with a capital.
    QTest::newRow("water") << QStringLiteral("2H2 + O2 → 2H2O")
                           << byHand({{"2H", N, false},
                                      {"2", Lo, false},
                                      {" + O", N, false},
                                      {"2", Lo, false},
                                      {" → 2H", N, false},
                                      {"2", Lo, false},
                                      {"O", N, false}});
    // One formula with two lowered digits fits the six pieces, so no runs are used. In the old
    // split the last match in the order 2 to 6 wins, which lowers the 5 after "・" and not the 4.
    QTest::newRow("hydrate") << QStringLiteral("CuSO4・5H2O")
                             << MarkupPieces("CuSO", "4", QStringLiteral("・5H"), "2", "", "O");
    // L1 and L2 are empty: the one lowered digit goes to L4, with the words before and after it in
    // L3 and L6.
    QTest::newRow("sentence") << QStringLiteral("水分子 H2O は極性をもつ")
                              << MarkupPieces("", "", QStringLiteral("水分子 H"), "2", "",
                                              QStringLiteral("O は極性をもつ"));
    // Digits after Japanese words are counts and the plus joins words, so the whole text stays in
    // L1.
    QTest::newRow("counting, no formula")
        << QStringLiteral("水素2個 + 酸素1個") << MarkupPieces(QStringLiteral("水素2個 + 酸素1個"));
    // "12" is one run. The old split has no 1 among its lowered digits and keeps a 2 after a 1
    // normal, giving "H12O" in L3.
    QTest::newRow("glucose") << QStringLiteral("C6H12O6")
                             << byHand({{"C", N, false},
                                        {"6", Lo, false},
                                        {"H", N, false},
                                        {"12", Lo, false},
                                        {"O", N, false},
                                        {"6", Lo, false}});
    // The digits "42" are divided: 4 belongs to the formula, 2 to the charge.
    QTest::newRow("ions stacked") << QStringLiteral("SO42- と NH4+")
                                  << byHand({{"SO", N, false},
                                             {"4", Lo, false},
                                             {"2-", R, false},
                                             {" と NH", N, false},
                                             {"4", Lo, false},
                                             {"+", R, false}});
    // The line break is in no run; it is carried by the true flag on "CO", which starts the second
    // line.
    QTest::newRow("two lines") << QStringLiteral("二酸化炭素\r\nCO2")
                               << byHand({{"二酸化炭素", N, false},
                                          {"CO", N, true},
                                          {"2", Lo, false}});
}

void TestCardFormulas::equationsAsWritten() {
    QFETCH(QString, text);
    QFETCH(MarkupPieces, pieces);
    Desk d;
    const int i = d.make(textCard(text, QSize(900, 200)));
    QCOMPARE(d.cards.at(i).face.texts, pieces);
    ReferenceCard reference(d.cards.at(i), pieces, d.state);
    const QImage card = d.shown(i);
    QVERIFY(hasInk(card, *cardColour(9)));
    QCOMPARE(differingPixels(card, reference.shown()), 0);
    // Made from the six-piece split, the same text looks different.
    const MarkupPieces old = testing::sixPieceSplit(text);
    // Equal pieces would draw equal cards, so a difference is demanded just where the two splits
    // disagree.
    if (!(old == pieces)) {
        ReferenceCard before(d.cards.at(i), old, d.state);
        QVERIFY(differingPixels(card, before.shown()) > 0);
    }
}

QTEST_MAIN(TestCardFormulas)
#include "test_card_formulas.moc"
