// The bundled help pages are found beside an installed program and from the build folder in the
// source tree, and their address opens that file with the shell.

#include "platform/outside_programs.h"
#include "platform/system_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

// Each data row describes a small tree of files and a program folder. found() builds the tree in a
// temporary folder, asks bundledHelpPage for the address and follows it through shellUrl back to a
// file name.
class TestBundledHelp : public QObject {
    Q_OBJECT

private slots:
    void found_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("page");

        // The pages are looked for from the program folder's parent: usr/bin leads to
        // usr/share/tavlo/help, and src/build in the next row to src/resources/help.
        QTest::newRow("installed") << QStringList{"usr/share/tavlo/help/index.html"} << "usr/bin"
                                   << "usr/share/tavlo/help/index.html";
        QTest::newRow("build folder in the source tree")
            << QStringList{"src/resources/help/index.html"} << "src/build"
            << "src/resources/help/index.html";
        // Both places hold an index here, so the row fixes the order of the search.
        QTest::newRow("installed pages win")
            << QStringList{"p/share/tavlo/help/index.html", "p/resources/help/index.html"}
            << "p/bin"
            << "p/share/tavlo/help/index.html";
        QTest::newRow("spaces and Japanese in the path")
            << QStringList{"授業 用/share/tavlo/help/index.html"} << "授業 用/bin"
            << "授業 用/share/tavlo/help/index.html";
        QTest::newRow("a help folder without its index")
            << QStringList{"usr/share/tavlo/help/links.html"} << "usr/bin"
            << "";
        QTest::newRow("no pages") << QStringList{"usr/bin/tavlo"} << "usr/bin"
                                  << "";
        // Creating x makes index.html a folder, so a test for mere existence would wrongly accept
        // it.
        QTest::newRow("a folder named index.html is no page")
            << QStringList{"usr/share/tavlo/help/index.html/x"} << "usr/bin"
            << "";
    }

    void found() {
        QFETCH(QStringList, files);
        QFETCH(QString, programFolder);
        QFETCH(QString, page);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString root = tmp.path() + QLatin1Char('/');
        // Made separately because most rows list no file inside the program folder.
        QVERIFY(QDir().mkpath(root + programFolder));
        for (const QString &file : files) {
            // Opening a file for writing does not create its folders. The files stay empty, as
            // only their presence counts.
            QVERIFY(QDir().mkpath(QFileInfo(root + file).path()));
            QFile f(root + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString address = bundledHelpPage(root + programFolder);
        if (page.isEmpty()) {
            QCOMPARE(address, QString());
            return;
        }
        QCOMPARE(address, QStringLiteral("file://") + root + page);
        // What the desk's help hands to the shell names that very file.
        const QUrl url = shellUrl(address);
        QVERIFY(url.isLocalFile());
        // Shows that those characters survive the way through the URL.
        QCOMPARE(url.toLocalFile(), root + page);
    }

    // An empty folder name must give no page, not a search from some other folder.
    void noProgramFolderNoPage() { QCOMPARE(bundledHelpPage(QString()), QString()); }
};

QTEST_GUILESS_MAIN(TestBundledHelp)
#include "test_bundled_help.moc"
