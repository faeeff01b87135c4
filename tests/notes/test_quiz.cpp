// The quiz pass and its reverse: markers to form controls and back, the quiz blocks, the fixed
// texts, sections, and malformed leftovers.

#include "notes/quiz.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace tavlo;

namespace {

// Ends right after the BODY tag, because the pass puts its first block there and tests check that
// the output starts with this head plus the begin marker.
const QString kHead = QStringLiteral("<HTML><HEAD></HEAD><BODY bgcolor=\"#ddf9ec\">");
const QString kTrailer = QStringLiteral("</BODY>\r\n</HTML>\r\n");

// Every body gets the same head and trailer, so scannedBody() can cut both off by length alone.
QString note(const QString &body) {
    return kHead + body + kTrailer;
}

// The body between the first quiz block and the trailer, with every other quiz block removed.
QString scannedBody(const QString &out) {
    // Cuts by length without looking, so the caller must first check that the head and trailer are
    // still in place, as markers() does.
    QString body = out.mid(kHead.size());
    body.chop(kTrailer.size());
    // The lazy match stops at the nearest end marker. A greedy one would run from the first block
    // to the last and swallow the body between them. The dot has to match line ends because blocks
    // span several lines.
    static const QRegularExpression block(
        QStringLiteral("<!--beginKivrun//-->.*?<!--endKivrun//-->"),
        QRegularExpression::DotMatchesEverythingOption);
    body.remove(block);
    return body;
}

QStringList linesOf(const QString &text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A text that ends in CR LF splits into one empty piece too many: "a\r\nb\r\n" gives "a", "b"
    // and "". Dropping it makes the list size equal the number of line ends.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Qt Test runs each slot once, or once per row when a slot of the same name with _data fills a
// table. The slots share no state, so they can run alone or in any order.
class TestQuiz : public QObject {
    Q_OBJECT

private slots:
    void fixedTexts_data();
    void fixedTexts();
    void markers_data();
    void markers();
    void itemCountAndBlocks();
    void noMarkersGetJumpScript();
    void sections_data();
    void sections();
    void reversePassRestoresMarkers_data();
    void reversePassRestoresMarkers();
    void malformedLeftovers_data();
    void malformedLeftovers();
    void textWithoutBodyTagIsKept();
    void roundTripOverGeneratedBodies();
};

// Each row names one text, its full line count and one line of it. Trailing blanks in the expected
// strings count, since the lines are compared exactly.
void TestQuiz::fixedTexts_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("line"); // counted from 1
    QTest::addColumn<QString>("expected");

    QTest::newRow("S1 opener") << "S1" << 2 << 1 << "<SCRIPT language=\"JavaScript\">";
    QTest::newRow("S1 comment") << "S1" << 2 << 2 << "<!--";
    QTest::newRow("S2 first") << "S2" << 43 << 1 << "function Kselect(){";
    QTest::newRow("S2 one blank") << "S2" << 43 << 4 << " for( i=0;i<kazu;i++)";
    QTest::newRow("S2 trailing blank") << "S2" << 43 << 5 << " { ";
    // The element name is the list of answers. Put between slashes, "H2O/エイチツーオー" becomes
    // "/H2O/エイチツーオー/", so each answer has a slash on both sides.
    QTest::newRow("S2 four blanks")
        << "S2" << 43 << 7 << "    str=\"/\"+myForm.elements[i].name+\"/\";";
    QTest::newRow("S2 five blanks") << "S2" << 43 << 12 << "     x2++;";
    QTest::newRow("S2 wrong count") << "S2" << 43 << 24 << "  alert(String(x2)+\" ちがいます。\");";
    // The fragment has to equal the name of the anchor that the quiz pass sets after the 【解答】
    // heading; sections() checks that side.
    QTest::newRow("S2 jump") << "S2" << 43 << 27 << "  location.href = \"#【解答】\"";
    QTest::newRow("S2 right") << "S2" << 43 << 28 << "  alert(\"正解です。\");";
    QTest::newRow("S2 answers loop end") << "S2" << 43 << 37 << "  } ";
    QTest::newRow("S2 hint") << "S2" << 43 << 40 << "  location.href = \"#【ヒント】\"";
    QTest::newRow("S2 comment end") << "S2" << 43 << 42 << "//--> ";
    QTest::newRow("S2 last") << "S2" << 43 << 43 << "</SCRIPT>";
    QTest::newRow("S3 first") << "S3" << 9 << 1 << "<CENTER>";
    QTest::newRow("S3 reset")
        << "S3" << 9 << 2
        << "<INPUT type=\"reset\" value=\"取消\" style=\"background-color:#EEEEFF;color:#000000\">";
    QTest::newRow("S3 answers value")
        << "S3" << 9 << 6
        << "value=\"【解答を見る】\" style=\"background-color:#FFEEEE;color:#000000\"> ";
    QTest::newRow("S3 judge") << "S3" << 9 << 8
                              << "value=\" ＊＊＊ 判定 ＊＊＊ \" "
                                 "style=\"background-color:#FF0000;color:#FFFFFF\">";
    QTest::newRow("S4 opener") << "S4" << 11 << 1 << "<SCRIPT language=\"JavaScript\"> ";
    QTest::newRow("S4 comment") << "S4" << 11 << 2 << "<!-- ";
    QTest::newRow("S4 three blanks") << "S4" << 11 << 7 << "   location.href = url;";
    QTest::newRow("S4 last") << "S4" << 11 << 11 << "</SCRIPT>";
}

void TestQuiz::fixedTexts() {
    QFETCH(QString, which);
    QFETCH(int, lineCount);
    QFETCH(int, line);
    QFETCH(QString, expected);

    // Any name other than S1, S2 or S3 selects the jump script, so a new text needs a branch here
    // as well as its rows.
    const QString text = which == "S1"   ? quizScriptOpener()
                         : which == "S2" ? quizCheckingScript()
                         : which == "S3" ? quizButtonRow()
                                         : quizJumpScript();
    QVERIFY(text.endsWith("\r\n"));
    // No line end other than CR LF.
    QCOMPARE(text.count('\r'), lineCount);
    // Equal counts of CR and LF do not yet show that they stand in pairs. The line count below
    // does, because the split only breaks at CR LF.
    QCOMPARE(text.count('\n'), lineCount);
    const QStringList lines = linesOf(text);
    QCOMPARE(lines.size(), lineCount);
    // The size check above returns from the test on a mismatch, so this index stays in range as
    // long as the row's line lies between 1 and lineCount.
    QCOMPARE(lines.at(line - 1), expected);
}

// The column "scanned" is the body once the quiz blocks are taken out, and "items" is the number
// of controls made from it. Rows with 0 items must come through unchanged.
void TestQuiz::markers_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<int>("items");

