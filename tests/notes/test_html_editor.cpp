// The simple HTML editor as a real window (offscreen): the page as plain text, the buttons
// wrapping the selection or inserting in front of it, the three closing buttons, and the
// router that sends pages that are not notes to it.

#include "app/window_editors.h"
#include "desk/app_context.h"
#include "notes/ui/html_editor.h"
#include "notes/ui/note_editor.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The UTF-8 byte order mark, kept as its own constant so that its last hex escape cannot run on
// into the text a test appends. Expected files are compared byte for byte, so it has to be spelled
// out wherever a saved page is checked.
const QByteArray kBom("\xEF\xBB\xBF");

// The link and ruby dialogs, answered from a script.
struct ScriptedMarkupDialogs : MarkupDialogs {
    // Each question takes one answer from the front. An exhausted list gives a null string, which
    // is also how the tests play a cancelled dialog.
    QStringList readings; // answers, in order
    QStringList links;
    // Filled before the answer is looked up, so a question without a scripted answer still shows
    // here, and an empty list proves that no dialog was asked for.
    QStringList asked; // "reading <text>", "link"
    QString askReading(QWidget *, const QString &text) override {
        asked << "reading " + text;
        return readings.isEmpty() ? QString() : readings.takeFirst();
    }
    QString askLink(QWidget *) override {
        asked << "link";
        return links.isEmpty() ? QString() : links.takeFirst();
    }
};

// One editor with everything it needs. Members are built in the order they are declared and
// destroyed in reverse: ctx needs fake, and editor needs ctx, desk and markup, so editor has to
// stay last.
struct Fixture {
    RecordingPlatform fake;
    AppContext ctx{fake.platform()};
    DeskControlRecorder desk;
    ScriptedMarkupDialogs markup;
    QTemporaryDir dir;
    HtmlEditor editor{ctx, desk, markup};

    Fixture() = default;
    QString path(const QString &name) const { return dir.filePath(name); }
    QPlainTextEdit *memo() { return editor.findChild<QPlainTextEdit *>(htmleditor::kText); }
    // A missing button fails the test but leaves only this function; the lines after the call
    // still run. click() runs the button's action before it returns, so results can be checked on
    // the next line.
    void press(const char *name) {
        auto *button = editor.findChild<QAbstractButton *>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        button->click();
    }
    // Selects characters [start, start + length) of the text area; length 0 puts the caret there.
    void select(int start, int length) {
        // textCursor() hands out a copy, so nothing changes in the window until setTextCursor. The
        // anchor lands on start and the caret on start + length; a negative length therefore
        // selects backwards: select(6, -3) puts the anchor at 6 and the caret at 3.
        QTextCursor cursor = memo()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        memo()->setTextCursor(cursor);
    }
    // Qt gives a line break inside a selection as U+2029, not as \n, so compare only selections
    // within one line, as the tests here do.
    QString selected() { return memo()->textCursor().selectedText(); }
    // Runs editPage; `whileOpen` acts on the shown window, then the window is closed by the
    // button named `closeWith` unless the actions closed it already.
    QString edit(const QString &page, std::function<void()> whileOpen, const char *closeWith) {
        // editPage does not return until the window closes, so the actions have to be queued
        // first; the zero timer fires once the window's own event loop runs. The callback is
        // copied into the timer's function.
        QTimer::singleShot(0, &editor, [this, whileOpen, closeWith] {
            QVERIFY(editor.isVisible());
            // A failed check inside whileOpen returns from that callback alone, so the closing
            // steps below still run.
            if (whileOpen)
                whileOpen();
            // Pass nullptr as closeWith when the actions themselves are expected to close the
            // window.
            if (editor.isVisible() && closeWith)
                press(closeWith);
            if (editor.isVisible())
                editor.reject(); // a failed check above must not leave the test waiting
        });
        return editor.editPage(page, HtmlEditOrigin::CardEditor);
    }
};

} // namespace

