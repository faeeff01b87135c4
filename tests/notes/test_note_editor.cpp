// The note editor window (offscreen) on real note files: opening by kind and by the current
// card, the three closing buttons, DEL, the source view, refusing to overwrite a note it could
// not read, the routes that open it, styles, alignment, formatting, insertions and the picture.

#include "app/window_editors.h"
#include "desk/app_context.h"
#include "notes/html_page.h"
#include "notes/note_document.h"
#include "notes/note_picture.h"
#include "notes/note_styles.h"
#include "notes/quiz.h"
#include "notes/ui/note_editor.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The link and ruby dialogs answered from a script.
struct ScriptedNoteDialogs : MarkupDialogs {
    // Answers are taken from the front, one for each dialog. An empty list answers with an empty
    // string, the same answer the tests use for a cancelled dialog.
    QStringList links;
    QStringList readings;
    QStringList asked; // the texts the ruby dialog showed
    QString askLink(QWidget *) override { return links.isEmpty() ? QString() : links.takeFirst(); }
    QString askReading(QWidget *, const QString &text) override {
        // The question is recorded before the answer is looked up, so asked counts each dialog
        // even when the script has run out of readings.
        asked << text;
        return readings.isEmpty() ? QString() : readings.takeFirst();
    }
};

// Reads a whole file as UTF-8 text. Line ends stay as they are in the file, so expected strings
// that span lines must contain \r\n.
QString text(const QString &path) {
    return QString::fromUtf8(readAll(path));
}

// A real JPEG picture of the given size.
void writePicture(const QString &path, QSize size) {
    // The folder is made first, so a picture can be placed in a subfolder that is not there yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failing QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test goes on with its next line.
    QVERIFY(createDrawing(path, size));
}

// A note saved by the model with the given fields.
void writeNote(const QString &path, const std::function<void(NoteDocument &)> &fill) {
    // openNote also succeeds for a path with no file behind it. The tests rely on this: they hand
    // in a fresh name, fill the empty document and save it as the starting note.
    NoteDocument doc;
    QVERIFY(openNote(doc, path));
    fill(doc);
    QVERIFY(MEMO_SAVE(doc, path));
}

// One editor window with everything it works on, built afresh for a test. The order of the members
// matters: ctx takes its platform from fake, and the editor holds on to ctx, desk and dialogs.
// Members are destroyed in reverse, so the window goes first and the temporary folder last.
struct Editor {
    QTemporaryDir dir;
    RecordingPlatform fake;
    AppContext ctx{fake.platform()};
    DeskControlRecorder desk;
    ScriptedNoteDialogs dialogs;
    std::unique_ptr<NoteEditor> editor;

    // Points both base folders of the state at the temporary folder, with a closing slash, before
    // the editor is built. A note named after a card is then found where path() looks for it.
    Editor() {
        ctx.state.KIJUNDIR = dir.path() + "/";
        ctx.state.KIJUNDIRBAK = dir.path() + "/";
        editor = std::make_unique<NoteEditor>(ctx, desk, dialogs);
    }
    QString path(const QString &name) const { return dir.path() + "/" + name; }
    // Opens the editor on a note as edit() does, without the modal loop.
    bool open(const QString &name, HtmlEditOrigin origin = HtmlEditOrigin::Desk) {
        // An empty name is passed on as an empty string and not as the folder's path, because that
        // is what makes prepare() turn to the current card. When prepare() refuses, the window is
        // never shown.
        if (!editor->prepare(name.isEmpty() ? QString() : path(name), origin))
            return false;
        editor->show();
        editor->activateWindow();
        // Keyboard focus only reaches a field in an active window. Without this wait the tests on
        // selections and focusedField() would depend on timing.
        return QTest::qWaitForWindowActive(editor.get());
    }
    // Looks a child up by object name and type, with QToolButton as the default type. The result
    // is null when the name exists only on a widget of another type.
    template <typename T = QToolButton> T *find(const char *name) const {
        return editor->findChild<T *>(QString::fromLatin1(name));
    }
    // Sends a real mouse press and release, so a disabled button does not react, unlike with a
    // direct call of its slot. A missing button fails with its name as the message.
    void click(const char *name, Qt::MouseButton button = Qt::LeftButton) {
        QToolButton *b = find(name);
        QVERIFY2(b, name);
        QTest::mouseClick(b, button);
    }
    QPlainTextEdit *memo(const char *name) const { return find<QPlainTextEdit>(name); }
    // Puts the focus into a text field and selects `from`..`to` in it.
    void select(const char *name, int from, int to) {
        QPlainTextEdit *m = memo(name);
        m->setFocus();
        // The focus change is delivered before the cursor is set, so the editor already knows
        // which field is meant when a button is clicked next.
        QCoreApplication::processEvents();
        QTextCursor c = m->textCursor();
        // The anchor is set at `from`, then the cursor is dragged to `to`. With equal values the
        // field is focused with a bare cursor and nothing selected.
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        m->setTextCursor(c);
    }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, if there is one. The tests build their own fixture and folder, so none depends on
// what another left behind.
class TestNoteEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newNoteSavedGivesSkeleton();
    void fieldsLoadAndSave();
    void closeWritesNothing();
    void saveUnderANewName();
    void deleteEmptiesTheFields();
    void sourceViewAndBack();
    void pictureLinkFrameShowsQuizBlocks();
    void kindsOfOpening_data();
    void kindsOfOpening();
    void emptyCaptionTakesTheCurrentCardsNote();
    void unreadableNoteIsNotOverwritten();
    void pictureRestoredAfterLoad();
    void routedThroughTheEditors();
    void emptyingTheDeskClosesTheEditor();
    // Styles, alignment and formatting.
    void styleThreeThenStyleOne();
    void looksFollowTheStyle_data();
    void looksFollowTheStyle();
    void frameRightReopensPressed();
    void centredHeadingReopensCentred();
    void formattingButtons_data();
    void formattingButtons();
    void rubyAsksForTheReading();
    void insertionsGoInFrontOfTheSelection();
    void titleAndBackgroundPictures();
    void fieldHeightsFollowTheLines();
    // The picture and its layouts.
    void pictureButtonLoadsAndDeletes();
    void rightPressOnMissingPictureLoadsOne();
    void scrollBarKeepsTheProportion();
    void textOnlyAndBackToLayoutOne();
    void textOnlyRightPressEmptiesTheTexts();
    void paintButtonDrawsANewPicture();
    void pictureLinkButtons();
    void doubleClickOpensThePicture();
    void severalCellsShowTheTableArrangement();
};