    // The size is the length of the content plus 3, with the slash counted: 8 + 1 + 6 = 15
    // characters give 18.
    QTest::newRow("two-answer blank of 15 characters")
        << "答えは(Hydrogen/sui-so)です"
        << "答えは<input type=\"text\" name=\"Hydrogen/sui-so\" size=\"18\">です" << 1;
    // The part before the bar is the right answer and becomes the control's name. The parts after
    // it become the options, behind an added "?" that stands for no choice yet.
    QTest::newRow("drop-down with three choices")
        << "色は(赤|青/赤/黄)。"
        << "色は<SELECT name=\"赤\"><OPTION value=\"?\">?</OPTION><OPTION value=\"青\">青</OPTION>"
           "<OPTION value=\"赤\">赤</OPTION><OPTION value=\"黄\">黄</OPTION></SELECT>。"
        << 1;
    // A dot straight after the closing parenthesis keeps a group as text, so only (2) turns into a
    // box, of size 1 + 3 = 4.
    QTest::newRow("group followed by a dot")
        << "図(1).と(2)"
        << "図(1).と<input type=\"text\" name=\"2\" size=\"4\">" << 1;
    // A bar makes a drop-down only together with a slash between choices. Without one the group is
    // not turned into a text box either.
    QTest::newRow("bar without slash") << "(a|b) x"
                                       << "(a|b) x" << 0;
    // The content goes into a quoted name attribute, which a double quote would end too early, so
    // such a group stays text.
    QTest::newRow("double quote") << "(say \"hi\")"
                                  << "(say \"hi\")" << 0;
    QTest::newRow("angle bracket") << "(a<b)"
                                   << "(a<b)" << 0;
    // Sizes count UTF-16 units: a character outside the basic plane counts twice.
    QTest::newRow("character outside the basic plane")
        << "(𠮷野家)"
        << "<input type=\"text\" name=\"𠮷野家\" size=\"7\">" << 1;
    // The emoji takes two UTF-16 units, the slash one and りんご three, so the size is 6 + 3 = 9.
    QTest::newRow("two answers, one of them an emoji")
        << "(🍎/りんご)"
        << "<input type=\"text\" name=\"🍎/りんご\" size=\"9\">" << 1;
    // An empty pair is still a marker, with an empty name and the smallest size, 0 + 3.
    QTest::newRow("empty pair") << "()"
                                << "<input type=\"text\" name=\"\" size=\"3\">" << 1;
    QTest::newRow("blank content") << "( )"
                                   << "<input type=\"text\" name=\" \" size=\"4\">" << 1;
    QTest::newRow("full-width parentheses") << "（答え）"
                                            << "（答え）" << 0;
    QTest::newRow("no closing parenthesis") << "x (y z"
                                            << "x (y z" << 0;
    // The group runs from the first open parenthesis to the first closing one, so the second "("
    // belongs to the content: 2 + 3 = 5.
    QTest::newRow("open parentheses then a group")
        << "((a)"
        << "<input type=\"text\" name=\"(a\" size=\"5\">" << 1;
    // The scan steps over whole tags. Replacing the (1) in the file name would break the image
    // address.
    QTest::newRow("group inside a tag is markup")
        << "<IMG src=\"pic(1).jpg\">(答)"
        << "<IMG src=\"pic(1).jpg\"><input type=\"text\" name=\"答\" size=\"4\">" << 1;
    QTest::newRow("call in an attribute") << "<A href=\"#\" onclick=\"go(2)\">x</A>"
                                          << "<A href=\"#\" onclick=\"go(2)\">x</A>" << 0;
    QTest::newRow("group inside a comment") << "<!-- (c) -->"
                                            << "<!-- (c) -->" << 0;
    // The content between the script tags is skipped too, not just the tags: no dot follows f(1),
    // so nothing else would keep it from becoming a box.
    QTest::newRow("group inside a script")
        << "<SCRIPT>f(1);</SCRIPT>(a)"
        << "<SCRIPT>f(1);</SCRIPT><input type=\"text\" name=\"a\" size=\"4\">" << 1;
    // A less-than sign followed by a blank opens no tag. Taken for one, it would hide the marker
    // behind it from the scan.
    QTest::newRow("lone less-than sign is text")
        << "1 < 2 (x)"
        << "1 < 2 <input type=\"text\" name=\"x\" size=\"4\">" << 1;
}

