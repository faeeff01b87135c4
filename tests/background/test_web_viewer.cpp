// The web viewer: the print page with the name field, back and forward, projects of the
// sibling program caught before navigation, the buttons that hand the page to others.

#include "background/ui/web_pane.h"
#include "background/ui/web_viewer.h"
#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "desk/desk_fonts.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The web engine's own view behind the viewer's page.
QWebEngineView *engineView(const WebViewer &viewer) {
    // The cast gives null if the pane's widget is not an engine view, as when the pane shows a
    // message label instead.
    return qobject_cast<QWebEngineView *>(viewer.webPane().widget());
}

constexpr int kLoadWait = 30000; // a page load under a busy test machine

// The name line as the pupils see it after the title.
QString nameLine() {
    // The comparison is exact, so the mix of brackets matters: half-width around year and class,
    // full-width around number and name. The blanks are two each for year, class and number, and
    // eleven for the name. The closing FONT and P tags match the opening ones that the expected
    // texts put before the title.
    const QChar blank(0x3000); // ideographic space
    return QStringLiteral(" (") + QString(2, blank) + QStringLiteral(")年(") + QString(2, blank) +
           QStringLiteral(")組（") + QString(2, blank) + QStringLiteral("）番") + blank +
           QStringLiteral("氏名（") + QString(11, blank) + QStringLiteral("）</FONT></P><HR>");
}

} // namespace

// Drives a whole WebViewer against real page loads, with the platform, the desk control and the
// editors replaced by recorders. Each test builds its own Fixture, writes its pages into a
// temporary folder and then acts through the viewer's methods, its buttons or the engine itself.
// Loads finish asynchronously, so the tests wait for pageLoaded with a spy set up beforehand,
// while the three seconds before a print preview run on the fake clock and pass by calling
// advance.
class TestWebViewer : public QObject {
    Q_OBJECT

    struct Fixture {
        RecordingPlatform fake;
        AppContext ctx{fake.platform()};
        DeskControlRecorder desk;
        QStringList edited; // what "編集" handed over, with the viewer's state then
        // Notes the viewer's state at the very moment of the hand-over, which a check after edit()
        // could no longer see, then lets the base class record the call as usual. The pointer f
        // has to be set before the viewer can call in here; the Fixture constructor does that
        // first.
        struct Editors : RecordingEditors {
            Fixture *f = nullptr;
            QString editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) override {
                f->edited << path + (isNote ? " note" : " simple") +
                                 QString(" kind %1 open %2")
                                     .arg(f->viewer->editorKind())
                                     .arg(f->viewer->isOpen());
                return RecordingEditors::editHtml(path, isNote, origin);
            }
        } editors;
        QTemporaryDir dir;
        // A pointer, so that the viewer can be built in the constructor body after the folders and
        // the desk size are set. Declared after the context, the desk and the editors it is built
        // from, it is also destroyed before them.
        std::unique_ptr<WebViewer> viewer;
        int previews = 0;
        QUrl previewedUrl;
        Fixture() {
            ctx.state.KIJUNDIR = dir.path() + "/";
            ctx.state.KIJUNDIRBAK = ctx.state.KIJUNDIR;
            // The desk size from which opensSizedWithButtonsInPlace derives its numbers: 50 less
            // each way makes a window of 1230 x 670.
            ctx.state.NOWX = 1280;
            ctx.state.NOWY = 720;
            editors.f = this;
            viewer = std::make_unique<WebViewer>(ctx, desk, editors);
            // Stands in for the real preview dialog, which would wait for a user. The URL is noted
            // at the moment of the call, because the viewer goes back to the earlier page
            // afterwards.
            viewer->setPrintPreview([this](QWidget *page) {
                ++previews;
                previewedUrl = qobject_cast<QWebEngineView *>(page)->url();
            });
        }
        QString file(const QString &name, const QByteArray &bytes) {
            const QString path = dir.path() + "/" + name;
            QDir().mkpath(QFileInfo(path).absolutePath());
            // An empty string reports a failed write, so a caller can check for it with one
            // comparison.
            return writeAll(path, bytes) ? path : QString();
        }
        QString page(const QString &name, const QString &body) {
            return file(name, ("<HTML><HEAD><TITLE>" + name + "</TITLE></HEAD><BODY>" + body +
                               "</BODY></HTML>")
                                  .toUtf8());
        }
        bool openAndWait(const QString &path) {
            // The spy has to exist before the page is opened, or a quick load could finish unseen
            // and the wait would run to its end. A load of some other page counts as failure,
            // since the last path must be the one asked for.
            QSignalSpy loaded(viewer.get(), &WebViewer::pageLoaded);
            viewer->openPage(path);
            return loaded.wait(kLoadWait) && loaded.last().at(0).toString() == path;
        }
        bool loadAndWait(const QString &path) {
            QSignalSpy loaded(viewer.get(), &WebViewer::pageLoaded);
            // Goes through the pane, past openPage, as a followed link would. The viewer's own
            // address therefore stays at the page opened last with openPage.
            viewer->webPane().load(QUrl::fromLocalFile(path));
            return loaded.wait(kLoadWait) && loaded.last().at(0).toString() == path;
        }
    };

