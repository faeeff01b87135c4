// What the note editor's alignment, formatting and insertion buttons write, the header and body
// tags of the title and background pictures, the look of each style and the field heights.

#include "notes/note_formatting.h"
#include "notes/note_styles.h"

#include <QtTest>

using namespace tavlo;

// Holds exact strings and numbers that the formatting functions must return, mostly as tables.
// Each slot ending in _data fills rows, and QtTest runs the slot of the same name without that
// ending once per row, where QFETCH reads the columns by name. A column's name and type must
// therefore match in both slots. The class has no fields, so no test depends on another having run
// before it. Whole strings are compared, so a changed space, quote or letter case in the written
// HTML fails here.
class TestNoteFormatting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headingTags_data();
    void headingTags();
    void headingAlignFromTag_data();
    void headingAlignFromTag();
    void framedButtons_data();
    void framedButtons();
    void framedAlignFromTags_data();
    void framedAlignFromTags();
    void formattingTheSelection_data();
    void formattingTheSelection();
    void ruby_data();
    void ruby();
    void linkInsertion_data();
    void linkInsertion();
    void pictureInsertion();
    void titlePicture_data();
    void titlePicture();
    void backgroundPicture_data();
    void backgroundPicture();
    void looks_data();
    void looks();
    void heights();
};

// The << values fill the columns in the order of the addColumn calls. The enums travel as int and
// are cast back in the test, which spares them a metatype registration.
void TestNoteFormatting::headingTags_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("tag");
    QTest::newRow("H1 left") << 1 << int(HeadingAlign::Left) << "<H1 align=\"left\">";
    QTest::newRow("H1 centre") << 1 << int(HeadingAlign::Centre) << "<H1 align=\"center\">";
    QTest::newRow("H1 right") << 1 << int(HeadingAlign::Right) << "<H1 align=\"right\">";
    QTest::newRow("H2 left") << 2 << int(HeadingAlign::Left) << "<H2 align=\"left\">";
    QTest::newRow("H2 centre") << 2 << int(HeadingAlign::Centre) << "<H2 align=\"center\">";
    QTest::newRow("H2 right") << 2 << int(HeadingAlign::Right) << "<H2 align=\"right\">";
}

void TestNoteFormatting::headingTags() {
    QFETCH(int, level);
    QFETCH(int, align);
    QFETCH(QString, tag);
    QCOMPARE(headingTag(level, static_cast<HeadingAlign>(align)), tag);
}

void TestNoteFormatting::headingAlignFromTag_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("align");
    // A tag without align counts as left, so Left covers both a bare tag and a written left.
    QTest::newRow("plain") << "<H1>" << int(HeadingAlign::Left);
    QTest::newRow("left") << "<H1 align=\"left\">" << int(HeadingAlign::Left);
    // Both the attribute and its value differ in case from what headingTag writes, so the lookup
    // must ignore case.
    QTest::newRow("centre, any case") << "<H1 ALIGN=\"Center\">" << int(HeadingAlign::Centre);
    QTest::newRow("right") << "<H2 align=\"right\">" << int(HeadingAlign::Right);
    // Right is expected although align says center: a word in another attribute counts too, so the
    // lookup is not limited to the value of align. "Later" cannot mean the place in the tag, since
    // right stands first there.
    QTest::newRow("later word wins")
        << "<H1 class=\"right\" align=\"center\">" << int(HeadingAlign::Right);
}

void TestNoteFormatting::headingAlignFromTag() {
    QFETCH(QString, tag);
    QFETCH(int, align);
    QCOMPARE(int(headingAlignOf(tag)), align);
}

void TestNoteFormatting::framedButtons_data() {
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("table");
    QTest::newRow("枠文字左") << int(FramedAlign::Left) << "<P align=\"left\">"
                              << "align=\"left\"";
    QTest::newRow("枠文字中央") << int(FramedAlign::Centre) << "<P align=\"center\">"
                                << "align=\"center\"";
    // The paragraph tag is the same as for Left; only the table's align sets the two apart. Both
    // fields must therefore be written together and read together.
    QTest::newRow("文字左枠右") << int(FramedAlign::FrameRight) << "<P align=\"left\">"
                                << "align=\"right\"";
}

