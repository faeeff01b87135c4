// The bundled help pages as they ship: the first-lesson guide is there and is the index's first
// link, every picture and page a page names is in the folder, and the key list names every key
// the desk and the picture viewer answer to (their shortcuts, built by AppWindows).

#include "images/ui/image_viewer.h"
#include "support/desk_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

const QString kHelp = QStringLiteral(TAVLO_SOURCE_DIR "/resources/help");

QString page(const QString &name) {
    QFile f(kHelp + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The values of one attribute (src, href) in the order they stand in the text.
QStringList attributes(const QString &html, const char *name) {
    QStringList values;
    const QRegularExpression re(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    for (auto it = re.globalMatch(html); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

QString mainPart(const QString &html) {
    const qsizetype from = html.indexOf(QLatin1String("<main>"));
    const qsizetype to = html.indexOf(QLatin1String("</main>"));
    return from < 0 || to < from ? QString() : html.mid(from, to - from);
}

// The key combinations a page writes as <kbd>Ctrl</kbd>+<kbd>S</kbd>, as "Ctrl+S".
QSet<QString> keysOnPage(const QString &html) {
    QSet<QString> keys;
    const QRegularExpression re(QStringLiteral("<kbd>[^<]+</kbd>(?:\\+<kbd>[^<]+</kbd>)*"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        QString combo = it.next().captured(0);
        combo.remove(QLatin1String("<kbd>")).remove(QLatin1String("</kbd>"));
        keys << combo;
    }
    return keys;
}

// A shortcut as the pages write it: arrows as arrows.
QString asWritten(const QKeySequence &key) {
    QString text = key.toString(QKeySequence::PortableText);
    text.replace(QLatin1String("Left"), QStringLiteral("←"));
    text.replace(QLatin1String("Right"), QStringLiteral("→"));
    return text;
}

} // namespace

class TestHelpPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guideIsTheIndexFirstLink();
    void namedFilesExist_data();
    void namedFilesExist();
    void keyListNamesEveryKey();
};

void TestHelpPages::guideIsTheIndexFirstLink() {
    const QString guide = page(QStringLiteral("first_lesson.html"));
    QVERIFY2(!guide.isEmpty(), "first_lesson.html is missing");
    QVERIFY(guide.contains(QStringLiteral("<title>tavlo ヘルプ - はじめての授業づくり</title>")));
    QVERIFY(guide.contains(QStringLiteral("<h1>tavlo ヘルプ：はじめての授業づくり</h1>")));
    const QString index = page(QStringLiteral("index.html"));
    QCOMPARE(attributes(index, "href").value(1), QStringLiteral("first_lesson.html")); // 0: css
    QCOMPARE(attributes(mainPart(index), "href").value(0), QStringLiteral("first_lesson.html"));
    // The guide shows what it tells: a picture in every numbered step.
    const QStringList steps = mainPart(guide).split(QStringLiteral("<h2>"));
    int numbered = 0;
    for (const QString &step : steps) {
        if (step.isEmpty() || !step.at(0).isDigit())
            continue;
        ++numbered;
        QVERIFY2(step.contains(QLatin1String("<img src=\"images/guide_")),
                 qPrintable(step.left(40)));
    }
    QCOMPARE(numbered, 9); // 0. the folder ... 8. the next classroom
}

void TestHelpPages::namedFilesExist_data() {
    QTest::addColumn<QString>("name");
    const QStringList pages = QDir(kHelp).entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(pages.contains(QStringLiteral("keys.html")));
    for (const QString &name : pages)
        QTest::newRow(qPrintable(name)) << name;
}

// Every picture a page shows is a picture in the folder, and every page it links to is there.
void TestHelpPages::namedFilesExist() {
    QFETCH(QString, name);
    const QString html = page(name);
    QVERIFY(!html.isEmpty());
    for (const QString &src : attributes(html, "src")) {
        const QString path = kHelp + QLatin1Char('/') + src;
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(src));
        QVERIFY2(!QImage(path).isNull(), qPrintable(src + " is no picture"));
    }
    for (QString href : attributes(html, "href")) {
        if (href.contains(QLatin1String("://")))
            continue;
        href = href.section(QLatin1Char('#'), 0, 0);
        QVERIFY2(href.isEmpty() || QFileInfo(kHelp + QLatin1Char('/') + href).isFile(),
                 qPrintable(href));
    }
}

void TestHelpPages::keyListNamesEveryKey() {
    DeskParts d;
    const QSet<QString> listed = keysOnPage(page(QStringLiteral("keys.html")));
    QStringList keys;
    for (QWidget *w :
         {static_cast<QWidget *>(d.desk.get()), static_cast<QWidget *>(d.imageViewer.get())})
        for (const QShortcut *s : w->findChildren<QShortcut *>())
            for (const QKeySequence &k : s->keys())
                keys << asWritten(k);
    QVERIFY(keys.contains(QStringLiteral("Alt+←")));
    QVERIFY(keys.contains(QStringLiteral("PgDown")) || keys.contains(QStringLiteral("PageDown")));
    for (const QString &key : std::as_const(keys)) {
        // Qt writes PgDown and PgUp where the keyboards (and the page) say PageDown and PageUp.
        QString written = key;
        written.replace(QLatin1String("PgDown"), QLatin1String("PageDown"));
        written.replace(QLatin1String("PgUp"), QLatin1String("PageUp"));
        QVERIFY2(listed.contains(written), qPrintable(written + " is not on keys.html"));
    }
}

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
