// The card text markup: expected pieces are worked out by hand from the splitting rules.
#include "desk/card_markup.h"

#include <QTest>

Q_DECLARE_METATYPE(tavlo::MarkupPieces)

using tavlo::MarkupPieces;
using tavlo::splitCardText;

namespace QTest {
template <> char *toString(const MarkupPieces &p) {
    const QString s = QStringLiteral("[%1|%2|%3|%4|%5|%6]").arg(p.L1, p.L2, p.L3, p.L4, p.L5, p.L6);
    return qstrdup(s.toUtf8().constData());
}
} // namespace QTest

namespace {

// What a text shows, written out: _{} lowered, ^{} raised, a line break as "/".
QString notation(const MarkupPieces &p) {
    using Kind = tavlo::MarkupRun::Kind;
    auto mark = [](Kind kind, const QString &t) {
        if (t.isEmpty())
            return QString();
        if (kind == Kind::Lowered)
            return "_{" + t + "}";
        if (kind == Kind::Raised)
            return "^{" + t + "}";
        return t;
    };
    QString out;
    if (p.usesRuns()) {
        for (const tavlo::MarkupRun &r : p.runs)
            out += (r.lineStart ? "/" : "") + mark(r.kind, r.text);
        return out;
    }
    return p.L1 + mark(Kind::Lowered, p.L2) + p.L3 + mark(Kind::Lowered, p.L4) +
           mark(Kind::Raised, p.L5) + p.L6;
}

} // namespace

class TestCardMarkup : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void formulas_data();
    void formulas();
    void runsKeepWhereTheyCameFrom();
};

void TestCardMarkup::split_data() {
    QTest::addColumn<QString>("displayed");
    QTest::addColumn<MarkupPieces>("expected");
    auto row = [](const char *name, const QString &d, const MarkupPieces &p) {
        QTest::newRow(name) << d << p;
    };

    // Notation the markup is made for.
    row("H2O", "H2O", {"H", "2", "O", "", "", ""});
    row("CO2", "CO2", {"CO", "2", "", "", "", ""});
    row("Na+", "Na+", {"Na", "", "", "", "+", ""});
    row("Ca2+", "Ca2+", {"Ca", "", "", "", "2+", ""});
    row("SO42-", "SO42-", {"SO", "4", "", "", "2-", ""});
    row("Fe3+ tail", "Fe3+ ion", {"Fe", "", "", "", "3+", " ion"});
    row("OH1- gives a plain minus", "OH1-", {"OH", "", "", "", "-", ""});
    // A sign between numbers is no charge.
    row("1+ inside a sum", "x = 1+2", {"x = 1+2", "", "", "", "", ""});
    row("H2O2", "H2O2", {"H", "2", "O", "2", "", ""});
    // After several elements one digit before the sign is a count, the charge is 1.
    row("second text and sign", "H2O2-", {"H", "2", "O", "2", "-", ""});
    row("CaCl2", "CaCl2", {"CaCl", "2", "", "", "", ""});
    // A sign standing alone after a formula stays as typed.
    row("both digits and a sign", "C6H2 -", {"C", "6", "H", "2", "", " -"});

    // Texts the markup leaves whole.
    row("empty", "", {"", "", "", "", "", ""});
    row("no digits or signs", QStringLiteral("りんご"),
        {QStringLiteral("りんご"), "", "", "", "", ""});
    row("latin words", "Hello world", {"Hello world", "", "", "", "", ""});
    // Not led by a capital: the first count is the second marker, as it always was.
    row("mark before capital", QStringLiteral("★H2O"),
        {"", "", QStringLiteral("★H"), "2", "", "O"});
    row("lower-case start", "x2", {"x2", "", "", "", "", ""});
    row("digit after (", "A(2)", {"A(2)", "", "", "", "", ""});
    row("digit after comma", "A,2", {"A,2", "", "", "", "", ""});
    row("digit after full stop", "A.3", {"A.3", "", "", "", "", ""});
    row("digit after slash", "A/4", {"A/4", "", "", "", "", ""});
    row("digit after space", "A 5", {"A 5", "", "", "", "", ""});
    row("count of two digits", "A12", {"A", "12", "", "", "", ""});
    row("leading plus", "+abc", {"+abc", "", "", "", "", ""});

    // Odd corners that are part of the rules.
    // A leading "-" leaves X at 1, which places nothing; without a lowered digit the text is
    // shown whole rather than not at all.
    row("leading minus", "-abc", {"-abc", "", "", "", "", ""});
    row("leading minus, digit 1 only", "-1", {"-1", "", "", "", "", ""});
    row("leading minus between words", "- apples - pears",
        {"- apples - pears", "", "", "", "", ""});
    row("leading minus before a later sign", "-abc+", {"-abc+", "", "", "", "", ""});
    // ... the formula after the sign is set as a formula.
    row("leading minus with digit", "-H2O", {"", "", "-H", "2", "", "O"});
    row("H2SO4", "H2SO4", {"H", "2", "SO", "4", "", ""});
    row("A22", "A22", {"A", "22", "", "", "", ""});
    // A sign before a capital is an operator between two formulas.
    row("operator between formulas", "A-B2+", {"A-B", "", "", "", "2+", ""});
    // The first digit's position is not reused after it: no character is dropped.
    row("text after a lowered digit kept whole", "H2O is water",
        {"H", "2", "O is water", "", "", ""});
    row("digit after a space stays in the second text", "H2O 3", {"H", "2", "O 3", "", "", ""});
    // A zero-width no-break space at the start of a piece is a character, not a byte-order mark.
    row("leading zero-width no-break space", QStringLiteral("\uFEFFabc"),
        {QStringLiteral("\uFEFFabc"), "", "", "", "", ""});
    row("zero-width no-break space after a lowered digit", QStringLiteral("H2\uFEFFO"),
        {"H", "2", QStringLiteral("\uFEFFO"), "", "", ""});
    // Characters outside the basic plane count as one character.
    row("emoji second text", QStringLiteral("H2😀"), {"H", "2", QStringLiteral("😀"), "", "", ""});
}

