// The background settings dialog on a real desk (offscreen, a real web engine for the web
// window) in a scratch folder: its buttons and result codes, the scroll bars and previews,
// choosing a picture or a page, and the desk's background button carrying out the result.
// File dialogs, sounds, the shell, the screen and the clipboard go to the recording platform.

#include "background/background_dialog_data.h"
#include "background/ui/background_dialog.h"
#include "background/ui/background_layers.h"
#include "background/ui/change_poller.h"
#include "desk/desk_fonts.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/picture_layer.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "images/bitmap.h"
#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"
#include "support/desk_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Saved files carry this stamp in their lines and, for a new background, in their names, so tests
// can compare whole files byte for byte. A test that advances the clock before saving would have
// to expect another stamp.
const QString kStamp = QStringLiteral("20240408-090000"); // the fake clock's start

// Gives the exact bytes of a settings file holding one line: the UTF-8 byte order mark, the text,
// then CRLF. Comparing against this also catches a lost mark or a changed line ending, which a
// comparison of the decoded text would miss.
QByteArray lineFile(const QString &line) {
    return QByteArray("\xEF\xBB\xBF") + line.toUtf8() + "\r\n";
}

// The colour is given blue first: Bgr{0, 0, 220} is the red that the tests later look for as
// QColor(220, 0, 0).
QByteArray bmpBytes(int w, int h, Bgr colour) {
    return encodeBmp(Bitmap(w, h, colour));
}

// Compares channel by channel, with the tolerance included: against (0, 200, 0), a pixel of (20,
// 180, 0) passes with differences of 20, while (25, 200, 0) fails on red alone.
bool near(QColor c, QColor want, int tolerance = 24) {
    return qAbs(c.red() - want.red()) <= tolerance && qAbs(c.green() - want.green()) <= tolerance &&
           qAbs(c.blue() - want.blue()) <= tolerance;
}

// A desk of 1280 x 720 on a scratch folder that holds a web page and its html.ini.
struct Fixture : DeskParts {
    QTemporaryDir tmp;
    // Tells whether the last press() got as far as an open dialog. Checks inside the callback are
    // silently skipped when the dialog never opens, so a test that depends on them should verify
    // this flag or a value the callback sets.
    bool dialogSeen = false;

    // The files are written before the desk starts, so the first presentation already finds the
    // page and its settings. The calls recorded during start-up are dropped last, which lets each
    // test count from zero.
    Fixture() {
        QDir().mkpath(dir());
        writeAll(dir() + "page.html", "<html><body>page</body></html>");
        writeAll(dir() + "a.pdf", "%PDF");
        // The fields are address, time stamp, left, top, width, height and the ribbon flag, where
        // 1 means with ribbon. Many expected values below, such as 870, 0, 970, 800, come from
        // this line.
        writeTextLines(dir() + "html.ini", {"<URL=\"page.html\",20240101-000000,870,0,970,800,1>"});
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(0, 0, 1280, 720), false);
        fake.clearCalls();
    }
    // Ends in a slash, so callers append a file name directly; the dialog's title and the folders
    // it hands to file dialogs are compared in the same form.
    QString dir() const { return tmp.path() + "/"; }
    BackgroundDialog &dialog() { return *backgroundDialog; }
    BackgroundLayers &layers() { return background(); }
    // Looks a button up by object name and gives null when there is none. removePageThenCloseBox()
    // relies on that null to tell a button's name from a label's text.
    QPushButton *button(const char *name) {
        return dialog().findChild<QPushButton *>(QLatin1String(name));
    }
    QLineEdit *edit(const char *name) {
        return dialog().findChild<QLineEdit *>(QLatin1String(name));
    }
    QScrollBar *bar(const char *name) {
        return dialog().findChild<QScrollBar *>(QLatin1String(name));
    }
    QFrame *frame(const char *name) { return dialog().findChild<QFrame *>(QLatin1String(name)); }
    // Finds the first label whose text matches exactly, or null. A caption that occurs in both the
    // web and the list group, such as "横", can't be told apart this way.
    QLabel *label(const QString &text) {
        for (QLabel *l : dialog().findChildren<QLabel *>())
            if (l->text() == text)
                return l;
        return nullptr;
    }
    // Presses the desk's background button; `inside` runs while the dialog is open. A dialog
    // still open afterwards is closed with its close box. Returns the dialog's result code.
    int press(const std::function<void()> &inside) {
        // Cleared on each press, so a refused press can't pass on the strength of an earlier one.
        dialogSeen = false;
        // The desk lets events run before the dialog opens: wait until it is on screen.
        QTimer wait;
        wait.setInterval(5);
        // The lambda holds a reference to the local timer. That works because it runs while
        // click() below is still on the stack, inside the event loop that keeps the dialog open.
        // The dialog as context object ties the connection to its lifetime.
        QObject::connect(&wait, &QTimer::timeout, &dialog(), [this, &wait, inside] {
            if (!dialog().isVisible())
                return;
            // Stopped before the callback runs: a callback that spins the event loop, as the wait
            // for a page load does, would otherwise let the timer fire again and start the
            // callback a second time.
            wait.stop();
            dialogSeen = true;
            // A failing QVERIFY or QCOMPARE in the callback returns from the callback alone. The
            // dialog is still closed below and the test goes on after press(), with the failure
            // recorded.
            inside();
            // The callback may already have closed the dialog through one of its buttons. If not,
            // it must be closed here, or click() would never return.
            if (dialog().isVisible())
                dialog().close();
        });
        wait.start();
        // Returns once the dialog has closed and the desk has acted on its result code, so callers
        // can check files and layers straight after press().
        desk->toolbar().backgroundButton->click();
        // Matters when the dialog never appeared, as on a busy desk; in the normal case the lambda
        // has already stopped the timer.
        wait.stop();
        return dialog().resultCode();
    }
    // Collects the texts of the named boxes in the order asked for. They stay strings, because a
    // box may hold something that is not a number. A name that matches no box would be a null
    // dereference.
    QStringList numbers(const QList<const char *> &boxes) {
        QStringList texts;
        for (const char *b : boxes)
            texts << edit(b)->text();
        return texts;
    }
};