// Writes into a fresh document, checks both tags, then reads the button back from them. A new
// alignment needs a pair of tags that no other alignment writes, or the last check fails.
void TestNoteFormatting::framedButtons() {
    QFETCH(int, align);
    QFETCH(QString, paragraph);
    QFETCH(QString, table);
    NoteDocument d;
    setFramedAlign(d, static_cast<FramedAlign>(align));
    QCOMPARE(d.ETAGP1, paragraph);
    QCOMPARE(d.ETAGHYO1, table);
    // What the button wrote is what a reopened note shows pressed.
    QCOMPARE(int(framedAlignOf(d)), align);
}

void TestNoteFormatting::framedAlignFromTags_data() {
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("align");
    QTest::newRow("nothing") << "<P>"
                             << "" << int(FramedAlign::Left);
    // The table's tag is empty here, so a centred paragraph alone is enough for Centre.
    QTest::newRow("centred paragraph") << "<P align=\"CENTER\">"
                                       << "" << int(FramedAlign::Centre);
    // The two tags disagree on purpose: a right-aligned table decides before the paragraph is
    // considered, so center in the paragraph does not make this Centre.
    QTest::newRow("right table beats the paragraph")
        << "<P align=\"center\">"
        << "align=\"right\"" << int(FramedAlign::FrameRight);
    QTest::newRow("right table alone") << "<P>"
                                       << "align=\"Right\"" << int(FramedAlign::FrameRight);
}

void TestNoteFormatting::framedAlignFromTags() {
    QFETCH(QString, paragraph);
    QFETCH(QString, table);
    QFETCH(int, align);
    NoteDocument d;
    d.ETAGP1 = paragraph;
    d.ETAGHYO1 = table;
    QCOMPARE(int(framedAlignOf(d)), align);
}

// Each format wraps the selection in one pair of tags and leaves the text between them as it was.
void TestNoteFormatting::formattingTheSelection_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("result");
    QTest::newRow("red") << int(InlineFormat::Red) << "水"
                         << "<font color=\"#ff0000\">水</font>";
    QTest::newRow("blue") << int(InlineFormat::Blue) << "水"
                          << "<font color=\"#0000ff\">水</font>";
    QTest::newRow("underline") << int(InlineFormat::Underline) << "水"
                               << "<u>水</u>";
    QTest::newRow("bold") << int(InlineFormat::Bold) << "水"
                          << "<strong>水</strong>";
    QTest::newRow("bigger") << int(InlineFormat::Bigger) << "水"
                            << "<font size=\"+1\">水</font>";
    QTest::newRow("superscript") << int(InlineFormat::Superscript) << "2"
                                 << "<sup>2</sup>";
    QTest::newRow("subscript") << int(InlineFormat::Subscript) << "2"
                               << "<sub>2</sub>";
    // The line break stays inside a single pair of tags; the lines are not wrapped one by one, and
    // \r\n is not changed to \n.
    QTest::newRow("two lines") << int(InlineFormat::Bold) << "a\r\nb"
                               << "<strong>a\r\nb</strong>";
    // An empty selection gives an empty result, so no empty pair of tags gets into the note's
    // text.
    QTest::newRow("nothing selected") << int(InlineFormat::Bold) << ""
                                      << "";
}

void TestNoteFormatting::formattingTheSelection() {
    QFETCH(int, format);
    QFETCH(QString, selection);
    QFETCH(QString, result);
    QCOMPARE(formatSelection(static_cast<InlineFormat>(format), selection), result);
}

void TestNoteFormatting::ruby_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("result");
    // The rt element is left without its end tag, which HTML allows at the end of the enclosing
    // ruby. The comparison is exact, so adding one would fail this row.
    QTest::newRow("reading") << "漢字"
                             << "かんじ"
                             << "<ruby>漢字<rt>かんじ</ruby>";
    // An empty reading hands the selection back unchanged. Putting the result in place of the
    // selection then loses nothing.
    QTest::newRow("cancelled") << "漢字"
                               << ""
                               << "漢字";
    QTest::newRow("nothing selected") << ""
                                      << "かんじ"
                                      << "";
}

