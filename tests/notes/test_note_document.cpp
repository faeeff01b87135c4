// The note document model on real files: the new note, load and save of every piece, the
// fields' line breaks, the title, framed text, dropped parts, pictures, writing and the helpers.

#include "notes/note_document.h"
#include "notes/note_styles.h"
#include "notes/quiz.h"
#include "support/recording_platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

namespace {

// UTF-8 byte order mark. MEMO_SAVE puts it at the front of the file and readNoteText takes it off
// again, so it is seen only where the tests look at raw bytes.
const QByteArray kBom("\xEF\xBB\xBF");
const QString kCrLf = QStringLiteral("\r\n");

// Opens without text mode, so the bytes arrive with their line ends untouched. A file that can't
// be opened gives a marker string rather than an empty array, so a failed read can't pass for an
// empty file in a comparison.
QByteArray readRaw(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Text mode is left out here too, so the CR LF pairs of a test note reach the disk as they are. A
// failed open skips the write, and a short write also counts as failure.
bool writeRaw(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The pieces of a note file in their order, as the table of the format lists them.
struct Pieces {
    // The default pieces are already in the form a save writes, so a test sets just the pieces it
    // is about and can expect the rest back unchanged. Pieces left empty are missing from the note
    // altogether.
    QString headPrefix = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                         "<HTML>\r\n<HEAD>";
    // The blank before the closing sign matters: this is how a save writes the marker when the
    // head has none, while the skeleton of a new note carries it without the blank.
    QString marker = "<META NAME=\"Kivrun_TEXT\" >";
    QString restOfHead = "\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=UTF-8\">\r\n";
    QString title = "<TITLE>題</TITLE>";
    QString style;
    QString body = "<BODY>";
    QString header;
    QString bigHeading;
    QString between;
    QString smallHeading;
    QString framed;
    // Two paragraphs close the note block even when both are empty. The first belongs to the
    // picture and the second to the text, so their order decides which field gets what.
    QString picture = "<P></P>";
    QString text = "<P></P>";
    QString footer;
    QString trailer = "</BODY>\r\n</HTML>\r\n";

    // The note block markers are put in here because no test leaves them out through this struct.
    // Header and footer markers must come with their own pieces, since a note without a header has
    // no header markers either.
    QString joined() const {
        return headPrefix + marker + restOfHead + title + style + body + header + "<!--NOTE_IN-->" +
               bigHeading + between + smallHeading + framed + picture + text + "<!--NOTE_OUT-->" +
               footer + trailer;
    }
    // The note as a file holds it: quiz blocks and controls in place.
    QString file() const { return Kivrunadd(joined()); }
};

// Builds the table exactly as a save writes it, blanks included. With both alignments empty the
// tags become `<TABLE border="1" >` and `<TD colspan="8" >`, so the tests that compare whole text
// depend on these blanks.
QString framedTable(const QString &tableAlign, const QString &cellAlign, const QString &text) {
    return "<TABLE border=\"1\" " + tableAlign + "><TBODY>\r\n<TR>\r\n<TD colspan=\"8\" " +
           cellAlign + ">" + text + "</TD></TR>\r\n</TBODY></TABLE>\r\n";
}

} // namespace

// Qt Test runs the slots on one object in the order of declaration, and a slot ending in _data
// fills the rows for the slot of the same name. Files made by one test are therefore still there
// for the later ones.
class TestNoteDocument : public QObject {
    Q_OBJECT

private slots:
    void newNoteSavedGivesSkeleton();
    void loadThenSaveReproducesPieces_data();
    void loadThenSaveReproducesPieces();
    void fieldsAfterLoad();
    void lineBreaksInFields_data();
    void lineBreaksInFields();
    void title_data();
    void title();
    void framedTextAlignment_data();
    void framedTextAlignment();
    void droppedParts_data();
    void droppedParts();
    void noteWithoutBodyEnd();
    void leadText();
    void missingMarkers();
    void blockMarkersInFrontOfTheBodyAreHeadText();
    void picture_data();
    void picture();
    void linkedPicture();
    void saveTwiceWritesOneLinkWrapper();
    void styleOfSave();
    void styleBlocks_data();
    void styleBlocks();
    void saveLoadSaveIsStable();
    void writingFile();
    void writeFailureIsReported();
    void readingFileJoinsLines();
    void chikan_data();
    void chikan();
    void helpers();
    void gomiMovesToTrash();

private:
    // Shared by all the tests and deleted with its contents when the test object goes. A test that
    // needs a note which doesn't exist yet must pick a file name that no earlier test has saved.
    QTemporaryDir dir_;
    QString path(const QString &name) const { return dir_.path() + "/" + name; }
    // Loads `text` as the note `name` in the temporary folder.
    NoteDocument loaded(const QString &text, const QString &name = "note.html") const {
        NoteDocument doc;
        // Edit_LOAD parses the text already held in sourceText, so this has to come first. The
        // file itself need not exist; the path matters for its folder, where pictures named by the
        // note are looked up.
        doc.sourceText = text;
        Edit_LOAD(doc, path(name));
        return doc;
    }
};

void TestNoteDocument::newNoteSavedGivesSkeleton() {
    NoteDocument doc;
    const QString file = path("new.html");
    // There is no such file yet, and openNote then succeeds with a new note in style 1 instead of
    // failing.
    QVERIFY(openNote(doc, file));
    QCOMPARE(doc.style, 1);
    QVERIFY(doc.title.isEmpty() && doc.bigHeading.isEmpty() && doc.smallHeading.isEmpty() &&
            doc.framedText.isEmpty() && doc.textParagraph.isEmpty() && doc.pictureLink.isEmpty());
    // The closing sign is not part of this prefix. It belongs to BODYS2, which carries what the
    // style adds to the tag, so a new style can change the colour and keep the background.
    QCOMPARE(doc.BODYS, QString("<BODY"));
    QVERIFY(MEMO_SAVE(doc, file));

    // The skeleton already carries the marker META, so none is added.
    QStringList expected = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
        "<HTML>",
        "<HEAD>",
        "<META NAME=\"Kivrun_TEXT\">",
        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">",
        "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">",
        "<TITLE></TITLE><!--STYLE_IN1-->",
        "<STYLE type=\"text/css\">",
        "<!--",
        "H1{",
        "color : white;",
        "background-color : #1faf9a;",
        "font-size :11mm;",
        "border-style : none none none none;",
        "padding-top : 10px;",
        "padding-left : 10px;",
        "padding-right : 10px;",
        "padding-bottom : 10px;",
        "}",
        "H2{",
        "font-size :9mm;border-style : none none inset none;",
        "border-bottom-color :  #1faf9a;",
        "color :  #1faf9a;",
        "}"};
    // The three selectors share one rule body, so each pass adds five lines that differ in the
    // first alone.
    for (const char *selector : {"P{", "A{", "TABLE{"})
        expected << selector << "color :  black;"
                 << "font-size :9mm;"
                 << "line-height : 1.3em;"
                 << "}";
    // The blanks at the end of some script lines and the one empty line are part of the expected
    // file, as the comparison is made byte by byte.
    expected << "input, select, textarea {"
             << "font-size: 90%;"
             << "}"
             << "-->"
             << "</STYLE></HEAD>"
             << "<!--STYLE_OUT--><BODY><!--beginKivrun//-->"
             << "<FORM name=\"myForm\">"
             << "<SCRIPT language=\"JavaScript\"> "
             << "<!-- "
             << "function JumpURL(url)"
             << "{"
             << "  if (url != '')"
             << "  {"
             << "   location.href = url;"
             << "  }"
             << "}"
             << "//-->"
             << "</SCRIPT>"
             << ""
             << "<!--endKivrun//--><!--HEDDA_IN-->"
             << "<!--HEDDA_OUT--><!--NOTE_IN--><P></P><P></P><!--NOTE_OUT--><!--FOOTER_IN-->"
             << "<!--FOOTER_OUT--></BODY>"
             << "</HTML>";
    // The mark stands once at the front, and each line gets CR LF, the last one included, so the
    // file must end with a line end.
    QByteArray bytes = kBom;
    for (const QString &line : expected)
        bytes += line.toUtf8() + "\r\n";
    QCOMPARE(readRaw(file), bytes);

    // The next new note of this run starts from the body tag prefix loaded last.
    doc.sourceText = Pieces().file().replace("<BODY>", "<BODY background=\"_bg.jpg\">");
    Edit_LOAD(doc, path("other.html"));
    // The skeleton text separates its lines with a lone CR. Writing to disk turns each into CR LF,
    // which is why the bytes compared above show pairs while this check looks for single ones.
    QVERIFY(newNoteText(doc.BODYS).contains("\r<BODY background=\"_bg.jpg\">\r<!--HEDDA_IN-->\r"));
}

void TestNoteDocument::loadThenSaveReproducesPieces_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    Pieces full;
    // A title tag in lower case with an attribute is written back as a plain upper-case tag, so
    // input and expected text differ here. The quoted prefix and the entities must come through
    // unchanged.
    full.title = "<title lang=\"ja\">\"第1課\"水の&lt;変化&gt;</title>";
    full.style = noteStyleBlock(3);
    full.body = "<BODY background=\"_bg.jpg\" bgcolor=\"#ddf9ec\">";
    full.header = "<!--HEDDA_IN--><P align=\"center\" ><IMG src=\"_top.jpg\" "
                  "border=\"0\"></P><!--HEDDA_OUT-->";
    full.bigHeading = "<H1 align=\"center\">水の<BR>変化</H1>";
    // Loose text between the two headings is kept, in contrast to loose text in front of the big
    // heading, which droppedParts expects to be lost.
    full.between = "間の文";
    full.smallHeading = "<H2 align=\"right\">小見出し</H2>";
    full.framed = framedTable("align=\"center\"", "align=\"center\"", "枠の<BR>文");
    // The sizes match the picture that the test saves to disk first. The spacing attributes have
    // no field checked here, so they show that the rest of the tag survives.
    full.picture = "<P align=\"center\"><IMG src=\"pic.bmp\" width=\"40\" height=\"20\" "
                   "vspace=\"4\" hspace=\"4\" align=\"left\"></P>";
    full.text = "<P align=\"left\">氷は(0)度で(とける|とける/こおる)。<BR>【解答】0度</P>";
    full.footer = "<!--FOOTER_IN-->フッター<!--FOOTER_OUT-->";
    Pieces fullOut = full;
    fullOut.title = "<TITLE>\"第1課\"水の&lt;変化&gt;</TITLE>";
    QTest::newRow("every piece") << full.file() << fullOut.file();