// Sends a lone left press, without a release, straight to the widget. Delivery is synchronous, so
// the effect can be checked on the next line. The widget must not be null.
void click(QWidget *w) {
    const QPoint at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

// Each test builds its own Fixture, so no folder, desk or dialog state passes from one to the
// next. A slot with a _data twin runs once per row of that table.
class TestBackgroundDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, ahead of the tests, so the substitutes are in place before any desk or dialog is
    // built.
    void initTestCase() { installFontSubstitutes(); }
    void layout();
    void buttonCodes_data();
    void buttonCodes();
    void removePageThenCloseBox_data();
    void removePageThenCloseBox();
    void removePageThenClose();
    void listTypeThenSave();
    void numberNotAnInteger_data();
    void numberNotAnInteger();
    void closePutsBarsBack();
    void positionButtons();
    void ribbonButton();
    void pictureFromFolder_data();
    void pictureFromFolder();
    void pngBackgroundIsShownAndSavedAsPng();
    void browsePage();
    void htmlEditing();
    void deskButton();
    void captureCodes();
    void pathFieldsCleared();
    void savingTakesTheScreen();
    void openingClosesTheNoteEditor();
    void pictureDialogIsTheDesks();
};

void TestBackgroundDialog::layout() {
    Fixture f;
    f.press([&] {
        QCOMPARE(f.dialog().windowTitle(), f.dir());
        // The sizes and places below are in pixels and hold for this fixed dialog size.
        QCOMPARE(f.dialog().size(), QSize(640, 496));
        QVERIFY(f.dialog().windowFlags() & Qt::WindowStaysOnTopHint);
        // Centred on the desk.
        const QPoint offCentre = f.dialog().geometry().center() - QPoint(640, 360);
        QVERIFY(offCentre.manhattanLength() <= 2);
        for (const QString text :
             {"背景に画像", "フォルダに画像と_をつけた原画をコピーし、背景に設定",
              "背景をキャプチャー", "画面をクリップボードに転送、画像ファイルで保存",
              "WEB窓・背景にWEBページ", "URL", "tavloで作成したHTMLが編集できます。",
              "DIR窓・背景にファイル一覧", "一覧名", "マ ス ク",
              "保存・提案で背景を重複起動している", "他のPCの背景に提示する。"})
            QVERIFY2(f.label(text) && f.label(text)->isVisible(), qPrintable(text));
        // The four captions occur twice, once for the web window's numbers and once for the
        // list's, which makes eight. label() would find the first of each pair, so they are
        // counted instead.
        int numberLabels = 0;
        for (QLabel *l : f.dialog().findChildren<QLabel *>())
            numberLabels += QStringList{"横", "縦", "幅", "高さ"}.contains(l->text());
        QCOMPARE(numberLabels, 8);
        // Hidden buttons are left out, because the web places exist as two sets with different
        // captions. With the ribbon on, "全体" is among the visible ones; its counterpart "中央"
        // belongs to the other set.
        QStringList captions;
        for (QPushButton *b : f.dialog().findChildren<QPushButton *>())
            if (b->isVisible())
                captions << b->text();
        for (const QString caption : {"画像を背景に設定",
                                      "背景無し",
                                      "原画に戻す",
                                      "画面をクリップボード",
                                      "一部をクリップ",
                                      "他をクリップ",
                                      "HTML作成",
                                      "HTML編集",
                                      "参照",
                                      "HPを無くす",
                                      "ZEMU",
                                      "PDF",
                                      "動画",
                                      "HTML",
                                      "一太郎",
                                      "ワード",
                                      "すべて",
                                      "一覧を無くす",
                                      "保存・提案",
                                      "閉じる",
                                      "リボン無しに",
                                      "全体",
                                      "中左",
                                      "中右"})
            QVERIFY2(captions.contains(caption), qPrintable(caption));
        // Every visible control lies inside the dialog.
        for (QWidget *w : f.dialog().findChildren<QWidget *>())
            if (w->isVisible() && w->parentWidget() == &f.dialog())
                QVERIFY(f.dialog().rect().contains(w->geometry()));
        // The address and the web numbers as html.ini gave them.
        QCOMPARE(f.edit("Edit2")->text(), f.dir() + "page.html");
        // Edit8 to Edit11 are the web window's left, top, width and height; Edit4 to Edit7 hold
        // the same four for the list.
        QCOMPARE(f.numbers({"Edit8", "Edit9", "Edit10", "Edit11"}),
                 QStringList({"870", "0", "970", "800"}));
        // The web numbers can't be typed: they change through the scroll bars and the place
        // buttons.
        QVERIFY(f.edit("Edit8")->isReadOnly());
    });
    // Without this the test would pass with no check made if the dialog had never opened.
    QVERIFY(f.dialogSeen);
}

// One row per button: the code it leaves, and whether it closes the dialog. A code set by a button
// that leaves the dialog open takes effect when the dialog closes later, unless another button
// overwrites it first.
void TestBackgroundDialog::buttonCodes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code"); // -1: unchanged
    QTest::addColumn<bool>("closes");
    QTest::newRow("保存・提案") << "saveProposeButton" << 0 << true;
    QTest::newRow("画面をクリップボード") << "copyScreenButton" << 2 << true;
    QTest::newRow("他をクリップ") << "clipOtherButton" << 3 << true;
    QTest::newRow("HPを無くす") << "removePageButton" << 6 << false;
    // Choosing a kind of list and removing the list leave the same code, 7.
    QTest::newRow("PDF") << "listPdfButton" << 7 << false;
    QTest::newRow("一覧を無くす") << "removeListButton" << 7 << false;
    QTest::newRow("一部をクリップ") << "clipPartButton" << 8 << true;
    QTest::newRow("背景無し") << "noPictureButton" << 9 << true;
    // The HTML buttons write 99 themselves. They do not merely leave the opening value alone, as
    // the test shows by setting 42 before the click.
    QTest::newRow("HTML作成") << "createHtmlButton" << 99 << false;
    QTest::newRow("HTML編集") << "editHtmlButton" << 99 << false;
    QTest::newRow("閉じる") << "closeButton" << 99 << true;
    // Rows with -1 must leave an earlier code untouched, so using these controls after "HPを無くす",
    // for example, does not cancel the removal.
    QTest::newRow("原画に戻す") << "restorePictureButton" << -1 << false;
    QTest::newRow("中右 (a place)") << "listMiddleRightButton" << -1 << false;
    QTest::newRow("リボン") << "ribbonButton" << -1 << false;
    // A cancelled file dialog changes nothing.
    QTest::newRow("画像を背景に設定, cancelled") << "setPictureButton" << -1 << false;
    QTest::newRow("参照, cancelled") << "browsePageButton" << -1 << false;
}