// Each test makes its own Fixture with its own temporary folder, so the tests share no state and
// can run alone or in any order. A function ending in _data supplies the rows, and the test of the
// same name runs once for each of them.
class TestHtmlEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensThePageAsPlainText();
    void buttonsShowWhatTheNoteEditorsShow_data();
    void buttonsShowWhatTheNoteEditorsShow();
    void emptyPathOpensTheCurrentCardsNote();
    void unreadablePageIsNotShown();
    void wrapButtonsReplaceTheSelection_data();
    void wrapButtonsReplaceTheSelection();
    void withoutSelectionNothingIsWrapped();
    void rubyAsksForTheReading();
    void linkGoesInFrontOfTheSelection();
    void pictureIsCopiedBesideThePage();
    void pictureCancelledOrBrokenInsertsNothing();
    void saveWritesThePageAndCloses();
    void saveUnderANewNameReturnsThatPath();
    void saveUnderANewNameCancelledStaysOpen();
    void failedSaveIsReportedAndTheWindowStays();
    void closeWritesNothing();
    void routerSendsPagesToTheEditor();
};

void TestHtmlEditor::opensThePageAsPlainText() {
    Fixture f;
    const QString page = f.path("page.html");
    QVERIFY(writeAll(page, kBom + "<html>\r\n<body>水\xC2\xA0H2O</body>\r\n</html>\r\n"));
    QVERIFY(f.editor.openPage(page));
    QCOMPARE(f.editor.windowTitle(), page);
    // Loading drops the byte order mark and turns \r\n into \n. The no-break space must come
    // through as U+00A0; Qt's toPlainText() would turn it into an ordinary space, and the next
    // save would then change the page.
    QCOMPARE(f.editor.pageText(), QString("<html>\n<body>水\u00a0H2O</body>\n</html>\n"));
    QVERIFY(f.memo()->lineWrapMode() == QPlainTextEdit::NoWrap);

    // A page that does not exist opens empty under its path.
    QVERIFY(f.editor.openPage(f.path("new.html")));
    QCOMPARE(f.editor.windowTitle(), f.path("new.html"));
    QCOMPARE(f.editor.pageText(), QString());

    // Shown: 1280 wide and as high as the desk.
    f.edit(
        page,
        [&] {
            QCOMPARE(f.editor.width(), 1280);
            QCOMPARE(f.editor.height(), f.desk.deskOnScreen().height());
        },
        htmleditor::kClose);
}

// The first column is an object name that has to exist in both editors, because the test looks the
// button up in each window by that same name.
void TestHtmlEditor::buttonsShowWhatTheNoteEditorsShow_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("red") << htmleditor::kRed << "選択文字を赤色";
    QTest::newRow("blue") << htmleditor::kBlue << "選択文字を青色";
    QTest::newRow("underline") << htmleditor::kUnderline << "選択文字に下線";
    QTest::newRow("bold") << htmleditor::kBold << "選択文字を太字";
    QTest::newRow("bigger") << htmleditor::kBigger << "選択文字を大きく";
    QTest::newRow("superscript") << htmleditor::kSuperscript << "上付き";
    QTest::newRow("subscript") << htmleditor::kSubscript << "下付き";
    QTest::newRow("ruby") << htmleditor::kRuby << "ルビ";
    QTest::newRow("picture") << htmleditor::kPicture << "画像の挿入";
    QTest::newRow("link") << htmleditor::kLink << "リンクの挿入";
}

void TestHtmlEditor::buttonsShowWhatTheNoteEditorsShow() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    Fixture f;
    NoteEditor note(f.ctx, f.desk, f.markup);
    auto *own = f.editor.findChild<QToolButton *>(button);
    auto *noteButton = note.findChild<QToolButton *>(button);
    QVERIFY(own && noteButton);
    // The editor's own caption, also as the hint.
    QCOMPARE(own->text(), caption);
    QCOMPARE(own->toolTip(), caption);
    // The picture of the note editor's button of the same name, shown the same way.
    QCOMPARE(own->toolButtonStyle(), noteButton->toolButtonStyle());
    // Compared before the pictures: where the note editor's button has no icon, this one must have
    // none either, and the picture check is skipped.
    QCOMPARE(own->icon().isNull(), noteButton->icon().isNull());
    // Both icons are drawn at this editor's icon size, so a different size in the note editor does
    // not count as a different picture.
    if (!noteButton->icon().isNull())
        QCOMPARE(own->icon().pixmap(own->iconSize()).toImage(),
                 noteButton->icon().pixmap(own->iconSize()).toImage());
}