    Pieces plain;
    plain.marker.clear(); // a head without the marker gets one
    plain.style = noteStyleBlock(1);
    plain.text = "<P>本文</P>";
    Pieces plainOut = plain;
    plainOut.marker = "<META NAME=\"Kivrun_TEXT\" >";
    QTest::newRow("head without marker") << plain.file() << plainOut.file();

    Pieces linkOnly;
    linkOnly.style = noteStyleBlock(2);
    // A first paragraph holding a link and no image must not be emptied the way a paragraph with a
    // missing picture is.
    linkOnly.picture = "<P><A href=\"page.html\">ページへ</A></P>";
    QTest::newRow("picture paragraph with a link only") << linkOnly.file() << linkOnly.file();
}

void TestNoteDocument::loadThenSaveReproducesPieces() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The picture has to be in the folder before the note is opened, because a load drops a
    // picture whose file it can't find and the paragraph would come back empty.
    QVERIFY(QImage(40, 20, QImage::Format_RGB32).save(path("pic.bmp")));

    // Through the disk, as the editor does it.
    const QString file = path("roundtrip.html");
    QVERIFY(writeRaw(file, kBom + input.toUtf8()));
    NoteDocument doc;
    QVERIFY(openNote(doc, file));
    QVERIFY(MEMO_SAVE(doc, file));
    QString saved;
    QVERIFY(readNoteText(file, &saved));
    QString expectedFile;
    // The expected text takes the same way through the disk and the reader as the saved note, so
    // both have the same line ends. It is written without the byte order mark, which makes no
    // difference once readNoteText has run.
    QVERIFY(writeRaw(path("expected.html"), expected.toUtf8()));
    QVERIFY(readNoteText(path("expected.html"), &expectedFile));
    QCOMPARE(saved, expectedFile);
}