void TestNoteFormatting::ruby() {
    QFETCH(QString, selection);
    QFETCH(QString, reading);
    QFETCH(QString, result);
    QCOMPARE(rubySelection(selection, reading), result);
}

void TestNoteFormatting::linkInsertion_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("a file") << "/home/t/授業/資料.pdf"
                            << "<A href=\"/home/t/授業/資料.pdf\">資料.pdfへのリンク</A>";
    // The backslash counts as a folder separator on whatever platform the test runs, so the link
    // text is only a.html. The href keeps the backslashes as chosen.
    QTest::newRow("a Windows file") << "C:\\授業\\a.html"
                                    << "<A href=\"C:\\授業\\a.html\">a.htmlへのリンク</A>";
    // A name without a dot links to its folder: the href is cut after the last slash, while the
    // link text still shows the name 水.
    QTest::newRow("no extension: its folder") << "/home/t/授業/水"
                                              << "<A href=\"/home/t/授業/\">水へのリンク</A>";
    QTest::newRow("relative name") << "b.html"
                                   << "<A href=\"b.html\">b.htmlへのリンク</A>";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestNoteFormatting::linkInsertion() {
    QFETCH(QString, chosen);
    QFETCH(QString, inserted);
    // The tavlo:: is needed: inside this slot the plain name finds the slot itself, which hides
    // the function of the same name. The same holds for pictureInsertion below.
    QCOMPARE(tavlo::linkInsertion(chosen), inserted);
}

void TestNoteFormatting::pictureInsertion() {
    QCOMPARE(tavlo::pictureInsertion("水.jpg", QSize(320, 240)),
             QString("<img src=\"水.jpg\" width=\"320\" height=\"240\" align=\"middle\">"));
}

void TestNoteFormatting::titlePicture_data() {
    QTest::addColumn<QString>("oldHeader");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("header");
    // The chosen t.jpg appears as _t.jpg, so the function puts the underscore in front itself. The
    // space before the first > belongs to the exact text.
    const QString picture = "<P align=\"center\" ><IMG src=\"_t.jpg\" border=\"0\"></P>";
    // The line break between the markers goes too: everything between them is replaced, not added
    // to.
    QTest::newRow("into empty markers") << "<!--HEDDA_IN-->\r\n<!--HEDDA_OUT-->"
                                        << "t.jpg"
                                        << "<!--HEDDA_IN-->" + picture + "<!--HEDDA_OUT-->";
    // The \r\n after the closing marker survives, as only the part between the markers may change.
    QTest::newRow("replaces a picture, keeps what followed")
        << "<!--HEDDA_IN--><P><IMG src=\"_old.jpg\"></P><!--HEDDA_OUT-->\r\n"
        << "t.jpg"
        << "<!--HEDDA_IN-->" + picture + "<!--HEDDA_OUT-->\r\n";
    QTest::newRow("no block yet") << ""
                                  << "t.jpg"
                                  << "<!--HEDDA_IN-->" + picture + "<!--HEDDA_OUT-->";
    QTest::newRow("cancel removes it") << "<!--HEDDA_IN-->" + picture + "<!--HEDDA_OUT-->"
                                       << ""
                                       << "<!--HEDDA_IN--><!--HEDDA_OUT-->";
    // Even with nothing to remove, the result has the pair of markers, so a later title picture
    // finds its place.
    QTest::newRow("cancel without a block gives both markers") << ""
                                                               << ""
                                                               << "<!--HEDDA_IN--><!--HEDDA_OUT-->";
}

void TestNoteFormatting::titlePicture() {
    QFETCH(QString, oldHeader);
    QFETCH(QString, name);
    QFETCH(QString, header);
    QCOMPARE(headerWithTitlePicture(oldHeader, name), header);
}

