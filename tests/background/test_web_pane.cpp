// The web pane that the desk's web window and the web viewer share: which sibling program a
// project goes to, with or without a warning, and which navigations the address boxes hear of.

#include "background/ui/web_pane.h"
#include "desk/app_context.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

// Drives a WebPane with a recording platform in place of the real one, so that starting a sibling
// program, sounding a warning or calling the desk leaves a trace to compare. Each test, and each
// data row, builds its own Fixture and so starts with empty records and a fresh folder. One test
// loads real pages in the engine; another hands the pane a module that failed to load, where a
// label takes the page's place.
class TestWebPane : public QObject {
    Q_OBJECT

    struct Fixture {
        RecordingPlatform fake;
        // The context is built from the platform, so fake has to stay declared above it.
        AppContext ctx{fake.platform()};
        DeskControlRecorder desk;
        QTemporaryDir dir;
        Fixture() {
            // Home is the temporary folder and the current folder lies inside it, which lets a row
            // put the sibling in one and not in the other. Both end in a slash because names are
            // appended to them directly.
            ctx.state.KIJUNDIRBAK = dir.path() + "/";
            ctx.state.KIJUNDIR = dir.path() + "/lesson/";
            QDir().mkpath(ctx.state.KIJUNDIR);
        }
    };

private Q_SLOTS:
    void projectGoesToTheSibling_data();
    void projectGoesToTheSibling();
    void framesAreToldApart();
    void withoutTheModuleThePaneTellsWhy_data();
    void withoutTheModuleThePaneTellsWhy();
};

void TestWebPane::projectGoesToTheSibling_data() {
    QTest::addColumn<bool>("fromHome");
    QTest::addColumn<bool>("warn");
    QTest::addColumn<QString>("sibling"); // relative to the home folder; empty: none
    QTest::addColumn<QString>("project"); // in the current folder
    QTest::addColumn<QStringList>("expected");
    // The last column names the calls a hand-over makes. An empty list stands for a navigation
    // that goes on untouched, which is also how the test derives the expected return value.
    QTest::newRow("web window: home ZEMU, warning first")
        << true << true << "ZEMU/zemu.exe"
        << "a.zmx" << QStringList({"sound warning", "start home", "TAKO"});
    QTest::newRow("web window: ZEMU only in the current folder")
        << true << true << "lesson/ZEMU/zemu.exe"
        << "a.zmx" << QStringList();
    // Covers two variations at once: a program name without an extension and an upper-case project
    // suffix.
    QTest::newRow("viewer: current ZEMU, no warning")
        << false << false << "lesson/ZEMU/zemu"
        << "a.ZM2" << QStringList({"start current", "TAKO"});
    QTest::newRow("viewer: ZEMU only in the home folder") << false << false << "ZEMU/zemu.exe"
                                                          << "a.zmx" << QStringList();
    QTest::newRow("not a project") << true << true << "ZEMU/zemu.exe"
                                   << "a.html" << QStringList();
}

void TestWebPane::projectGoesToTheSibling() {
    QFETCH(bool, fromHome);
    QFETCH(bool, warn);
    QFETCH(QString, sibling);
    QFETCH(QString, project);
    QFETCH(QStringList, expected);
    Fixture f;
    const QString home = f.ctx.state.KIJUNDIRBAK;
    const QString program = home + sibling;
    QVERIFY(writeAll(program, "#!/bin/sh\n"));
    const QString target = f.ctx.state.KIJUNDIR + project;
    QVERIFY(writeAll(target, "project"));
    WebPane pane(f.ctx, f.desk, {.fromHomeFolder = fromHome, .warn = warn}, nullptr);
    QSignalSpy told(&pane, &WebPane::navigationRequested);

    const bool goesOn = pane.beforeNavigate(QUrl::fromLocalFile(target), true);
    QCOMPARE(goesOn, expected.isEmpty());
    // The address boxes hear of every navigation, handed over or not.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().at(0).toString(), target);

    QStringList happened;
    // The program path changes with the temporary folder, so the one right start line is reduced
    // to a short label. A start with another program or target keeps its raw text and fails the
    // comparison.
    for (const QString &call : f.fake.calls())
        if (call == "start " + program + " " + target)
            happened << (fromHome ? "start home" : "start current");
        else
            happened << call;
    // The desk's calls are recorded apart and appended last, so the list does not tell when TAKO
    // came relative to the platform calls.
    happened << f.desk.calls;
    QCOMPARE(happened, expected);
}