void TestNoteDocument::fieldsAfterLoad() {
    Pieces p;
    p.title = "<TITLE>\"第1課\"水の&lt;変化&gt;</TITLE>";
    p.style = noteStyleBlock(4);
    p.body = "<BODY background=\"_bg.jpg\" bgcolor=\"#d9def9\">";
    p.bigHeading = "<H1 align=\"center\">水の<BR>変化</H1>";
    p.smallHeading = "<H2>小</H2>";
    p.framed = framedTable("align=\"right\"", "", "枠");
    p.text = "<P align=\"left\">(答)です</P>";
    const NoteDocument doc = loaded(p.file());
    // The quoted prefix is moved to bikkuri, and the entities of the rest are shown as signs. Both
    // steps are undone on save.
    QCOMPARE(doc.title, QString("水の<変化>"));
    QCOMPARE(doc.bikkuri, QString("\"第1課\""));
    // A break tag in the file is CR LF in the field, so a heading shows as two lines.
    QCOMPARE(doc.bigHeading, QString("水の\r\n変化"));
    QCOMPARE(doc.ETAGH1, QString("<H1 align=\"center\">"));
    QCOMPARE(doc.smallHeading, QString("小"));
    QCOMPARE(doc.ETAGH2, QString("<H2>"));
    QCOMPARE(doc.framedText, QString("枠"));
    QCOMPARE(doc.ETAGHYO1, QString("align=\"right\""));
    // Stays 0 for a table with a single cell. The row with two cells in droppedParts expects 1.
    QCOMPARE(doc.ETAGHYO1Tag, 0);
    // The paragraph comes back as it was typed, although file() ran it through Kivrunadd before
    // the load.
    QCOMPARE(doc.textParagraph, QString("(答)です"));
    QCOMPARE(doc.ETAGP1, QString("<P align=\"left\">"));
    QCOMPARE(doc.style, 4);
    // The tag is split in front of its colour. The first part is the note's own and the second is
    // what the style appends, as noteStyleBodyTail gives it for style 4.
    QCOMPARE(doc.BODYS, QString("<BODY background=\"_bg.jpg\""));
    QCOMPARE(doc.BODYS2, QString(" bgcolor=\"#d9def9\">"));
    QVERIFY(doc.hadQuizBlocks);
    QVERIFY(doc.HEDDA.isEmpty() && doc.FOOTER.isEmpty());
    // The trailer starts with the closing body tag and keeps its line ends, so a save can append
    // it as it stands.
    QCOMPARE(doc.S7, QString("</BODY>\r\n</HTML>\r\n"));
}

// The first column names the field by a control name, which the test maps to a member. The written
// column holds the whole element, so a break tag in the wrong place or a raw line end fails the
// row.
void TestNoteDocument::lineBreaksInFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("big heading on two lines") << "Memo4"
                                              << "一行目\r\n二行目"
                                              << "<H1>一行目<BR>二行目</H1>";
    QTest::newRow("small heading on two lines") << "Memo5"
                                                << "a\r\nb"
                                                << "<H2>a<BR>b</H2>";
    QTest::newRow("framed text on two lines") << "Memo1"
                                              << "x\r\ny"
                                              << "<TD colspan=\"8\" >x<BR>y</TD>";
    QTest::newRow("text paragraph on three lines") << "Memo2"
                                                   << "1\r\n2\r\n3"
                                                   << "<P>1<BR>2<BR>3</P>";
}

void TestNoteDocument::lineBreaksInFields() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    NoteDocument doc;
    QVERIFY(openNote(doc, path("lines.html")));
    // Picks the member once, so that setting and checking use the same field. Names other than the
    // three listed fall through to textParagraph; a row for a further field needs its own branch
    // here.
    QString NoteDocument::*member = field == "Memo4"   ? &NoteDocument::bigHeading
                                    : field == "Memo5" ? &NoteDocument::smallHeading
                                    : field == "Memo1" ? &NoteDocument::framedText
                                                       : &NoteDocument::textParagraph;
    doc.*member = typed;
    Edit_SAVE(doc);
    QVERIFY2(doc.sourceText.contains(written), qPrintable(doc.sourceText));
    // The way back is checked on the text just saved: one break tag must become exactly one CR LF
    // again.
    NoteDocument back = loaded(doc.sourceText);
    QCOMPARE(back.*member, typed);
}

void TestNoteDocument::title_data() {
    QTest::addColumn<QString>("fileTitle");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("shownAfter");

    // Traced: in 前"ボタン"後ろ the text before the first quote is lost, "ボタン" is kept aside and 後ろ is
    // shown. The typed title loses its trailing blank and is saved behind the kept prefix, which
    // the user never sees in the field.
    QTest::newRow("quoted prefix kept, text before it lost") << "<TITLE>前\"ボタン\"後ろ</TITLE>"
                                                             << "後ろ"
                                                             << "新しい題 "
                                                             << "<TITLE>\"ボタン\"新しい題</TITLE>"
                                                             << "新しい題";
    QTest::newRow("less-than stored as entity") << "<TITLE></TITLE>"
                                                << ""
                                                << "a<b>c"
                                                << "<TITLE>a&lt;b&gt;c</TITLE>"
                                                << "a<b>c";
    // Only the entities for the angle signs are translated. The ampersand entity is shown and
    // stored as it is, so repeated saves can't turn it into a longer one.
    QTest::newRow("entities shown as signs") << "<TITLE>x &lt;y&gt; &amp;</TITLE>"
                                             << "x <y> &amp;"
                                             << "x <y> &amp;"
                                             << "<TITLE>x &lt;y&gt; &amp;</TITLE>"
                                             << "x <y> &amp;";
    // It takes two quotes to make a prefix. With a single one nothing is cut off, and 5" disk
    // stays whole.
    QTest::newRow("lone double quote stays title text") << "<TITLE>5\" disk</TITLE>"
                                                        << "5\" disk"
                                                        << "5\" disk"
                                                        << "<TITLE>5\" disk</TITLE>"
                                                        << "5\" disk";
    QTest::newRow("empty title") << "<title></title>"
                                 << ""
                                 << ""
                                 << "<TITLE></TITLE>"
                                 << "";
    QTest::newRow("quoted prefix only") << "<TITLE>\"q\"</TITLE>"
                                        << ""
                                        << ""
                                        << "<TITLE>\"q\"</TITLE>"
                                        << "";
}