void TestQuiz::markers() {
    QFETCH(QString, body);
    QFETCH(QString, scanned);
    QFETCH(int, items);

    const QString out = Kivrunadd(note(body));
    // Checked before scannedBody() cuts by length, and it also pins the first block to the place
    // right after the BODY tag.
    QVERIFY(out.startsWith(kHead + QString::fromUtf16(kQuizBegin)));
    QVERIFY(out.endsWith(kTrailer));
    QCOMPARE(scannedBody(out), scanned);
    // The script's kazu must equal the number of controls made. With no controls the checking
    // script is left out, so the variable must not appear at all.
    if (items > 0)
        QVERIFY(out.contains(QStringLiteral("var kazu=%1;//問題数\r").arg(items)));
    else
        QVERIFY(!out.contains("var kazu="));
    // The reverse pass gives the typed text back.
    QCOMPARE(TAGcut(out), note(body));
}

// Covers the exact layout of both blocks. Each marker counts once, however many answers or choices
// it holds, so the three markers give kazu=3.
void TestQuiz::itemCountAndBlocks() {
    const QString body = "(a)と(b|c/d)と(e/f)\r\n";
    const QString out = Kivrunadd(note(body));
    const QString begin = QString::fromUtf16(kQuizBegin);
    const QString end = QString::fromUtf16(kQuizEnd);
    // The block opens the form, which the last block closes, so the controls in between become
    // elements of myForm. Inside the block bare CRs mix with the CR LF of the fixed texts, and
    // both are compared exactly.
    const QString firstBlock = begin + "\r<FORM name=\"myForm\">\r" + quizScriptOpener() +
                               "var kazu=3;//問題数\r" + quizCheckingScript() + "\r" + end;
    QVERIFY(out.startsWith(kHead + firstBlock));
    // Without a section heading the buttons and the line breaks follow the text.
    const QString lastBlock = begin + "\r<BR>\r" + quizButtonRow() + "\r\n" +
                              QString("<BR>").repeated(50) + "</FORM>\r" + end;
    QVERIFY(
        out.endsWith("<input type=\"text\" name=\"e/f\" size=\"6\">\r\n" + lastBlock + kTrailer));
    // The count rules out further blocks between the first and the last, which the start and end
    // checks would not notice.
    QCOMPARE(out.count(begin), 2);
    QCOMPARE(out.count(end), 2);
}