void TestWebPane::framesAreToldApart() {
    Fixture f;
    const QString frame = f.ctx.state.KIJUNDIR + "frame.html";
    const QString page = f.ctx.state.KIJUNDIR + "page.html";
    QVERIFY(writeAll(frame, "<HTML><BODY>frame</BODY></HTML>"));
    QVERIFY(writeAll(page, "<HTML><BODY><IFRAME src=\"frame.html\"></IFRAME></BODY></HTML>"));
    WebPane pane(f.ctx, f.desk, {}, nullptr);
    QVERIFY2(pane.page(), qPrintable(sharedWebPages().problem));
    pane.widget()->resize(400, 300);
    pane.widget()->show();
    // Both spies exist before the load, or an early signal could be missed.
    QSignalSpy told(&pane, &WebPane::navigationRequested);
    QSignalSpy loaded(&pane, &WebPane::loadFinished);
    pane.load(QUrl::fromLocalFile(page));
    QVERIFY(loaded.wait(30000));
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 2, 30000);
    QCOMPARE(told.at(0), QVariantList({page, true}));
    QCOMPARE(told.at(1), QVariantList({frame, false}));
    // Nothing was handed over and nothing behind: back and forward do nothing.
    QVERIFY(f.fake.calls().isEmpty());
    // The frame's navigation was reported but is no step of its own, so there is still nothing to
    // go back to.
    QVERIFY(!pane.goBack());
    QVERIFY(!pane.goForward());
    QCOMPARE(pane.url(), QUrl::fromLocalFile(page));
}

void TestWebPane::withoutTheModuleThePaneTellsWhy_data() {
    QTest::addColumn<QString>("module"); // the file put where the module is looked for
    QTest::newRow("no module") << QString();
    QTest::newRow("not a library") << QString("not a shared object");
}

void TestWebPane::withoutTheModuleThePaneTellsWhy() {
    QFETCH(QString, module);
    Fixture f;
    const QString folder = f.dir.path() + "/modules";
    QVERIFY(QDir().mkpath(folder));
    // The first row leaves the folder empty; the second puts plain text under the module's name,
    // which cannot be loaded as a library.
    if (!module.isEmpty())
        QVERIFY(writeAll(folder + "/" + kWebPagesModuleName, module.toUtf8()));
    const WebPagesModule loaded = loadWebPages({folder});
    QVERIFY(!loaded.pages);
    QVERIFY(!loaded.problem.isEmpty());

    QWidget window;
    // The failed result is passed in, so the pane works from it even where the module itself is
    // installed.
    WebPane pane(f.ctx, f.desk, {}, &window, loaded);
    QVERIFY(!pane.page());
    auto *message = qobject_cast<QLabel *>(pane.widget());
    QVERIFY(message);
    QCOMPARE(message->parentWidget(), &window);
    QCOMPARE(message->objectName(), QString("WebBrowser1"));
    QVERIFY(message->text().startsWith("ウェブページを表示できません。"));
    QVERIFY(message->text().contains(loaded.problem));
    // The window's buttons keep working: nothing to go to, print or load.
    QPushButton back, forward;
    // From here the calls have no page behind them and must do nothing: load leaves the URL empty,
    // and the preview callback stays uncalled.
    pane.keepInStep(&back, &forward);
    QVERIFY(!pane.goBack());
    QVERIFY(!pane.goForward());
    pane.load(QUrl::fromLocalFile(f.ctx.state.KIJUNDIR + "page.html"));
    QCOMPARE(pane.url(), QUrl());
    int previews = 0;
    pane.setPrintPreview([&previews](QWidget *) { ++previews; });
    pane.printPreview(&window);
    QCOMPARE(previews, 0);
    QVERIFY(f.fake.calls().isEmpty());
}

int main(int argc, char **argv) {
    // The browser engine shares its OpenGL contexts: set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestWebPane test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_pane.moc"