private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void printPageBytes_data();
    void printPageBytes();
    void printPageNeedsALocalFile();
    void opensSizedWithButtonsInPlace();
    void backAndForward();
    void barAndFirstLabelClose();
    void siblingProjectIsCaught_data();
    void siblingProjectIsCaught();
    void siblingProjectFromAPageLink();
    void openElsewhereAndEdit();
    void rightButtonsShowTheirCaptions();
    void backAndForwardReadableOnTheCardColour_data();
    void backAndForwardReadableOnTheCardColour();
};

void TestWebViewer::printPageBytes_data() {
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("expected"); // the file's text after the byte-order mark

    const QString name = nameLine();
    // The heading goes straight behind the BODY tag and ahead of its line break, so the note's own
    // lines keep their places. The title text is repeated in the heading in front of the name
    // line.
    QTest::newRow("title and body")
        << QByteArray("<HTML><HEAD><TITLE>植物の観察</TITLE></HEAD>\r\n<BODY "
                      "bgcolor=\"#FFFFFF\">\r\n<P>Kivrun_TEXT</P>\r\n</BODY></HTML>\r\n")
        << "<HTML><HEAD><TITLE>植物の観察</TITLE></HEAD>\r\n<BODY bgcolor=\"#FFFFFF\">"
           "<P><FONT size=\"+2\">植物の観察" +
               name + "\r\n<P>Kivrun_TEXT</P>\r\n</BODY></HTML>\r\n";
    // Three things at once: without a title the heading starts with the name line, bare LF line
    // ends become CRLF, and a last line without an end gets one.
    QTest::newRow("no title, no final line end, LF lines")
        << QByteArray("<HTML><BODY>\n<P>a</P>\n</BODY></HTML>")
        << "<HTML><BODY><P><FONT size=\"+2\">" + name + "\r\n<P>a</P>\r\n</BODY></HTML>\r\n";
    // The first tag is TITLE here, so the heading lands inside the title element, in front of the
    // T that was there. The expected text pins down this placement.
    QTest::newRow("no body: after the first tag")
        << QByteArray("<TITLE>T</TITLE>\n<P>x</P>\n")
        << "<TITLE><P><FONT size=\"+2\">T" + name + "T</TITLE>\r\n<P>x</P>\r\n";
    // The search for TITLE and BODY minds the case: no title is found, and the heading goes behind
    // the first tag, the lower-case html.
    QTest::newRow("lower-case tags count as missing")
        << QByteArray("<html><title>t</title><body>\r\n<p>y</p>\r\n</body></html>\r\n")
        << "<html><P><FONT size=\"+2\">" + name +
               "<title>t</title><body>\r\n<p>y</p>\r\n</body></html>\r\n";
    // The mark at the start of the note must not be doubled: the test adds a single one to each
    // expected text. The title is copied as it stands, so &amp; is not escaped a second time.
    QTest::newRow("byte-order mark and title with markup")
        << QByteArray("\xEF\xBB\xBF<HEAD><TITLE>a &amp; b</TITLE></HEAD><BODY>z</BODY>")
        << "<HEAD><TITLE>a &amp; b</TITLE></HEAD><BODY><P><FONT size=\"+2\">a &amp; b" + name +
               "z</BODY>\r\n";
}