// The only group is followed by a dot, so it is no marker. The output then has a single block,
// with the jump script in place of the checking script, and no button row.
void TestQuiz::noMarkersGetJumpScript() {
    const QString text = note("<P>ただの文(です).</P>");
    const QString out = Kivrunadd(text);
    const QString block = QString::fromUtf16(kQuizBegin) + "\r<FORM name=\"myForm\">\r" +
                          quizJumpScript() + "\r" + QString::fromUtf16(kQuizEnd);
    QCOMPARE(out, kHead + block + "<P>ただの文(です).</P>" + kTrailer);
    bool had = false;
    QCOMPARE(TAGcut(out, &had), text);
    QVERIFY(had);
    // The flag still holds true from the call before, so this also shows that TAGcut() sets it to
    // false and does not just leave it alone.
    QCOMPARE(TAGcut(text, &had), text);
    QVERIFY(!had);
}

void TestQuiz::sections_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("targets");   // headings made into jump targets, in order
    QTest::addColumn<QString>("beforeButtons"); // text of the tail before the button row

    QTest::newRow("answer and hint after the last group")
        << "(a)本文\r\n【解答】a\r\n【ヒント】b" << QStringList{"【解答】", "【ヒント】"}
        << "本文\r\n";
    // Only headings after the last group become targets. Here the first 【 comes before the last
    // ")", so sections() skips its check of the button row for this row.
    QTest::newRow("heading before the last group stays text")
        << "【解答】(a)後" << QStringList{} << QString();
    QTest::newRow("unclosed bracket after a heading")
        << "(a)【解答】x【続き" << QStringList{"【解答】"} << "";
    // An unclosed 【 makes no jump target, yet it still decides where the button row goes: after
    // the "x" and before the bracket.
    QTest::newRow("unclosed bracket only") << "(a)x【続き" << QStringList{} << "x";
}