// Opens a name with no file behind it and saves at once, which shows the bare page a note consists
// of before anything is typed.
void TestNoteEditor::newNoteSavedGivesSkeleton() {
    Editor e;
    QVERIFY(e.open("new.html"));
    QCOMPARE(e.find<QLineEdit>("Edit1")->text(), QString());
    QVERIFY(e.find("SpeedButton15")->isChecked()); // "ノート"
    QVERIFY(!e.find("SpeedButton18")->isChecked());
    // BitBtn4 saves and closes in one step: the dialog result becomes Accepted and savedOnClose()
    // tells that a file was written.
    e.click("BitBtn4");
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(e.editor->result(), int(QDialog::Accepted));
    QVERIFY(e.editor->savedOnClose());
    const QByteArray bytes = readAll(e.path("new.html"));
    // The byte order mark has to be checked on the raw bytes, because QString::fromUtf8 drops a
    // leading one.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE HTML"));
    const QString saved = QString::fromUtf8(bytes);
    QVERIFY(saved.contains("<TITLE></TITLE><!--STYLE_IN1-->"));
    // Empty fields still produce two empty paragraphs between the markers, one for the picture and
    // one for the text.
    QVERIFY(saved.contains("<!--NOTE_IN--><P></P><P></P><!--NOTE_OUT-->"));
    QVERIFY(saved.contains("<!--HEDDA_IN-->\r\n<!--HEDDA_OUT-->"));
    QVERIFY(saved.endsWith("</BODY>\r\n</HTML>\r\n"));
    // The desk's list window shows the new file.
    QVERIFY(e.desk.calls.contains("refresh file list"));
}

// Follows each field from the file into its widget, then changes one field and checks that the
// others come through the save intact.
void TestNoteEditor::fieldsLoadAndSave() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        // The angle bracket needs escaping in HTML. The field must show "a<b" while the file holds
        // "a&lt;b"; escaping twice, or not at all, would fail one of the two checks.
        d.title = "a<b";
        d.bigHeading = "上\r\n下";
        d.smallHeading = "小";
        d.framedText = "枠";
        d.textParagraph = "本文";
    });
    QVERIFY(e.open("n.html"));
    QCOMPARE(e.find<QLineEdit>("Edit1")->text(), QString("a<b"));
    // A line break has three forms on its way: \r\n in the document, <BR> in the file and \n in
    // the text field.
    QCOMPARE(e.memo("Memo4")->toPlainText(), QString("上\n下"));
    QCOMPARE(e.memo("Memo5")->toPlainText(), QString("小"));
    QCOMPARE(e.memo("Memo1")->toPlainText(), QString("枠"));
    QCOMPARE(e.memo("Memo2")->toPlainText(), QString("本文"));
    e.memo("Memo2")->setPlainText("一行目\n二行目");
    e.click("BitBtn4");
    const QString saved = text(e.path("n.html"));
    QVERIFY(saved.contains("<H1>上<BR>下</H1>"));
    QVERIFY(saved.contains("<TITLE>a&lt;b</TITLE>"));
    QVERIFY(saved.contains("一行目<BR>二行目</P>"));
    // The file holds one marker of the note kind, however often it was saved.
    QCOMPARE(saved.count("Kivrun_TEXT"), 1);
}

// BitBtn2 leaves without saving. The file is compared byte by byte, so even a rewrite with the
// same visible content but other bytes would be noticed.
void TestNoteEditor::closeWritesNothing() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) { d.textParagraph = "元"; });
    const QByteArray before = readAll(e.path("n.html"));
    QVERIFY(e.open("n.html"));
    e.memo("Memo2")->setPlainText("変更");
    e.click("BitBtn2");
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(e.editor->result(), int(QDialog::Rejected));
    QVERIFY(!e.editor->savedOnClose());
    QCOMPARE(readAll(e.path("n.html")), before);
    QVERIFY(!e.desk.calls.contains("refresh file list"));
}

// BitBtn1 asks for a file name and saves there. The test first cancels and then answers, using the
// same open window for both.
void TestNoteEditor::saveUnderANewName() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) { d.textParagraph = "元"; });
    const QByteArray before = readAll(e.path("n.html"));
    QVERIFY(e.open("n.html"));
    e.memo("Memo2")->setPlainText("別");
    // Cancelled: nothing written, the editor stays.
    e.fake.answerFile(QString());
    e.click("BitBtn1");
    QVERIFY(e.editor->isVisible());
    // After a cancelled dialog the caption must still be the old path, because a later save goes
    // by it.
    QCOMPARE(e.editor->caption(), e.path("n.html"));
    const auto asked = e.fake.dialogs().last();
    // The dialog starts in the note's own folder and suggests its present name.
    QCOMPARE(asked.folder, e.dir.path());
    QCOMPARE(asked.suggestedName, QString("n.html"));
    QCOMPARE(asked.filter, QString("HTML|*.htm*|全部|*.*"));
    // A name without an extension gets ".html".
    e.fake.answerFile(e.path("other"));
    e.click("BitBtn1");
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(e.editor->caption(), e.path("other.html"));
    QVERIFY(text(e.path("other.html")).contains("<P>別</P>"));
    // The text was changed while n.html was open, yet only other.html receives the change.
    QCOMPARE(readAll(e.path("n.html")), before);
}

// DEL clears the title, the picture link and the four text fields in the window. Saving afterwards
// writes the same empty paragraphs as a new note has.
void TestNoteEditor::deleteEmptiesTheFields() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.title = "題";
        d.bigHeading = "大";
        d.smallHeading = "小";
        d.framedText = "枠";
        d.textParagraph = "本文";
        // A picture link is loaded into Edit2 even though this note has no picture, so the test
        // can see it being cleared.
        d.pictureLink = "x.html";
    });
    QVERIFY(e.open("n.html"));
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString("x.html"));
    e.click("SpeedButton27");
    QCOMPARE(e.find<QLineEdit>("Edit1")->text(), QString());
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString());
    for (const char *name : {"Memo4", "Memo5", "Memo1", "Memo2"})
        QCOMPARE(e.memo(name)->toPlainText(), QString());
    e.click("BitBtn4");
    const QString saved = text(e.path("n.html"));
    QVERIFY(saved.contains("<!--NOTE_IN--><P></P><P></P><!--NOTE_OUT-->"));
    QVERIFY(saved.contains("<TITLE></TITLE>"));
}