void TestWebViewer::printPageBytes() {
    QFETCH(QByteArray, note);
    QFETCH(QString, expected);
    Fixture f;
    const QString path = f.file("sub/note.html", note);
    QVERIFY(!path.isEmpty());
    f.viewer->openPage(path);
    // The print page is written to the current folder, not beside the note in sub.
    const QString printPage = f.ctx.state.KIJUNDIR + "PRINT$$$.HTML";
    // The note itself may still be loading at this point and can show up in the spy first. The
    // wait below therefore looks at the last path and not at the number of signals.
    QSignalSpy loaded(f.viewer.get(), &WebViewer::pageLoaded);
    f.viewer->printWithNameField();
    // Read with no wait in between: the file must be complete when printWithNameField returns.
    QCOMPARE(readAll(printPage), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    // The preview opens after three seconds, on the print page, and the address comes back.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && loaded.last().at(0).toString() == printPage,
                             kLoadWait);
    QCOMPARE(f.previews, 0);
    // One millisecond short of the three seconds, then the last one: the preview has to come at
    // 3000 ms and not before.
    f.fake.advance(2999);
    QCOMPARE(f.previews, 0);
    f.fake.advance(1);
    QCOMPARE(f.previews, 1);
    QCOMPARE(f.previewedUrl, QUrl::fromLocalFile(printPage));
    QTRY_VERIFY_WITH_TIMEOUT(loaded.last().at(0).toString() == path, kLoadWait);
    QCOMPARE(f.viewer->address(), path);
    // Overwritten on the next use.
    QVERIFY(writeAll(path, "<BODY>2</BODY>"));
    // The print page is made from the file on the disk: the viewer was not reloaded after the note
    // changed, yet the new content is expected. The exact comparison also shows that nothing of
    // the longer first version is left behind.
    f.viewer->printWithNameField();
    QCOMPARE(readAll(printPage),
             QByteArray("\xEF\xBB\xBF") +
                 ("<BODY><P><FONT size=\"+2\">" + nameLine() + "2</BODY>\r\n").toUtf8());
}

void TestWebViewer::printPageNeedsALocalFile() {
    Fixture f;
    f.viewer->openPage(f.dir.path() + "/missing.html");
    f.fake.clearCalls();
    f.viewer->printWithNameField();
    QVERIFY(!QFile::exists(f.ctx.state.KIJUNDIR + "PRINT$$$.HTML"));
    QCOMPARE(f.fake.dialogs().size(), 1);
    QCOMPARE(f.fake.dialogs().at(0).kind, QString("error"));
    // Well past the three seconds a preview takes, so this shows that none was scheduled for the
    // missing file.
    f.fake.advance(5000);
    QCOMPARE(f.previews, 0);
}

void TestWebViewer::opensSizedWithButtonsInPlace() {
    Fixture f;
    const QString path = f.page("a.html", "<P>a</P>");
    QVERIFY(!f.viewer->isOpen());
    f.viewer->openPage(path);
    QVERIFY(f.viewer->isOpen());
    QCOMPARE(f.viewer->size(), QSize(1230, 720 - 50));
    QCOMPARE(f.viewer->windowTitle(), path);
    QCOMPARE(f.viewer->address(), path);
    // Label numbers start at 2 and end at 7; openPage leaves their texts empty.
    for (int i = 2; i <= 7; ++i)
        QVERIFY(f.viewer->titleLabel(i)->text().isEmpty());
    auto button = [&](const char *name) {
        return f.viewer->findChild<QToolButton *>(QLatin1String(name));
    };
    // The four buttons hang on the right edge, 40 pixels apart: 1050, 1090, 1130 and 1170 in a
    // window 1230 wide.
    QCOMPARE(button("elsewhereButton")->x(), 1230 - 180);
    QCOMPARE(button("elsewhereButton")->text(), QString("他で開く"));
    QCOMPARE(button("editButton")->x(), 1230 - 140);
    QCOMPARE(button("printButton")->x(), 1230 - 100);
    QCOMPARE(button("namePrintButton")->x(), 1230 - 60);
    QCOMPARE(button("namePrintButton")->text(), QString("名前欄を入れて印刷"));
    QToolButton *back = f.viewer->backButton();
    // The pair sits around the centre at 615, with 20 pixels free on each side: back ends at 595
    // and forward begins at 635.
    QCOMPARE(back->x(), 1230 / 2 - back->width() - 20);
    QCOMPARE(f.viewer->forwardButton()->x(), 1230 / 2 + 20);
    QVERIFY(!back->isEnabled());
    QVERIFY(!f.viewer->forwardButton()->isEnabled());
    // The places follow the width: at 900 the last button moves to 840 and forward to 470.
    f.viewer->resize(900, 500);
    QCOMPARE(button("namePrintButton")->x(), 900 - 60);
    QCOMPARE(f.viewer->forwardButton()->x(), 450 + 20);
}

