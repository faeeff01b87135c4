// The bundled help pages are found beside an installed program and from the build folder in the
// source tree, and their address opens that file with the shell.

#include "platform/outside_programs.h"
#include "platform/system_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

// Tests that need pages build a small folder tree in a QTemporaryDir of their own, which is gone
// when the test returns, so no row sees the files of another.
class TestBundledHelp : public QObject {
    Q_OBJECT

private slots:
    // The files, the program folder and the page are relative to the temporary root. An empty page
    // means that the lookup must give no address.
    void found_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("page");

        QTest::newRow("installed") << QStringList{"usr/share/tavlo/help/index.html"} << "usr/bin"
                                   << "usr/share/tavlo/help/index.html";
        QTest::newRow("beside the program")
            << QStringList{"opt/tavlo/help/index.html"} << "opt/tavlo"
            << "opt/tavlo/help/index.html";
        QTest::newRow("beside the program wins over the prefix")
            << QStringList{"p/bin/help/index.html", "p/share/tavlo/help/index.html"} << "p/bin"
            << "p/bin/help/index.html";
        QTest::newRow("build folder in the source tree")
            << QStringList{"src/resources/help/index.html"} << "src/build"
            << "src/resources/help/index.html";
        // Both folders are reached from p/bin by one step up, so this row pins the order:
        // share/tavlo/help comes before resources/help.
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
        // The x at the end makes found() create index.html as a folder, so a lookup that asked
        // just whether the name exists would accept it.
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
        // The program folder is made on its own because a row may list no file in it: with the
        // installed page, usr/bin stays empty.
        QVERIFY(QDir().mkpath(root + programFolder));
        for (const QString &file : files) {
            QVERIFY(QDir().mkpath(QFileInfo(root + file).path()));
            QFile f(root + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString address = bundledHelpPage(root + programFolder);
        if (page.isEmpty()) {
            QCOMPARE(address, QString());
            return;
        }
        // The root starts with a slash, so the address has three slashes after the colon. The path
        // is not percent-encoded: the space and the Japanese letters stand in it as they are.
        QCOMPARE(address, QStringLiteral("file://") + root + page);
        // What the desk's help hands to the shell names that very file.
        const QUrl url = shellUrl(address);
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), root + page);
    }

    // A program run from its build folder, wherever that is, also looks in its source tree; a
    // copy of it elsewhere does not.
    void foldersLookedIn() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString r = tmp.path();
        const QString source = r + "/src/resources/help";
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QDir().mkpath(r + "/out/build"));
        QVERIFY(QDir().mkpath(r + "/copy"));
        // The second argument is the build folder and the third the source's help folder. The
        // trailing slash on the build folder must not keep it from matching the program folder;
        // when they match, the source folder is added at the end.
        const QStringList fromBuild = helpFolders(r + "/out/build", r + "/out/build/", source);
        QCOMPARE(fromBuild, QStringList({r + "/out/build/help", r + "/out/share/tavlo/help",
                                         r + "/out/resources/help", source}));
        QCOMPARE(helpFolders(r + "/copy", r + "/out/build", source),
                 QStringList({r + "/copy/help", r + "/share/tavlo/help", r + "/resources/help"}));
        // A build folder in the source tree names the source's pages once.
        QVERIFY(QDir().mkpath(r + "/src/build"));
        // Here ../resources/help already is the source folder, so the list has three entries and
        // not four.
        QCOMPARE(helpFolders(r + "/src/build", r + "/src/build", source),
                 QStringList({r + "/src/build/help", r + "/src/share/tavlo/help", source}));

        // The folder exists but has no index.html yet. The same list finds the page a few lines
        // on, once the file is written, so helpPageIn() must look at the disk when called.
        QCOMPARE(helpPageIn(fromBuild), QString());
        QFile page(source + "/index.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        QCOMPARE(helpPageIn(fromBuild), "file://" + source + "/index.html");
        QCOMPARE(helpPageIn(helpFolders(r + "/copy", r + "/out/build", source)), QString());
    }

    // The settings know the folders looked in only when no page was found and the user set none.
    void settingsTellTheFoldersLookedIn_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("userPage");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("searched");
        const QString none = QString::fromLatin1(kDefaultHelpPageAddress);
        QTest::newRow("none") << ""
                              << "" << none << true;
        // {R} stands for the temporary root, which is not known until the test body runs.
        QTest::newRow("beside the program") << "p/bin/help/index.html"
                                            << ""
                                            << "file://{R}/p/bin/help/index.html" << false;
        QTest::newRow("in the prefix") << "p/share/tavlo/help/index.html"
                                       << ""
                                       << "file://{R}/p/share/tavlo/help/index.html" << false;
        QTest::newRow("the user's page") << ""
                                         << "https://example.org/help/"
                                         << "https://example.org/help/" << false;
        // The user typed the very text that serves as the default. The address equals that of the
        // first row, yet no folders are reported: what counts is that the key is set, not what it
        // holds.
        QTest::newRow("the user's placeholder") << "" << QString(none) << QString(none) << false;
    }

    void settingsTellTheFoldersLookedIn() {
        QFETCH(QString, page);
        QFETCH(QString, userPage);
        QFETCH(QString, address);
        QFETCH(bool, searched);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString r = tmp.path();
        QVERIFY(QDir().mkpath(r + "/p/bin"));
        if (!page.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(r + "/" + page).path()));
            QFile f(r + "/" + page);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QSettings user(r + "/tavlo.conf", QSettings::IniFormat);
        // The key is left out when the row has no page, so load() sees a missing key and not an
        // empty value.
        if (!userPage.isEmpty())
            user.setValue(kHelpPageKey, userPage);
        const SystemSettings settings = SystemSettings::load(user, r + "/p/bin");
        QCOMPARE(settings.helpPageAddress, address.replace("{R}", r));
        QCOMPARE(settings.helpFoldersSearched,
                 searched ? helpFolders(r + "/p/bin") : QStringList());
        if (searched)
            QCOMPARE(settings.helpFoldersSearched.first(), r + "/p/bin/help");
    }

    void noProgramFolderNoPage() { QCOMPARE(bundledHelpPage(QString()), QString()); }
};

// This main makes a QCoreApplication, so no display is needed. The .moc include must follow
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBundledHelp)
#include "test_bundled_help.moc"