// With no path given, the page comes from the current card: KIJUNDIR, here with its closing slash,
// plus the card's FN with .txt replaced by .html.
void TestHtmlEditor::emptyPathOpensTheCurrentCardsNote() {
    Fixture f;
    f.ctx.state.KIJUNDIR = f.dir.path() + "/";
    CardRecord card;
    card.FN = "02_水.txt";
    // A blank card goes first so that PBAN = 1 must pick the second entry; taking the wrong index
    // would not find 02_水.html.
    f.ctx.cards.append(CardRecord{});
    f.ctx.cards.append(card);
    f.ctx.state.PBAN = 1;
    QVERIFY(writeAll(f.path("02_水.html"), kBom + "メモ\r\n"));
    QVERIFY(f.editor.openPage(QString()));
    QCOMPARE(f.editor.windowTitle(), f.path("02_水.html"));
    QCOMPARE(f.editor.pageText(), QString("メモ\n"));
}

void TestHtmlEditor::unreadablePageIsNotShown() {
    Fixture f;
    // A folder by a page's name cannot be read; shown empty, a save would lose it.
    QVERIFY(QDir(f.dir.path()).mkdir("odd.html"));
    bool shown = false;
    // Runs only if editPage starts an event loop. Should the window open after all, this notes it
    // and closes it, so the test fails instead of hanging.
    QTimer::singleShot(0, &f.editor, [&] {
        shown = f.editor.isVisible();
        f.editor.reject();
    });
    // The caller gets its own path back even though nothing was shown.
    QCOMPARE(f.editor.editPage(f.path("odd.html"), HtmlEditOrigin::WebViewer), f.path("odd.html"));
    QVERIFY(!shown);
    QCOMPARE(f.fake.dialogs().size(), 1);
    QCOMPARE(f.fake.dialogs().first().kind, QString("error"));
    QVERIFY(f.fake.dialogs().first().text.contains(QDir::toNativeSeparators(f.path("odd.html"))));
}

// The text is "a水\nbc" with characters 1 to 3 selected, so each pair of tags has to enclose 水, the
// line break and b as one piece, leaving a and c outside.
void TestHtmlEditor::wrapButtonsReplaceTheSelection_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    QTest::newRow("red") << htmleditor::kRed << "a<font color=\"#ff0000\">水\nb</font>c";
    QTest::newRow("blue") << htmleditor::kBlue << "a<font color=\"#0000ff\">水\nb</font>c";
    QTest::newRow("underline") << htmleditor::kUnderline << "a<u>水\nb</u>c";
    QTest::newRow("bold") << htmleditor::kBold << "a<strong>水\nb</strong>c";
    QTest::newRow("bigger") << htmleditor::kBigger << "a<font size=\"+1\">水\nb</font>c";
    QTest::newRow("superscript") << htmleditor::kSuperscript << "a<sup>水\nb</sup>c";
    QTest::newRow("subscript") << htmleditor::kSubscript << "a<sub>水\nb</sub>c";
}

void TestHtmlEditor::wrapButtonsReplaceTheSelection() {
    QFETCH(QString, button);
    QFETCH(QString, expected);
    Fixture f;
    // p.html does not exist, so the editor opens empty; the text under test is put in by the next
    // line.
    QVERIFY(f.editor.openPage(f.path("p.html")));
    f.memo()->setPlainText("a水\nbc");
    f.select(1, 3); // across the line break
    // press reads the name as Latin-1, so the object names in the rows have to stay plain ASCII.
    f.press(qPrintable(button));
    QCOMPARE(f.editor.pageText(), expected);
    // The selection is gone afterwards, so pressing again wraps nothing a second time.
    QVERIFY(!f.memo()->textCursor().hasSelection());
}