// Shows the dialog directly, not through the desk's button, so nothing carries the codes out and
// the dialog's own part is tested alone.
void TestBackgroundDialog::buttonCodes() {
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(bool, closes);
    Fixture f;
    f.fake.answerFile(QString());
    f.dialog().show();
    QCOMPARE(f.dialog().resultCode(), 99); // set as it opens
    // No button in the table gives 42. It therefore separates a button that leaves the code alone
    // from one that sets it back to 99.
    f.dialog().setResultCode(42);
    QPushButton *b = f.button(button.toLatin1().constData());
    QVERIFY(b);
    b->click();
    QCOMPARE(f.dialog().resultCode(), code < 0 ? 42 : code);
    QCOMPARE(f.dialog().isVisible(), !closes);
    f.dialog().close();
    QCOMPARE(f.dialog().resultCode(), code < 0 ? 42 : code); // the close box keeps it
}

void TestBackgroundDialog::removePageThenCloseBox_data() {
    QTest::addColumn<QString>("control"); // a button's object name, or a label's text
    // Clicking one of the labels below must have the same effect as this button.
    QTest::newRow("HPを無くす") << "removePageButton";
    QTest::newRow("label URL") << "URL";
    QTest::newRow("label マ ス ク") << "マ ス ク";
    QTest::newRow("label 一覧名") << "一覧名";
    QTest::newRow("top note") << "画面をクリップボードに転送、画像ファイルで保存";
    QTest::newRow("bottom label") << "他のPCの背景に提示する。";
}

void TestBackgroundDialog::removePageThenCloseBox() {
    QFETCH(QString, control);
    Fixture f;
    // The page has to be on the desk first, or the checks at the end would prove nothing.
    QVERIFY(f.layers().webShown());
    const int code = f.press([&] {
        // The text is tried as a button's name first. A Japanese label such as "一覧名" turns into
        // question marks in Latin-1 and matches no button, and "URL" is no button's name either,
        // so both fall through to the label.
        if (QPushButton *b = f.button(control.toLatin1().constData()))
            b->click();
        else
            click(f.label(control));
        // The address box empties at the click, while html.ini and the web window change after the
        // dialog has closed.
        QVERIFY(f.edit("Edit2")->text().isEmpty());
        QVERIFY(f.dialog().isVisible());
    });
    // press() closed the dialog with its close box, which keeps the 6, so the desk goes on to
    // remove the page.
    QCOMPARE(code, 6);
    QVERIFY(!QFile::exists(f.dir() + "html.ini"));
    QVERIFY(!f.layers().webShown());
    QVERIFY(f.layers().openedAddress().isEmpty());
}

// The counterpart of the test above: "閉じる" writes 99 over the 6, and the removal is dropped.
void TestBackgroundDialog::removePageThenClose() {
    Fixture f;
    const QByteArray before = readAll(f.dir() + "html.ini");
    const int code = f.press([&] {
        f.button("removePageButton")->click();
        f.button("closeButton")->click();
    });
    QCOMPARE(code, 99);
    // Same bytes, old time stamp included: the file was not even rewritten with equal contents.
    QCOMPARE(readAll(f.dir() + "html.ini"), before);
    QVERIFY(f.layers().webShown());
    QCOMPARE(f.layers().openedAddress(), f.dir() + "page.html");
    QVERIFY(!QFile::exists(f.dir() + "wall.ini"));
}

void TestBackgroundDialog::listTypeThenSave() {
    Fixture f;
    // Makes sure that the dir.ini read at the end was created by this save.
    QVERIFY(!QFile::exists(f.dir() + "dir.ini"));
    const int code = f.press([&] {
        f.button("listPdfButton")->click();
        // A list button fills in both the list's name, Edit3, and its file mask, Edit1.
        QCOMPARE(f.edit("Edit3")->text(), QString("PDFファイル"));
        QCOMPARE(f.edit("Edit1")->text(), QString("*.pdf"));
        f.button("saveProposeButton")->click();
    });
    QCOMPARE(code, 0);
    // The desk had no picture, so saving stores the surface as a new BMP named after the time
    // stamp, and wall.ini points to it.
    QCOMPARE(readAll(f.dir() + "wall.ini"),
             lineFile("<PANEL=\"" + kStamp + ".bmp\"," + kStamp + ">"));
    QVERIFY(decodeBmp(readAll(f.dir() + kStamp + ".bmp")).ok());
    // The address box shows the full path, but a page in the desk's own folder is stored by its
    // bare name.
    QCOMPARE(readAll(f.dir() + "html.ini"),
             lineFile("<URL=\"page.html\"," + kStamp + ",870,0,970,800,1>"));
    // The fields are mask, list name, time stamp, left, top, width and height.
    QCOMPARE(readAll(f.dir() + "dir.ini"),
             lineFile("<MASK=\"*.pdf\",\"PDFファイル\"," + kStamp + ",870,800,970,240>"));
    QVERIFY(f.layers().listShown());
    QCOMPARE(f.layers().listHeading()->text(), QString("PDFファイル(*.pdf)"));
    // The one match is a.pdf from the fixture; the page and the settings files do not fit the
    // mask.
    QCOMPARE(f.layers().fileList()->count(), 1);
    QVERIFY(f.layers().webShown());
}

// In the written column "@" marks where the new time stamp goes; the test replaces it before
// comparing. The remaining fields must come back exactly as they were in the line column.
void TestBackgroundDialog::numberNotAnInteger_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("text");    // what the box shows
    QTest::addColumn<int>("position");    // the bar's default
    QTest::addColumn<QString>("written"); // the file after 保存・提案, without its time stamp
    QTest::newRow("web top") << "html.ini"
                             << "<URL=\"page.html\",T,120,top,1680,365,1>"
                             << "Edit9"
                             << "webTopBar"
                             << "top" << 0 << "<URL=\"page.html\",@,120,top,1680,365,1>";
    // 2.5e2 has the value 250 as a real number but is not an integer in form, so the bar goes to
    // its default of 800, not to 250.
    QTest::newRow("web height") << "html.ini"
                                << "<URL=\"page.html\",T,120,125,1680,2.5e2,0>"
                                << "Edit11"
                                << "webHeightBar"
                                << "2.5e2" << 800 << "<URL=\"page.html\",@,120,125,1680,2.5e2,0>";
    QTest::newRow("list left") << "dir.ini"
                               << "<MASK=\"*.pdf\",\"PDF\",T,x,410,422,630>"
                               << "Edit4"
                               << "listLeftBar"
                               << "x" << 0 << "<MASK=\"*.pdf\",\"PDF\",@,x,410,422,630>";
    // The last character is the capital letter O, not a zero. Reading just the leading digits
    // would give 63; the expected position is the default, 10.
    QTest::newRow("list height") << "dir.ini"
                                 << "<MASK=\"*.pdf\",\"PDF\",T,440,410,422,63O>"
                                 << "Edit7"
                                 << "listHeightBar"
                                 << "63O" << 10 << "<MASK=\"*.pdf\",\"PDF\",@,440,410,422,63O>";
}