void TestQuiz::sections() {
    QFETCH(QString, body);
    QFETCH(QStringList, targets);
    QFETCH(QString, beforeButtons);

    const QString out = Kivrunadd(note(body));
    for (const QString &h : targets) {
        // The name makes the heading reachable from the scripts' location.href, and the link leads
        // back to #top.
        const QString target = QString::fromUtf16(kQuizBegin) + "<A name=\"" + h +
                               "\" href=\"#top\">  戻る▲</A><A>" + QString::fromUtf16(kQuizEnd);
        const QString breaks = QString::fromUtf16(kQuizBegin) + QString("<BR>").repeated(50) +
                               QString::fromUtf16(kQuizEnd);
        // The order matters: fifty line breaks push the section down, then comes the heading as
        // typed, then its anchor. The heading itself stays outside the blocks, so the reverse pass
        // keeps it.
        QVERIFY2(out.contains(breaks + h + target), qPrintable(h));
    }
    // The loop only finds the expected targets; the count shows that no other heading got one.
    QCOMPARE(out.count("戻る▲"), targets.size());
    // In "(a)x【続き" the ")" is at 2 and the 【 at 4, so the check runs. In "【解答】(a)後" they are at 6
    // and 0, so it does not.
    if (body.indexOf("【") > body.lastIndexOf(")")) {
        // The button row stands before the first 【 of the tail.
        const QString buttons = QString::fromUtf16(kQuizBegin) + "\r" + quizButtonRow() + "\r" +
                                QString::fromUtf16(kQuizEnd);
        QVERIFY(out.contains(beforeButtons + buttons));
    }
    // Nothing is lost: the reverse pass restores the typed text.
    QCOMPARE(TAGcut(out), note(body));
}

void TestQuiz::reversePassRestoresMarkers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Tag and attribute names match in any case, and the marker is rebuilt from the name alone;
    // type and size are dropped.
    QTest::newRow("text box in any case") << "<BODY>a<INPUT TYPE=\"text\" Name=\"x/y\" size=\"6\">b"
                                          << "<BODY>a(x/y)b";
    // Without a name there is nothing to rebuild a marker from, so the control stays although the
    // text carries a block.
    QTest::newRow("input without name stays") << "<BODY><input type=\"submit\" value=\"v\">"
                                              << "<BODY><input type=\"submit\" value=\"v\">";
    // The select's name goes before the bar and its options after it. The "?" option is left out,
    // since the quiz pass added it.
    QTest::newRow("drop-down")
        << "<BODY><select name=\"b\"><option value=\"?\">?</option><option value=\"a\">a</option>"
           "<option value=\"b\">b</option></select>!"
        << "<BODY>(b|a/b)!";
    // Block markers are known with and without the two slashes before the closing arrow, and a
    // block may contain line ends.
    QTest::newRow("blocks with anything inside")
        << "<BODY><!--beginKivrun//-->x\r\ny<!--endKivrun//-->z<!--beginKivrun--><!--endKivrun-->"
        << "<BODY>z";
}

void TestQuiz::reversePassRestoresMarkers() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The controls are only restored when the text carries quiz blocks.
    const QString withBlock = text + "<!--beginKivrun//-->s<!--endKivrun//-->";
    QCOMPARE(TAGcut(withBlock), expected);
    // Without blocks the text must come back untouched, controls included. The last row brings its
    // own blocks, so it is cut either way.
    QCOMPARE(TAGcut(text), text.contains("beginKivrun") ? expected : text);
}