void TestHtmlEditor::withoutSelectionNothingIsWrapped() {
    Fixture f;
    QVERIFY(f.editor.openPage(f.path("p.html")));
    f.memo()->setPlainText("abc");
    f.select(1, 0);
    // An answer lies ready, so a ruby button that asked without a selection would change the text
    // as well as leave a trace in asked.
    f.markup.readings << "よみ";
    for (const char *button :
         {htmleditor::kRed, htmleditor::kBlue, htmleditor::kUnderline, htmleditor::kBold,
          htmleditor::kBigger, htmleditor::kSuperscript, htmleditor::kSubscript, htmleditor::kRuby})
        f.press(button);
    QCOMPARE(f.editor.pageText(), QString("abc"));
    QCOMPARE(f.markup.asked, QStringList()); // ruby did not ask
    QCOMPARE(f.memo()->textCursor().position(), 1);
}

void TestHtmlEditor::rubyAsksForTheReading() {
    Fixture f;
    QVERIFY(f.editor.openPage(f.path("p.html")));
    f.memo()->setPlainText("この漢字を");
    // Selects 漢字. The test does not select again before the second press, so an empty reading must
    // leave the selection as it was; the two identical questions checked at the end show that it
    // does.
    f.select(2, 2);
    f.markup.readings << "";
    f.press(htmleditor::kRuby); // no reading: no ruby
    QCOMPARE(f.editor.pageText(), QString("この漢字を"));
    f.markup.readings << "かんじ";
    f.press(htmleditor::kRuby);
    QCOMPARE(f.editor.pageText(), QString("この<ruby>漢字<rt>かんじ</ruby>を"));
    QCOMPARE(f.markup.asked, QStringList({"reading 漢字", "reading 漢字"}));
}

void TestHtmlEditor::linkGoesInFrontOfTheSelection() {
    Fixture f;
    QVERIFY(f.editor.openPage(f.path("p.html")));
    f.memo()->setPlainText("見て ここ です");
    // A backwards selection has its caret at 3, in front of ここ, which tells inserting at the start
    // of the selection apart from inserting at its end.
    f.select(6, -3); // "ここ " selected backwards
    f.markup.links << "/t/資料/a.pdf";
    f.press(htmleditor::kLink);
    const QString link = "<A href=\"/t/資料/a.pdf\">a.pdfへのリンク</A>";
    QCOMPARE(f.editor.pageText(), "見て " + link + "ここ です");
    QCOMPARE(f.selected(), QString("ここ ")); // the selection stays on its text
    // The caret is still at the front end of the selection, moved on by the length of the link, so
    // the direction of the selection survives too.
    QCOMPARE(f.memo()->textCursor().position(), 3 + link.size());

    // With nothing selected it goes in at the caret; a cancelled dialog inserts nothing.
    f.memo()->setPlainText("ab");
    f.select(1, 0);
    f.press(htmleditor::kLink);
    QCOMPARE(f.editor.pageText(), QString("ab"));
    f.markup.links << "/t/folder";
    f.press(htmleditor::kLink);
    // The address ends at the last slash while the label keeps the last part of the path, folder.
    QCOMPARE(f.editor.pageText(), QString("a<A href=\"/t/\">folderへのリンク</A>b"));
}

void TestHtmlEditor::pictureIsCopiedBesideThePage() {
    Fixture f;
    const QString page = f.path("site/page.html");
    QVERIFY(writeAll(page, "x"));
    // QImage::save does not create folders, so photos has to exist before the picture is written.
    QVERIFY(QDir().mkpath(f.path("photos")));
    QVERIFY(QImage(120, 90, QImage::Format_RGB32).save(f.path("photos/花.png")));
    QVERIFY(f.editor.openPage(page));
    f.memo()->setPlainText("<p>text</p>");
    // Characters 3 to 6 are "text". The tag must go in at 3, taking its width and height from the
    // 120 x 90 picture and naming the file without a folder, since the copy lies beside the page.
    f.select(3, 4);
    f.fake.answerFile(f.path("photos/花.png"));
    f.press(htmleditor::kPicture);
    QCOMPARE(
        f.editor.pageText(),
        QString("<p><img src=\"花.png\" width=\"120\" height=\"90\" align=\"middle\">text</p>"));
    QCOMPARE(f.selected(), QString("text"));
    QCOMPARE(readAll(f.path("site/花.png")), readAll(f.path("photos/花.png")));
    const RecordingPlatform::DialogCall ask = f.fake.dialogs().first();
    QCOMPARE(ask.folder, f.path("site")); // first in the page's folder
    QVERIFY(ask.filter.startsWith("画像ファイル|*.jpg;*.jpeg;*.bmp;*.gif;"));

    // Next time the dialog starts where the last picture came from.
    f.fake.answerFile(QString());
    // The dialog is cancelled here; the press serves only to record which folder it starts in.
    f.press(htmleditor::kPicture);
    QCOMPARE(f.fake.dialogs().last().folder, f.path("photos"));
}