// One button leads into the HTML source and back, and its hint changes with the direction. Going
// in builds the page from the fields; going back reads the fields from the page.
void TestNoteEditor::sourceViewAndBack() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.title = "題";
        d.textParagraph = "本文";
    });
    const QByteArray before = readAll(e.path("n.html"));
    QVERIFY(e.open("n.html"));
    // This heading is never saved before the switch. Finding it in the source proves that the
    // source is made from the fields and not read from the file.
    e.memo("Memo5")->setPlainText("小見出し");
    QToolButton *source = e.find("SpeedButton28");
    QCOMPARE(source->toolTip(), QString("ソースの編集"));
    e.click("SpeedButton28");
    QVERIFY(e.editor->sourceView());
    QCOMPARE(source->toolTip(), QString("戻る"));
    QPlainTextEdit *memo82 = e.memo("Memo82");
    QVERIFY(memo82->isVisible());
    QString html = memo82->toPlainText();
    QVERIFY(html.contains("<H2>小見出し</H2>"));
    // Edited by hand and back to the fields.
    html.replace("<TITLE>題</TITLE>", "<TITLE>新しい題</TITLE>");
    // The hand-written <BR> has to arrive as a line break in Memo2, so the source goes through the
    // same reading as a note file does.
    html.replace("本文", "手で書いた<BR>二行");
    memo82->setPlainText(html);
    e.click("SpeedButton28");
    QVERIFY(!e.editor->sourceView());
    QCOMPARE(source->toolTip(), QString("ソースの編集"));
    QVERIFY(!memo82->isVisible());
    QCOMPARE(e.find<QLineEdit>("Edit1")->text(), QString("新しい題"));
    QCOMPARE(e.memo("Memo2")->toPlainText(), QString("手で書いた\n二行"));
    QCOMPARE(e.memo("Memo5")->toPlainText(), QString("小見出し"));
    // Neither direction writes the file.
    QCOMPARE(readAll(e.path("n.html")), before);
    e.click("BitBtn4");
    // Only now does the file change, and it gets what was typed in the source view.
    QVERIFY(text(e.path("n.html")).contains("<TITLE>新しい題</TITLE>"));
}

// The frame of SpeedButton17 serves as a sign for quiz blocks in the loaded text. The test goes
// through notes with and without them in one window, so a state left over from the previous note
// would show.
void TestNoteEditor::pictureLinkFrameShowsQuizBlocks() {
    Editor e;
    // Every save writes quiz blocks; the same note without them stands for a page written
    // elsewhere.
    writeNote(e.path("quiz.html"), [](NoteDocument &d) { d.textParagraph = "答えは(水)"; });
    const QString withBlocks = text(e.path("quiz.html"));
    QVERIFY(withBlocks.contains("<!--beginKivrun"));
    // TAGcut takes the quiz blocks out of the saved page, which leaves two files that differ only
    // in what the button reports.
    QVERIFY(writeAll(e.path("plain.html"), TAGcut(withBlocks).toUtf8()));
    // Raised (not auto-raised) with quiz blocks, flat without; each load decides afresh.
    QVERIFY(e.open("quiz.html"));
    QVERIFY(!e.find("SpeedButton17")->autoRaise());
    QVERIFY(e.open("plain.html"));
    QVERIFY(e.find("SpeedButton17")->autoRaise());
    QVERIFY(e.open("quiz.html"));
    QVERIFY(!e.find("SpeedButton17")->autoRaise());
    // Back from the source view the text is loaded again, and so is what the frame shows.
    e.click("SpeedButton28");
    QPlainTextEdit *memo82 = e.memo("Memo82");
    QVERIFY(memo82->toPlainText().contains("<!--beginKivrun"));
    // The blocks are removed by hand in the source here, so the button must follow the text that
    // comes back and not the file, which still has them.
    memo82->setPlainText(TAGcut(memo82->toPlainText()));
    e.click("SpeedButton28");
    QVERIFY(e.find("SpeedButton17")->autoRaise());
    // A new note has no quiz blocks yet.
    QVERIFY(e.open("new.html"));
    QVERIFY(e.find("SpeedButton17")->autoRaise());
}

// The origins go into the table as plain ints, which spares registering the enum with Qt's
// meta-type system; the test casts them back.
void TestNoteEditor::kindsOfOpening_data() {
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("kind");
    QTest::newRow("background dialog, existing note") << int(HtmlEditOrigin::Plain) << 0;
    QTest::newRow("desk window") << int(HtmlEditOrigin::Desk) << 1;
    QTest::newRow("card editor") << int(HtmlEditOrigin::CardEditor) << 3;
    QTest::newRow("web viewer") << int(HtmlEditOrigin::WebViewer) << 6;
    QTest::newRow("background dialog, new note") << int(HtmlEditOrigin::BackgroundDialog) << 19;
}

void TestNoteEditor::kindsOfOpening() {
    QFETCH(int, origin);
    QFETCH(int, kind);
    Editor e;
    // No row writes NOTE.html beforehand, so the kind follows from the origin alone and not from
    // whether the file is there.
    QVERIFY(e.open("NOTE.html", static_cast<HtmlEditOrigin>(origin)));
    QCOMPARE(e.editor->kind(), kind);
    QCOMPARE(e.editor->caption(), e.path("NOTE.html"));
    QCOMPARE(e.editor->windowTitle(), e.path("NOTE.html"));
    // Sized 1280 wide and as high as the desk.
    QCOMPARE(e.editor->width(), 1280);
    QCOMPARE(e.editor->height(), 1080);
}

// With an empty name the note belongs to the current card: its file name with .html in place of
// .txt.
void TestNoteEditor::emptyCaptionTakesTheCurrentCardsNote() {
    Editor e;
    // No current card: nothing to open.
    QVERIFY(!e.editor->prepare(QString(), HtmlEditOrigin::CardEditor));
    // The beep is the only thing that happens. Comparing the whole list of calls also rules out an
    // error dialog.
    QCOMPARE(e.fake.calls(), QStringList{"sound beep"});
    CardRecord a;
    a.FN = "01_a.txt";
    CardRecord b;
    b.FN = "03_水.txt";
    e.ctx.cards.append(a);
    e.ctx.cards.append(b);
    // PBAN counts from 0, so 1 means the second card. With "03_水.txt" there, the caption ends in
    // "03_水.html"; an index counted from 1 would give "01_a.html".
    e.ctx.state.PBAN = 1;
    QVERIFY(e.open(QString(), HtmlEditOrigin::CardEditor));
    QCOMPARE(e.editor->caption(), e.path("03_水.html"));
    e.click("BitBtn4");
    QVERIFY(QFileInfo::exists(e.path("03_水.html")));
}

// The note cannot be read, but the window still opens. The refusal comes with the save, which must
// neither close the window nor touch what lies under the name.
void TestNoteEditor::unreadableNoteIsNotOverwritten() {
    Editor e;
    // A name that is there but cannot be read as a file.
    QVERIFY(QDir(e.dir.path()).mkdir("n.html"));
    QVERIFY(e.open("n.html"));
    e.memo("Memo2")->setPlainText("上書き");
    e.click("BitBtn4");
    QVERIFY(e.editor->isVisible());
    QVERIFY(!e.editor->savedOnClose());
    // One dialog in all: the error belongs to the save, and opening the note did not raise one
    // before it.
    QCOMPARE(e.fake.dialogs().size(), 1);
    QCOMPARE(e.fake.dialogs().first().kind, QString("error"));
    QVERIFY(QFileInfo(e.path("n.html")).isDir());
    QVERIFY(!e.desk.calls.contains("refresh file list"));
}

