// The note editor window (offscreen) on real note files: opening by kind and by the current
// card, the three closing buttons, DEL, the source view, refusing to overwrite a note it could
// not read, the routes that open it, styles, alignment, formatting, insertions and the picture.

#include "app/app_context.h"
#include "app/window_editors.h"
#include "notes/note_dialogs.h"
#include "notes/note_document.h"
#include "notes/note_picture.h"
#include "notes/ui/note_editor.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

#include <QDir>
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
struct ScriptedNoteDialogs : NoteDialogs {
    QStringList links;
    QStringList readings;
    QStringList asked; // the texts the ruby dialog showed
    QString chooseLink(QWidget *) override {
        return links.isEmpty() ? QString() : links.takeFirst();
    }
    QString askReading(QWidget *, const QString &text) override {
        asked << text;
        return readings.isEmpty() ? QString() : readings.takeFirst();
    }
};

QString text(const QString &path) {
    return QString::fromUtf8(readAll(path));
}

// A real JPEG picture of the given size.
void writePicture(const QString &path, QSize size) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(createDrawing(path, size));
}

// A note saved by the model with the given fields.
void writeNote(const QString &path, const std::function<void(NoteDocument &)> &fill) {
    NoteDocument doc;
    QVERIFY(openNote(doc, path));
    fill(doc);
    QVERIFY(MEMO_SAVE(doc, path));
}

struct Editor {
    QTemporaryDir dir;
    RecordingPlatform fake;
    AppContext ctx;
    DeskControlRecorder desk;
    ScriptedNoteDialogs dialogs;
    std::unique_ptr<NoteEditor> editor;

    Editor() {
        ctx.platform = fake.platform();
        ctx.state.KIJUNDIR = dir.path() + "/";
        ctx.state.KIJUNDIRBAK = dir.path() + "/";
        editor = std::make_unique<NoteEditor>(ctx, desk, dialogs);
    }
    QString path(const QString &name) const { return dir.path() + "/" + name; }
    // Opens the editor on a note as edit() does, without the modal loop.
    bool open(const QString &name, HtmlEditOrigin origin = HtmlEditOrigin::Desk) {
        if (!editor->prepare(name.isEmpty() ? QString() : path(name), origin))
            return false;
        editor->show();
        editor->activateWindow();
        return QTest::qWaitForWindowActive(editor.get());
    }
    template <typename T = QToolButton> T *find(const char *name) const {
        return editor->findChild<T *>(QString::fromLatin1(name));
    }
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
        QCoreApplication::processEvents();
        QTextCursor c = m->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        m->setTextCursor(c);
    }
};

} // namespace

class TestNoteEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newNoteSavedGivesSkeleton();
    void fieldsLoadAndSave();
    void closeWritesNothing();
    void saveUnderANewName();
    void deleteEmptiesTheFields();
    void sourceViewAndBack();
    void kindsOfOpening_data();
    void kindsOfOpening();
    void emptyCaptionTakesTheCurrentCardsNote();
    void unreadableNoteIsNotOverwritten();
    void pictureRestoredAfterLoad();
    void routedThroughTheEditors();
    void emptyingTheDeskClosesTheEditor();
};

void TestNoteEditor::newNoteSavedGivesSkeleton() {
    Editor e;
    QVERIFY(e.open("new.html"));
    QCOMPARE(e.find<QLineEdit>("Edit1")->text(), QString());
    QVERIFY(e.find("SpeedButton15")->isChecked()); // "ノート"
    QVERIFY(!e.find("SpeedButton18")->isChecked());
    e.click("BitBtn4");
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(e.editor->result(), int(QDialog::Accepted));
    QVERIFY(e.editor->savedOnClose());
    const QByteArray bytes = readAll(e.path("new.html"));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE HTML"));
    const QString saved = QString::fromUtf8(bytes);
    QVERIFY(saved.contains("<TITLE></TITLE><!--STYLE_IN1-->"));
    QVERIFY(saved.contains("<!--NOTE_IN--><P></P><P></P><!--NOTE_OUT-->"));
    QVERIFY(saved.contains("<!--HEDDA_IN-->\r\n<!--HEDDA_OUT-->"));
    QVERIFY(saved.endsWith("</BODY>\r\n</HTML>\r\n"));
    // The desk's list window shows the new file.
    QVERIFY(e.desk.calls.contains("refresh file list"));
}

void TestNoteEditor::fieldsLoadAndSave() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.Edit1 = "a<b";
        d.Memo4 = "上\r\n下";
        d.Memo5 = "小";
        d.Memo1 = "枠";
        d.Memo2 = "本文";
    });
    QVERIFY(e.open("n.html"));
    QCOMPARE(e.find<QLineEdit>("Edit1")->text(), QString("a<b"));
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

void TestNoteEditor::closeWritesNothing() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) { d.Memo2 = "元"; });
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

void TestNoteEditor::saveUnderANewName() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) { d.Memo2 = "元"; });
    const QByteArray before = readAll(e.path("n.html"));
    QVERIFY(e.open("n.html"));
    e.memo("Memo2")->setPlainText("別");
    // Cancelled: nothing written, the editor stays.
    e.fake.answerFile(QString());
    e.click("BitBtn1");
    QVERIFY(e.editor->isVisible());
    QCOMPARE(e.editor->caption(), e.path("n.html"));
    const auto asked = e.fake.dialogs().last();
    QCOMPARE(asked.folder, e.dir.path());
    QCOMPARE(asked.suggestedName, QString("n.html"));
    QCOMPARE(asked.filter, QString("HTML|*.htm*|全部|*.*"));
    // A name without an extension gets ".html".
    e.fake.answerFile(e.path("other"));
    e.click("BitBtn1");
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(e.editor->caption(), e.path("other.html"));
    QVERIFY(text(e.path("other.html")).contains("<P>別</P>"));
    QCOMPARE(readAll(e.path("n.html")), before);
}