void TestHtmlEditor::pictureCancelledOrBrokenInsertsNothing() {
    Fixture f;
    QVERIFY(f.editor.openPage(f.path("page.html")));
    f.memo()->setPlainText("ab");
    f.fake.answerFile(QString());
    f.press(htmleditor::kPicture);
    QVERIFY(writeAll(f.path("other/broken.jpg"), "not a picture"));
    f.fake.answerFile(f.path("other/broken.jpg"));
    f.press(htmleditor::kPicture);
    QCOMPARE(f.editor.pageText(), QString("ab"));
    // A file that cannot be read as a picture must not be left beside the page either.
    QVERIFY(!QFile::exists(f.path("broken.jpg")));
    // Exactly one beep: the broken picture gives it, the cancelled dialog stays silent.
    QCOMPARE(f.fake.sounds(), QList<Sound>({Sound::Beep}));
}

void TestHtmlEditor::saveWritesThePageAndCloses() {
    Fixture f;
    const QString page = f.path("page.html");
    QVERIFY(writeAll(page, kBom + "<p>a</p>\r\n"));
    const QString shown = f.edit(
        page,
        [&] {
            f.memo()->setPlainText("<p>a</p>\n<p>b</p>");
            // The first line takes positions 0 to 7 and its line break 8, so the b of the second
            // paragraph is character 12.
            f.select(12, 1);
            f.press(htmleditor::kBold);
        },
        htmleditor::kSave);
    QCOMPARE(shown, page);
    QCOMPARE(f.editor.result(), int(QDialog::Accepted));
    QVERIFY(!f.editor.isVisible());
    // Saving puts the byte order mark in front, writes \n as \r\n and ends the last line, which
    // had no line break in the text area.
    QCOMPARE(readAll(page), kBom + "<p>a</p>\r\n<p><strong>b</strong></p>\r\n");
}

void TestHtmlEditor::saveUnderANewNameReturnsThatPath() {
    Fixture f;
    const QString page = f.path("page.html");
    const QByteArray original = kBom + "<p>a</p>\r\n";
    QVERIFY(writeAll(page, original));
    QVERIFY(QDir().mkpath(f.path("other")));
    f.fake.answerFile(f.path("other/copy")); // the default extension is added
    // No closing button is named, because a successful save under a new name has to close the
    // window by itself.
    const QString shown = f.edit(
        page,
        [&] {
            f.memo()->setPlainText("<p>new</p>");
            f.press(htmleditor::kSaveAs);
        },
        nullptr);
    QCOMPARE(shown, f.path("other/copy.html"));
    QCOMPARE(f.editor.result(), int(QDialog::Accepted));
    QCOMPARE(readAll(f.path("other/copy.html")), kBom + "<p>new</p>\r\n");
    QCOMPARE(readAll(page), original);
    const RecordingPlatform::DialogCall ask = f.fake.dialogs().first();
    QCOMPARE(ask.kind, QString("saveFile"));
    QCOMPARE(ask.folder, f.dir.path());
    QCOMPARE(ask.suggestedName, QString("page.html"));
    QCOMPARE(ask.filter, QString("HTML|*.htm*|全部|*.*"));
}

void TestHtmlEditor::saveUnderANewNameCancelledStaysOpen() {
    Fixture f;
    const QString page = f.path("page.html");
    QVERIFY(writeAll(page, "old"));
    f.fake.answerFile(QString());
    bool stayed = false;
    const QString shown = f.edit(
        page,
        [&] {
            f.memo()->setPlainText("changed");
            f.press(htmleditor::kSaveAs);
            stayed = f.editor.isVisible();
        },
        htmleditor::kClose);
    QVERIFY(stayed);
    QCOMPARE(shown, page);
    QCOMPARE(readAll(page), QByteArray("old"));
    // Hidden files are listed too, so a temporary file left behind by the cancelled save would
    // show up.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
}