void TestQuiz::malformedLeftovers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString b = QString::fromUtf16(kQuizBegin);
    const QString e = QString::fromUtf16(kQuizEnd);
    // With no end marker to close the block, only the marker goes and the text after it is kept.
    QTest::newRow("begin without end") << "<BODY>" + b + "rest of the note"
                                       << "<BODY>rest of the note";
    // An end marker closes the nearest begin before it. Pairing it with the first one would delete
    // "keep" as well.
    QTest::newRow("begin without end before a whole block")
        << "<BODY>" + b + "keep" + b + "drop" + e + "tail"
        << "<BODY>keeptail";
    QTest::newRow("bare begin marker") << "<BODY><!--beginKivrun tail"
                                       << "<BODY> tail";
    // The cut-off end marker still closes the block, so the "x" inside goes with it.
    QTest::newRow("end marker without its close") << "<BODY>" + b + "x<!--endKivrun"
                                                  << "<BODY>";
    // The empty block in front is what switches the restoring of controls on; without it this row
    // would show nothing about the broken tag.
    QTest::newRow("input without >") << "<BODY>" + b + e + "a<INPUT name=\"x\" rest"
                                     << "<BODY>a<INPUT name=\"x\" rest";
    QTest::newRow("input with one quote") << "<BODY>" + b + e + "<INPUT name=\"x>(y)"
                                          << "<BODY><INPUT name=\"x>(y)";
    QTest::newRow("select without end") << "<BODY>" + b + e + "<SELECT name=\"a\"><OPTION>x rest"
                                        << "<BODY><SELECT name=\"a\"><OPTION>x rest";
    // The bar stays even with no options, which marks the result as a drop-down and not a text
    // box.
    QTest::newRow("select without options") << "<BODY>" + b + e + "<SELECT name=\"a\"></SELECT>z"
                                            << "<BODY>(a|)z";
    QTest::newRow("select without name or >") << "<BODY>" + b + e + "<SELECT</SELECT>z"
                                              << "<BODY>(|)z";
}

void TestQuiz::malformedLeftovers() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TAGcut(text), expected);
    // The quiz pass over the leftovers ends too and keeps the text.
    const QString again = Kivrunadd(expected + kTrailer);
    QVERIFY(again.endsWith(kTrailer));
}

// The first block goes behind the BODY tag, so without one the text is returned as it is, marker
// included. A BODY tag that never closes counts as missing.
void TestQuiz::textWithoutBodyTagIsKept() {
    const QString text = "<HTML>(a) without a body";
    QCOMPARE(Kivrunadd(text), text);
    QCOMPARE(Kivrunadd("<BODY (a)"), QString("<BODY (a)"));
}

void TestQuiz::roundTripOverGeneratedBodies() {
    // Bodies made of text, markers of every kind, tags, sections and stray brackets: the
    // reverse pass always gives the body back, and the item count matches the controls.
    const QStringList parts = {
        "文",       "(a)",      "(x/y)",      "(赤|赤/青)", "(a|b)",
        "(1).",     "(\"q\")",  "()",         "<P>",        "</P>",
        "<BR>",     "【解答】", "【ヒント】", "】",         "【",
        "(",        ")",        "\r\n",       " ",          "<IMG src=\"p(1).jpg\">",
        "（全角）", "|",        "/",          ".",          "<!-- (c) -->"};
    // The fixed seed gives the same 400 bodies on each run, so a failure can be repeated.
    QRandomGenerator rng(20261215);
    for (int round = 0; round < 400; ++round) {
        QString body;
        // Gives 0 to 11 pieces, so the empty body is covered too.
        const int n = rng.bounded(12);
        for (int i = 0; i < n; ++i)
            body += parts.at(rng.bounded(int(parts.size())));
        const QString text = note(body);
        const QString out = Kivrunadd(text);
        QVERIFY2(TAGcut(out) == text, qPrintable(body));
        // The search is case-sensitive and no piece contains either string, so the counted
        // controls come from the quiz pass.
        const int controls = out.count("<input type=\"text\"") + out.count("<SELECT name=");
        if (controls > 0)
            QVERIFY2(out.contains(QStringLiteral("var kazu=%1;").arg(controls)), qPrintable(body));
    }
}

// The passes work on strings alone, so no application object is needed.
QTEST_APPLESS_MAIN(TestQuiz)
#include "test_quiz.moc"