// A number that is not an integer moves only its scroll bar to the default; its box shows the
// text as stored, and saving writes that text back.
void TestBackgroundDialog::numberNotAnInteger() {
    QFETCH(QString, file);
    QFETCH(QString, line);
    QFETCH(QString, box);
    QFETCH(QString, bar);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, written);
    Fixture f;
    // The bars start away from their defaults.
    f.press([&] {
        f.button("webBottomButton")->click();
        f.button("listRightButton")->click();
    });
    // Written while the dialog is closed; the presentation that follows reads the new line into
    // the settings.
    QVERIFY(writeTextLines(f.dir() + file, {line}));
    f.desk->presenter().presentAnew();
    const int code = f.press([&] {
        // Box and bar part ways here: the box keeps the raw text while the bar stands at its
        // default. For "top" the box reads "top" and the bar is at 0.
        QCOMPARE(f.edit(box.toLatin1().constData())->text(), text);
        QCOMPARE(f.bar(bar.toLatin1().constData())->value(), position);
        f.button("saveProposeButton")->click();
    });
    QCOMPARE(code, 0);
    // Were the bar's position saved in place of the box's text, opening and saving once would
    // destroy the user's entry.
    QCOMPARE(readAll(f.dir() + file), lineFile(QString(written).replace("@", kStamp)));
}

// "閉じる" undoes what was done to the bars, the previews and the ribbon since the dialog opened, but
// a typed address survives.
void TestBackgroundDialog::closePutsBarsBack() {
    Fixture f;
    QStringList opened;
    QList<QRect> previews;
    f.press([&] {
        // Taken as the dialog opens, these are what the second opening is compared with.
        opened =
            f.numbers({"Edit8", "Edit9", "Edit10", "Edit11", "Edit4", "Edit5", "Edit6", "Edit7"});
        previews = {f.frame("webPreview")->geometry(), f.frame("ribbonPreview")->geometry(),
                    f.frame("listPreview")->geometry()};
        // Setting a bar updates its number box and the preview at once. Both groups are moved, so
        // that restoring just one of them would show.
        f.bar("webLeftBar")->setValue(500);
        f.bar("webHeightBar")->setValue(401);
        f.bar("listTopBar")->setValue(300);
        f.bar("listWidthBar")->setValue(1000);
        QCOMPARE(f.edit("Edit8")->text(), QString("500"));
        QCOMPARE(f.edit("Edit11")->text(), QString("401"));
        QCOMPARE(f.edit("Edit5")->text(), QString("300"));
        // Previews are drawn at one twentieth of the desk's numbers: left 500 gives 25, width 970
        // gives 48 and height 401 gives 20, the fractions being dropped.
        QCOMPARE(f.frame("webPreview")->geometry(), QRect(25, 0, 48, 20));
        // The ribbon's strip hangs below the web preview: same left and width, and its top is
        // where the preview ends, 0 + 20.
        QCOMPARE(f.frame("ribbonPreview")->geometry(), QRect(25, 20, 48, 3));
        // The changed top of 300 gives 15, and below the new width of 1000 gives 50.
        QCOMPARE(f.frame("listPreview")->geometry().topLeft(), QPoint(22, 15));
        QCOMPARE(f.frame("listPreview")->width(), 50);
        f.edit("Edit2")->setText("other.html");
        // Switches the ribbon off, so that "閉じる" has that to undo as well.
        f.button("ribbonButton")->click();
        f.button("closeButton")->click();
    });
    // Open again: bars, boxes, previews and the ribbon as before; the address as typed.
    f.press([&] {
        QCOMPARE(
            f.numbers({"Edit8", "Edit9", "Edit10", "Edit11", "Edit4", "Edit5", "Edit6", "Edit7"}),
            opened);
        QCOMPARE(f.bar("webLeftBar")->value(), 870);
        QCOMPARE(f.bar("webHeightBar")->value(), 800);
        QCOMPARE(
            (QList<QRect>{f.frame("webPreview")->geometry(), f.frame("ribbonPreview")->geometry(),
                          f.frame("listPreview")->geometry()}),
            previews);
        QVERIFY(f.frame("ribbonPreview")->isVisible());
        QCOMPARE(f.button("ribbonButton")->text(), QString("リボン無しに"));
        QCOMPARE(f.edit("Edit2")->text(), QString("other.html"));
    });
    // The typed address is kept in the background's settings, not just in the dialog's box.
    QCOMPARE(f.layers().settings().web.address, QString("other.html"));

    // A page the web window finishes loading while the dialog is open shows in its address box.
    QVERIFY(writeAll(f.dir() + "next.html", "<html><body>next</body></html>"));
    f.press([&] {
        // The spy has to exist before the page is opened, or the signal could come before anyone
        // listens.
        QSignalSpy loaded(&f.layers(), &BackgroundLayers::webPageLoaded);
        f.layers().deskAddressBox()->setText(f.dir() + "next.html");
        f.layers().ribbonButton("開く")->click();
        // A real engine loads the page, so this allows up to 20 seconds. The wait runs the event
        // loop inside the dialog's own.
        QVERIFY(loaded.wait(20000));
        QCOMPARE(f.edit("Edit2")->text(), f.dir() + "next.html");
    });
    QCOMPARE(f.layers().settings().web.address, f.dir() + "next.html");
}

