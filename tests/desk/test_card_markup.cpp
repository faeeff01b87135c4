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

class TestCardMarkup : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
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
    row("1+ inside a sum", "x = 1+2", {"x = ", "", "", "", "+", "2"});
    row("H2O2", "H2O2", {"H", "2", "O", "2", "", ""});
    row("second text and sign", "H2O2-", {"H", "2", "O", "", "2-", ""});
    row("CaCl2", "CaCl2", {"CaCl", "2", "", "", "", ""});
    // 12 follows a digit and stays normal; the second 6 is the second lowered digit.
    row("C6H12O6", "C6H12O6", {"C", "6", "H12O", "6", "", ""});
    row("both digits and a sign", "C6H2 -", {"C", "6", "H", "2", "-", " "});

    // Texts the markup leaves whole.
    row("empty", "", {"", "", "", "", "", ""});
    row("no digits or signs", QStringLiteral("りんご"),
        {QStringLiteral("りんご"), "", "", "", "", ""});
    row("latin words", "Hello world", {"Hello world", "", "", "", "", ""});
    row("mark before capital", QStringLiteral("★H2O"),
        {QStringLiteral("★H2O"), "", "", "", "", ""});
    row("lower-case start", "x2", {"x2", "", "", "", "", ""});
    row("digit after (", "A(2)", {"A(2)", "", "", "", "", ""});
    row("digit after comma", "A,2", {"A,2", "", "", "", "", ""});
    row("digit after full stop", "A.3", {"A.3", "", "", "", "", ""});
    row("digit after slash", "A/4", {"A/4", "", "", "", "", ""});
    row("digit after space", "A 5", {"A 5", "", "", "", "", ""});
    row("digit after digit", "A12", {"A12", "", "", "", "", ""});
    row("leading plus", "+abc", {"+abc", "", "", "", "", ""});

    // Odd corners that are part of the rules.
    // A leading "-" leaves X at 1, which places nothing; without a lowered digit the text is
    // shown whole rather than not at all.
    row("leading minus", "-abc", {"-abc", "", "", "", "", ""});
    row("leading minus, digit 1 only", "-1", {"-1", "", "", "", "", ""});
    row("leading minus between words", "- apples - pears",
        {"- apples - pears", "", "", "", "", ""});
    row("leading minus before a later sign", "-abc+", {"-abc", "", "", "", "+", ""});
    // ... a second digit, which needs no capital letter, still splits it.
    row("leading minus with digit", "-H2O", {"", "", "-H", "2", "", "O"});
    // The last digit in the order 2..6 that qualifies wins the first marker.
    row("H2SO4", "H2SO4", {"H2SO", "4", "", "", "", ""});
    // A second digit at the very start of the rest counts once a first digit was lowered.
    row("A22", "A22", {"A", "2", "", "2", "", ""});
    // A later sign cut replaces sign and tail of an earlier one.
    row("later sign wins", "A-B2+", {"A", "", "", "", "-", "B"});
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

QTEST_APPLESS_MAIN(TestCardMarkup)
#include "test_card_markup.moc"