void TestNoteDocument::title() {
    QFETCH(QString, fileTitle);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QString, shownAfter);

    Pieces p;
    p.title = fileTitle;
    NoteDocument doc = loaded(p.file());
    QCOMPARE(doc.title, shown);
    doc.title = typed;
    Edit_SAVE(doc);
    QVERIFY2(doc.sourceText.contains(saved), qPrintable(doc.sourceText.left(300)));
    // The new title replaces the one from the file; a second tag beside it would leave the title
    // open to doubt at the next load.
    QCOMPARE(doc.sourceText.count("<TITLE"), 1);
    QCOMPARE(loaded(doc.sourceText).title, shownAfter);
}

void TestNoteDocument::framedTextAlignment_data() {
    QTest::addColumn<QString>("align");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("alignAfterLoad");

    // Centring is written on both the table and its cell, whereas right alignment goes on the
    // table alone.
    QTest::newRow("centred") << "align=\"center\""
                             << framedTable("align=\"center\"", "align=\"center\"", "枠")
                             << "align=\"center\"";
    QTest::newRow("right") << "align=\"right\"" << framedTable("align=\"right\"", "", "枠")
                           << "align=\"right\"";
    // Left is the default, so no attribute is written for it and the field comes back empty. Code
    // that compares alignments after a reload must treat left and empty as the same.
    QTest::newRow("left") << "align=\"left\"" << framedTable("", "", "枠") << "";
    QTest::newRow("none") << "" << framedTable("", "", "枠") << "";
}

void TestNoteDocument::framedTextAlignment() {
    QFETCH(QString, align);
    QFETCH(QString, table);
    QFETCH(QString, alignAfterLoad);

    NoteDocument doc;
    QVERIFY(openNote(doc, path("framed.html")));
    doc.framedText = "枠";
    doc.ETAGHYO1 = align;
    Edit_SAVE(doc);
    // Matching from marker to marker proves that the table is the first part of the block and that
    // nothing else has slipped in around it.
    QVERIFY2(doc.sourceText.contains("<!--NOTE_IN-->" + table + "<P></P><P></P><!--NOTE_OUT-->"),
             qPrintable(doc.sourceText));
    const NoteDocument back = loaded(doc.sourceText);
    QCOMPARE(back.ETAGHYO1, alignAfterLoad);
    QCOMPARE(back.framedText, QString("枠"));

    // An empty framed text writes no table.
    doc.framedText.clear();
    Edit_SAVE(doc);
    QVERIFY(!doc.sourceText.contains("<TABLE"));
}

void TestNoteDocument::droppedParts_data() {
    QTest::addColumn<QString>("noteBlock");
    QTest::addColumn<QString>("writtenBack");
    QTest::addColumn<int>("tableTag");

    // The first paragraph is taken as the picture's and, holding neither picture nor link, is
    // written empty. The second is the text, and the third has no field and is lost.
    QTest::newRow("three paragraphs") << "<P>一</P><P>二</P><P>三</P>"
                                      << "<P></P><P>二</P>" << 0;
    // Only the first cell has a field, so its text is kept and the second cell goes. The table is
    // rebuilt in the usual form, with its alignment, and the tag value records that it held more.
    QTest::newRow("table with two cells")
        << "<TABLE border=\"1\" align=\"right\"><TR><TD>左</TD><TD>右</TD></TR></TABLE><P></P>"
           "<P>文</P>"
        << framedTable("align=\"right\"", "", "左") + "<P></P><P>文</P>" << 1;
    // The rule, the loose text, the list and the last paragraph all go. The picture file doesn't
    // exist, so its paragraph stays but is empty.
    QTest::newRow("elements around the parts")
        << "<HR>前<H1>見</H1><UL><LI>x</UL><P><IMG src=\"nothere.jpg\"></P><P>文</P><P>後</P>"
        << "<H1>見</H1><P></P><P>文</P>" << 0;
    // A single paragraph is not taken for the picture's; the save puts the missing empty picture
    // paragraph in front of it.
    QTest::newRow("only one paragraph is the text") << "<P>一つだけ</P>"
                                                    << "<P></P><P>一つだけ</P>" << 0;
    // An unclosed heading runs to the end of the block, and the save closes it and adds the two
    // paragraphs.
    QTest::newRow("heading without closing tag") << "<H2>見出し"
                                                 << "<H2>見出し</H2><P></P><P></P>" << 0;
}

void TestNoteDocument::droppedParts() {
    QFETCH(QString, noteBlock);
    QFETCH(QString, writtenBack);
    QFETCH(int, tableTag);

    Pieces p;
    // With the default picture paragraph gone, the row's text is all that stands between the note
    // markers.
    p.picture.clear();
    p.text = noteBlock;
    NoteDocument doc = loaded(p.file());
    QCOMPARE(doc.ETAGHYO1Tag, tableTag);
    Edit_SAVE(doc);
    QVERIFY2(doc.sourceText.contains("<!--NOTE_IN-->" + writtenBack + "<!--NOTE_OUT-->"),
             qPrintable(doc.sourceText));
}

void TestNoteDocument::noteWithoutBodyEnd() {
    const QString text = "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>\r\n<!--NOTE_IN--><P></P><P>文"
                         "</P><!--NOTE_OUT-->\r\n残りの文\r\n</HTML>\r\n";
    NoteDocument doc = loaded(text);
    // Without a closing body tag the leftovers on both sides of the note block are joined. The
    // first CR LF followed the opening body tag, the second followed the closing note marker, and
    // together they form the trailer.
    QCOMPARE(doc.S7, QString("\r\n\r\n残りの文\r\n</HTML>\r\n"));
    QCOMPARE(doc.textParagraph, QString("文"));
    Edit_SAVE(doc);
    QVERIFY(doc.sourceText.endsWith("<!--NOTE_OUT-->\r\n\r\n残りの文\r\n</HTML>\r\n"));
    // A note block whose closing marker is missing still gives its text.
    NoteDocument open = loaded("<HTML><HEAD></HEAD><BODY><!--NOTE_IN--><H1>見</H1><P></P><P>文"
                               "</P></BODY></HTML>");
    QCOMPARE(open.bigHeading, QString("見"));
    QCOMPARE(open.textParagraph, QString("文"));
    QCOMPARE(open.S7, QString("</BODY></HTML>"));
}