void TestBackgroundDialog::positionButtons() {
    Fixture f;
    f.press([&] {
        // Typed by hand, so the checks below can show that a place button changes the numbers and
        // leaves mask, name and address alone.
        f.edit("Edit1")->setText("*.doc");
        f.edit("Edit3")->setText("文書");
        f.button("listMiddleRightButton")->click();
        QCOMPARE(f.numbers({"Edit4", "Edit5", "Edit6", "Edit7"}),
                 QStringList({"870", "800", "970", "240"}));
        QCOMPARE(f.bar("listLeftBar")->value(), 870);
        // One twentieth of 870, 800, 970, 240. 43.5 becomes 43 and 48.5 becomes 48, so fractions
        // are cut off, not rounded.
        QCOMPARE(f.frame("listPreview")->geometry(), QRect(43, 40, 48, 12));
        QCOMPARE(f.edit("Edit1")->text(), QString("*.doc"));
        QCOMPARE(f.edit("Edit3")->text(), QString("文書"));
        QCOMPARE(f.edit("Edit2")->text(), f.dir() + "page.html");
        // The web group's "右" (the with-ribbon set is shown).
        QVERIFY(f.button("webRightRibbonButton")->isVisible());
        QVERIFY(!f.button("webRightButton")->isVisible());
        // Moves the top away from 0 first; otherwise the 0 expected below could be a leftover and
        // not the button's doing.
        f.bar("webTopBar")->setValue(300);
        f.button("webRightRibbonButton")->click();
        QCOMPARE(f.numbers({"Edit8", "Edit9", "Edit10", "Edit11"}),
                 QStringList({"870", "0", "970", "800"}));
        QCOMPARE(f.frame("webPreview")->geometry(), QRect(43, 0, 48, 40));
    });
    // Placing windows does not count as a decision: the opening code 99 is still there, and the
    // close box keeps it.
    QCOMPARE(f.dialog().resultCode(), 99);
}

void TestBackgroundDialog::ribbonButton() {
    Fixture f;
    f.press([&] {
        QPushButton *ribbon = f.button("ribbonButton");
        // The caption names what the next click will do, not the present state: "リボン無しに" stands
        // there while the ribbon is on.
        QCOMPARE(ribbon->text(), QString("リボン無しに"));
        QVERIFY(f.frame("ribbonPreview")->isVisible());
        QVERIFY(f.button("webCentreRibbonButton")->isVisible());
        QCOMPARE(f.button("webCentreRibbonButton")->text(), QString("全体"));
        ribbon->click();
        QCOMPARE(ribbon->text(), QString("リボン有りに"));
        QVERIFY(!f.frame("ribbonPreview")->isVisible());
        QVERIFY(!f.button("webCentreRibbonButton")->isVisible());
        QVERIFY(f.button("webCentreButton")->isVisible());
        QCOMPARE(f.button("webCentreButton")->text(), QString("中央"));
        // Both sets give the same places.
        f.button("webCentreButton")->click();
        QCOMPARE(f.numbers({"Edit8", "Edit9", "Edit10", "Edit11"}),
                 QStringList({"0", "0", "1840", "870"}));
        // Sets code 6 and empties the address. The address typed next turns the same code into a
        // save: with an empty box code 6 deletes html.ini, with an address it writes the file and
        // shows the page.
        f.button("removePageButton")->click();
        f.edit("Edit2")->setText("page.html");
    });
    // Code 6 writes the flag and places the web window without its ribbon.
    QCOMPARE(readAll(f.dir() + "html.ini"),
             lineFile("<URL=\"page.html\"," + kStamp + ",0,0,1840,870,0>"));
    // Both checks are needed: the web window must be there while its ribbon is not.
    QVERIFY(f.layers().webShown());
    QVERIFY(!f.layers().ribbon()->isVisible());
}

void TestBackgroundDialog::pictureFromFolder_data() {
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("another folder") << true;
    QTest::newRow("the folder itself") << false;
}

// Covers a picture that has to be copied in and one that already lies in the desk's folder, where
// the "_" copy is the one new file.
void TestBackgroundDialog::pictureFromFolder() {
    QFETCH(bool, elsewhere);
    Fixture f;
    QTemporaryDir pictures;
    const QString from = elsewhere ? pictures.path() + "/" : f.dir();
    const QByteArray red = bmpBytes(160, 90, Bgr{0, 0, 220});
    QVERIFY(writeAll(from + "海.bmp", red));
    f.fake.answerFile(from + "海.bmp");
    const int code = f.press([&] { f.button("setPictureButton")->click(); });
    QCOMPARE(code, 1);
    const auto calls = f.fake.dialogs();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].filter,
             QString("画像 (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp|全て(*.*)|*.*"));
    QCOMPARE(calls[0].folder, f.dir());
    // The picture and its "_" copy must equal the chosen file byte for byte, so it is copied and
    // not decoded and encoded again.
    QCOMPARE(readAll(f.dir() + "海.bmp"), red);
    QCOMPARE(readAll(f.dir() + "_海.bmp"), red);
    // The source folder must stay as it was; the "_" copy belongs in the desk's folder alone.
    if (elsewhere)
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files), QStringList{"海.bmp"});
    // The bare name is stored, without the folder it was chosen from.
    QCOMPARE(readAll(f.dir() + "wall.ini"), lineFile("<PANEL=\"海.bmp\"," + kStamp + ">"));
    QCOMPARE(f.layers().KABEIMAGE, QString("海.bmp"));
    QCOMPARE(f.layers().KABEIMAGEOLDTIME, kStamp);
    // The middle of the desk lies left of the web window, which starts at x 870, but it is the
    // surface that is read, so windows above it would not matter anyway.
    QVERIFY(near(f.layers().surface().pixelColor(640, 360), QColor(220, 0, 0)));

    // The next choice starts where this one came from.
    f.fake.answerFile(QString());
    f.press([&] { f.button("setPictureButton")->click(); });
    // This second dialog is cancelled; the folder it opened in is what counts, and that is the
    // folder of the first choice.
    QCOMPARE(f.fake.dialogs().last().folder, from);

    // "原画に戻す": a drawing saved over the picture gives way to its clean copy.
    QVERIFY(writeAll(f.dir() + "海.bmp", bmpBytes(160, 90, Bgr{0, 200, 0})));
    // Loads the overwritten file, so the desk really shows green before the restore is tried.
    f.layers().KABEIMAGELOAD(f.dir() + "海.bmp");
    QVERIFY(near(f.layers().surface().pixelColor(640, 360), QColor(0, 200, 0)));
    // "原画に戻す" leaves the result code alone, so the file and the surface change through the click
    // itself, not through the desk acting on a code.
    f.press([&] { f.button("restorePictureButton")->click(); });
    QCOMPARE(readAll(f.dir() + "海.bmp"), red);
    QVERIFY(near(f.layers().surface().pixelColor(640, 360), QColor(220, 0, 0)));
}

