// The built program on an X server of its own (Xvfb), as a user meets it: the desk covers the
// whole screen even where a panel takes part of it, keeps its one native window when a folder
// with a web background is entered, loads the web engine's libraries and starts its processes
// only then, and ends the program when it closes with a page open.
// Presses go through xdotool; the desk's state is read from its observation file.

#include "files/folder_copy.h"
#include "support/process_tree.h"
#include "support/x_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kPanelHeight = 27; // a panel along the bottom of the screen
constexpr int kStartTimeoutMs = 30000;

// One card file as the desk writes it, in the 1920 x 1080 frame.
bool writeCard(const QString &folder, const QString &name, QRect place, const QString &link,
               const QString &text) {
    const QString line =
        QStringLiteral("<POSTER=\"\",%1,%2,%3,%4,3000,1000,0,1000,\"\",\"%5\",\"%6\","
                       "\"%7\",\"20261201-090000\",,,0>\r\n")
            .arg(place.x())
            .arg(place.y())
            .arg(place.width())
            .arg(place.height())
            .arg(link, text, name);
    QFile f(folder + name);
    return f.open(QIODevice::WriteOnly) && f.write("\xEF\xBB\xBF" + line.toUtf8()) > 0;
}

// Whether the process has mapped a library whose file name holds `name`.
bool hasLoaded(qint64 pid, const QByteArray &name) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(name);
}

} // namespace