void TestNoteFormatting::backgroundPicture_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("body");
    // The expected tag has no closing >; whoever uses the result has to finish it.
    QTest::newRow("picture") << "wall.jpg"
                             << "<BODY background=\"_wall.jpg\"";
    // Stripping comes first, then one underscore is added: __wall.jpg becomes wall.jpg and then
    // _wall.jpg. Choosing a name that already has underscores does not pile up more.
    QTest::newRow("leading underscores stripped") << "__wall.jpg"
                                                  << "<BODY background=\"_wall.jpg\"";
    QTest::newRow("cancel removes it") << ""
                                       << "<BODY";
}

void TestNoteFormatting::backgroundPicture() {
    QFETCH(QString, chosen);
    QFETCH(QString, body);
    // An empty choice stays empty through the stripping, and bodyWithBackground then leaves the
    // attribute out altogether.
    QCOMPARE(bodyWithBackground(withoutLeadingUnderscores(chosen)), body);
}

void TestNoteFormatting::looks_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("point2");
    QTest::addColumn<int>("bigSize");
    QTest::addColumn<QColor>("bigBack");
    QTest::addColumn<QColor>("bigText");
    QTest::addColumn<int>("smallSize");
    QTest::addColumn<QColor>("smallText");
    QTest::addColumn<int>("textSize");
    const QColor teal(0, 128, 128);
    // Style 0 is the one row where textSize (14) differs from POINT2 (15). In the other rows
    // POINT2, smallSize and textSize are equal, so a size changed in one place has to change in
    // all three.
    QTest::newRow("none") << 0 << 15 << 18 << QColor(Qt::white) << QColor(Qt::black) << 15
                          << QColor(Qt::black) << 14;
    QTest::newRow("ノート") << 1 << 24 << 32 << teal << QColor(Qt::white) << 24 << QColor(Qt::black)
                            << 24;
    // Shares teal with the row above, but uses it for the small heading's text as well as for the
    // big heading's background.
    QTest::newRow("プレゼン") << 2 << 28 << 34 << teal << QColor(Qt::white) << 28 << teal << 28;
    QTest::newRow("アイテム") << 3 << 26 << 32 << QColor(0xA6, 0xCA, 0xF0) << QColor(Qt::black)
                              << 26 << QColor(Qt::black) << 26;
    QTest::newRow("表紙") << 4 << 27 << 33 << QColor(0x33, 0x99, 0xFF) << QColor(Qt::black) << 27
                          << QColor(Qt::black) << 27;
}

void TestNoteFormatting::looks() {
    QFETCH(int, style);
    QFETCH(int, point2);
    QFETCH(int, bigSize);
    QFETCH(QColor, bigBack);
    QFETCH(QColor, bigText);
    QFETCH(int, smallSize);
    QFETCH(QColor, smallText);
    QFETCH(int, textSize);
    const NoteLook look = noteLook(style);
    QCOMPARE(look.POINT2, point2);
    QCOMPARE(look.bigSize, bigSize);
    QCOMPARE(look.bigBack, bigBack);
    QCOMPARE(look.bigText, bigText);
    QCOMPARE(look.smallSize, smallSize);
    QCOMPARE(look.smallText, smallText);
    QCOMPARE(look.textSize, textSize);
}

// The big heading grows by 58 from 1 to 3, which is 29 a step if the growth is even; the small one
// grows by 22 from 1 to 2. The two framed values differ in both arguments, so neither argument's
// share can be read from them alone.
void TestNoteFormatting::heights() {
    QCOMPARE(bigHeadingHeight(1), 59);
    QCOMPARE(bigHeadingHeight(3), 117);
    QCOMPARE(smallHeadingHeight(1), 47);
    QCOMPARE(smallHeadingHeight(2), 69);
    QCOMPARE(framedTextHeight(1, 24), 64);
    QCOMPARE(framedTextHeight(4, 27), 148);
}

// Generates this program's main(), so the file has to be built as an executable of its own. The
// .moc include below is needed because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestNoteFormatting)
#include "test_note_formatting.moc"