// A PNG chosen in the dialog is on the desk at once; drawn on and saved with "保存・提案", it is
// written back as a PNG with the drawing, and shown so again when the folder is presented.
void TestBackgroundDialog::pngBackgroundIsShownAndSavedAsPng() {
    Fixture f;
    QTemporaryDir pictures;
    const QString chosen = pictures.path() + "/shot.png";
    // 320 x 180 has the desk's proportions, four times smaller each way, so the fitted picture
    // reaches the edges. One flat colour in a lossless format allows exact comparisons instead of
    // near().
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(230, 20, 30));
    QVERIFY(picture.save(chosen, "PNG"));
    f.fake.answerFile(chosen);
    QCOMPARE(f.press([&] { f.button("setPictureButton")->click(); }), 1);
    QCOMPARE(readAll(f.dir() + "wall.ini"), lineFile("<PANEL=\"shot.png\"," + kStamp + ">"));
    QCOMPARE(readAll(f.dir() + "_shot.png"), readAll(chosen));
    // Fitted over the 1280 x 720 desk, on the surface and in what the window shows.
    QCOMPARE(f.layers().surface().pixelColor(640, 360), QColor(230, 20, 30));
    // The last pixel of the desk, to show that no edge is left uncovered.
    QCOMPARE(f.layers().surface().pixelColor(1279, 719), QColor(230, 20, 30));
    // Reads what the window displays, not the surface behind it. The point at x 20 lies clear of
    // the web window, which starts at x 870.
    const QImage shown = f.desk->screen()->grabWindow(f.desk->winId()).toImage();
    QCOMPARE(shown.pixelColor(20, 700), QColor(230, 20, 30));

    // A stroke of the desk's pen, then "保存・提案".
    QTest::mouseClick(f.desk->toolbar().penButton, Qt::LeftButton);
    QWidget &surface = f.desk->pictureLayer();
    // Qt wants both the button that changed and those held afterwards: a move carries no changed
    // button but a held left one, while a release carries the left button and none held.
    const auto send = [&surface](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                 Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(surface.mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&surface, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(100, 650), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(400, 650), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(401, 650), Qt::LeftButton, Qt::NoButton);
    // Half way between the press at x 100 and the move to x 400. The pen's colour is not assumed,
    // just that it differs from the picture.
    const QColor stroke = f.layers().surface().pixelColor(250, 650);
    QVERIFY(stroke != QColor(230, 20, 30));
    QCOMPARE(f.press([&] { f.button("saveProposeButton")->click(); }), 0);
    // Checks the contents by their signature, since the name alone would not reveal a BMP saved as
    // .png.
    QVERIFY(readAll(f.dir() + "shot.png").startsWith("\x89PNG"));
    const QImage saved(f.dir() + "shot.png");
    // The surface is what gets saved, so the file now has the desk's size and not the 320 x 180 of
    // the chosen picture.
    QCOMPARE(saved.size(), QSize(1280, 720));
    QCOMPARE(saved.pixelColor(250, 650), stroke);
    QCOMPARE(saved.pixelColor(640, 100), QColor(230, 20, 30));
    QCOMPARE(readAll(f.dir() + "_shot.png"), readAll(chosen)); // the clean copy stays
    QCOMPARE(lowerExtension(f.layers().KABEIMAGE), QString(".png"));

    // Presented again, the saved PNG is the background.
    f.desk->presenter().presentAnew();
    // Exact equality is possible because PNG keeps the colours and the saved picture already has
    // the desk's size.
    QCOMPARE(f.layers().surface().pixelColor(250, 650), stroke);
    QCOMPARE(f.layers().surface().pixelColor(640, 100), QColor(230, 20, 30));
}

void TestBackgroundDialog::browsePage() {
    Fixture f;
    QTemporaryDir web;
    // The page refers to an image beside it, so choosing the page has to bring that file along as
    // well.
    QVERIFY(writeAll(web.path() + "/lesson.html", "<html><img src=\"fig.jpg\"></html>"));
    QVERIFY(writeAll(web.path() + "/fig.jpg", "jpeg"));
    f.fake.answerFile(web.path() + "/lesson.html");
    const int code = f.press([&] {
        f.button("browsePageButton")->click();
        // The box takes the page's bare name straight away, with the dialog still open; the desk
        // opens the page after it closes.
        QCOMPARE(f.edit("Edit2")->text(), QString("lesson.html"));
        QVERIFY(f.dialog().isVisible());
    });
    // Code 6 again, as with "HPを無くす". Here the address is filled in, so the page is saved and
    // shown instead of removed.
    QCOMPARE(code, 6);
    QCOMPARE(f.fake.dialogs()[0].filter, QString("すべて|*.*|ハイパーテキスト|*.html"));
    QCOMPARE(readAll(f.dir() + "fig.jpg"), QByteArray("jpeg"));
    QCOMPARE(readAll(f.dir() + "html.ini"),
             lineFile("<URL=\"lesson.html\"," + kStamp + ",870,0,970,800,1>"));
    // The copy in the desk's folder is opened, not the file that was chosen.
    QCOMPARE(f.layers().openedAddress(), f.dir() + "lesson.html");
    QVERIFY(f.layers().webShown());
}

void TestBackgroundDialog::htmlEditing() {
    Fixture f;
    // The marker comment is what page.html lacks; this file goes to the note editor and that one
    // to the shell.
    QVERIFY(writeAll(f.dir() + "note.html", "<html><!--Kivrun_TEXT--></html>"));
    f.press([&] {
        // "HTML編集" on the page shown, which the note editor did not make: the shell opens it.
        f.button("editHtmlButton")->click();
        QCOMPARE(f.fake.opens(), QStringList{f.dir() + "page.html"});
        QVERIFY(f.editors.pages.isEmpty());
        // A note: the note editor.
        f.edit("Edit2")->setText("note.html");
        f.button("editHtmlButton")->click();
        QCOMPARE(f.editors.pages.size(), 1);
        // The address was typed as a bare name and is completed with the desk's folder.
        QCOMPARE(f.editors.pages[0].path, f.dir() + "note.html");
        QVERIFY(f.editors.pages[0].isNote);
        // The origin tells the editor where the request came from: editing from the address is
        // Plain, while the note made below carries BackgroundDialog.
        QCOMPARE(f.editors.pages[0].origin, HtmlEditOrigin::Plain);
        // "HTML作成": the background's note in the folder, whatever the address says.
        f.button("createHtmlButton")->click();
        QCOMPARE(f.editors.pages.size(), 2);
        QCOMPARE(f.editors.pages[1].path, f.dir() + "NOTE.html");
        QCOMPARE(f.editors.pages[1].origin, HtmlEditOrigin::BackgroundDialog);
        QCOMPARE(f.edit("Edit2")->text(), QString("NOTE.html"));
        QVERIFY(f.dialog().isVisible());
    });
    // Editing leaves 99, so closing the dialog afterwards has nothing to carry out.
    QCOMPARE(f.dialog().resultCode(), 99);
}