void TestNoteDocument::leadText() {
    // The text in front of the first comment is kept as lead text. The comment and what follows it
    // up to the closing body tag have no field and disappear with the next save.
    NoteDocument doc = loaded("<HTML><HEAD></HEAD><BODY>前置き<!--old--><P>x</P>ここ</BODY>");
    QCOMPARE(doc.S3, QString("前置き"));
    Edit_SAVE(doc);
    QVERIFY(doc.sourceText.contains("<!--endKivrun//-->前置き<!--NOTE_IN-->"));
    QVERIFY(!doc.sourceText.contains("old"));
    // The lead text must not land in the trailer as well, or each save would add another copy.
    QCOMPARE(doc.sourceText.count("前置き"), 1);
    // Without "</BODY>" all the leftover text is the trailer, the comment and paragraph too,
    // and a second save keeps it.
    NoteDocument open = loaded("<HTML><HEAD></HEAD><BODY>前置き<!--old--><P>x</P>ここ");
    QVERIFY(open.S3.isEmpty());
    Edit_SAVE(open);
    QVERIFY(open.sourceText.endsWith("<!--NOTE_OUT-->前置き<!--old--><P>x</P>ここ"));
    NoteDocument again = loaded(open.sourceText);
    Edit_SAVE(again);
    QCOMPARE(again.sourceText, open.sourceText);
}

void TestNoteDocument::missingMarkers() {
    // A page made elsewhere: no blocks, no style, a head tag in lower case.
    NoteDocument doc = loaded("<html><head lang=\"ja\"><title>T</title></head>"
                              "<body><h1>x</h1><P>a</P><P>b</P></body></html>");
    QCOMPARE(doc.style, 0);
    QCOMPARE(doc.title, QString("T"));
    QCOMPARE(doc.textParagraph, QString()); // the lower-case tags are not the note's
    Edit_SAVE(doc);
    // The head tag is kept as it was written and the marker is put directly behind it, while title
    // and body tags are written anew in upper case.
    QVERIFY2(doc.sourceText.startsWith("<html><head lang=\"ja\"><META NAME=\"Kivrun_TEXT\" >"
                                       "<TITLE>T</TITLE><BODY><!--beginKivrun//-->"),
             qPrintable(doc.sourceText));
    // A save adds the quiz block but no header, footer or style block that the page didn't have;
    // style 0 stands for having none.
    QVERIFY(!doc.sourceText.contains("HEDDA") && !doc.sourceText.contains("FOOTER"));
    QVERIFY(!doc.sourceText.contains("STYLE_IN"));
    // No head tag at all: the marker still lands in a head.
    NoteDocument bare = loaded("<BODY>text</BODY>");
    Edit_SAVE(bare);
    QVERIFY2(bare.sourceText.startsWith("<HEAD><META NAME=\"Kivrun_TEXT\" ><TITLE></TITLE><BODY>"),
             qPrintable(bare.sourceText));
}

void TestNoteDocument::blockMarkersInFrontOfTheBodyAreHeadText() {
    const QString text = "<HTML><HEAD><!--NOTE_IN--><!--HEDDA_IN-->x<!--HEDDA_OUT--><TITLE>t"
                         "</TITLE></HEAD><BODY><!--NOTE_IN--><H2>見</H2><P></P><P>文</P>"
                         "<!--NOTE_OUT--></BODY></HTML>";
    NoteDocument doc = loaded(text);
    QCOMPARE(doc.smallHeading, QString("見"));
    QCOMPARE(doc.textParagraph, QString("文"));
    QVERIFY(doc.S5.isEmpty());
    QVERIFY(doc.HEDDA.isEmpty());
    // This field starts with the closing sign of the head tag and runs up to the title, so markers
    // found there are carried along as plain head text.
    QCOMPARE(doc.S33, QString("><!--NOTE_IN--><!--HEDDA_IN-->x<!--HEDDA_OUT-->"));
    Edit_SAVE(doc);
    const QString first = doc.sourceText;
    // Saving again neither moves head text into the body nor grows the note.
    NoteDocument again = loaded(first);
    Edit_SAVE(again);
    QCOMPARE(again.sourceText, first);
    // One marker is the stray one in the head, the other opens the real note block. A third would
    // mean that the head text had been parsed as a note.
    QCOMPARE(first.count("<!--NOTE_IN-->"), 2);
}

void TestNoteDocument::picture_data() {
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("gname");
    QTest::addColumn<QString>("gx");
    QTest::addColumn<QString>("gy");
    QTest::addColumn<QString>("written"); // the picture paragraph after a save

    // The tag's own sizes win over those of the file, which is 40 by 20.
    QTest::newRow("sizes from the tag")
        << "<P><IMG src=\"pic.bmp\" width=\"80\" height=\"60\" align=\"center\"></P>"
        << "pic.bmp"
        << "80"
        << "60"
        << "<P><IMG src=\"pic.bmp\" width=\"80\" height=\"60\" align=\"center\"></P>";
    // Without sizes in the tag they are read from the picture, 40 and 20, and the save adds them
    // behind the attributes already there.
    QTest::newRow("size of the picture itself")
        << "<P align=\"center\"><IMG src=\"pic.bmp\" align=\"left\"></P>"
        << "pic.bmp"
        << "40"
        << "20"
        << "<P align=\"center\"><IMG src=\"pic.bmp\" align=\"left\" width=\"40\" "
           "height=\"20\"></P>";
    // The name is matched without regard to case, and Gname gets the name as it is on disk. The
    // tag keeps its own spelling.
    QTest::newRow("name in another case")
        << "<P><IMG SRC=\"PIC.BMP\" width=\"8\" height=\"6\"></P>"
        << "pic.bmp"
        << "8"
        << "6"
        << "<P><IMG SRC=\"PIC.BMP\" width=\"8\" height=\"6\"></P>";
    // Each size is judged by itself: 50% can't be used, so the width becomes the picture's 40,
    // while the height of 6 from the tag stays.
    QTest::newRow("width that is no whole number")
        << "<P><IMG src=\"pic.bmp\" width=\"50%\" height=\"6\"></P>"
        << "pic.bmp"
        << "40"
        << "6"
        << "<P><IMG src=\"pic.bmp\" width=\"40\" height=\"6\"></P>";
    // The sizes are still read from the tag although no picture was found, so they say nothing
    // about whether there is one. Gname and pictureTag do.
    QTest::newRow("missing picture is dropped")
        << "<P><IMG src=\"gone.bmp\" width=\"8\" height=\"6\"></P>"
        << ""
        << "8"
        << "6"
        << "<P></P>";
    // A name leading out of the note's folder counts as not found, and with no sizes in the tag
    // both become "0".
    QTest::newRow("picture outside the folder is not looked up")
        << "<P><IMG src=\"../pic.bmp\"></P>"
        << ""
        << "0"
        << "0"
        << "<P></P>";
    QTest::newRow("type not shown") << "<P><IMG src=\"pic.png\"></P>"
                                    << ""
                                    << "0"
                                    << "0"
                                    << "<P></P>";
}