void TestNoteEditor::deleteEmptiesTheFields() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.Edit1 = "題";
        d.Memo4 = "大";
        d.Memo5 = "小";
        d.Memo1 = "枠";
        d.Memo2 = "本文";
        d.Edit2 = "x.html";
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

void TestNoteEditor::sourceViewAndBack() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.Edit1 = "題";
        d.Memo2 = "本文";
    });
    const QByteArray before = readAll(e.path("n.html"));
    QVERIFY(e.open("n.html"));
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
    QVERIFY(text(e.path("n.html")).contains("<TITLE>新しい題</TITLE>"));
}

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
    QVERIFY(e.open("NOTE.html", static_cast<HtmlEditOrigin>(origin)));
    QCOMPARE(e.editor->kind(), kind);
    QCOMPARE(e.editor->caption(), e.path("NOTE.html"));
    QCOMPARE(e.editor->windowTitle(), e.path("NOTE.html"));
    // Sized 1280 wide and as high as the desk.
    QCOMPARE(e.editor->width(), 1280);
    QCOMPARE(e.editor->height(), 1080);
}

void TestNoteEditor::emptyCaptionTakesTheCurrentCardsNote() {
    Editor e;
    // No current card: nothing to open.
    QVERIFY(!e.editor->prepare(QString(), HtmlEditOrigin::CardEditor));
    QCOMPARE(e.fake.calls(), QStringList{"sound beep"});
    CardRecord a;
    a.FN = "01_a.txt";
    CardRecord b;
    b.FN = "03_水.txt";
    e.ctx.cards.append(a);
    e.ctx.cards.append(b);
    e.ctx.state.PBAN = 1;
    QVERIFY(e.open(QString(), HtmlEditOrigin::CardEditor));
    QCOMPARE(e.editor->caption(), e.path("03_水.html"));
    e.click("BitBtn4");
    QVERIFY(QFileInfo::exists(e.path("03_水.html")));
}

void TestNoteEditor::unreadableNoteIsNotOverwritten() {
    Editor e;
    // A name that is there but cannot be read as a file.
    QVERIFY(QDir(e.dir.path()).mkdir("n.html"));
    QVERIFY(e.open("n.html"));
    e.memo("Memo2")->setPlainText("上書き");
    e.click("BitBtn4");
    QVERIFY(e.editor->isVisible());
    QVERIFY(!e.editor->savedOnClose());
    QCOMPARE(e.fake.dialogs().size(), 1);
    QCOMPARE(e.fake.dialogs().first().kind, QString("error"));
    QVERIFY(QFileInfo(e.path("n.html")).isDir());
    QVERIFY(!e.desk.calls.contains("refresh file list"));
}

void TestNoteEditor::pictureRestoredAfterLoad() {
    Editor e;
    writePicture(e.path("p.jpg"), QSize(200, 150));
    writeNote(e.path("n.html"), [](NoteDocument &d) {
        d.Memo2 = "本文";
        d.ETAGSRC1 = "<P>";
        d.Edit7 = "<IMG src=\"p.jpg\" width=\"160\" height=\"120\" align=\"right\">";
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
    QCOMPARE(e.find<QScrollBar>("ScrollBar1")->value(), 160);
    QVERIFY(e.find("SpeedButton1")->isEnabled());
}

void TestNoteEditor::routedThroughTheEditors() {
    Editor e;
    writeNote(e.path("n.html"), [](NoteDocument &d) { d.Memo2 = "元"; });
    WindowEditors editors(*e.ctx.platform.shell);
    // Before the note editor joins, the shell opens the note.
    QCOMPARE(editors.editHtml(e.path("n.html"), true, HtmlEditOrigin::Desk), e.path("n.html"));
    QCOMPARE(e.fake.opens(), QStringList{e.path("n.html")});
    e.fake.clearCalls();
    editors.joinNoteEditor(*e.editor);

    // A page that is no note still goes to the shell.
    writeAll(e.path("plain.html"), "<html></html>");
    editors.editHtml(e.path("plain.html"), false, HtmlEditOrigin::WebViewer);
    QCOMPARE(e.fake.opens(), QStringList{e.path("plain.html")});

    // A note: the editor opens modally with the kind; closed without saving.
    int kindSeen = -1;
    QTimer::singleShot(0, e.editor.get(), [&] {
        kindSeen = e.editor->kind();
        e.editor->findChild<QToolButton *>("BitBtn2")->click();
    });
    QCOMPARE(editors.editHtml(e.path("n.html"), true, HtmlEditOrigin::WebViewer), e.path("n.html"));
    QCOMPARE(kindSeen, 6);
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

void TestNoteEditor::emptyingTheDeskClosesTheEditor() {
    DeskParts parts;
    parts.desk->ALLCLEAR();
    QCOMPARE(parts.editors.noteEditorCloses, 1);
}

QTEST_MAIN(TestNoteEditor)
#include "test_note_editor.moc"