// Loading a note with a picture must set the layout button, the size fields, the preview and the
// scroll bar together.
void TestNoteEditor::pictureRestoredAfterLoad() {
    Editor e;
    // The file measures 200 by 150 and the note asks for 160 by 120. The different sizes show that
    // the note's figures win over those of the file.
    writePicture(e.path("p.jpg"), QSize(200, 150));
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.textParagraph = "本文";
        d.ETAGSRC1 = "<P>";
        d.pictureContent = "<IMG src=\"p.jpg\" width=\"160\" height=\"120\" align=\"right\">";
        d.Gname = "p.jpg";
        d.GX = "160";
        d.GY = "120";
        d.pictureTag = 1;
    });
    QVERIFY(e.open("n.html"));
    QCOMPARE(e.editor->picture().layout, int(kRight));
    QVERIFY(e.find("SpeedButton12")->isChecked()); // "左に文字、右に画像を配置"
    QVERIFY(!e.find("SpeedButton3")->isChecked());
    QCOMPARE(e.find<QLineEdit>("GX")->text(), QString("160"));
    QCOMPARE(e.find<QLineEdit>("GY")->text(), QString("120"));
    QCOMPARE(e.find<QLabel>("Image1")->size(), QSize(160, 120));
    // The scroll bar stands for the width in pixels, so it takes the 160 from GX.
    QCOMPARE(e.find<QScrollBar>("ScrollBar1")->value(), 160);
    QVERIFY(e.find("SpeedButton1")->isEnabled());
}

// Runs the editor through WindowEditors, where editHtml() blocks until the modal window is closed.
// The answer it returns depends on the origin and on whether the note was saved.
void TestNoteEditor::routedThroughTheEditors() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) { d.textParagraph = "元"; });
    WindowEditors editors(e.ctx.platform.shell);
    // Before the note editor joins, the shell opens the note.
    QCOMPARE(editors.editHtml(e.path("n.html"), true, HtmlEditOrigin::Desk), e.path("n.html"));
    QCOMPARE(e.fake.opens(), QStringList{e.path("n.html")});
    // The recorded calls are emptied so that the next comparison sees only what the shell opens
    // from here on.
    e.fake.clearCalls();
    editors.joinNoteEditor(*e.editor);

    // A page that is no note still goes to the shell.
    writeAll(e.path("plain.html"), "<html></html>");
    editors.editHtml(e.path("plain.html"), false, HtmlEditOrigin::WebViewer);
    QCOMPARE(e.fake.opens(), QStringList{e.path("plain.html")});

    // A note: the editor opens modally with the kind; closed without saving.
    int kindSeen = -1;
    // editHtml() does not return while the editor is open, so the click is queued beforehand. A
    // timer of 0 fires once the modal loop runs, when the kind is already set.
    QTimer::singleShot(0, e.editor.get(), [&] {
        kindSeen = e.editor->kind();
        e.editor->findChild<QToolButton *>("BitBtn2")->click();
    });
    // For the web viewer the path comes back although nothing was saved; the card editor below
    // gets an empty string in the same case.
    QCOMPARE(editors.editHtml(e.path("n.html"), true, HtmlEditOrigin::WebViewer), e.path("n.html"));
    QCOMPARE(kindSeen, 6);
    // The kind is valid only while the editor is open and falls back to 0 afterwards.
    QCOMPARE(e.editor->kind(), 0);
    // The card editor hears of the note only when it was saved.
    QTimer::singleShot(0, e.editor.get(),
                       [&] { e.editor->findChild<QToolButton *>("BitBtn2")->click(); });
    QCOMPARE(editors.editHtml(e.path("n.html"), true, HtmlEditOrigin::CardEditor), QString());
    QTimer::singleShot(0, e.editor.get(),
                       [&] { e.editor->findChild<QToolButton *>("BitBtn4")->click(); });
    QCOMPARE(editors.editHtml(e.path("n.html"), true, HtmlEditOrigin::CardEditor),
             e.path("n.html"));
    // Closing from outside ends the modal editor without writing.
    const QByteArray before = readAll(e.path("n.html"));
    QTimer::singleShot(0, e.editor.get(), [&] {
        e.editor->findChild<QPlainTextEdit *>("Memo2")->setPlainText("消える");
        editors.closeNoteEditor();
    });
    editors.editHtml(e.path("n.html"), true, HtmlEditOrigin::Desk);
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(readAll(e.path("n.html")), before);
    editors.closeNoteEditor(); // nothing open: nothing happens
}

// Uses the desk fixture, whose editors only count the calls. Clearing the desk must ask for the
// note editor to be closed exactly once.
void TestNoteEditor::emptyingTheDeskClosesTheEditor() {
    DeskParts parts;
    parts.desk->presenter().ALLCLEAR();
    QCOMPARE(parts.editors.noteEditorCloses, 1);
}

// Changes the style in two rounds of saving and reopening, because a new style has to replace the
// old block in the file and not join it.
void TestNoteEditor::styleThreeThenStyleOne() {
    Editor e;
    QVERIFY(e.open("n.html"));
    e.memo("Memo2")->setPlainText("本文");
    e.click("SpeedButton18"); // "アイテム"
    QVERIFY(e.find("SpeedButton18")->isChecked());
    QVERIFY(!e.find("SpeedButton15")->isChecked());
    e.click("BitBtn4");
    QString saved = text(e.path("n.html"));
    QVERIFY(saved.contains(noteStyleBlock(3)));
    QVERIFY(!saved.contains("<!--STYLE_IN1-->"));
    // Style 3 puts its colour into the BODY tag. Style 1 has none, so going back must remove the
    // attribute again and leave a bare <BODY>.
    QVERIFY(saved.contains("<BODY bgcolor=\"#ddf9ec\">"));

    QVERIFY(e.open("n.html"));
    // The pressed button comes from the style block in the file, since each opening loads the note
    // anew.
    QVERIFY(e.find("SpeedButton18")->isChecked());
    e.click("SpeedButton15"); // "ノート"
    e.click("BitBtn4");
    saved = text(e.path("n.html"));
    QVERIFY(saved.contains(noteStyleBlock(1)));
    QVERIFY(!saved.contains("<!--STYLE_IN3-->"));
    QVERIFY(saved.contains("<BODY>"));
    QVERIFY(!saved.contains("bgcolor"));
}

void TestNoteEditor::looksFollowTheStyle_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("style");
    QTest::newRow("ノート") << "SpeedButton15" << 1;
    QTest::newRow("プレゼン") << "SpeedButton14" << 2;
    QTest::newRow("アイテム") << "SpeedButton18" << 3;
    QTest::newRow("表紙") << "SpeedButton13" << 4;
}