void TestNoteDocument::picture() {
    QFETCH(QString, paragraph);
    QFETCH(QString, gname);
    QFETCH(QString, gx);
    QFETCH(QString, gy);
    QFETCH(QString, written);

    QVERIFY(QImage(40, 20, QImage::Format_RGB32).save(path("pic.bmp")));
    // This file does exist, so the row for a type that is not shown fails to find a picture
    // because of its type and not because it is missing.
    QVERIFY(QImage(4, 2, QImage::Format_RGB32).save(path("pic.png")));
    Pieces p;
    p.picture = paragraph;
    NoteDocument doc = loaded(p.file());
    QCOMPARE(doc.Gname, gname);
    QCOMPARE(doc.GX, gx);
    QCOMPARE(doc.GY, gy);
    QCOMPARE(doc.pictureTag, gname.isEmpty() ? 0 : 1);
    Edit_SAVE(doc);
    QVERIFY2(doc.sourceText.contains("<!--NOTE_IN-->" + written + "<P></P><!--NOTE_OUT-->"),
             qPrintable(doc.sourceText));
}

void TestNoteDocument::linkedPicture() {
    QVERIFY(QImage(40, 20, QImage::Format_RGB32).save(path("pic.bmp")));
    Pieces p;
    p.picture = "<P><A href=\"page.html\"><IMG src=\"pic.bmp\" width=\"40\" height=\"20\"></A></P>";
    NoteDocument doc = loaded(p.file());
    QCOMPARE(doc.pictureLink, QString("page.html"));
    QCOMPARE(doc.pictureContent, QString("<IMG src=\"pic.bmp\" width=\"40\" height=\"20\">"));
    // The link wrapper is taken off on load: the address goes to one field and what it enclosed to
    // the other two. Leaving the wrapper in the content would nest a second one at the next save.
    QCOMPARE(doc.pictureLinkText, doc.pictureContent);
    QCOMPARE(SrcCut(doc.pictureContent), QString("pic.bmp"));
    // The picture restore of the editor finds the picture by its src; as it would:
    doc.Gname = SrcCut(doc.pictureContent);
    doc.pictureTag = 1;
    Edit_SAVE(doc);
    QVERIFY(doc.sourceText.contains("<!--NOTE_IN-->" + p.picture));
    // A link that does not open the content is kept as content.
    Pieces q;
    q.picture = "<P>見て<A href=\"a.html\">ここ</A></P>";
    NoteDocument other = loaded(q.file());
    QVERIFY(other.pictureLink.isEmpty());
    QCOMPARE(other.pictureContent, QString("見て<A href=\"a.html\">ここ</A>"));
}

void TestNoteDocument::saveTwiceWritesOneLinkWrapper() {
    QVERIFY(QImage(40, 20, QImage::Format_RGB32).save(path("pic.bmp")));
    NoteDocument doc;
    QVERIFY(openNote(doc, path("twice.html")));
    doc.pictureLink = "target.html";
    Edit_SAVE(doc);
    const QString once = doc.sourceText;
    // With neither picture nor content to show, the link uses its address as the visible text.
    QVERIFY(once.contains("<P><A href=\"target.html\">target.html</A></P>"));
    // A save must leave the fields as they were. If it stored the wrapped link back into the
    // content, this second save would wrap it again.
    Edit_SAVE(doc);
    QCOMPARE(doc.sourceText, once);
    // With a picture too, and through the source view and back twice.
    doc.Gname = "pic.bmp";
    doc.pictureTag = 1;
    doc.GX = "40";
    doc.GY = "20";
    doc.ETAGSRC1 = "<P>";
    doc.pictureContent = "<IMG src=\"pic.bmp\" align=\"center\">";
    Edit_SAVE(doc);
    const QString withPicture = doc.sourceText;
    for (int i = 0; i < 2; ++i) {
        // Parses the text that was just saved, against the path remembered by openNote, so each
        // round starts from the written form and not from the fields set above.
        Edit_LOAD(doc, doc.loadedPath);
        // Set by hand as in linkedPicture, standing in for the editor's picture restore.
        doc.Gname = SrcCut(doc.pictureContent);
        doc.pictureTag = 1;
        Edit_SAVE(doc);
        QCOMPARE(doc.sourceText, withPicture);
    }
    QCOMPARE(withPicture.count("<A href="), 1);
}

void TestNoteDocument::styleOfSave() {
    NoteDocument doc;
    QVERIFY(openNote(doc, path("style.html")));
    doc.style = 3;
    Edit_SAVE(doc);
    // The block must stand directly in front of the body tag, and the tag must carry the colour of
    // that style.
    QVERIFY(
        doc.sourceText.contains(noteStyleBlock(3) + "<BODY bgcolor=\"#ddf9ec\"><!--beginKivrun"));
    QCOMPARE(loaded(doc.sourceText).style, 3);
    // Going back to style 1 has to remove both the old block and the colour from the body tag, so
    // that nothing of style 3 remains.
    doc.style = 1;
    Edit_SAVE(doc);
    QVERIFY(doc.sourceText.contains(noteStyleBlock(1) + "<BODY><!--beginKivrun"));
    QVERIFY(!doc.sourceText.contains("STYLE_IN3"));
    // Two style blocks: the smaller number counts.
    QCOMPARE(loaded(noteStyleBlock(4) + noteStyleBlock(2) + "<BODY>").style, 2);
}