void TestBackgroundDialog::deskButton() {
    Fixture f;
    // Connected before the first press, so that the refused one can be shown to emit nothing.
    QSignalSpy paused(f.desk.get(), &DeskWindow::pollPaused);
    QSignalSpy resumed(f.desk.get(), &DeskWindow::pollResumed);
    // Refused while the desk presents.
    f.st().BUSY = true;
    // On a busy desk click() returns at once and the callback never runs, which is what dialogSeen
    // reports.
    f.press([] {});
    QVERIFY(!f.dialogSeen);
    QCOMPARE(paused.count(), 0);
    f.st().BUSY = false;

    // Both modes are switched on so that opening the dialog can be seen to switch them off again.
    f.desk->setRightClickMode(true);
    f.desk->MSswitch(true);
    // Starts as true, the failing value, so the check below can't pass unless the callback ran.
    bool pollWhileOpen = true;
    const int code = f.press([&] { pollWhileOpen = f.poller().running(); });
    QVERIFY(f.dialogSeen);
    QCOMPARE(code, 99);
    QVERIFY(!pollWhileOpen);
    QVERIFY(f.poller().running());
    // One pause and one resume: the poller stands still while the dialog is open and runs again
    // afterwards.
    QCOMPARE(paused.count(), 1);
    QCOMPARE(resumed.count(), 1);
    QVERIFY(!f.st().RFLGK);
    QVERIFY(!f.desk->toolbar().rightClickButton->isChecked());
    QVERIFY(!f.st().MSON);
    QVERIFY(f.fake.sounds().isEmpty());

    // "背景無し": the picture and wall.ini go.
    QVERIFY(writeAll(f.dir() + "bg.bmp", bmpBytes(16, 9, Bgr{0, 200, 0})));
    // The files are put in place behind the desk's back; presentAnew() makes it read them.
    QVERIFY(writeTextLines(f.dir() + "wall.ini", {"<PANEL=\"bg.bmp\",20240101-000000>"}));
    f.desk->presenter().presentAnew();
    QVERIFY(near(f.layers().surface().pixelColor(640, 360), QColor(0, 200, 0)));
    QCOMPARE(f.press([&] { f.button("noPictureButton")->click(); }), 9);
    QVERIFY(!QFile::exists(f.dir() + "wall.ini"));
    QVERIFY(f.layers().KABEIMAGE.isEmpty());
    // With no picture, the time is the word NIL and not an empty string.
    QCOMPARE(f.layers().KABEIMAGEOLDTIME, QString("NIL"));
    QVERIFY(near(f.layers().surface().pixelColor(640, 360), QColor(0, 0, 128)));
}

void TestBackgroundDialog::captureCodes() {
    Fixture f;
    QSignalSpy captureWindow(f.desk.get(), &DeskWindow::captureWindowRequested);
    DeskToolbar &bar = f.desk->toolbar();
    QVERIFY(bar.backgroundButton->isVisible());

    // "画面をクリップボード": the toolbar steps aside, 300 ms later the screen goes to the
    // clipboard and into the file the user names.
    QImage screen(1280, 720, QImage::Format_RGB32);
    screen.fill(QColor(10, 120, 200));
    // Gives the fake platform a screen of known size, so the image on the clipboard can be
    // recognised.
    f.fake.setScreenImage(screen);
    f.desk->MSswitch(true);
    QCOMPARE(f.press([&] { f.button("copyScreenButton")->click(); }), 2);
    QCOMPARE(f.fake.sounds(), QList<Sound>{Sound::Information});
    // The toolbar is hidden before the delay starts, which keeps it out of the captured picture.
    QVERIFY(!bar.backgroundButton->isVisible());
    QVERIFY(!f.st().MSON);
    QVERIFY(f.fake.clipboardImage().isNull());
    // Named without an extension. The save adds .jpg, in line with JPEG, the first entry of the
    // filter.
    f.fake.answerFile(f.dir() + "shot");
    // One millisecond short of the delay nothing may have been copied; the next step completes the
    // 300.
    f.fake.advance(299);
    QVERIFY(f.fake.clipboardImage().isNull());
    f.fake.advance(1);
    QCOMPARE(f.fake.clipboardImage().size(), QSize(1280, 720));
    const auto save = f.fake.dialogs().last();
    QCOMPARE(save.kind, QString("saveFile"));
    QCOMPARE(save.filter, QString("JPEG|*.jpg;*.jpeg|BMP|*.bmp|PNG|*.png|全て(*.*)|*.*"));
    const DecodeResult shot = decodeJpeg(readAll(f.dir() + "shot.jpg"));
    QVERIFY(shot.ok());
    QCOMPARE(shot.bitmap.width(), 1280);
    QVERIFY(bar.backgroundButton->isVisible());
    QVERIFY(!bar.backButton->isVisible()); // the home folder: no way back
    QCOMPARE(captureWindow.count(), 0);

    // "一部をクリップ": the capture window opens over the desk as it is.
    f.fake.clearCalls();
    QCOMPARE(f.press([&] { f.button("clipPartButton")->click(); }), 8);
    QCOMPARE(f.fake.sounds(), QList<Sound>{Sound::Information});
    QCOMPARE(captureWindow.count(), 1);
    // For this code the desk keeps its place, unlike the one below, which moves it.
    QCOMPARE(f.desk->pos(), QPoint(0, 0));

    // "他をクリップ": the desk moves up out of sight first; the capture window brings it back.
    QSignalSpy aside(f.desk.get(), &DeskWindow::movedAside);
    QCOMPARE(f.press([&] { f.button("clipOtherButton")->click(); }), 3);
    // The spy keeps counting, so 2 means one more request since "一部をクリップ".
    QCOMPARE(captureWindow.count(), 2);
    // Moved up by NOWY from the top of the screen. This move does not emit movedAside, as the
    // spy's zero shows.
    QCOMPARE(f.desk->y(), -f.st().NOWY);
    QCOMPARE(aside.count(), 0);
    QVERIFY(f.captureWindow->isVisible());
    f.captureWindow->close();
    QCOMPARE(f.desk->pos(), QPoint(0, 0));
}