// Compares the widgets with noteLook(), the model's own table. The test therefore checks that the
// window applies the look, not which sizes and colours are in it.
void TestNoteEditor::looksFollowTheStyle() {
    QFETCH(QString, button);
    QFETCH(int, style);
    Editor e;
    QVERIFY(e.open("n.html"));
    // The byte array made by toLatin1() lives until the end of the statement, which is long enough
    // for the name to be used inside click().
    e.click(button.toLatin1().constData());
    const NoteLook look = noteLook(style);
    QCOMPARE(e.memo("Memo4")->font().pointSize(), look.bigSize);
    QCOMPARE(e.memo("Memo4")->palette().color(QPalette::Base), look.bigBack);
    QCOMPARE(e.memo("Memo4")->palette().color(QPalette::Text), look.bigText);
    QCOMPARE(e.memo("Memo5")->font().pointSize(), look.smallSize);
    QCOMPARE(e.memo("Memo5")->palette().color(QPalette::Text), look.smallText);
    QCOMPARE(e.memo("Memo2")->font().pointSize(), look.textSize);
    QCOMPARE(e.memo("Memo1")->palette().color(QPalette::Base), look.textBack);
    QCOMPARE(e.find<QWidget>("divider")->palette().color(QPalette::Window), look.divider);
    // The four style buttons exclude each other: the clicked one is pressed and the other three
    // are not.
    for (const char *other : {"SpeedButton15", "SpeedButton14", "SpeedButton18", "SpeedButton13"})
        QCOMPARE(e.find(other)->isChecked(), button == other);
}

// Checks where the framed text stands in three places: the widget's geometry, the saved table and
// the buttons after reopening.
void TestNoteEditor::frameRightReopensPressed() {
    Editor e;
    QVERIFY(e.open("n.html"));
    e.memo("Memo1")->setPlainText("枠");
    e.memo("Memo2")->setPlainText("本文");
    e.click("SpeedButton21"); // "文字左枠右"
    QWidget *area = e.find<QWidget>("framedArea");
    QPlainTextEdit *framed = e.memo("Memo1");
    // The area has to be wider than the field's 906 pixels, or a field at the right edge could not
    // be told from one at the left.
    QVERIFY(area->width() > 906);
    QCOMPARE(framed->width(), 906);
    // QRect::right() is x + width - 1, so a field flush with the right edge ends at the area's
    // width minus 1.
    QCOMPARE(framed->geometry().right(), area->width() - 1);
    e.click("BitBtn4");
    const QString saved = text(e.path("n.html"));
    QVERIFY(saved.contains("<TABLE border=\"1\" align=\"right\"><TBODY>"));
    // The blank before the bracket is where the align attribute goes. It stays empty here and is
    // filled with align="center" for the centred frame below.
    QVERIFY(saved.contains("<TD colspan=\"8\" >枠</TD>"));
    QVERIFY(saved.contains("<P align=\"left\">本文</P>"));

    QVERIFY(e.open("n.html"));
    // The pointers area and framed are still used after this second opening: the window keeps its
    // widgets and only loads new content into them.
    QVERIFY(e.find("SpeedButton21")->isChecked());
    QVERIFY(!e.find("SpeedButton19")->isChecked());
    QVERIFY(!e.find("SpeedButton20")->isChecked());
    QCOMPARE(framed->geometry().right(), area->width() - 1);
    // Centred: both texts centred, the frame in the middle.
    e.click("SpeedButton20");
    QCOMPARE(framed->x(), (area->width() - framed->width()) / 2);
    QCOMPARE(e.memo("Memo2")->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    e.click("BitBtn4");
    const QString centred = text(e.path("n.html"));
    QVERIFY(centred.contains("<TABLE border=\"1\" align=\"center\"><TBODY>"));
    QVERIFY(centred.contains("<TD colspan=\"8\" align=\"center\">枠</TD>"));
    QVERIFY(centred.contains("<P align=\"center\">本文</P>"));
}

// The two headings have separate rows of buttons. Giving them different alignments shows that
// neither row changes the other.
void TestNoteEditor::centredHeadingReopensCentred() {
    Editor e;
    QVERIFY(e.open("n.html"));
    e.memo("Memo4")->setPlainText("大見出し");
    e.memo("Memo5")->setPlainText("小見出し");
    e.click("SpeedButton5"); // first row "中央"
    e.click("SpeedButton9"); // second row "右よせ"
    e.click("BitBtn4");
    const QString saved = text(e.path("n.html"));
    QVERIFY(saved.contains("<H1 align=\"center\">大見出し</H1>"));
    QVERIFY(saved.contains("<H2 align=\"right\">小見出し</H2>"));
    QVERIFY(e.open("n.html"));
    QVERIFY(e.find("SpeedButton5")->isChecked());
    QVERIFY(!e.find("SpeedButton4")->isChecked());
    QVERIFY(e.find("SpeedButton9")->isChecked());
    QCOMPARE(e.memo("Memo4")->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    QCOMPARE(e.memo("Memo5")->document()->defaultTextOption().alignment(), Qt::AlignRight);
}

// Each row names a button, the field it is tried in and the expected text. The fields vary, so the
// buttons are shown to work on whichever field has the focus and not on a fixed one.
void TestNoteEditor::formattingButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("result");
    QTest::newRow("赤色") << "SpeedButton24"
                          << "Memo2"
                          << "H<font color=\"#ff0000\">2</font>O";
    QTest::newRow("青色") << "SpeedButton26"
                          << "Memo1"
                          << "H<font color=\"#0000ff\">2</font>O";
    QTest::newRow("下線") << "SpeedButton25"
                          << "Memo4"
                          << "H<u>2</u>O";
    QTest::newRow("太字") << "SpeedButton32"
                          << "Memo5"
                          << "H<strong>2</strong>O";
    QTest::newRow("大きく") << "SpeedButton33"
                            << "Memo2"
                            << "H<font size=\"+1\">2</font>O";
    QTest::newRow("上付き") << "SpeedButton29"
                            << "Memo2"
                            << "H<sup>2</sup>O";
    QTest::newRow("下付き") << "SpeedButton30"
                            << "Memo2"
                            << "H<sub>2</sub>O";
}

// Wraps the "2" of "H2O", positions 1 to 2, in the button's tags. The same click without a
// selection has to leave the text alone.
void TestNoteEditor::formattingButtons() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, result);
    Editor e;
    QVERIFY(e.open("n.html"));
    // Kept in a variable because its pointer is used in several statements; a temporary would be
    // gone after the first.
    const QByteArray name = field.toLatin1();
    QPlainTextEdit *memo = e.memo(name.constData());
    memo->setPlainText("H2O");
    // Nothing selected: nothing changes.
    e.select(name.constData(), 1, 1);
    QCOMPARE(e.editor->focusedField(), memo);
    e.click(button.toLatin1().constData());
    QCOMPARE(memo->toPlainText(), QString("H2O"));
    // The selection is wrapped, and the field keeps the focus.
    e.select(name.constData(), 1, 2);
    e.click(button.toLatin1().constData());
    QCOMPARE(memo->toPlainText(), result);
    // The click on the button must not take the focus away, so that a second format can be applied
    // to the same field directly.
    QCOMPARE(e.editor->focusedField(), memo);
    QVERIFY(memo->hasFocus());
}