void TestCardMarkup::split() {
    QFETCH(QString, displayed);
    QFETCH(MarkupPieces, expected);
    QCOMPARE(splitCardText(displayed), expected);
}

// Formulas wherever they stand, and the cases a chemistry teacher would check. "six": the text
// still fits the six pieces (one formula on one line); else it is held as runs.
void TestCardMarkup::formulas_data() {
    QTest::addColumn<QString>("displayed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("six");
    auto row = [](const QString &d, const QString &shown, bool six) {
        QTest::newRow(d.toUtf8().constData()) << d << shown << six;
    };
    // Equations and sentences.
    row("Na+ + Cl- → NaCl", "Na^{+} + Cl^{-} → NaCl", false);
    row("水分子 H2O は極性をもつ", "水分子 H_{2}O は極性をもつ", true);
    row("水素2個 + 酸素1個", "水素2個 + 酸素1個", true);
    row("2H2 + O2 → 2H2O", "2H_{2} + O_{2} → 2H_{2}O", false);
    row("CuSO4・5H2O", "CuSO_{4}・5H_{2}O", true);
    row("2H2+O2", "2H_{2}+O_{2}", true);
    row("Cu2+ + 2e- → Cu", "Cu^{2+} + 2e^{-} → Cu", false);
    row("C6H12O6", "C_{6}H_{12}O_{6}", false);
    row("CO2を出す", "CO_{2}を出す", true);
    row("空気中のCO2", "空気中のCO_{2}", true);
    // Charges.
    row("Cl-", "Cl^{-}", true);
    row("NO3-", "NO_{3}^{-}", true);
    row("NH4+", "NH_{4}^{+}", true);
    row("Sn4+", "Sn^{4+}", true);
    row("O2-", "O^{2-}", true);
    row("O22-", "O_{2}^{2-}", true);
    row("PO43-", "PO_{4}^{3-}", true);
    row("OH1-", "OH^{-}", true);
    row("e-", "e^{-}", true);
    // Left as typed: no formula, or no count and no charge.
    row("Hello", "Hello", true);
    row("Hello world", "Hello world", true);
    row("Step3", "Step3", true);
    row("e-mail", "e-mail", true);
    row("X-ray", "X-ray", true);
    row("鉄(III)", "鉄(III)", true);
    row("第II部 Fe3+", "第II部 Fe^{3+}", true);
    row("A1 B05", "A1 B05", true);
    row("第2章", "第2章", true);
    row("x2 + y2", "x2 + y2", true);
    row("Ｈ２Ｏ", "Ｈ２Ｏ", true);
    row("+ - +", "+ - +", true);
    // Several lines.
    row("H2O\r\n水", "H_{2}O/水", false);
    row("水\nCO2\n", "水/CO_{2}/", false);
    row("りんご\r\nみかん", "りんご\r\nみかん", true);
}

void TestCardMarkup::formulas() {
    QFETCH(QString, displayed);
    QFETCH(QString, shown);
    QFETCH(bool, six);
    const MarkupPieces p = splitCardText(displayed);
    QCOMPARE(notation(p), shown);
    QCOMPARE(!p.usesRuns(), six);
}

void TestCardMarkup::runsKeepWhereTheyCameFrom() {
    // Each run and piece knows the part of the typed text it stands for, a charge of 1 both
    // characters of "1-".
    const QString text = QStringLiteral("OH1- と H2O\nCO2");
    const MarkupPieces p = splitCardText(text);
    QVERIFY(p.usesRuns());
    QString rebuilt;
    int at = 0;
    for (const tavlo::MarkupRun &r : p.runs) {
        QVERIFY(r.start >= at);
        rebuilt += text.mid(at, r.start - at) + text.mid(r.start, r.length);
        at = r.start + r.length;
    }
    QCOMPARE(rebuilt, text);
    const auto charge = std::find_if(p.runs.begin(), p.runs.end(), [](const auto &r) {
        return r.kind == tavlo::MarkupRun::Kind::Raised;
    });
    QCOMPARE(charge->text, QStringLiteral("-"));
    QCOMPARE(text.mid(charge->start, charge->length), QStringLiteral("1-"));

    const MarkupPieces six = splitCardText(QStringLiteral("★Ca2+ です"));
    QCOMPARE(six, MarkupPieces(QStringLiteral("★Ca"), "", "", "", "2+", QStringLiteral(" です")));
    QCOMPARE(six.starts[4], 3);
    QCOMPARE(six.lengths[4], 2);
    QCOMPARE(six.starts[5], 5);
}

QTEST_APPLESS_MAIN(TestCardMarkup)
#include "test_card_markup.moc"