void TestHtmlEditor::failedSaveIsReportedAndTheWindowStays() {
    Fixture f;
    const QString page = f.path("sub/page.html");
    QVERIFY(writeAll(page, "old"));
    // The folder missing is never created, so saving under the new name has to fail as well.
    f.fake.answerFile(f.path("missing/new.html"));
    bool stayedAfterSave = false;
    bool stayedAfterSaveAs = false;
    const QString shown = f.edit(
        page,
        [&] {
            QVERIFY(QDir(f.path("sub")).removeRecursively()); // the folder went away meanwhile
            f.press(htmleditor::kSave);
            stayedAfterSave = f.editor.isVisible();
            f.press(htmleditor::kSaveAs);
            stayedAfterSaveAs = f.editor.isVisible();
            // The window still belongs to the old page; a failed save under another name must not
            // rename it.
            QCOMPARE(f.editor.windowTitle(), page);
        },
        htmleditor::kClose);
    QVERIFY(stayedAfterSave);
    QVERIFY(stayedAfterSaveAs);
    QCOMPARE(shown, page); // an unwritten name is never handed back
    // The recorded dialogs also include the request for a file name, so the errors are picked out
    // by kind.
    QStringList errors;
    for (const RecordingPlatform::DialogCall &call : f.fake.dialogs())
        if (call.kind == "error")
            errors << call.text;
    // Has to come before the two lines below, which index the list.
    QCOMPARE(errors.size(), 2);
    QVERIFY(errors[0].contains(QDir::toNativeSeparators(page)));
    QVERIFY(errors[1].contains(QDir::toNativeSeparators(f.path("missing/new.html"))));
}

void TestHtmlEditor::closeWritesNothing() {
    Fixture f;
    const QString page = f.path("page.html");
    QVERIFY(writeAll(page, "old"));
    QStringList whileOpen; // what the desk was asked while the page was open
    const QString shown = f.edit(
        page,
        [&] {
            f.memo()->setPlainText("changed");
            // Copied while the window is open, because closing it adds "start polling" to the same
            // list.
            whileOpen = f.desk.calls;
        },
        htmleditor::kClose);
    QCOMPARE(shown, page);
    QCOMPARE(f.editor.result(), int(QDialog::Rejected));
    QCOMPARE(readAll(page), QByteArray("old"));
    // The change poll rests while the page is open.
    QCOMPARE(whileOpen, QStringList{"stop polling"});
    QCOMPARE(f.desk.calls, QStringList({"stop polling", "start polling"}));
}

void TestHtmlEditor::routerSendsPagesToTheEditor() {
    Fixture f;
    WindowEditors editors(f.ctx.platform.shell);
    const QString page = f.path("page.html");
    const QString note = f.path("note.html");
    QVERIFY(writeAll(page, "page"));
    QVERIFY(writeAll(note, "<META NAME=\"Kivrun_TEXT\">"));

    // Before the editor is handed over, the shell opens the page.
    QCOMPARE(editors.editHtml(page, false, HtmlEditOrigin::WebViewer), page);
    QCOMPARE(f.fake.opens(), QStringList{page});

    editors.useHtmlEditor(f.editor);
    QString opened;
    // editHtml waits for the editor to close, so the title is read and the window dismissed from a
    // timer queued beforehand.
    QTimer::singleShot(0, &f.editor, [&] {
        opened = f.editor.windowTitle();
        f.editor.reject();
    });
    QCOMPARE(editors.editHtml(page, false, HtmlEditOrigin::WebWindow), page);
    QCOMPARE(opened, page);
    // Notes are not the simple editor's.
    QCOMPARE(editors.editHtml(note, true, HtmlEditOrigin::WebWindow), note);
    // The page is listed once, from before the editor was handed over; its second request went to
    // the editor. The note goes to the shell even with the editor in place.
    QCOMPARE(f.fake.opens(), QStringList({page, note}));
}

// The moc file included below has to stay after the class: Q_OBJECT stands in a source file here,
// and without that include the test does not link.
QTEST_MAIN(TestHtmlEditor)
#include "test_html_editor.moc"