// Each click with a selection asks once for the reading of the selected text. The answer decides
// whether the text changes.
void TestNoteEditor::rubyAsksForTheReading() {
    Editor e;
    QVERIFY(e.open("n.html"));
    e.memo("Memo2")->setPlainText("水の話");
    // The first answer is empty and stands for a cancelled dialog; the second is used by the
    // second click.
    e.dialogs.readings = {"", "みず"};
    e.select("Memo2", 0, 1);
    e.click("SpeedButton31");
    QCOMPARE(e.memo("Memo2")->toPlainText(), QString("水の話"));
    e.select("Memo2", 0, 1);
    e.click("SpeedButton31");
    QCOMPARE(e.memo("Memo2")->toPlainText(), QString("<ruby>水<rt>みず</ruby>の話"));
    // The cancelled question counts as well, so the selected text appears twice.
    QCOMPARE(e.dialogs.asked, QStringList({"水", "水"}));
    // Nothing selected: no question.
    e.select("Memo2", 2, 2);
    e.click("SpeedButton31");
    QCOMPARE(e.dialogs.asked.size(), 2);
}

// Links and pictures are inserted and not wrapped around the selection. A bare cursor in a field
// is therefore enough, unlike with the formatting buttons.
void TestNoteEditor::insertionsGoInFrontOfTheSelection() {
    Editor e;
    QVERIFY(e.open("n.html"));
    // No field marked: no question.
    e.dialogs.links = {"/x/資料.pdf"};
    e.click("SpeedButton16");
    // The scripted answer is still there, which proves that the dialog was not asked while no
    // field had been entered.
    QCOMPARE(e.dialogs.links.size(), 1);
    e.memo("Memo2")->setPlainText("ab");
    e.select("Memo2", 1, 1);
    e.click("SpeedButton16");
    // The address keeps the whole path while the visible text uses the file name alone. The cursor
    // stood at 1, so the link lands between "a" and "b".
    QCOMPARE(e.memo("Memo2")->toPlainText(),
             QString("a<A href=\"/x/資料.pdf\">資料.pdfへのリンク</A>b"));
    // A picture from another folder: copied next to the note, inserted before the selection.
    QTemporaryDir other;
    writePicture(other.path() + "/絵.jpg", QSize(120, 90));
    e.memo("Memo1")->setPlainText("xy");
    e.select("Memo1", 0, 1);
    e.fake.answerFile(other.path() + "/絵.jpg");
    e.click("SpeedButton34");
    QCOMPARE(e.memo("Memo1")->toPlainText(),
             QString("<img src=\"絵.jpg\" width=\"120\" height=\"90\" align=\"middle\">xy"));
    // The selection has moved along with the text and still covers "x", not the inserted tag.
    QCOMPARE(e.memo("Memo1")->textCursor().selectedText(), QString("x"));
    QVERIFY(QFileInfo::exists(e.path("絵.jpg")));
}

// Both pictures are copied next to the note under a name with a single leading underscore:
// "__top.jpg" becomes "_top.jpg" and "wall.jpg" becomes "_wall.jpg".
void TestNoteEditor::titleAndBackgroundPictures() {
    Editor e;
    QTemporaryDir other;
    writePicture(other.path() + "/__top.jpg", QSize(40, 30));
    writePicture(other.path() + "/wall.jpg", QSize(40, 30));
    QVERIFY(e.open("n.html"));
    // The answer must be queued before each click, because the file dialog is answered while the
    // click is still being handled.
    e.fake.answerFile(other.path() + "/__top.jpg");
    e.click("SpeedButton22");
    e.fake.answerFile(other.path() + "/wall.jpg");
    e.click("SpeedButton40");
    e.click("BitBtn4");
    QString saved = text(e.path("n.html"));
    QVERIFY(saved.contains("<BODY background=\"_wall.jpg\">"));
    QVERIFY(saved.contains("<!--HEDDA_IN--><P align=\"center\" ><IMG src=\"_top.jpg\" "
                           "border=\"0\"></P><!--HEDDA_OUT-->"));
    QVERIFY(QFileInfo::exists(e.path("_top.jpg")));
    QVERIFY(QFileInfo::exists(e.path("_wall.jpg")));
    // Cancelling the dialogs removes both.
    QVERIFY(e.open("n.html"));
    e.fake.answerFile(QString());
    e.click("SpeedButton22");
    e.fake.answerFile(QString());
    e.click("SpeedButton40");
    e.click("BitBtn4");
    saved = text(e.path("n.html"));
    QVERIFY(saved.contains("<BODY>"));
    // The markers stay in the page when the title picture goes, now directly next to each other; a
    // new note has a line break between them.
    QVERIFY(saved.contains("<!--HEDDA_IN--><!--HEDDA_OUT-->"));
    QVERIFY(!saved.contains("_top.jpg"));
}

// The fields grow with their text. The framed area takes one POINT2 of the current style for each
// line plus 40, so four lines in style 1 give 4 * POINT2 + 40.
void TestNoteEditor::fieldHeightsFollowTheLines() {
    Editor e;
    QVERIFY(e.open("n.html"));
    e.memo("Memo4")->setPlainText("1\n2\n3");
    QCOMPARE(e.memo("Memo4")->height(), 117);
    e.memo("Memo5")->setPlainText("1\n2");
    QCOMPARE(e.memo("Memo5")->height(), 69);
    e.memo("Memo1")->setPlainText("1\n2\n3\n4");
    QCOMPARE(e.find<QWidget>("framedArea")->height(), 4 * noteLook(1).POINT2 + 40);
    // One long line wrapped at the field's edge counts as the lines it shows.
    e.memo("Memo1")->setPlainText(QString(120, QChar(0x6C34)));
    // Wrapping is worked out by the layout, possibly only after further events, so the check is
    // repeated until it holds. It asks for at least three lines because the exact number depends
    // on the font.
    QTRY_VERIFY(e.find<QWidget>("framedArea")->height() >= 3 * noteLook(1).POINT2 + 40);
}