void TestWebViewer::backAndForward() {
    Fixture f;
    const QString a = f.page("a.html", "<P>a</P>");
    const QString b = f.page("b.html", "<P>b</P>");
    QVERIFY(f.openAndWait(a));
    // Forward with nothing ahead: a beep, the page stays.
    f.fake.clearCalls();
    f.viewer->goForward();
    QCOMPARE(f.fake.calls(), QStringList({"sound beep"}));
    QVERIFY(f.loadAndWait(b));
    // Retried because the buttons need not be up to date yet when pageLoaded arrives.
    QTRY_VERIFY(f.viewer->backButton()->isEnabled());
    QVERIFY(!f.viewer->forwardButton()->isEnabled());
    {
        QSignalSpy loaded(f.viewer.get(), &WebViewer::pageLoaded);
        f.viewer->goBack();
        QVERIFY(loaded.wait(kLoadWait));
        QCOMPARE(loaded.last().at(0).toString(), a);
    }
    QTRY_VERIFY(f.viewer->forwardButton()->isEnabled());
    // The address the interpreter set never follows the pages.
    QCOMPARE(f.viewer->address(), a);
    f.fake.clearCalls();
    // Back with nothing behind closes the viewer, silently.
    QVERIFY(!engineView(*f.viewer)->history()->canGoBack());
    f.viewer->goBack();
    QVERIFY(!f.viewer->isOpen());
    QVERIFY(!f.viewer->isVisible());
    // No beep here, unlike going forward with nothing ahead.
    QVERIFY(f.fake.calls().isEmpty());
}

