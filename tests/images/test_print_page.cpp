// Printing the screen through the program's own print path onto a PDF file: one landscape A4
// page titled "MORUKA" with the capture 20 mm from the corner, 264 mm wide, in its proportion.
// The page is rendered back to pixels with poppler's tools and looked at.

#include "images/screen_print.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tavlo;

// Checks page setup first on the printer object alone, then by printing and measuring the result.
// The second test draws a capture with four distinct quarters, prints it to a PDF in a temporary
// directory, and hands that file to two external tools: one reports page count, size and title,
// the other rasterises it. Sampled pixels then show whether the picture has the right place, size
// and orientation. Each stage needs the file made by the one before.
class TestPrintPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presetIsLandscapeA4();
    void captureOnOneLandscapePage();
};

namespace {

// The order is top left, top right, bottom left, bottom right, and the sample points in the page
// test follow it index by index.
const QRgb kQuarters[4] = {qRgb(220, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 220), qRgb(230, 200, 0)};

// Four coloured quarters, so that a page turned or mirrored shows.
QImage quarteredCapture() {
    // 1920 x 1080 fixes the expected height on paper: 264 mm * 1080 / 1920 = 148.5 mm.
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 960, 540, QColor(kQuarters[0]));
    p.fillRect(960, 0, 960, 540, QColor(kQuarters[1]));
    p.fillRect(0, 540, 960, 540, QColor(kQuarters[2]));
    p.fillRect(960, 540, 960, 540, QColor(kQuarters[3]));
    return image;
}

// The program's output, or nothing when it failed.
std::optional<QString> run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // The wait gives false when the program cannot start as well as after 60 seconds. Exit status
    // comes before exit code because the code means nothing after a crash.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool near(QRgb a, QRgb b) {
    // The margin of 40 per channel absorbs rendering differences, yet cannot confuse two quarters:
    // red and yellow, for instance, are 200 apart in green.
    return qAbs(qRed(a) - qRed(b)) <= 40 && qAbs(qGreen(a) - qGreen(b)) <= 40 &&
           qAbs(qBlue(a) - qBlue(b)) <= 40;
}

} // namespace

void TestPrintPage::presetIsLandscapeA4() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QtPrinter::presetLandscapeA4(printer);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    const PrinterPage page = QtPrinter::pageOf(printer);
    QVERIFY(page.landscape);
    QCOMPARE(page.scalePercent, 100);
    QCOMPARE(page.dpiX, printer.resolution());
    QCOMPARE(page.dpiY, printer.resolution());
    QVERIFY(page.offsetX >= 0);
    QVERIFY(page.offsetY >= 0);
}

void TestPrintPage::captureOnOneLandscapePage() {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QVERIFY2(!pdfinfo.isEmpty() && !pdftoppm.isEmpty(), "poppler-utils (scripts/setup.sh)");
    QTemporaryDir dir;
    // Set TAVLO_KEEP_PRINT_PAGE to look at the page afterwards.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TAVLO_KEEP_PRINT_PAGE"));
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    const QImage capture = quarteredCapture();

    QPrinter printer(QPrinter::HighResolution);
    // The preset comes before the output format here, the reverse of the other test, so landscape
    // A4 must survive the switch to PDF.
    QtPrinter::presetLandscapeA4(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrinterPage seen;
    QVERIFY(QtPrinter::printOn(printer, QStringLiteral("MORUKA"), capture,
                               [&](const PrinterPage &page) {
                                   seen = page;
                                   return screenPrintRect(capture.size(), page);
                               }));
    QVERIFY(seen.landscape);

    const QString info = run(pdfinfo, {pdf}).value_or(QString());
    // The newline after the 1 keeps counts such as 10 from matching. A failed tool gives an empty
    // string, which fails here too.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    // Landscape: wider than high (842 x 595 points).
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+MORUKA"))),
             qPrintable(info));

    // At 40 dpi: 20 mm = 31.5 px, 264 mm = 415.7 px, 148.5 mm = 233.9 px.
    const QString png = dir.filePath(QStringLiteral("page"));
    // With -singlefile the tool adds no page number to the name, only the .png extension.
    QVERIFY(run(pdftoppm, {"-png", "-r", "40", "-singlefile", pdf, png}).has_value());
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // 842 points / 72 * 40 = 467.8 pixels, and 595 points give 330.6; one pixel is left for
    // rounding.
    QVERIFY(qAbs(page.width() - 468) <= 1);
    QVERIFY(qAbs(page.height() - 331) <= 1);
    const double left = 31.5, top = 31.5, w = 415.7, h = 233.9;
    const QPointF centres[4] = {{left + w / 4, top + h / 4},
                                {left + 3 * w / 4, top + h / 4},
                                {left + w / 4, top + 3 * h / 4},
                                {left + 3 * w / 4, top + 3 * h / 4}};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(near(page.pixel(centres[i].toPoint()), kQuarters[i]),
                 qPrintable(QString::number(i)));
    // Just inside and just outside the picture's edges.
    QVERIFY(near(page.pixel(int(left) + 3, int(top) + 3), kQuarters[0]));
    QVERIFY(near(page.pixel(int(left + w) - 3, int(top + h) - 3), kQuarters[3]));
    const QRgb white = qRgb(255, 255, 255);
    // With the inside samples, these pin each edge to a few pixels: the left one lies between x =
    // 27 and x = 34.
    QVERIFY(near(page.pixel(int(left) - 4, int(top) + 20), white));
    QVERIFY(near(page.pixel(int(left) + 20, int(top) - 4), white));
    QVERIFY(near(page.pixel(int(left + w) + 4, int(top) + 20), white));
    QVERIFY(near(page.pixel(int(left) + 20, int(top + h) + 4), white));
}

QTEST_MAIN(TestPrintPage)
#include "test_print_page.moc"