// A left press loads a picture and a right press removes it. The removal is tried with both
// answers to the question.
void TestNoteEditor::pictureButtonLoadsAndDeletes() {
    Editor e;
    QTemporaryDir other;
    writePicture(other.path() + "/写真.jpg", QSize(200, 150));
    QVERIFY(e.open("n.html"));
    QVERIFY(e.find("SpeedButton3")->isChecked());
    // The picture buttons wait for a layout with a picture.
    QVERIFY(!e.find("SpeedButton1")->isEnabled());
    // SpeedButton1 is disabled in the text-only layout that a new note starts with, so a layout
    // with a picture has to be chosen before the click can work.
    e.click("SpeedButton11");
    QVERIFY(e.find("SpeedButton1")->isEnabled());
    e.fake.answerFile(other.path() + "/写真.jpg");
    e.click("SpeedButton1");
    QVERIFY(QFileInfo::exists(e.path("写真.jpg")));
    QVERIFY(e.find("SpeedButton11")->isChecked());
    // A newly loaded picture takes its own size, 200 by 150, as the size in the note.
    QCOMPARE(e.find<QLabel>("Image1")->size(), QSize(200, 150));
    QCOMPARE(e.find<QLabel>("Gname")->text(), QString("写真.jpg"));
    e.click("BitBtn4");
    QVERIFY(text(e.path("n.html"))
                .contains("<IMG src=\"写真.jpg\" width=\"200\" height=\"150\" align=\"center\">"));

    // Right press: into the recycle bin only when the user agrees.
    QVERIFY(e.open("n.html"));
    e.fake.answerQuestion(Answer::No);
    e.click("SpeedButton1", Qt::RightButton);
    QVERIFY(QFileInfo::exists(e.path("写真.jpg")));
    QCOMPARE(e.editor->document().Gname, QString("写真.jpg"));
    e.fake.answerQuestion(Answer::Yes);
    e.click("SpeedButton1", Qt::RightButton);
    // One entry in the list also confirms that the earlier No sent nothing to the recycle bin.
    QCOMPARE(e.fake.trashed(), QStringList{e.path("写真.jpg")});
    QVERIFY(e.editor->document().Gname.isEmpty());
    QVERIFY(e.find<QLabel>("Image1")->pixmap().isNull());
    e.click("BitBtn4");
    QVERIFY(!text(e.path("n.html")).contains("写真.jpg"));
}

// With no picture in the note there is nothing to delete, so a right press acts as a left one and
// opens the file dialog. The chosen layout must survive the loading.
void TestNoteEditor::rightPressOnMissingPictureLoadsOne() {
    Editor e;
    QTemporaryDir other;
    writePicture(other.path() + "/p.jpg", QSize(64, 48));
    QVERIFY(e.open("n.html"));
    e.click("SpeedButton12"); // picture on the right
    e.fake.answerFile(other.path() + "/p.jpg");
    e.click("SpeedButton1", Qt::RightButton);
    QCOMPARE(e.fake.dialogs().last().kind, QString("openFile"));
    QCOMPARE(e.editor->document().Gname, QString("p.jpg"));
    QCOMPARE(e.editor->picture().layout, int(kRight));
    QVERIFY(e.find("SpeedButton12")->isChecked());
    QVERIFY(e.fake.trashed().isEmpty());
}

// Moving the bar changes the width, and the height follows from the picture's proportion: 400 *
// 150 / 200 = 300.
void TestNoteEditor::scrollBarKeepsTheProportion() {
    Editor e;
    writePicture(e.path("p.jpg"), QSize(200, 150));
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.ETAGSRC1 = "<P>";
        // The tag carries no width or height, so the size shown after loading has to come from the
        // file itself.
        d.pictureContent = "<IMG src=\"p.jpg\" align=\"center\">";
        d.Gname = "p.jpg";
    });
    QVERIFY(e.open("n.html"));
    QCOMPARE(e.find<QLineEdit>("GX")->text(), QString("200"));
    e.find<QScrollBar>("ScrollBar1")->setValue(400);
    QCOMPARE(e.find<QLineEdit>("GX")->text(), QString("400"));
    QCOMPARE(e.find<QLineEdit>("GY")->text(), QString("300"));
    QCOMPARE(e.find<QLabel>("Image1")->size(), QSize(400, 300));
    e.click("BitBtn4");
    QVERIFY(text(e.path("n.html")).contains("width=\"400\" height=\"300\""));
}

// Switching to text only hides the picture and blanks its link without forgetting them. Going back
// to a picture layout must restore the link, the size and the name.
void TestNoteEditor::textOnlyAndBackToLayoutOne() {
    Editor e;
    writePicture(e.path("p.jpg"), QSize(200, 150));
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.ETAGSRC1 = "<P>";
        d.pictureContent = "<IMG src=\"p.jpg\" width=\"160\" height=\"120\" align=\"center\">";
        d.Gname = "p.jpg";
        d.GX = "160";
        d.GY = "120";
        d.pictureTag = 1;
        d.pictureLink = "big.jpg";
    });
    QVERIFY(e.open("n.html"));
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString("big.jpg"));
    e.click("SpeedButton3");
    QVERIFY(e.find("SpeedButton3")->isChecked());
    QVERIFY(!e.find<QWidget>("pictureArea")->isVisible());
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString());
    e.click("SpeedButton11");
    QVERIFY(e.find("SpeedButton11")->isChecked());
    QVERIFY(e.find<QWidget>("pictureArea")->isVisible());
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString("big.jpg"));
    QCOMPARE(e.find<QLineEdit>("GX")->text(), QString("160"));
    QCOMPARE(e.find<QLineEdit>("GY")->text(), QString("120"));
    QCOMPARE(e.find<QLabel>("Gname")->text(), QString("p.jpg"));
    e.click("BitBtn4");
    // The link, blank while only text was shown, is written around the picture again.
    QVERIFY(text(e.path("n.html"))
                .contains("<A href=\"big.jpg\"><IMG src=\"p.jpg\" width=\"160\" height=\"120\""));
}

// A right press on the text-only button empties the two headings and the text but leaves the
// framed text in Memo1.
void TestNoteEditor::textOnlyRightPressEmptiesTheTexts() {
    Editor e;
    QVERIFY(e.open("n.html"));
    for (const char *name : {"Memo4", "Memo5", "Memo1", "Memo2"})
        e.memo(name)->setPlainText("文");
    e.click("SpeedButton3", Qt::RightButton);
    QCOMPARE(e.memo("Memo4")->toPlainText(), QString());
    QCOMPARE(e.memo("Memo5")->toPlainText(), QString());
    QCOMPARE(e.memo("Memo2")->toPlainText(), QString());
    QCOMPARE(e.memo("Memo1")->toPlainText(), QString("文"));
}