void TestWebViewer::barAndFirstLabelClose() {
    Fixture f;
    const QString path = f.page("a.html", "");
    f.viewer->openPage(path);
    // Near the left end of the bar, away from the right-hand buttons, so that the bar itself gets
    // the click.
    QTest::mouseClick(f.viewer->titleBar(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!f.viewer->isOpen());
    f.viewer->openPage(path);
    f.viewer->titleLabel(3)->setText("見出し");
    // The label was empty until now. Fitting it to its text gives it an area, so that the click,
    // which goes to the centre by default, lands inside.
    f.viewer->titleLabel(3)->adjustSize();
    QTest::mouseClick(f.viewer->titleLabel(3), Qt::LeftButton);
    QVERIFY(f.viewer->isOpen()); // only Label2 closes
    f.viewer->titleLabel(2)->setText("閉じる");
    f.viewer->titleLabel(2)->adjustSize();
    QTest::mouseClick(f.viewer->titleLabel(2), Qt::LeftButton);
    QVERIFY(!f.viewer->isOpen());
    // The close box too.
    f.viewer->openPage(path);
    QVERIFY(f.viewer->close());
    QVERIFY(!f.viewer->isOpen());
}

void TestWebViewer::siblingProjectIsCaught_data() {
    QTest::addColumn<QString>("sibling"); // relative to the current folder; empty: none
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("caught");
    QTest::newRow("zmx with ZEMU") << "ZEMU/zemu.exe"
                                   << "work/plan.zmx" << true;
    QTest::newRow("ZM2 upper case with ZEMU") << "ZEMU/zemu.exe"
                                              << "PLAN.ZM2" << true;
    // The sibling counts with and without the .exe extension.
    QTest::newRow("zmx with the Linux sibling") << "ZEMU/zemu"
                                                << "plan.zmx" << true;
    QTest::newRow("zmx without ZEMU") << ""
                                      << "plan.zmx" << false;
    // Together with the first row this fixes where the viewer looks: in the current folder, with
    // no falling back to home.
    QTest::newRow("zmx, ZEMU only in the home folder") << "../ZEMU/zemu.exe"
                                                       << "plan.zmx" << false;
    QTest::newRow("html with ZEMU") << "ZEMU/zemu.exe"
                                    << "plan.html" << false;
}

void TestWebViewer::siblingProjectIsCaught() {
    QFETCH(QString, sibling);
    QFETCH(QString, target);
    QFETCH(bool, caught);
    Fixture f;
    // The current folder is a sub-folder of home, so that the home folder can hold its own.
    f.ctx.state.KIJUNDIR = f.dir.path() + "/lesson/";
    QVERIFY(QDir().mkpath(f.ctx.state.KIJUNDIR));
    QString program;
    if (!sibling.isEmpty()) {
        // Resolves the row that starts with two dots: lesson/../ZEMU/zemu.exe becomes
        // ZEMU/zemu.exe in the home folder.
        program = QDir::cleanPath(f.ctx.state.KIJUNDIR + sibling);
        QVERIFY(QDir().mkpath(QFileInfo(program).absolutePath()));
        QVERIFY(writeAll(program, "#!/bin/sh\n"));
    }
    // The project file is not created. The decision has to rest on its name and on the sibling
    // being there.
    const QString project = f.ctx.state.KIJUNDIR + target;
    // False means that the navigation is stopped. The exact call list below also shows that the
    // viewer gives no warning sound before the start.
    QCOMPARE(f.viewer->beforeNavigate(QUrl::fromLocalFile(project)), !caught);
    if (caught)
        QCOMPARE(f.fake.calls(), QStringList({"start " + program + " " + project}));
    else
        QVERIFY(f.fake.calls().isEmpty());
}

void TestWebViewer::siblingProjectFromAPageLink() {
    Fixture f;
    QVERIFY(f.file("ZEMU/zemu.exe", "#!/bin/sh\n") != QString());
    const QString project = f.file("plan.zmx", "project");
    const QString a = f.page("a.html", "<A id=\"p\" href=\"plan.zmx\">plan</A>");
    QVERIFY(f.openAndWait(a));
    f.fake.clearCalls();
    // Clicks through the engine, so the whole way from a link to the viewer's check is tried, not
    // just beforeNavigate called by hand.
    engineView(*f.viewer)->page()->runJavaScript("document.getElementById('p').click();");
    QTRY_COMPARE_WITH_TIMEOUT(f.fake.starts().size(), 1, kLoadWait);
    QCOMPARE(f.fake.starts().at(0).program, f.ctx.state.KIJUNDIR + "ZEMU/zemu.exe");
    QCOMPARE(f.fake.starts().at(0).arguments, QStringList({project}));
    // The refused navigation leaves the page with the link in place, and the viewer stays open.
    QCOMPARE(f.viewer->webPane().url(), QUrl::fromLocalFile(a));
    QVERIFY(f.viewer->isOpen());
}

void TestWebViewer::openElsewhereAndEdit() {
    Fixture f;
    // The marker sits inside an HTML comment and still has to make the page a note; the other page
    // has none and goes to the simple editor.
    const QString note = f.page("note.html", "<!-- Kivrun_TEXT -->");
    const QString plain = f.page("plain.html", "<P>plain</P>");
    f.viewer->openPage(note);
    f.viewer->openElsewhere();
    QCOMPARE(f.fake.opens(), QStringList({"file://" + note}));

    // A reference to the live list, so it also shows the entries added by later calls.
    const QStringList &edited = f.edited;
    f.viewer->edit();
    f.viewer->openPage(plain);
    f.viewer->edit();
    // "kind 6 open 0" means that the viewer had set its editor kind and closed itself before the
    // editor was called. Once edit() is done the kind is 0 again, as the next check shows.
    QCOMPARE(edited, QStringList({note + " note kind 6 open 0", plain + " simple kind 6 open 0"}));
    QCOMPARE(f.viewer->editorKind(), 0);
    // A page that is not a readable local file reaches no editor.
    f.viewer->openPage(f.dir.path() + "/gone.html");
    // The viewer closes here too, but an error dialog takes the place of the editor and the list
    // stays at two entries.
    f.viewer->edit();
    QCOMPARE(edited.size(), 2);
    QVERIFY(!f.viewer->isOpen());
    QCOMPARE(f.fake.dialogs().size(), 1);
}

// The four right-hand buttons show their whole captions, inside the 40 pixels between them.
void TestWebViewer::rightButtonsShowTheirCaptions() {
    Fixture f;
    f.viewer->openPage(f.page("a.html", "<P>a</P>"));
    const std::pair<const char *, QString> buttons[] = {{"elsewhereButton", "他で開く"},
                                                        {"editButton", "編集"},
                                                        {"printButton", "印刷"},
                                                        {"namePrintButton", "名前欄を入れて印刷"}};
    // Starts as a null rectangle, which intersects nothing, so the first button passes the
    // neighbour check.
    QRect before;
    for (const auto &[name, caption] : buttons) {
        auto *b = f.viewer->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), caption);
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(b);
        QVERIFY(access);
        QCOMPARE(access->text(QAccessible::Name), caption);
        const QRect inside = b->rect();
        // Measures the caption wrapped to the button's width. The longest one needs several lines,
        // and then it is the height that decides whether the text still fits.
        const QRect text =
            b->fontMetrics().boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, b->text());
        QVERIFY2(inside.contains(text), qPrintable(QString("%1: %2 x %3 in %4 x %5")
                                                       .arg(caption)
                                                       .arg(text.width())
                                                       .arg(text.height())
                                                       .arg(inside.width())
                                                       .arg(inside.height())));
        // Shown as its text, not as a picture.
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextOnly);
        QVERIFY(b->icon().isNull());
        // Neither overlapping its neighbour nor leaving the bar.
        const QRect place = b->geometry();
        QVERIFY(!place.intersects(before));
        QVERIFY(f.viewer->titleBar()->rect().contains(place));
        before = place;
    }
}

