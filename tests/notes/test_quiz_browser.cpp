// A worksheet saved by the note model, answered in a real browser engine: the checking script,
// the jump to the answers and the answer button, as pupils meet them.

#include "notes/note_document.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using namespace tavlo;

namespace {

// In milliseconds. The waits return as soon as their condition holds, so a high limit costs time
// only when something fails.
constexpr int kWait = 30000; // a page load or script run on a busy test machine

// Keeps the page's alerts instead of showing them.
class RecordingPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    // Filled in the order the alerts appear. Each test row gets a new page, so the list starts
    // empty.
    QStringList alerts;

protected:
    // The base class would open a dialog and hold the script until someone closed it.
    void javaScriptAlert(const QUrl &, const QString &message) override { alerts << message; }
};

} // namespace

// One note is saved once and then only read. The page is loaded afresh for each test row, so typed
// values, alerts and jumps never carry over.
class TestQuizBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void judge_data();
    void judge();
    void showAnswersFillsEveryElement();

private:
    QTemporaryDir dir_;
    QString notePath_;
    QWebEngineView *view_ = nullptr;
    // A child of view_, which deletes it; never delete it separately.
    RecordingPage *page_ = nullptr;

    // Runs `script` in the page and gives its result (waits for it).
    QVariant js(const QString &script) {
        QVariant result;
        bool done = false;
        page_->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        // The result arrives through the event loop, which this wait keeps running. On a timeout
        // the text returned instead makes the caller's comparison fail with a readable message.
        if (!QTest::qWaitFor([&] { return done; }, kWait))
            return QStringLiteral("<no answer from the page>");
        return result;
    }
    void click(const QString &buttonName) {
        // The closing "true" gives the script a plain result, as click() itself returns nothing.
        // The name goes between single quotes, so it must not contain one.
        js(QStringLiteral("document.getElementsByName('%1')[0].click(); true").arg(buttonName));
    }
    // Elements count in page order: 0 is the text box, 1 the drop-down, and the buttons follow.
    QString value(int element) {
        return js(QStringLiteral("myForm.elements[%1].value").arg(element)).toString();
    }
};

void TestQuizBrowser::initTestCase() {
    QVERIFY(dir_.isValid());
    notePath_ = dir_.path() + "/quiz.html";
    NoteDocument doc;
    QVERIFY(openNote(doc, notePath_));
    doc.title = "水のテスト";
    doc.bigHeading = "水";
    // One marker of each kind plus both headings, so the saved page has two questions, an answer
    // target and a hint target.
    doc.textParagraph = "水の化学式は(H2O/エイチツーオー)。\r\n空の色は(青|赤/青/黄)。\r\n"
                        "【解答】\r\nH2O、青\r\n【ヒント】\r\n水素と酸素";
    QVERIFY(MEMO_SAVE(doc, notePath_));
}

void TestQuizBrowser::init() {
    view_ = new QWebEngineView;
    page_ = new RecordingPage(view_);
    view_->setPage(page_);
    view_->resize(1000, 700);
    view_->show();
    // The spy has to exist before the address is set, or the end of the load could be missed.
    QSignalSpy loaded(page_, &QWebEnginePage::loadFinished);
    view_->setUrl(QUrl::fromLocalFile(notePath_));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kWait);
    // The signal also comes when a load fails; its argument tells which it was.
    QVERIFY(loaded.first().first().toBool());
    // Every jump the page makes, in order.
    QCOMPARE(js("window.jumps = [];"
                "window.addEventListener('hashchange', function(e) {"
                "  jumps.push(decodeURIComponent(new URL(e.newURL).hash)); });"
                "myForm.elements.length")
                 .toInt(),
             6); // the two questions and the four buttons
}

// Deleting the view takes the page with it, so both pointers are cleared together.
void TestQuizBrowser::cleanup() {
    delete view_;
    view_ = nullptr;
    page_ = nullptr;
}

void TestQuizBrowser::judge_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<QString>("chosenAfter");
    QTest::addColumn<QStringList>("jumps");

    // A wrong entry is emptied and a right one is kept. The number in the alert counts the wrong
    // elements.
    QTest::newRow("wrong blank") << "CO2"
                                 << "青"
                                 << "1 ちがいます。"
                                 << ""
                                 << "青" << QStringList{};
    // An empty blank counts as wrong, hence 2. The cleared drop-down reads as an empty string, not
    // as its "?" option.
    QTest::newRow("wrong choice and empty blank") << ""
                                                  << "赤"
                                                  << "2 ちがいます。"
                                                  << ""
                                                  << "" << QStringList{};
    // With no mistakes the entries stay, and the page moves to the answers and then back to the
    // top.
    QTest::newRow("all right") << "H2O"
                               << "青"
                               << "正解です。"
                               << "H2O"
                               << "青" << QStringList{"#【解答】", "#top"};
    QTest::newRow("other answer right") << "エイチツーオー"
                                        << "青"
                                        << "正解です。"
                                        << "エイチツーオー"
                                        << "青" << QStringList{"#【解答】", "#top"};
    // The element's whole name, slash included, is accepted as an answer too.
    QTest::newRow("both answers with the slash right") << "H2O/エイチツーオー"
                                                       << "青"
                                                       << "正解です。"
                                                       << "H2O/エイチツーオー"
                                                       << "青" << QStringList{"#【解答】", "#top"};
}

void TestQuizBrowser::judge() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, alert);
    QFETCH(QString, typedAfter);
    QFETCH(QString, chosenAfter);
    QFETCH(QStringList, jumps);

    // The answer heading is a jump target.
    QCOMPARE(js("document.getElementsByName('【解答】').length").toInt(), 1);
    // Reading the drop-down back shows that the choice is a real option; a select set to an
    // unknown value reads as empty.
    QCOMPARE(js(QStringLiteral("myForm.elements[0].value = '%1';"
                               "myForm.elements[1].value = '%2'; myForm.elements[1].value")
                    .arg(typed, chosen))
                 .toString(),
             chosen);
    click("決定");
    QTRY_COMPARE_WITH_TIMEOUT(page_->alerts, QStringList{alert}, kWait);
    QCOMPARE(value(0), typedAfter);
    QCOMPARE(value(1), chosenAfter);
    // The hashchange events arrive later than the click, so expected jumps are waited for.
    if (!jumps.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(js("jumps").toStringList(), jumps, kWait);
    else
        QCOMPARE(js("jumps").toStringList(), jumps);
}

void TestQuizBrowser::showAnswersFillsEveryElement() {
    click("解答を見る");
    QTRY_COMPARE_WITH_TIMEOUT(js("jumps").toStringList(), QStringList{"#【解答】"}, kWait);
    // The box receives its whole name, so both answers show with the slash between them.
    QCOMPARE(value(0), QString("H2O/エイチツーオー"));
    QCOMPARE(value(1), QString("青"));
    QVERIFY(page_->alerts.isEmpty());
    // The hint button jumps to the hint.
    click("ヒント");
    // The list keeps growing, so the first jump is still in front of the hint's.
    QTRY_COMPARE_WITH_TIMEOUT(js("jumps").toStringList(), (QStringList{"#【解答】", "#【ヒント】"}),
                              kWait);
}

// Written out because the attribute has to be set before QApplication is built, which leaves no
// room for the usual Qt Test main macro.
int main(int argc, char **argv) {
    // The browser engine shares its OpenGL contexts: set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestQuizBrowser test;
    // Returns the number of failed tests, so the exit status is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_quiz_browser.moc"