class TestDeskProcess : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    tavlo::testing::XServer display_;
    std::unique_ptr<QProcess> desk_;
    QString xdotool_;

    QString lesson() const { return tmp_.path() + "/lesson/"; }
    QString observeFile() const { return tmp_.path() + "/observe.json"; }
    QJsonObject observe() const { return tavlo::testing::readObservation(observeFile()); }

    // Runs an X client on the test's display; its standard output, or a null string on failure.
    QString runOnDisplay(const QString &program, const QStringList &args) const {
        const std::optional<QByteArray> out = display_.run(program, args, 10000);
        return out ? QStringLiteral("") + QString::fromUtf8(*out) : QString();
    }

    // Visible windows whose title matches `title` (a regular expression), by X window id.
    QStringList visibleWindows(const QString &title) const {
        return runOnDisplay(xdotool_, {"search", "--onlyvisible", "--name", title})
            .split('\n', Qt::SkipEmptyParts);
    }

    // A short press (well within the desk's 300 ms) in the middle of the card read from `file`.
    bool pressCard(const QString &file) const {
        for (const QJsonValue &v : observe().value("cards").toArray()) {
            const QJsonObject c = v.toObject();
            if (c.value("file").toString() != file)
                continue;
            const int x = c.value("x").toInt() + c.value("width").toInt() / 2;
            const int y = c.value("y").toInt() + c.value("height").toInt() / 2;
            return !runOnDisplay(xdotool_, {"mousemove", QString::number(x), QString::number(y),
                                            "click", "1"})
                        .isNull();
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString xprop = QStandardPaths::findExecutable("xprop");
        xdotool_ = QStandardPaths::findExecutable("xdotool");
        if (xvfb.isEmpty() || xprop.isEmpty() || xdotool_.isEmpty())
            QSKIP("Xvfb, xprop or xdotool is not installed (scripts/setup.sh installs them)");
        QVERIFY(tmp_.isValid());

        QVERIFY2(display_.start(kScreenWidth, kScreenHeight, {"-noreset"}, kStartTimeoutMs),
                 "the X server did not start");
        // What a desktop panel announces: the work area leaves the bottom strip to the panel.
        // (-noreset keeps the root window's properties when the setting client disconnects.)
        const QString workArea =
            QString("0, 0, %1, %2").arg(kScreenWidth).arg(kScreenHeight - kPanelHeight);
        QVERIFY(!runOnDisplay(xprop, {"-root", "-f", "_NET_WORKAREA", "32c", "-set",
                                      "_NET_WORKAREA", workArea})
                     .isNull());
        QVERIFY(runOnDisplay(xprop, {"-root", "_NET_WORKAREA"}).contains(workArea));

        QVERIFY(tavlo::copyFolderTree(QStringLiteral(TAVLO_SOURCE_DIR "/examples/lesson"),
                                      tmp_.path() + "/lesson", QString()));
        QFile page(lesson() + "page.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>page</h1></body></html>\n");
        page.close();
        // Right of where the web viewer opens (1230 pixels wide from the left edge).
        QVERIFY(writeCard(lesson(), "98_page.txt", {1350, 620, 400, 140}, "page.html", "page"));
        QVERIFY(writeCard(lesson(), "99_close.txt", {1350, 820, 400, 140}, "<<", "close"));

        desk_ = display_.startDesk(QStringLiteral(TAVLO_PROGRAM), lesson(), observeFile());
        QVERIFY2(desk_->waitForStarted(10000), qPrintable(desk_->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(observe().value("tick").toInt() >= 1, kStartTimeoutMs);
    }

    void cleanupTestCase() {
        tavlo::testing::endProcess(desk_.get());
        display_.stop();
    }

    void deskCoversTheWholeScreen() {
        const QJsonObject o = observe();
        QCOMPARE(o.value("deskWidth").toInt(), kScreenWidth);
        QCOMPARE(o.value("deskHeight").toInt(), kScreenHeight);
        const QStringList desk = visibleWindows("^tavlo$");
        QCOMPARE(desk.size(), 1);
        const QString geometry = runOnDisplay(xdotool_, {"getwindowgeometry", desk.first()});
        QVERIFY2(geometry.contains("Position: 0,0"), qPrintable(geometry));
        QVERIFY2(geometry.contains(QString("Geometry: %1x%2").arg(kScreenWidth).arg(kScreenHeight)),
                 qPrintable(geometry));
    }

    void deskKeepsItsWindowEnteringAWebBackground() {
        const QStringList before = visibleWindows("^tavlo$");
        QCOMPARE(before.size(), 1);
        // The lesson's first folder has no web page: the web engine has not started, nor have
        // its libraries been loaded.
        QCOMPARE(tavlo::testing::webEngineProcessesOf(desk_->processId()), QList<qint64>());
        QVERIFY(QFile::exists(QStringLiteral("/proc/%1/maps").arg(desk_->processId())));
        QVERIFY(hasLoaded(desk_->processId(), "libQt6Widgets"));
        QVERIFY(!hasLoaded(desk_->processId(), "libQt6WebEngineCore"));
        QVERIFY(!hasLoaded(desk_->processId(), "libQt6Quick"));
        QVERIFY(pressCard("02_水.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(observe().value("folder").toString() == lesson() + "水/" &&
                                     observe().value("webShown").toBool(),
                                 kStartTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            !tavlo::testing::webEngineProcessesOf(desk_->processId()).isEmpty(), kStartTimeoutMs);
        QVERIFY(hasLoaded(desk_->processId(), "libtavlo_web_pages.so"));
        QVERIFY(hasLoaded(desk_->processId(), "libQt6WebEngineCore"));
        QTest::qWait(1500); // the page has been drawn
        QCOMPARE(visibleWindows("^tavlo$"), before);

        QVERIFY(pressCard("03_もどる.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(observe().value("folder").toString() == lesson(), kStartTimeoutMs);
        QCOMPARE(visibleWindows("^tavlo$"), before);
    }

    void closingTheDeskWithAPageOpenEndsTheProgram() {
        QVERIFY(pressCard("98_page.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindows("page\\.html$").isEmpty(), kStartTimeoutMs);
        QTest::qWait(500);
        QVERIFY(pressCard("99_close.txt")); // "<<": close without saving
        QVERIFY2(desk_->waitForFinished(20000), "the program kept running without its desk");
        QCOMPARE(desk_->exitStatus(), QProcess::NormalExit);
    }
};

QTEST_GUILESS_MAIN(TestDeskProcess)
#include "test_desk_process.moc"