// Each row picks one line that tells the style apart and checks the total number of lines, so a
// line lost or added anywhere in the block shows up.
void TestNoteDocument::styleBlocks_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("line"); // counted from 1
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("tail");

    QTest::newRow("presentation heading size") << 2 << 39 << 7 << "font-size :14mm;"
                                               << ">";
    QTest::newRow("presentation text size") << 2 << 39 << 21 << "font-size :12mm;"
                                            << ">";
    QTest::newRow("item border colour") << 3 << 40 << 9 << "border-color :navy navy navy navy;"
                                        << " bgcolor=\"#ddf9ec\">";
    QTest::newRow("item heading underline") << 3 << 40 << 17 << "border-bottom-color :  white;"
                                            << " bgcolor=\"#ddf9ec\">";
    QTest::newRow("cover border colour")
        << 4 << 40 << 9 << "border-color : white white white white;"
        << " bgcolor=\"#d9def9\">";
    QTest::newRow("cover border style")
        << 4 << 40 << 8 << "border-style : outset outset outset outset;"
        << " bgcolor=\"#d9def9\">";
    QTest::newRow("cover last line") << 4 << 40 << 40 << "<!--STYLE_OUT-->"
                                     << " bgcolor=\"#d9def9\">";
    // Style 0 has no block and an empty tail. The tails of the other rows end with the sign that
    // closes the body tag.
    QTest::newRow("no style") << 0 << 0 << 0 << ""
                              << "";
}

void TestNoteDocument::styleBlocks() {
    QFETCH(int, style);
    QFETCH(int, lineCount);
    QFETCH(int, line);
    QFETCH(QString, expected);
    QFETCH(QString, tail);

    const QString block = noteStyleBlock(style);
    QCOMPARE(noteStyleBodyTail(style), tail);
    if (lineCount == 0) {
        QVERIFY(block.isEmpty());
        return;
    }
    // The block carries no line end of its own at the end. Otherwise the split would give an empty
    // last entry and the count would be one too high.
    QVERIFY(!block.endsWith("\r\n"));
    const QStringList lines = block.split("\r\n");
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.at(line - 1), expected);
    QCOMPARE(lines.first(), QStringLiteral("<!--STYLE_IN%1-->").arg(style));
}

void TestNoteDocument::saveLoadSaveIsStable() {
    // Notes made of generated field values: saving, loading and saving again gives the same
    // text and the same fields.
    const QStringList words = {"水",         "(H2O)", "(a/b)", "(赤|赤/青)", "(1).", "【解答】",
                               "【ヒント】", "\r\n",  " ",     "<B>",        "x",    "&lt;",
                               "\"",         "|",     "/",     "(",          ")",    "<BR>"};
    // The fixed seed makes every run draw the same notes, so a failure can be repeated.
    QRandomGenerator rng(4242);
    auto phrase = [&](int most) {
        QString s;
        // The upper bound is exclusive, so adding one allows the full number of words; a result of
        // 0 gives an empty field.
        const int n = rng.bounded(most + 1);
        for (int i = 0; i < n; ++i)
            s += words.at(rng.bounded(int(words.size())));
        return s;
    };
    // A typed break tag can't be told from a line break once saved and would come back as CR LF,
    // so the fields are made without it.
    auto noBreaks = [](QString s) { return s.remove("<BR>"); };
    for (int round = 0; round < 150; ++round) {
        NoteDocument doc;
        // From the second round on the file exists and this opens the note of the round before.
        // The fields set below replace its values, while tags kept from that load carry over.
        QVERIFY(openNote(doc, path("gen.html")));
        doc.style = rng.bounded(5);
        // A double quote in the title starts the kept prefix and is tested on its own.
        doc.title = phrase(3).remove('\r').remove('\n').remove('"');
        doc.bigHeading = noBreaks(phrase(3));
        doc.smallHeading = noBreaks(phrase(3));
        doc.framedText = noBreaks(phrase(4));
        doc.textParagraph = noBreaks(phrase(6));
        // Left alignment is not drawn because it comes back as empty.
        doc.ETAGHYO1 = QStringList{"", "align=\"center\"", "align=\"right\""}.at(rng.bounded(3));
        doc.pictureLink = rng.bounded(2) ? QString("ziel.html") : QString();
        Edit_SAVE(doc);
        const QString first = doc.sourceText;
        NoteDocument again = loaded(first, "gen.html");
        Edit_SAVE(again);
        QVERIFY2(again.sourceText == first, qPrintable(first));
        // Through the disk as well.
        QVERIFY(MEMO_SAVE(again, path("gen.html")));
        NoteDocument reopened;
        QVERIFY(openNote(reopened, path("gen.html")));
        Edit_SAVE(reopened);
        QString onDisk;
        QVERIFY(readNoteText(path("gen.html"), &onDisk));
        QCOMPARE(reopened.sourceText, again.sourceText);
        // Compared line by line, because writing and reading turn every kind of line end into CR
        // LF, while the text in memory may still hold single ones.
        QCOMPARE(noteLines(onDisk), noteLines(first));
    }
}

