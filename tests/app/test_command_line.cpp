// The command line: options, Qt's own options, the lesson folder and its errors, read as a plain
// function and through the built program without a display.

#include "app/command_line.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using Action = CommandLine::Action;

// All tests share one temporary folder, whose path differs from run to run, so the data rows write
// it as {T} and the test bodies put the real path in. Each slot ending in _data fills the table
// for the slot of the same name, which then runs once per row. The later slots start the built
// program as a separate process and judge it by its exit code, its two output streams and the
// files it makes.
class TestCommandLine : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QString dir() const { return tmp_.path(); }
    // replaceInStrings changes the list in place; taking the list by value keeps the caller's copy
    // as it was.
    QStringList expand(QStringList list) const {
        return list.replaceInStrings(QStringLiteral("{T}"), dir());
    }

private slots:
    // Makes the folder and the plain file that the rows name. Nothing may create {T}/none, since
    // the missing-folder rows rely on its absence.
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        QVERIFY(QDir().mkpath(dir() + "/授業"));
        QFile file(dir() + "/card.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("outputHolds");
        QTest::addColumn<int>("exitCode");

        // The actions travel as int, so the table needs no metatype for the enum.
        const int run = int(Action::Run), help = int(Action::Help), version = int(Action::Version),
                  error = int(Action::Error);
        const QString versionLine = QStringLiteral("tavlo " TAVLO_EXPECTED_VERSION "\n");
        // With no argument the parser leaves the folder empty and still reports Run, so the choice
        // of a default falls to its caller.
        QTest::newRow("nothing: the default folder")
            << QStringList() << run << "" << QStringList() << 0;
        QTest::newRow("a folder") << QStringList{"{T}/授業"} << run << "{T}/授業" << QStringList()
                                  << 0;
        // The folder comes back cleaned: both the "./" in the middle and the slash at the end are
        // gone.
        QTest::newRow("a folder with a trailing slash and a dot")
            << QStringList{"{T}/./授業/"} << run << "{T}/授業" << QStringList() << 0;
        QTest::newRow("--help") << QStringList{"--help"} << help << ""
                                << QStringList{"使い方: tavlo", "--version"} << 0;
        // Help must win although the folder comes first and does not exist: the exit code is 0 and
        // no folder is handed on.
        QTest::newRow("-h wins over a bad folder")
            << QStringList{"{T}/none", "-h"} << help << "" << QStringList{"使い方: tavlo"} << 0;
        QTest::newRow("--version")
            << QStringList{"--version"} << version << "" << QStringList{versionLine} << 0;
        QTest::newRow("-v") << QStringList{"-v"} << version << "" << QStringList{versionLine} << 0;
        // Covers the three shapes of option: the value as the next word, the value after "=", and
        // no value. Were "offscreen" not taken as the value of -platform, it would count as a
        // folder and the line would fail with two of them.
        QTest::newRow("Qt's options are Qt's")
            << QStringList{"-platform", "offscreen", "--style=fusion", "-reverse", "{T}/授業"}
            << run << "{T}/授業" << QStringList() << 0;
        // Reading has to stop at --webEngineArgs; otherwise --no-sandbox would be an unknown
        // option and "extra" a second folder.
        QTest::newRow("web engine arguments are the engine's")
            << QStringList{"{T}/授業", "--webEngineArgs", "--no-sandbox", "extra"} << run
            << "{T}/授業" << QStringList() << 0;
        QTest::newRow("a Qt option without its value")
            << QStringList{"-platform"} << error << "" << QStringList{"-platform", "値が必要"} << 2;
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"} << error << ""
            << QStringList{"知らないオプションです: --frobnicate", "tavlo --help"} << 2;
        // The name is relative, so this row relies on the test's working directory holding nothing
        // called "-h".
        QTest::newRow("after -- an option is a folder name")
            << QStringList{"--", "-h"} << error << ""
            << QStringList{"フォルダ「-h」を開けません", "No such file or directory"} << 2;
        QTest::newRow("missing folder")
            << QStringList{"{T}/none"} << error << ""
            << QStringList{"tavlo: フォルダ「{T}/none」を開けません: No such file or directory"}
            << 2;
        QTest::newRow("a file, not a folder")
            << QStringList{"{T}/card.txt"} << error << ""
            << QStringList{"フォルダ「{T}/card.txt」を開けません: Not a directory"} << 2;
        QTest::newRow("two folders") << QStringList{"{T}/授業", "{T}"} << error << ""
                                     << QStringList{"フォルダは一つだけ"} << 2;
        // An empty argument is an error, unlike no argument at all, which the first row accepts.
        QTest::newRow("empty name")
            << QStringList{""} << error << "" << QStringList{"フォルダの名前が空です"} << 2;
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, folder);
        QFETCH(QStringList, outputHolds);
        QFETCH(int, exitCode);
        const CommandLine result = parseCommandLine(expand(arguments));
        QCOMPARE(int(result.action), action);
        QCOMPARE(result.folder, folder.replace("{T}", dir()));
        // Only the listed parts must occur, so the wording around them may change without breaking
        // the rows.
        for (const QString &part : expand(outputHolds))
            QVERIFY2(result.output.contains(part), qPrintable(result.output));
        // Holds in both directions: Run prints nothing, and every other action must have something
        // to print.
        QCOMPARE(result.output.isEmpty(), action == int(Action::Run));
        QCOMPARE(result.exitCode, exitCode);
    }

    // Only the names in the arguments and the environment are judged; no display is opened, so
    // ":0" or ":3" need not exist.
    void display_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<bool>("display");
        QTest::newRow("nothing") << QStringList() << QStringList() << false;
        QTest::newRow("X") << QStringList() << QStringList{"DISPLAY=:0"} << true;
        QTest::newRow("Wayland") << QStringList() << QStringList{"WAYLAND_DISPLAY=wayland-0"}
                                 << true;
        // A variable that is set but empty counts the same as one that is not set.
        QTest::newRow("an empty DISPLAY") << QStringList() << QStringList{"DISPLAY="} << false;
        // Each platform needs its own variable: a Wayland display is no use to xcb, nor an X
        // display to wayland in the next row.
        QTest::newRow("xcb without X")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=w"} << false;
        QTest::newRow("wayland without Wayland")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << false;
        // The platforms in the list are alternatives, so one that can connect is enough: wayland
        // has no display here, but xcb finds DISPLAY.
        QTest::newRow("a list, the second usable")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << true;
        QTest::newRow("offscreen needs none")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
        // The platform's name ends at the colon; what follows are its options and must not hide
        // that vnc needs no display.
        QTest::newRow("vnc with options needs none")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=vnc:size=800x600"} << true;
        QTest::newRow("xcb with options")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:1"} << true;
        // The command line wins, so xcb applies and finds no DISPLAY, although offscreen alone
        // would have passed. The next row turns the two round.
        QTest::newRow("-platform over the environment")
            << QStringList{"-platform", "xcb", "lesson"} << QStringList{"QT_QPA_PLATFORM=offscreen"}
            << false;
        QTest::newRow("--platform=offscreen over the environment")
            << QStringList{"--platform=offscreen"} << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
        // DISPLAY is not set here; the option alone supplies the display that xcb needs.
        QTest::newRow("-display names the X display")
            << QStringList{"-display", ":3"} << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
        // The offscreen after --webEngineArgs must be ignored, which leaves xcb from the
        // environment without a display.
        QTest::newRow("the web engine's arguments are not Qt's")
            << QStringList{"lesson", "--webEngineArgs", "-platform", "offscreen"}
            << QStringList{"QT_QPA_PLATFORM=xcb"} << false;
    }

    void display() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(bool, display);
        // Starts empty, so the display of the machine running the test has no influence.
        QProcessEnvironment env;
        // Splits at the first "=" only: "QT_QPA_PLATFORM=vnc:size=800x600" keeps
        // "vnc:size=800x600" as its value.
        for (const QString &pair : environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        QCOMPARE(hasDisplay(arguments, env), display);
    }

    // The steps build on one another and must stay in this order: the user's folder is first left
    // alone, then made, removed, filled again, changed by hand and finally checked after another
    // start.
    void installedProgramGetsAUserLessonFilledOnce() {
        QTemporaryDir root;
        const QString sample = root.path() + "/share/tavlo/examples/lesson";
        QVERIFY(QDir().mkpath(sample + "/水"));
        // One card at the top and one in a sub-folder, so that a copy which does not go below the
        // top level is noticed.
        for (const QString name : {"/01_a.txt", "/水/01_b.txt"}) {
            QFile f(sample + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("sample");
        }
        const QString user = root.path() + "/Documents/tavlo";
        // A build folder the program may write is its own home folder, as always.
        QVERIFY(QDir().mkpath(root.path() + "/build"));
        // The sample path does not exist here. The empty result stands for staying with the
        // program's own folder, and the next check makes sure that nothing was created on the way.
        QCOMPARE(defaultHomeFolder(root.path() + "/build", user, root.path() + "/build/../none"),
                 QString());
        QVERIFY(!QFileInfo::exists(user));

        // Installed beside its sample lesson: the user's folder, even where the program's
        // folder may be written (as root may write /usr/bin).
        QVERIFY(QDir().mkpath(root.path() + "/bin"));
        QCOMPARE(defaultHomeFolder(root.path() + "/bin", user, sample), user);
        // Clears the result of the call above, so that the next one has to create and fill the
        // folder itself.
        QVERIFY(QDir(user).removeRecursively());

        // A program folder that cannot be written (here: one that is not there) is no lesson.
        const QString programFolder = root.path() + "/usr/bin";
        QCOMPARE(defaultHomeFolder(programFolder, user, sample), user);
        QVERIFY(QFileInfo(user + "/01_a.txt").isFile());
        QVERIFY(QFileInfo(user + "/水/01_b.txt").isFile());

        // The teacher's own changes survive the next start.
        QFile changed(user + "/01_a.txt");
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        changed.write("mine");
        // Closing flushes the text to disk before the next call looks at the folder, and lets the
        // same object be opened again for reading.
        changed.close();
        // A deleted card is a change too: copying only the files that are missing would bring it
        // back, and the last check of this step would fail.
        QVERIFY(QFile::remove(user + "/水/01_b.txt"));
        QCOMPARE(defaultHomeFolder(programFolder, user, sample), user);
        QVERIFY(changed.open(QIODevice::ReadOnly));
        QCOMPARE(changed.readAll(), QByteArray("mine"));
        QVERIFY(!QFileInfo::exists(user + "/水/01_b.txt"));

        // Without an installed sample, a folder that cannot be written still sends the
        // program to the user's folder, made empty.
        const QString other = root.path() + "/other";
        QString error;
        // The last argument receives the reason for a failure and must stay empty when the folder
        // could be made.
        QCOMPARE(defaultHomeFolder(programFolder, other, root.path() + "/no-sample", &error),
                 other);
        QVERIFY(QFileInfo(other).isDir());
        QCOMPARE(error, QString());

        // A user's folder that cannot be made is told with its path and the system's reason.
        QFile blocker(root.path() + "/blocker");
        // A plain file in the middle of the path makes creation fail even for root, whom missing
        // write permission would not stop.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString blocked = root.path() + "/blocker/tavlo";
        // The path is returned even though it could not be made, so only the error text tells a
        // caller of the failure.
        QCOMPARE(defaultHomeFolder(programFolder, blocked, sample, &error), blocked);
        QVERIFY2(error.startsWith(QStringLiteral("フォルダ「") + blocked +
                                  QStringLiteral("」を作成できません: ")),
                 qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("Not a directory")), qPrintable(error));
    }

    // The texts are beginnings, not whole outputs, and an empty one means that the stream must
    // stay silent. Help and version belong on standard output with code 0, refusals on standard
    // error with code 2.
    void programAnswersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("--help") << QStringList{"--help"} << 0
                                << "使い方: tavlo [オプション] [フォルダ]"
                                << "";
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << "tavlo " TAVLO_EXPECTED_VERSION "\n"
            << "";
        QTest::newRow("missing folder")
            << QStringList{"{T}/none"} << 2 << ""
            << "tavlo: フォルダ「{T}/none」を開けません: No such file or directory\n";
        // Ends without a newline because more may follow: the same option in parse_data also
        // expects a pointer to "tavlo --help".
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                        << "tavlo: 知らないオプションです: --frobnicate";
    }

    void programAnswersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without this the program would inherit the tester's display or platform and the test
        // would prove nothing about running without one.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        // Keeps the system's reasons in English and the output in UTF-8, as the expected texts
        // need.
        env.insert("LC_ALL", "C.UTF-8");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVLO_PROGRAM), expand(arguments));
        // If the program hangs, the check leaves the function and the destructor of QProcess kills
        // it.
        QVERIFY2(program.waitForFinished(30000), "the program did not end on its own");
        const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(program.readAllStandardError());
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // The empty case needs its own comparison, since every text starts with the empty string.
        if (out.isEmpty())
            QCOMPARE(stdOut, QString());
        else
            QVERIFY2(stdOut.startsWith(out.replace("{T}", dir())), qPrintable(stdOut));
        if (err.isEmpty())
            QCOMPARE(stdErr, QString());
        else
            QVERIFY2(stdErr.startsWith(err.replace("{T}", dir())), qPrintable(stdErr));
    }

    // A desk needs a display: without one the program refuses in Japanese like any refusal,
    // instead of Qt's abort; the display that is named but not there is caught when Qt fails.
    void deskRefusedWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, empty: unset
        QTest::addColumn<QString>("display");  // DISPLAY, empty: unset
        QTest::newRow("xcb, no display") << QStringList{"{T}/授業"} << "xcb"
                                         << "";
        QTest::newRow("the default platform, no display") << QStringList{"{T}/授業"} << ""
                                                          << "";
        // The option must override the variable: with offscreen in force the desk would start and
        // not be refused.
        QTest::newRow("-platform xcb over offscreen")
            << QStringList{"-platform", "xcb", "{T}/授業"} << "offscreen"
            << "";
        // DISPLAY is set, so a check of names alone lets it through and the connection itself has
        // to fail. The row relies on no X server running as display 4711.
        QTest::newRow("a named display that is not there") << QStringList{"{T}/授業"} << "xcb"
                                                           << ":4711";
    }

    void deskRefusedWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // WAYLAND_SOCKET goes as well, since a Wayland client can take over an already open
        // connection named there.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        // An empty column leaves the variable unset instead of setting it to an empty value.
        if (!platform.isEmpty())
            env.insert("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        env.insert("LC_ALL", "C.UTF-8");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVLO_PROGRAM), expand(arguments));
        QVERIFY2(program.waitForFinished(30000), "the program did not end on its own");
        const QString stdErr = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        // Searched for anywhere in the text because, with a display named, Qt's own messages may
        // come first.
        QVERIFY2(stdErr.contains(QStringLiteral("tavlo: 画面（ディスプレイ）に接続できません")),
                 qPrintable(stdErr));
        // Without any display the refusal comes before Qt speaks.
        if (display.isEmpty())
            QVERIFY2(stdErr.startsWith(QStringLiteral("tavlo: ")), qPrintable(stdErr));
    }

    // The program copied into an installed layout, started without a folder: it takes the
    // user's documents folder + "/tavlo", filled from the installed sample lesson, or refuses
    // to start when that folder cannot be made.
    void installedProgramStartsOnTheUsersFolder() {
        // A sub-folder of its own, so that the installed tree stays apart from the files the other
        // tests use.
        const QString root = dir() + "/installed";
        QVERIFY(QDir().mkpath(root + "/usr/bin"));
        QVERIFY(QDir().mkpath(root + "/usr/share/tavlo/examples/lesson/水"));
        QVERIFY(QFile::copy(QStringLiteral(TAVLO_PROGRAM), root + "/usr/bin/tavlo"));
        // The copy has to stay executable, or it could not be started below.
        QVERIFY(QFile::setPermissions(root + "/usr/bin/tavlo",
                                      QFile::permissions(QStringLiteral(TAVLO_PROGRAM))));
        QFile card(root + "/usr/share/tavlo/examples/lesson/水/01_水.txt");
        QVERIFY(card.open(QIODevice::WriteOnly));
        card.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt looks up the documents folder in the user's configuration. Without this variable the
        // search follows HOME, so the tester's own settings cannot redirect it.
        env.remove("XDG_CONFIG_HOME");
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("QT_QPA_PLATFORM", "offscreen");

        // A home that is a file: the user's folder cannot be made.
        QFile homeFile(dir() + "/home-file");
        // No folder can be made below a plain file, whatever rights the test runs with.
        QVERIFY(homeFile.open(QIODevice::WriteOnly));
        homeFile.close();
        QProcess refused;
        env.insert("HOME", homeFile.fileName());
        refused.setProcessEnvironment(env);
        refused.start(root + "/usr/bin/tavlo", {});
        QVERIFY(refused.waitForFinished(30000));
        QCOMPARE(refused.exitCode(), 2);
        const QString err = QString::fromUtf8(refused.readAllStandardError());
        QVERIFY2(
            err.contains("フォルダ「" + homeFile.fileName() + "/Documents/tavlo」を作成できません"),
            qPrintable(err));

        const QString home = dir() + "/home";
        QVERIFY(QDir().mkpath(home));
        QProcess desk;
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        desk.setProcessEnvironment(env);
        // This process is meant to keep running and its output is not checked, so both streams are
        // discarded.
        desk.setStandardOutputFile(QProcess::nullDevice());
        desk.setStandardErrorFile(QProcess::nullDevice());
        desk.start(root + "/usr/bin/tavlo", {});
        QVERIFY(desk.waitForStarted(10000));
        // The copying happens in the other process after it has started, so the file is polled
        // for, up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(home + "/Documents/tavlo/水/01_水.txt").isFile(), 20000);
        // A filled folder alone is not enough: the program must also have gone on running instead
        // of refusing afterwards.
        QCOMPARE(desk.state(), QProcess::Running);
        desk.terminate();
        // A process that ignores the polite request is killed after 5 seconds, so that it does not
        // outlive the test or keep using the temporary folder.
        if (!desk.waitForFinished(5000)) {
            desk.kill();
            desk.waitForFinished(5000);
        }
    }
};

// Runs on a QCoreApplication, so the test itself needs no display while it checks programs that
// have none.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