void TestWebViewer::backAndForwardReadableOnTheCardColour_data() {
    QTest::addColumn<int>("colour"); // card colour index
    QTest::newRow("black") << 6;
    QTest::newRow("navy") << 11;
    QTest::newRow("maroon") << 16;
    QTest::newRow("green") << 14;
    QTest::newRow("white") << 1;
    QTest::newRow("yellow") << 4;
}

// Enabled "戻る" and "進む" on the window's card colour: their glyphs stand out from what is
// drawn behind them.
void TestWebViewer::backAndForwardReadableOnTheCardColour() {
    QFETCH(int, colour);
    Fixture f;
    const QString a = f.page("a.html", "<P>a</P>");
    // Three pages and one step back leave the viewer on the middle one, the state in which both
    // buttons are enabled. A disabled button is drawn fainter and would spoil the measurement.
    QVERIFY(f.openAndWait(a));
    QVERIFY(f.loadAndWait(f.page("b.html", "<P>b</P>")));
    QVERIFY(f.loadAndWait(f.page("c.html", "<P>c</P>")));
    {
        QSignalSpy loaded(f.viewer.get(), &WebViewer::pageLoaded);
        f.viewer->goBack();
        QVERIFY(loaded.wait(kLoadWait));
    }
    QTRY_VERIFY(f.viewer->backButton()->isEnabled() && f.viewer->forwardButton()->isEnabled());
    f.viewer->followCardColour(colour);
    QCOMPARE(f.viewer->palette().color(QPalette::Window), *cardColour(colour));

    // Relative luminance as in the WCAG contrast rules: each channel is made linear first, then
    // weighted, which gives 0 for black and 1 for white.
    auto luminance = [](QColor c) {
        auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    for (QToolButton *b : {f.viewer->backButton(), f.viewer->forwardButton()}) {
        // Grabbed from the viewer and not from the button, so that the ground behind a button
        // drawn without its own background is in the picture. The button's corner is mapped to
        // viewer coordinates for that.
        const QImage shot =
            f.viewer->grab(QRect(b->mapTo(f.viewer.get(), QPoint(0, 0)), b->size())).toImage();
        // What is behind the glyphs: the colour most of the button shows.
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        // The start value has no entry in the table and so counts as 0, which lets the first
        // colour met replace it.
        QRgb ground = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(ground))
                ground = it.key();
        const double lg = luminance(QColor(ground));
        // 1.0 is the ratio of a colour to itself, so a button without visible glyphs stays at that
        // value and fails.
        double best = 1.0; // the strongest contrast ratio of a glyph pixel against it
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const double l = luminance(QColor(shot.pixel(x, y)));
                // The lighter of the two goes on top, so dark glyphs on a light ground are
                // measured like light ones on a dark ground. White on black gives 1.05 / 0.05 =
                // 21.
                best = std::max(best, (std::max(l, lg) + 0.05) / (std::min(l, lg) + 0.05));
            }
        // 4.5 is the WCAG minimum for normal text. The strongest pixel is taken because smoothed
        // glyph edges lie between the two colours and would pull an average down.
        QVERIFY2(
            best >= 4.5,
            qPrintable(
                QString("%1 on %2: contrast %3").arg(b->text(), QColor(ground).name()).arg(best)));
    }
}

int main(int argc, char **argv) {
    // The browser engine shares its OpenGL contexts: set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebViewer test;
    // The result becomes the exit code, zero when no test failed, which is what a test runner goes
    // by.
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_viewer.moc"