// Starts a paint program through the fake platform, once for a first drawing and once to replace
// it. The editor waits for the program and then takes over the size of the file it finds.
void TestNoteEditor::paintButtonDrawsANewPicture() {
    Editor e;
    e.fake.setExecutables({"/usr/bin/kolourpaint"});
    // The drawing is named after the note: "01_水.html" gives "_水-iedit.bmp", without the digits in
    // front.
    const QString drawing = e.path("_水-iedit.bmp");
    bool disabledWhilePainting = false;
    e.fake.setProgramAction([&](const RecordingPlatform::ProgramStart &start) {
        // This runs while the program counts as started, the only moment at which the locked
        // window can be observed.
        disabledWhilePainting = !e.editor->isEnabled();
        // The user draws and saves a picture of another size.
        QVERIFY(createDrawing(start.arguments.last(), QSize(300, 200)));
    });
    QVERIFY(e.open("01_水.html"));
    QVERIFY(e.find("SpeedButton3")->isChecked());
    // The paint button is enabled in a picture layout; from text only it switches to layout 1.
    e.click("SpeedButton11");
    e.click("SpeedButton2", Qt::RightButton);
    const auto starts = e.fake.starts();
    QCOMPARE(starts.size(), 1);
    QVERIFY(starts.first().waited);
    QCOMPARE(starts.first().program, QString("/usr/bin/kolourpaint"));
    QCOMPARE(starts.first().arguments, QStringList{drawing});
    QVERIFY(disabledWhilePainting);
    QVERIFY(e.editor->isEnabled());
    QCOMPARE(e.editor->document().Gname, QString("_水-iedit.bmp"));
    QCOMPARE(e.find<QLineEdit>("GX")->text(), QString("300"));
    QCOMPARE(e.find<QLineEdit>("GY")->text(), QString("200"));
    e.click("BitBtn4");
    QVERIFY(text(e.path("01_水.html")).contains("src=\"_水-iedit.bmp\" width=\"300\""));

    // A new drawing again: the old one goes to the recycle bin after the user's answer.
    e.fake.setProgramAction({});
    QVERIFY(e.open("01_水.html"));
    e.fake.answerQuestion(Answer::Yes);
    e.click("SpeedButton2", Qt::RightButton);
    QCOMPARE(e.fake.trashed(), QStringList{drawing});
    // A blank picture of the frame's size was made for the paint program.
    QCOMPARE(QImageReader(drawing).size(), QSize(300, 200));
}

// Follows a picture link from the file dialog into Edit2 and the saved page, and then its removal
// by a right press.
void TestNoteEditor::pictureLinkButtons() {
    Editor e;
    writePicture(e.path("p.jpg"), QSize(20, 15));
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.ETAGSRC1 = "<P>";
        d.pictureContent = "<IMG src=\"p.jpg\" align=\"left\">";
        d.Gname = "p.jpg";
    });
    QVERIFY(e.open("n.html"));
    // The path lies below the note's folder, so it is stored relative to it as "sub/big.html". The
    // file is never created; the link does not need an existing target.
    e.fake.answerFile(e.path("sub/big.html"));
    e.click("SpeedButton37");
    QCOMPARE(e.fake.dialogs().last().filter, QString("全ファイル|*.*|HTML|*.html|ZEMU|*.zmx|画像|*."
                                                     "jpeg,*.jpg,*.gif,*.bmp|動画|*.mvi,*.wmv"));
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString("sub/big.html"));
    // Right press with a selection: only the selection goes.
    e.memo("Memo2")->setPlainText("abc");
    e.select("Memo2", 0, 2);
    e.click("SpeedButton17", Qt::RightButton);
    QVERIFY(!e.memo("Memo2")->textCursor().hasSelection());
    // The selection takes precedence over the link, so the first right press must leave Edit2
    // unchanged.
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString("sub/big.html"));
    e.click("BitBtn4");
    QVERIFY(text(e.path("n.html")).contains("<A href=\"sub/big.html\"><IMG src=\"p.jpg\""));
    // Without a selection the link goes.
    QVERIFY(e.open("n.html"));
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString("sub/big.html"));
    // Reopening has left no selection in a field, so this time the right press reaches the link.
    e.click("SpeedButton37", Qt::RightButton);
    QCOMPARE(e.find<QLineEdit>("Edit2")->text(), QString());
    e.click("BitBtn4");
    QVERIFY(!text(e.path("n.html")).contains("<A href"));
}

// A double click on the preview hands the picture file to the shell. Without a picture it must
// open nothing.
void TestNoteEditor::doubleClickOpensThePicture() {
    Editor e;
    QVERIFY(e.open("n.html"));
    QTest::mouseDClick(e.find<QLabel>("Image1"), Qt::LeftButton);
    QVERIFY(e.fake.opens().isEmpty());
    writePicture(e.path("p.jpg"), QSize(20, 15));
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.ETAGSRC1 = "<P>";
        d.pictureContent = "<IMG src=\"p.jpg\" align=\"center\">";
        d.Gname = "p.jpg";
    });
    // The note was written behind the open editor, so it has to be opened again before the picture
    // is known to it.
    QVERIFY(e.open("n.html"));
    QTest::mouseDClick(e.find<QLabel>("Image1"), Qt::LeftButton);
    QCOMPARE(e.fake.opens(), QStringList{e.path("p.jpg")});
    QVERIFY(e.desk.calls.contains("TAKO"));
}

// A table with more than one cell puts the window into an arrangement of its own, in which no
// layout button is pressed and the picture buttons are disabled.
void TestNoteEditor::severalCellsShowTheTableArrangement() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) { d.framedText = "一"; });
    QString html = text(e.path("n.html"));
    QVERIFY(html.contains(">一</TD>"));
    // A note written by the model has one cell in this table, so the second is added to the page
    // by hand. The check above makes sure that the text to be replaced is really there.
    html.replace(">一</TD>", ">一</TD><TD>二</TD>");
    writeAll(e.path("n.html"), html.toUtf8());
    QVERIFY(e.open("n.html"));
    QVERIFY(e.find<QWidget>("tablePanel")->isVisible());
    QVERIFY(!e.find<QWidget>("pictureArea")->isVisible());
    for (const char *name : {"SpeedButton3", "SpeedButton11", "SpeedButton10", "SpeedButton12"})
        QVERIFY2(!e.find(name)->isChecked(), name);
    QVERIFY(!e.find("SpeedButton1")->isEnabled());
    // Memo1 shows the first cell alone. Saving writes the table from this field, which leaves one
    // cell in the file and brings the usual arrangement back on the next opening.
    QCOMPARE(e.memo("Memo1")->toPlainText(), QString("一"));
    e.click("BitBtn4");
    const QString saved = text(e.path("n.html"));
    QVERIFY(saved.contains(">一</TD></TR>"));
    QVERIFY(!saved.contains("二"));
    // A note with one cell shows no table arrangement.
    QVERIFY(e.open("n.html"));
    QVERIFY(!e.find<QWidget>("tablePanel")->isVisible());
    QVERIFY(e.find("SpeedButton3")->isChecked());
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc file is
// included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestNoteEditor)
#include "test_note_editor.moc"
