// The built program on displays that give it no GL: with Qt's GL integration switched off, and
// on an X server without the GLX extension. The desk starts, draws the lesson's cards in their
// colours and shows a folder's web window, without crashing. Screens are grabbed with
// ImageMagick's import; presses go through xdotool.

#include "desk/card_colours.h"
#include "files/folder_copy.h"
#include "support/x_server.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kTimeoutMs = 30000;

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

} // namespace

class TestDeskWithoutGl : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    tavlo::testing::XServer display_;
    std::unique_ptr<QProcess> desk_;

    QString lesson() const { return tmp_.path() + "/lesson/"; }
    QString observeFile() const { return tmp_.path() + "/observe.json"; }
    QJsonObject observe() const { return tavlo::testing::readObservation(observeFile()); }

private Q_SLOTS:
    void initTestCase() {
        for (const char *tool : {"Xvfb", "import", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("Xvfb, ImageMagick or xdotool is missing (scripts/setup.sh installs them)");
    }
    void cleanup() {
        tavlo::testing::endProcess(desk_.get());
        desk_.reset();
        display_.stop();
    }

    void drawsTheLessonAndItsWebWindow_data() {
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<QString>("glIntegration");
        QTest::newRow("GL integration switched off") << QStringList() << QStringLiteral("none");
        QTest::newRow("server without GLX") << QStringList{"-extension", "GLX"} << QString();
    }
    void drawsTheLessonAndItsWebWindow() {
        QFETCH(QStringList, serverOptions);
        QFETCH(QString, glIntegration);
        QVERIFY(tmp_.isValid());
        QDir(lesson()).removeRecursively();
        QFile::remove(observeFile());
        QVERIFY(tavlo::copyFolderTree(QStringLiteral(TAVLO_SOURCE_DIR "/examples/lesson"),
                                      tmp_.path() + "/lesson", QString()));
        // The peel card and the picture card are drawn over their colour: left out.
        QVERIFY(QFile::remove(lesson() + "08_めくり.txt"));
        QVERIFY(QFile::remove(lesson() + "10_実験.txt"));
        QVERIFY2(display_.start(1920, 1080, serverOptions, kTimeoutMs),
                 "the X server did not start");

        QProcessEnvironment env;
        if (!glIntegration.isEmpty())
            env.insert("QT_XCB_GL_INTEGRATION", glIntegration);
        desk_ = display_.startDesk(QStringLiteral(TAVLO_PROGRAM), lesson(), observeFile(), env);
        QVERIFY2(desk_->waitForStarted(10000), qPrintable(desk_->errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(observe().value("tick").toInt() >= 1, kTimeoutMs);

        // Every card of the first folder shows its colour on the screen.
        const QJsonArray cards = observe().value("cards").toArray();
        QVERIFY(cards.size() >= 5);
        QTRY_VERIFY_WITH_TIMEOUT(!display_.grabScreen().isNull(), kTimeoutMs);
        QTest::qWait(500);
        const QImage screen = display_.grabScreen();
        QCOMPARE(screen.size(), QSize(1920, 1080));
        int fileOfWater = -1;
        QStringList wrong;
        for (int i = 0; i < cards.size(); ++i) {
            const QJsonObject c = cards[i].toObject();
            const QPoint at(c["x"].toInt() + 6, c["y"].toInt() + c["height"].toInt() / 2);
            const auto colour = tavlo::cardColour(c["cardColour"].toInt());
            QVERIFY(colour);
            if (!near(screen.pixelColor(at), *colour))
                wrong << c["file"].toString() + ": " + screen.pixelColor(at).name() +
                             " instead of " + colour->name();
            if (c["file"].toString() == "02_水.txt")
                fileOfWater = i;
        }
        QVERIFY(fileOfWater >= 0);
        QCOMPARE(wrong, QStringList());

        // Into the folder with a web window: its page is drawn without GL.
        const QJsonObject water = cards[fileOfWater].toObject();
        QVERIFY(display_.run(
            "xdotool",
            {"mousemove", QString::number(water["x"].toInt() + water["width"].toInt() / 2),
             QString::number(water["y"].toInt() + water["height"].toInt() / 2), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(observe().value("webShown").toBool(), kTimeoutMs);
        // html.ini places the window at 1000, 80, 800 x 760; its page is light (#fffbf0).
        const QColor page(255, 251, 240);
        QTRY_VERIFY_WITH_TIMEOUT(display_.grabScreen().pixelColor(1790, 830) == page, kTimeoutMs);
        QCOMPARE(desk_->state(), QProcess::Running);
    }
};

QTEST_MAIN(TestDeskWithoutGl)
#include "test_desk_without_gl.moc"