void TestBackgroundDialog::pathFieldsCleared() {
    Fixture f;
    f.press([&] {
        // Fills mask and name and, with the next click, the list's numbers, so that clearing has
        // something to act on.
        f.button("listPdfButton")->click();
        f.button("listMiddleLeftButton")->click();
    });
    // Guards the test: if nothing had been stored, the empty fields below would prove nothing.
    QVERIFY(!f.layers().settings().list.mask.isEmpty());
    f.desk->presenter().ALLCLEAR();
    const BackgroundSettingsState &s = f.layers().settings();
    QVERIFY(s.web.address.isEmpty());
    QVERIFY(s.list.mask.isEmpty());
    QVERIFY(s.list.listName.isEmpty());
    QCOMPARE(s.list.left.text, QString("440")); // the numbers stay
    // A folder without settings files leaves them empty: a save there writes no other
    // folder's page or list.
    QVERIFY(QFile::remove(f.dir() + "dir.ini"));
    // Both removals must succeed, so they also show that the earlier steps had left the two files
    // behind.
    QVERIFY(QFile::remove(f.dir() + "html.ini"));
    f.desk->presenter().presentAnew();
    f.press([&] {
        QCOMPARE(f.edit("Edit1")->text(), QString());
        QCOMPARE(f.edit("Edit3")->text(), QString());
        QCOMPARE(f.edit("Edit2")->text(), QString());
        QCOMPARE(f.edit("Edit4")->text(), QString("440"));
        // An empty mask and an empty address must produce no files at all, not files with empty
        // fields.
        f.button("saveProposeButton")->click();
    });
    QVERIFY(!QFile::exists(f.dir() + "dir.ini"));
    QVERIFY(!QFile::exists(f.dir() + "html.ini"));
    QVERIFY(!f.layers().listShown());
    QVERIFY(!f.layers().webShown());
}

void TestBackgroundDialog::savingTakesTheScreen() {
    Fixture f;
    // A bordered desk becomes borderless over the whole screen before the background is saved.
    f.desk->setBordered(true);
    QVERIFY(!(f.desk->windowFlags() & Qt::FramelessWindowHint));
    // A place and size well away from the full screen, so the checks below can tell that saving
    // changed both.
    f.desk->move(30, 40);
    f.desk->resize(800, 600);
    f.layers().KABEBACKSAVE(4);
    QVERIFY(f.desk->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.desk->pos(), QPoint(0, 0));
    QCOMPARE(f.desk->size(), QSize(1280, 720));
    QVERIFY(QFile::exists(f.dir() + "wall.ini"));
    // A desk moved aside stays there.
    f.desk->moveAside();
    // The exact place is noted, because the save must not shift the desk at all, not merely keep
    // it out of sight.
    const QPoint aside = f.desk->pos();
    QVERIFY(aside.y() < 0);
    f.layers().KABEBACKSAVE(3);
    QCOMPARE(f.desk->pos(), aside);
    // The call with 3 ends with wall.ini gone, where the one with 4 had written it.
    QVERIFY(!QFile::exists(f.dir() + "wall.ini"));
}

// Opening the dialog closes a note editor that is still open; it opens the editor itself.
void TestBackgroundDialog::openingClosesTheNoteEditor() {
    Fixture f;
    const int before = f.editors.noteEditorCloses;
    // A value no counter reaches, so a callback that never ran can't look like a match.
    int whileOpen = -1;
    f.press([&] { whileOpen = f.editors.noteEditorCloses; });
    QCOMPARE(whileOpen, before + 1);
    // Still one more than before: closing the dialog does not close the editor a second time.
    QCOMPARE(f.editors.noteEditorCloses, before + 1);
}

// "画像を背景に設定" uses the desk's picture dialog: it starts where the picture card makers
// last chose, "参照" moves it to its page's folder for the makers' next run, and presenting
// another folder starts it there again.
void TestBackgroundDialog::pictureDialogIsTheDesks() {
    Fixture f;
    QTemporaryDir pictures, pages;
    const QString picFolder = pictures.path() + "/";
    const QString pageFolder = pages.path() + "/";
    QVERIFY(writeAll(picFolder + "山.bmp", bmpBytes(40, 30, Bgr{0, 200, 0})));
    QVERIFY(writeAll(pageFolder + "lesson.html", "<html><body>lesson</body></html>"));

    // An enlarge run of the picture makers from the pictures folder.
    f.fake.answerFiles({picFolder + "山.bmp"});
    // The picture makers open the shared dialog first, which sets the folder that the background
    // dialog is expected to start in.
    f.authoring->makers().MAKEGCARD2(10, 10, 100);
    QCOMPARE(f.fake.dialogs().last().folder, f.dir());
    // Shows that the run really made a card, so the choice of picture was accepted.
    QVERIFY(f.cards().indexOfFile("山.txt") >= 0);

    f.fake.answerFile(QString()); // cancelled
    f.press([&] { f.button("setPictureButton")->click(); });
    // The makers' last folder, although this dialog belongs to the background settings.
    QCOMPARE(f.fake.dialogs().last().folder, picFolder);

    f.fake.answerFile(pageFolder + "lesson.html");
    f.press([&] { f.button("browsePageButton")->click(); });
    // The cancelled choice did not move the folder, so "参照" still starts among the pictures.
    // Accepting the page then moves it.
    QCOMPARE(f.fake.dialogs().last().folder, picFolder);
    // No file is chosen this time; the run is made just to see where its dialog opens.
    f.fake.answerFiles({});
    f.authoring->makers().MAKEGCARD2(10, 10, 100);
    QCOMPARE(f.fake.dialogs().last().folder, pageFolder);

    // Another folder: its own folder first.
    const QString sub = f.dir() + "sub/";
    QVERIFY(QDir().mkpath(sub));
    // The folder has to be set before presentAnew(), which presents whichever folder is named
    // here.
    f.st().KIJUNDIR = sub;
    f.desk->presenter().presentAnew();
    f.fake.answerFile(QString());
    f.press([&] { f.button("setPictureButton")->click(); });
    QCOMPARE(f.fake.dialogs().last().folder, sub);
}

int main(int argc, char **argv) {
    // The browser engine shares its OpenGL contexts: set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Widgets need an application object, and this one is declared before the test so that it
    // outlives it.
    QApplication app(argc, argv);
    TestBackgroundDialog test;
    // The exit status is 0 when no test failed. The arguments are passed on, so a single test can
    // be run by giving its name.
    return QTest::qExec(&test, argc, argv);
}

#include "test_background_dialog.moc"