void TestNoteDocument::writingFile() {
    NoteDocument doc;
    const QString file = path("write.html");
    QVERIFY(openNote(doc, file));
    doc.S7 = "</BODY>\r</HTML>\nend\r\n"; // lone CR and LF end lines too
    QVERIFY(MEMO_SAVE(doc, file));
    const QByteArray bytes = readRaw(file);
    QVERIFY(bytes.startsWith(kBom));
    QVERIFY(bytes.endsWith("</BODY>\r\n</HTML>\r\nend\r\n"));
    // Every line end is CR LF.
    QCOMPARE(bytes.count('\r'), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    // Replaced atomically: nothing but the note is left in the folder.
    QDir folder(dir_.path());
    // The names looked for are hidden ones built from the note's name, so the hidden filter is
    // needed to see them at all.
    const QStringList hidden = folder.entryList({".write.html*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(',')));
    // The three bytes skipped are the byte order mark, which belongs to the file and not to the
    // text.
    QCOMPARE(noteLines(QString::fromUtf8(bytes.mid(3))), noteLines(doc.sourceText));
}

void TestNoteDocument::writeFailureIsReported() {
    NoteDocument doc;
    QVERIFY(openNote(doc, path("fail.html")));
    // The folder is missing, so the write fails. The save has to report that and must not create
    // the folder on its own.
    QVERIFY(!MEMO_SAVE(doc, path("no-such-folder/fail.html")));
    QVERIFY(!QFileInfo::exists(path("no-such-folder")));
    QVERIFY(!doc.sourceText.isEmpty()); // the fields and the text stay
}

void TestNoteDocument::readingFileJoinsLines() {
    // One line end of each kind, and none after the last line. The reader brings them all to CR LF
    // and closes the last line as well.
    QVERIFY(writeRaw(path("lines.html"), kBom + "a\rb\nc\r\nd"));
    QString text;
    QVERIFY(readNoteText(path("lines.html"), &text));
    QCOMPARE(text, QString("a\r\nb\r\nc\r\nd\r\n"));
    // Two LF in a row must leave an empty line between x and y; the missing mark changes nothing.
    QVERIFY(writeRaw(path("nobom.html"), "x\n\ny"));
    QVERIFY(readNoteText(path("nobom.html"), &text));
    QCOMPARE(text, QString("x\r\n\r\ny\r\n"));
    QCOMPARE(noteLines("a\r\n"), QStringList{"a"});
    QCOMPARE(noteLines(""), QStringList{});
    // CR LF counts as one line end and the lone CR as another, which gives two empty lines. A line
    // end closes a line and doesn't open a new one, so there is no third.
    QCOMPARE(noteLines("\r\n\r"), (QStringList{"", ""}));
    QVERIFY(!readNoteText(path("missing.html"), &text));
}

void TestNoteDocument::chikan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("result");

    const QString img = "<IMG src=\"a.jpg\" width=\"10\" height=\"5\" align=\"center\">";
    QTest::newRow("replace a value")
        << img << "width=\"300\""
        << "<IMG src=\"a.jpg\" width=\"300\" height=\"5\" align=\"center\">";
    // Blanks at the end of the tag are dropped before the attribute is added with a single blank,
    // and the text behind the tag stays.
    QTest::newRow("add a missing attribute") << "<IMG src=\"a.jpg\"  >x"
                                             << "width=\"7\""
                                             << "<IMG src=\"a.jpg\" width=\"7\">x";
    // An empty value means removal. The blanks on both sides of the attribute stay, which leaves
    // two in a row.
    QTest::newRow("remove an attribute") << img << "height=\"\""
                                         << "<IMG src=\"a.jpg\" width=\"10\"  align=\"center\">";
    // Nothing is there to remove, yet a blank is left in front of the closing sign. Code comparing
    // tags afterwards has to allow for it.
    QTest::newRow("remove a missing attribute") << "<IMG src=\"a.jpg\">"
                                                << "width=\"\""
                                                << "<IMG src=\"a.jpg\" >";
    // An empty setting stands for the alignment alone. The tag is cut from there to its end, so
    // attributes behind it, here the id, go too.
    QTest::newRow("remove the alignment") << "<P align=\"center\" id=\"x\">t</P>"
                                          << ""
                                          << "<P>t</P>";
    QTest::newRow("alignment in any case") << "<P ALIGN=left>t"
                                           << ""
                                           << "<P>t";
    QTest::newRow("set the alignment") << "<IMG src=\"a.jpg\" align=\"left\">"
                                       << "align=\"right\""
                                       << "<IMG src=\"a.jpg\" align=\"right\">";
    QTest::newRow("unquoted old value") << "<IMG width=10 src=\"a\">"
                                        << "width=\"3\""
                                        << "<IMG width=\"3\" src=\"a\">";
    // Text without a tag gives an empty result and not the text itself, so a caller that stores
    // the result back would lose the text.
    QTest::newRow("no tag gives nothing") << "plain text"
                                          << "width=\"3\""
                                          << "";
    // Unlike the alignment, other names are matched by exact case. The old WIDTH is not found, and
    // the new attribute is added beside it.
    QTest::newRow("name is case-sensitive") << "<IMG WIDTH=\"9\">"
                                            << "width=\"3\""
                                            << "<IMG WIDTH=\"9\" width=\"3\">";
}

void TestNoteDocument::chikan() {
    QFETCH(QString, text);
    QFETCH(QString, setting);
    QFETCH(QString, result);
    QCOMPARE(CHIKAN(text, setting), result);
}

void TestNoteDocument::helpers() {
    QCOMPARE(SrcCut("<img SRC=\"Pic.JPG\" width=\"3\">"), QString("Pic.JPG"));
    QCOMPARE(SrcCut("<a href=\"x\">"), QString());
    // The value has to stand in double quotes; without them there is no name to cut out.
    QCOMPARE(SrcCut("<img src=x>"), QString());
    // In the middle part the ampersand is itself written as an entity, so it must stay as it is.
    // Decoding it would change text that only looks like an angle sign.
    QCOMPARE(KToDai("&lt;a&gt; &amp;lt; &lt;"), QString("<a> &amp;lt; <"));
    QCOMPARE(DaiToK("<a> & b"), QString("&lt;a&gt; & b"));
    QCOMPARE(KToDai(DaiToK("x<y>z")), QString("x<y>z"));
}

void TestNoteDocument::gomiMovesToTrash() {
    RecordingPlatform fake;
    const QString file = path("trash-me.html");
    QVERIFY(writeRaw(file, "x"));
    // The note goes through the platform's file service, so the fake can record the path and no
    // real trash is touched.
    QVERIFY(gomi(fake.platform().files, file));
    QCOMPARE(fake.trashed(), QStringList{file});
    QVERIFY(!QFileInfo::exists(file));
    // When the trash refuses, the call must report it and leave the file in place instead of
    // deleting it for good.
    fake.setTrashFails(true);
    QVERIFY(writeRaw(file, "y"));
    QVERIFY(!gomi(fake.platform().files, file));
    QVERIFY(QFileInfo::exists(file));
}

// Runs the tests without a GUI application, which is enough because QImage loads and saves without
// a screen.
QTEST_GUILESS_MAIN(TestNoteDocument)
#include "test_note_document.moc"
