// A worksheet saved by the note model, printed by a real browser engine: the answers start on a
// page of their own and no page comes out blank, while the screen shows the page unchanged.

#include "notes/note_document.h"
#include "notes/quiz.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using namespace tavlo;

namespace {

constexpr int kWait = 30000; // a page load, script run or print on a busy test machine

QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kWait) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString &pdf) {
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of page `n` (from 1), blanks and line ends removed.
QString pageText(const QString &pdf, int n) {
    const QString number = QString::number(n);
    QString text = run("pdftotext", {"-f", number, "-l", number, "-enc", "UTF-8", pdf, "-"});
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

} // namespace

class TestQuizPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answersPrintOnTheirOwnPage_data();
    void answersPrintOnTheirOwnPage();
    void screenIsUnchanged();
    void reversePassRemovesThePrintSheet();

private:
    QTemporaryDir dir_;
    QWebEngineView *view_ = nullptr;

    QString saveNote(const QString &name, const QString &text) {
        const QString path = dir_.path() + QLatin1Char('/') + name;
        NoteDocument doc;
        if (!openNote(doc, path))
            return {};
        doc.title = "水のテスト";
        doc.bigHeading = "水";
        doc.textParagraph = text;
        return MEMO_SAVE(doc, path) ? path : QString();
    }
    bool load(const QString &path) {
        QSignalSpy loaded(view_->page(), &QWebEnginePage::loadFinished);
        view_->setUrl(QUrl::fromLocalFile(path));
        return loaded.wait(kWait) && loaded.first().first().toBool();
    }
    QVariant js(const QString &script) {
        QVariant result;
        bool done = false;
        view_->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, kWait))
            return QStringLiteral("<no answer from the page>");
        return result;
    }
    // Where the page's parts stand on screen: the page height and every jump target.
    QString screenLayout() {
        return js("var out = [document.documentElement.scrollHeight];"
                  "for (const a of document.querySelectorAll('a, input, select, center, br'))"
                  "  { const r = a.getBoundingClientRect();"
                  "    out.push(a.tagName + ':' + r.left + ',' + (r.top + window.scrollY) + ','"
                  "             + r.width + ',' + r.height); }"
                  "out.join(' ')")
            .toString();
    }
};

void TestQuizPrint::initTestCase() {
    QVERIFY(dir_.isValid());
    for (const char *tool : {"pdfinfo", "pdftotext"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), "poppler-utils are needed");
}

void TestQuizPrint::init() {
    view_ = new QWebEngineView;
    view_->resize(1000, 700);
    view_->show();
}

void TestQuizPrint::cleanup() {
    delete view_;
    view_ = nullptr;
}

void TestQuizPrint::answersPrintOnTheirOwnPage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("question"); // text of the first page
    QTest::addColumn<QString>("answer");   // text of the answers
    QTest::addColumn<int>("pages");

    QTest::newRow("answers and hint")
        << "水の化学式は(H2O/エイチツーオー)。\r\n空の色は(青|赤/青/黄)。\r\n"
           "【解答】\r\nH2O、青\r\n【ヒント】\r\n水素と酸素"
        << "水の化学式は"
        << "H2O、青" << 2;
    QTest::newRow("answers only, straight after the questions") << "氷は(0)度でとける。【解答】0度"
                                                                << "氷は"
                                                                << "0度" << 2;
    QTest::newRow("long questions") << QString("問(あ)。\r\n").repeated(80) + "【解答】\r\nあ、あ"
                                    << "問"
                                    << "あ、あ" << 5; // four pages of questions
}

void TestQuizPrint::answersPrintOnTheirOwnPage() {
    QFETCH(QString, text);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(int, pages);

    const QString note = saveNote("print.html", text);
    QVERIFY(!note.isEmpty());
    QVERIFY(load(note));
    const QString pdf = dir_.path() + "/print.pdf";
    QFile::remove(pdf);
    QSignalSpy printed(view_->page(), &QWebEnginePage::pdfPrintingFinished);
    view_->page()->printToPdf(pdf);
    QVERIFY(printed.wait(kWait));
    QVERIFY(printed.first().at(1).toBool());

    const int count = pageCount(pdf);
    QStringList texts;
    for (int n = 1; n <= count; ++n)
        texts << pageText(pdf, n);
    QCOMPARE(count, pages);
    for (int n = 1; n <= count; ++n)
        QVERIFY2(!texts.at(n - 1).isEmpty(), qPrintable(QString("page %1 is blank").arg(n)));
    QVERIFY(texts.first().contains(question));
    // The answer section opens the page after the questions, and nothing of it comes before.
    const QString answerPage = texts.at(count - 1);
    QVERIFY2(answerPage.contains("【解答】"), qPrintable(answerPage));
    QVERIFY(answerPage.contains(answer));
    for (int n = 1; n < count; ++n)
        QVERIFY2(!texts.at(n - 1).contains("【解答】") && !texts.at(n - 1).contains(answer),
                 qPrintable(texts.at(n - 1)));
}

void TestQuizPrint::screenIsUnchanged() {
    // The same page without its print sheet shows what the screen showed before there was one.
    const QString note =
        saveNote("screen.html", "水の化学式は(H2O/エイチツーオー)。\r\n空の色は(青|赤/青/黄)。\r\n"
                                "【解答】\r\nH2O、青\r\n【ヒント】\r\n水素と酸素");
    QVERIFY(!note.isEmpty());
    QFile file(note);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray sheet = quizPrintSheet().toUtf8();
    QCOMPARE(bytes.count(sheet), 1);
    const QString plain = dir_.path() + "/plain.html";
    QFile out(plain);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes.replace(sheet, QByteArray()));
    out.close();

    QStringList layouts;
    for (const QString &path : {note, plain}) {
        QVERIFY(load(path));
        layouts << screenLayout();
    }
    QCOMPARE(layouts.at(0), layouts.at(1));
    QVERIFY(layouts.at(0).count("BR:") > 100); // the spacer lines are there on screen
    // The sheet did its work on the page: the answers' spacer is marked for paper.
    QVERIFY(load(note));
    QCOMPARE(js("document.querySelectorAll('.kivrunSpacer').length").toInt(), 3);
    QCOMPARE(js("document.querySelectorAll('.kivrunAnswers').length").toInt(), 1);
}

void TestQuizPrint::reversePassRemovesThePrintSheet() {
    NoteDocument doc;
    QVERIFY(openNote(doc, dir_.path() + "/round.html"));
    doc.textParagraph = "氷は(0)度で(とける|とける/こおる)。\r\n【解答】0度\r\n【ヒント】氷";
    Edit_SAVE(doc);
    const QString saved = doc.sourceText;
    QCOMPARE(saved.count(quizPrintSheet()), 1);
    const QString cut = TAGcut(saved);
    QVERIFY(!cut.contains("@media print"));
    QVERIFY(!cut.contains("kivrunSpacer"));
    QVERIFY(!cut.contains("<!--beginKivrun"));
    QCOMPARE(Kivrunadd(cut), saved);
}

int main(int argc, char **argv) {
    // The browser engine shares its OpenGL contexts: set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestQuizPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_quiz_print.moc"
