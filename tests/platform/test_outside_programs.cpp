/*
 * Checks which outside program is started for a project or a picture, what arguments it gets, and
 * when the shell opens the file instead. A typical test puts files under the temporary root, tells
 * a RecordingPlatform which programs exist or fail, gives its shell to OutsidePrograms and
 * compares the recorded calls, kept as lines of text, with the expected ones. Expected lines carry
 * placeholders that expand() fills in as the test runs. The root is shared by the whole test
 * object, so init() clears it before each test and data row.
 */
#include "platform/outside_programs.h"
#include "platform/system_settings.h"
#include "support/recording_platform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

namespace {

// Changes the process's current folder for one test and puts it back.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString &folder) : saved_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    // A failing QVERIFY or QCOMPARE returns from the test early; the destructor still runs then,
    // so later tests do not inherit the folder.
    ~CurrentFolder() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

} // namespace

class TestOutsidePrograms : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;

    QString path(const QString &relative) const { return root_.filePath(relative); }

    // Writes a small file and any missing parent folders. No execute permission is set, so a
    // sibling found in these tests was not required to have one. QVERIFY here returns from the
    // helper alone: after a failure the calling test is marked as failed but goes on.
    void touch(const QString &relative) {
        const QString file = path(relative);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("#!/bin/sh\n");
    }

    // Unlike touch(), this leaves a JPEG that can really be decoded; 8 by 6 pixels are enough. The
    // format is named, so it does not hang on the file's suffix.
    void makePicture(const QString &relative) {
        QVERIFY(QDir().mkpath(QFileInfo(path(relative)).path()));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(qRgb(200, 30, 40));
        QVERIFY(image.save(path(relative), "JPEG"));
    }

    // "{T}" stands for the temporary root, "{CWD}" for the process's current folder.
    QStringList expand(QStringList lines) const {
        // The current folder is read at this moment, so a test with a CurrentFolder must call
        // expand() while that object is alive. The list is a copy, so the caller's lines keep
        // their placeholders.
        for (QString &line : lines)
            line.replace(QLatin1String("{T}"), root_.path())
                .replace(QLatin1String("{CWD}"), QDir::currentPath());
        return lines;
    }

private slots:
    void init() {
        QVERIFY(root_.isValid());
        // Each test starts from an empty home folder with one lesson folder in it.
        QDir(root_.path()).removeRecursively();
        // removeRecursively() deletes the root folder too; mkpath() brings it back on the way to
        // home/lesson.
        QVERIFY(QDir().mkpath(path("home/lesson")));
    }

    void siblingProgram_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders"); // made as folders, not files
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("expected");

        QTest::newRow("zemu.exe under the folder")
            << QStringList{"home/ZEMU/zemu.exe"} << QStringList{} << "home/"
            << "home/ZEMU/zemu.exe";
        // Simply joining the texts would look for homeZEMU/zemu.exe; the separator has to be added
        // when it is missing.
        QTest::newRow("folder named without a trailing slash")
            << QStringList{"home/ZEMU/zemu.exe"} << QStringList{} << "home"
            << "home/ZEMU/zemu.exe";
        QTest::newRow("zemu without .exe")
            << QStringList{"home/ZEMU/zemu"} << QStringList{} << "home/"
            << "home/ZEMU/zemu";
        QTest::newRow("native zemu preferred when both exist")
            << QStringList{"home/ZEMU/zemu", "home/ZEMU/zemu.exe"} << QStringList{} << "home/"
            << "home/ZEMU/zemu";
        QTest::newRow("missing") << QStringList{} << QStringList{} << "home/"
                                 << "";
        QTest::newRow("only an empty ZEMU folder")
            << QStringList{} << QStringList{"home/ZEMU"} << "home/"
            << "";
        QTest::newRow("a folder called zemu.exe is no program")
            << QStringList{} << QStringList{"home/ZEMU/zemu.exe"} << "home/"
            << "";
        QTest::newRow("a folder called zemu.exe, a program zemu beside it")
            << QStringList{"home/ZEMU/zemu"} << QStringList{"home/ZEMU/zemu.exe"} << "home/"
            << "home/ZEMU/zemu";
        QTest::newRow("under the home folder, asked for the current folder")
            << QStringList{"home/ZEMU/zemu.exe"} << QStringList{} << "home/lesson/"
            << "";
        QTest::newRow("under the current folder")
            << QStringList{"home/lesson/ZEMU/zemu.exe"} << QStringList{} << "home/lesson/"
            << "home/lesson/ZEMU/zemu.exe";
        // This row relies on a file system that tells upper and lower case apart, as is usual on
        // Linux.
        QTest::newRow("wrong letter case is another name")
            << QStringList{"home/zemu/ZEMU.EXE"} << QStringList{} << "home/"
            << "";
    }

    void siblingProgram() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, asked);
        QFETCH(QString, expected);
        for (const QString &file : files)
            touch(file);
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(path(folder)));
        // The tavlo:: is needed because inside this class the bare name means the test slot, which
        // takes no arguments.
        QCOMPARE(tavlo::siblingProgram(path(asked)),
                 expected.isEmpty() ? QString() : path(expected));
    }

    // The same folder is asked three times while the program appears and goes again. A remembered
    // answer would fail the second or the third check.
    void siblingProgramIsLookedUpAtEachUse() {
        const QString home = path("home/");
        QCOMPARE(tavlo::siblingProgram(home), QString());
        touch("home/ZEMU/zemu.exe");
        QCOMPARE(tavlo::siblingProgram(home), path("home/ZEMU/zemu.exe"));
        QVERIFY(QFile::remove(path("home/ZEMU/zemu.exe")));
        QCOMPARE(tavlo::siblingProgram(home), QString());
    }

    // With home as the current folder, the relative name ZEMU/zemu.exe does exist. Treating an
    // empty folder as a relative start would therefore find it, and the test would fail.
    void emptyFolderNeverMeansTheProcessFolder() {
        touch("home/ZEMU/zemu.exe");
        CurrentFolder inHome(path("home"));
        QCOMPARE(tavlo::siblingProgram(QString()), QString());
    }

    // An expected call is either start, the program and its arguments, or open and the address. A
    // sibling in the folder asked for gives the first, and its absence the second.
    void openProject_data() {
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("expectedCalls");

        const QString project = "{T}/home/lesson/作品 1.zmx";
        QTest::newRow("home folder holds zemu.exe, desk link")
            << QStringList{"home/ZEMU/zemu.exe"} << "home/" << project
            << QStringList{"start {T}/home/ZEMU/zemu.exe " + project};
        // The program lies in the project's own folder, yet it is not used: the folder passed in
        // decides, not the one the project is in.
        QTest::newRow("current folder holds it, asked under home")
            << QStringList{"home/lesson/ZEMU/zemu.exe"} << "home/" << project
            << QStringList{"open " + project};
        QTest::newRow("current folder holds it, card editor")
            << QStringList{"home/lesson/ZEMU/zemu.exe"} << "home/lesson/" << project
            << QStringList{"start {T}/home/lesson/ZEMU/zemu.exe " + project};
        QTest::newRow("home folder holds it, asked under the current folder")
            << QStringList{"home/ZEMU/zemu.exe"} << "home/lesson/" << project
            << QStringList{"open " + project};
        QTest::newRow("nowhere") << QStringList{} << "home/" << project
                                 << QStringList{"open " + project};
        QTest::newRow("zemu without .exe")
            << QStringList{"home/ZEMU/zemu"} << "home/"
            << "{T}/home/lesson/b.zm2"
            << QStringList{"start {T}/home/ZEMU/zemu {T}/home/lesson/b.zm2"};
        // The %20 must survive: an address is neither decoded nor turned into a path under the
        // current folder.
        QTest::newRow("web address goes as it is")
            << QStringList{"home/ZEMU/zemu.exe"} << "home/"
            << "http://example.org/a%20b.zmx"
            << QStringList{"start {T}/home/ZEMU/zemu.exe http://example.org/a%20b.zmx"};
        QTest::newRow("web address without the sibling")
            << QStringList{} << "home/"
            << "http://example.org/a.zmx" << QStringList{"open http://example.org/a.zmx"};
        // home/lesson/../x.zmx loses its climb and reaches the program as home/x.zmx. No such file
        // is made, so the cleaning cannot depend on the project being there.
        QTest::newRow("a path that climbs is cleaned")
            << QStringList{"home/ZEMU/zemu.exe"} << "home/"
            << "{T}/home/lesson/../x.zmx"
            << QStringList{"start {T}/home/ZEMU/zemu.exe {T}/home/x.zmx"};
    }

    void openProject() {
        QFETCH(QStringList, programs);
        QFETCH(QString, folder);
        QFETCH(QString, project);
        QFETCH(QStringList, expectedCalls);
        for (const QString &program : programs)
            touch(program);
        RecordingPlatform fake;
        OutsidePrograms outside(fake.platform().shell, SystemSettings());

        QVERIFY(outside.openProject(path(folder), expand({project}).first()));
        // The recorded line joins words with spaces, so 作品 1.zmx would look the same if it had
        // been split in two. The argument count checked next tells the difference.
        QCOMPARE(fake.calls(), expand(expectedCalls));
        // The project is one argument, whatever characters its name holds.
        for (const RecordingPlatform::ProgramStart &start : fake.starts())
            QCOMPARE(start.arguments.size(), 1);
    }

    // Once a sibling has been found, its failure is the result: false, with no open after it.
    // Pictures differ, as a failed start there is followed by open.
    void failedSiblingStartIsNotReplacedByOpen() {
        touch("home/ZEMU/zemu.exe");
        RecordingPlatform fake;
        fake.setStartFails(path("home/ZEMU/zemu.exe"));
        OutsidePrograms outside(fake.platform().shell, SystemSettings());
        QVERIFY(!outside.openProject(path("home/"), path("home/lesson/a.zmx")));
        QCOMPARE(fake.calls(), expand({"start {T}/home/ZEMU/zemu.exe {T}/home/lesson/a.zmx"}));
    }

    // A folder shared with Windows PCs holds both programs: the native one is started, and the
    // Windows one only when the native one fails to start.
    void nativeSiblingFirstThenWindowsOne() {
        touch("home/ZEMU/zemu.exe");
        touch("home/ZEMU/zemu");
        // The list gives both programs in the order in which they are tried below.
        QCOMPARE(tavlo::siblingPrograms(path("home/")),
                 expand({"{T}/home/ZEMU/zemu", "{T}/home/ZEMU/zemu.exe"}));
        {
            RecordingPlatform fake;
            OutsidePrograms outside(fake.platform().shell, SystemSettings());
            QVERIFY(outside.openProject(path("home/"), path("home/lesson/a.zmx")));
            QCOMPARE(fake.calls(), expand({"start {T}/home/ZEMU/zemu {T}/home/lesson/a.zmx"}));
        }
        {
            RecordingPlatform fake;
            // A failed start is recorded too, so two lines are expected although one program ends
            // up running.
            fake.setStartFails(path("home/ZEMU/zemu"));
            OutsidePrograms outside(fake.platform().shell, SystemSettings());
            QVERIFY(outside.openProject(path("home/"), path("home/lesson/a.zmx")));
            QCOMPARE(fake.calls(), expand({"start {T}/home/ZEMU/zemu {T}/home/lesson/a.zmx",
                                           "start {T}/home/ZEMU/zemu.exe {T}/home/lesson/a.zmx"}));
        }
        {
            RecordingPlatform fake;
            fake.setStartFails(path("home/ZEMU/zemu"));
            fake.setStartFails(path("home/ZEMU/zemu.exe"));
            OutsidePrograms outside(fake.platform().shell, SystemSettings());
            QVERIFY(!outside.startSibling(path("home/")));
            QCOMPARE(fake.calls(),
                     expand({"start {T}/home/ZEMU/zemu", "start {T}/home/ZEMU/zemu.exe"}));
        }
    }

    // The same OutsidePrograms is asked before and after the program is put there, so the lookup
    // cannot be done once in the constructor.
    void startSiblingWithoutProject() {
        RecordingPlatform fake;
        OutsidePrograms outside(fake.platform().shell, SystemSettings());
        QVERIFY(!outside.startSibling(path("home/")));
        QVERIFY(fake.calls().isEmpty());

        touch("home/ZEMU/zemu.exe");
        QVERIFY(outside.startSibling(path("home/")));
        QCOMPARE(fake.calls(), expand({"start {T}/home/ZEMU/zemu.exe"}));
        // An empty list, not a list with one empty string, which the program would get as a file
        // name.
        QCOMPARE(fake.starts().first().arguments, QStringList());
    }

    // Addresses with a scheme and the empty name stay as given; the other names become clean
    // absolute paths.
    void programArgument_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute") << "/a/b/c.jpg"
                                  << "/a/b/c.jpg";
        QTest::newRow("dots cleaned") << "/a/./b/../c.jpg"
                                      << "/a/c.jpg";
        QTest::newRow("relative") << "pictures/c.jpg"
                                  << "{CWD}/pictures/c.jpg";
        // A program could read a leading dash as an option. As an absolute path the name starts
        // with a slash, so it cannot be taken for one.
        QTest::newRow("looks like an option") << "-rf.jpg"
                                              << "{CWD}/-rf.jpg";
        QTest::newRow("double dash") << "--help"
                                     << "{CWD}/--help";
        QTest::newRow("web address") << "https://example.org/x.zmx?a=1"
                                     << "https://example.org/x.zmx?a=1";
        QTest::newRow("file address") << "file:///a/b.zmx"
                                      << "file:///a/b.zmx";
        // A scheme cannot contain a space, so the text before this colon is part of a file name.
        QTest::newRow("a colon later is no scheme") << "a b:c.jpg"
                                                    << "{CWD}/a b:c.jpg";
        QTest::newRow("empty") << ""
                               << "";
    }

    void programArgument() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        CurrentFolder inLesson(path("home/lesson"));
        QCOMPARE(tavlo::programArgument(given), expand({expected}).first());
        if (!given.isEmpty())
            QVERIFY(!tavlo::programArgument(given).startsWith('-'));
    }

    void shellUrl_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expectedLocalFile"); // empty: not a local file
        QTest::addColumn<QString>("expectedUrl");       // checked when not a local file
        QTest::newRow("web address") << "https://example.org/a b.html"
                                     << ""
                                     << "https://example.org/a%20b.html";
        // Parsed as an address, the # would start a fragment and the file name would end at 第1. No
        // such file is made, so a plain path is recognised by its form.
        QTest::newRow("local path with hash") << "{T}/home/第1#回.jpg"
                                              << "{T}/home/第1#回.jpg"
                                              << "";
        QTest::newRow("file:// and an existing path with hash")
            << "file://{T}/home/HELP #2/index.html"
            << "{T}/home/HELP #2/index.html"
            << "";
        QTest::newRow("file:// with backslashes to an existing file")
            << "file://{T}/home/HELP #2\\index.html"
            << "{T}/home/HELP #2/index.html"
            << "";
        // No such file exists, so the address is read in the usual way and %20 becomes a space.
        QTest::newRow("encoded file address") << "file:///nonexistent/a%20b.html"
                                              << "/nonexistent/a b.html"
                                              << "";
        QTest::newRow("relative path") << "a.jpg"
                                       << "{CWD}/a.jpg"
                                       << "";
        QTest::newRow("about page") << "about:blank"
                                    << ""
                                    << "about:blank";
    }

    void shellUrl() {
        QFETCH(QString, given);
        QFETCH(QString, expectedLocalFile);
        QFETCH(QString, expectedUrl);
        // Two of the rows depend on this file existing, so it is made before shellUrl() is called.
        touch("home/HELP #2/index.html");
        CurrentFolder inLesson(path("home/lesson"));
        const QUrl url = tavlo::shellUrl(expand({given}).first());
        QVERIFY(url.isValid());
        if (expectedLocalFile.isEmpty()) {
            QVERIFY(!url.isLocalFile());
            // FullyEncoded is asked for because toString() would otherwise show the %20 as a plain
            // space.
            QCOMPARE(url.toString(QUrl::FullyEncoded), expectedUrl);
        } else {
            QVERIFY(url.isLocalFile());
            QCOMPARE(url.toLocalFile(), expand({expectedLocalFile}).first());
        }
    }

    // executables are the programs the fake platform has, failing those whose start is refused,
    // and openFails makes the shell's own open fail as well.
    void pictures_data() {
        QTest::addColumn<QString>("action"); // "edit", "view" or "wait"
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("executables");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<bool>("openFails");
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<QStringList>("expectedCalls");

        const QString p = "{T}/home/lesson/絵 1.jpg";
        const QStringList none;
        // pinta is chosen although gimp comes first among the executables: the order is that of
        // the built-in list.
        QTest::newRow("paint: first of the list on PATH")
            << "edit"
            << "" << QStringList{"/usr/bin/gimp", "/usr/bin/pinta"} << none << false << true
            << QStringList{"start /usr/bin/pinta " + p};
        QTest::newRow("paint: list order, not PATH order")
            << "edit"
            << "" << QStringList{"/usr/bin/gimp", "/usr/local/bin/kolourpaint"} << none << false
            << true << QStringList{"start /usr/local/bin/kolourpaint " + p};
        QTest::newRow("paint: setting wins over the list")
            << "edit"
            << "gimp" << QStringList{"/usr/bin/kolourpaint", "/usr/bin/gimp"} << none << false
            << true << QStringList{"start /usr/bin/gimp " + p};
        // The setting is a command line: its own words stay in front and the picture is added at
        // the end.
        QTest::newRow("paint: setting with a path and its own arguments")
            << "edit"
            << "/opt/paint/mypaint --new-window" << QStringList{"/opt/paint/mypaint"} << none
            << false << true << QStringList{"start /opt/paint/mypaint --new-window " + p};
        QTest::newRow("paint: setting missing, list used")
            << "edit"
            << "mypaint" << QStringList{"/usr/bin/mtpaint"} << none << false << true
            << QStringList{"start /usr/bin/mtpaint " + p};
        // eog is there but is a viewer, so it is not taken for painting; neither the setting nor
        // the list matches, and open is left.
        QTest::newRow("paint: nothing found, shell opens")
            << "edit"
            << "mypaint" << QStringList{"/usr/bin/eog"} << none << false << true
            << QStringList{"open " + p};
        QTest::newRow("paint: start fails, shell opens")
            << "edit"
            << "" << QStringList{"/usr/bin/pinta"} << QStringList{"/usr/bin/pinta"} << false << true
            << QStringList{"start /usr/bin/pinta " + p, "open " + p};
        // The one row that expects false: both the start and the open that replaces it fail.
        QTest::newRow("paint: everything fails")
            << "edit"
            << "" << QStringList{"/usr/bin/pinta"} << QStringList{"/usr/bin/pinta"} << true << false
            << QStringList{"start /usr/bin/pinta " + p, "open " + p};

        // A waiting start also records the folder it runs in, which is the process's current one.
        QTest::newRow("wait: in the current folder")
            << "wait"
            << "" << QStringList{"/usr/bin/kolourpaint"} << none << false << true
            << QStringList{"start-and-wait /usr/bin/kolourpaint " + p + " in {CWD}"};
        QTest::newRow("wait: setting with arguments")
            << "wait"
            << "pinta --x" << QStringList{"/usr/bin/pinta", "/usr/bin/gimp"} << none << false
            << true << QStringList{"start-and-wait /usr/bin/pinta --x " + p + " in {CWD}"};
        QTest::newRow("wait: nothing found, shell opens")
            << "wait"
            << "" << none << none << false << true << QStringList{"open " + p};
        QTest::newRow("wait: start fails, shell opens")
            << "wait"
            << "" << QStringList{"/usr/bin/gimp"} << QStringList{"/usr/bin/gimp"} << false << true
            << QStringList{"start-and-wait /usr/bin/gimp " + p + " in {CWD}", "open " + p};

        // The switch for full screen goes with the program: --fullscreen for eog and ristretto, -F
        // for feh, and gwenview gets none.
        QTest::newRow("view: eog first")
            << "view"
            << "" << QStringList{"/usr/bin/feh", "/usr/bin/eog"} << none << false << true
            << QStringList{"start /usr/bin/eog --fullscreen " + p};
        QTest::newRow("view: feh")
            << "view"
            << "" << QStringList{"/usr/bin/feh", "/usr/bin/ristretto"} << none << false << true
            << QStringList{"start /usr/bin/feh -F " + p};
        QTest::newRow("view: gwenview")
            << "view"
            << "" << QStringList{"/usr/bin/gwenview", "/usr/bin/ristretto"} << none << false << true
            << QStringList{"start /usr/bin/gwenview " + p};
        QTest::newRow("view: ristretto")
            << "view"
            << "" << QStringList{"/usr/bin/ristretto"} << none << false << true
            << QStringList{"start /usr/bin/ristretto --fullscreen " + p};
        // Quotes keep the space inside the program's path: the setting splits into /opt/my
        // viewer/view and -Z, not into three words.
        QTest::newRow("view: setting, words in quotes")
            << "view"
            << "\"/opt/my viewer/view\" -Z" << QStringList{"/opt/my viewer/view"} << none << false
            << true << QStringList{"start /opt/my viewer/view -Z " + p};
        QTest::newRow("view: a paint program is no viewer")
            << "view"
            << "" << QStringList{"/usr/bin/kolourpaint"} << none << false << true
            << QStringList{"open " + p};
        QTest::newRow("view: start fails, shell opens")
            << "view"
            << "" << QStringList{"/usr/bin/eog"} << QStringList{"/usr/bin/eog"} << false << true
            << QStringList{"start /usr/bin/eog --fullscreen " + p, "open " + p};
    }

    void pictures() {
        QFETCH(QString, action);
        QFETCH(QString, setting);
        QFETCH(QStringList, executables);
        QFETCH(QStringList, failing);
        QFETCH(bool, openFails);
        QFETCH(bool, expectedResult);
        QFETCH(QStringList, expectedCalls);

        makePicture("home/lesson/絵 1.jpg");
        RecordingPlatform fake;
        fake.setExecutables(executables);
        for (const QString &program : failing)
            fake.setStartFails(program);
        fake.setOpenFails(openFails);
        SystemSettings settings;
        // The row's setting goes to the one field its action uses and the other stays empty, so a
        // mix-up of the two would show in the calls.
        settings.paintProgram = action == "view" ? QString() : setting;
        settings.pictureViewer = action == "view" ? setting : QString();
        OutsidePrograms outside(fake.platform().shell, settings);

        const QString picture = path("home/lesson/絵 1.jpg");
        bool result = false;
        if (action == "edit")
            result = outside.editPicture(picture);
        else if (action == "view")
            result = outside.viewPicture(picture);
        else
            result = outside.editPictureAndWait(picture);

        QCOMPARE(result, expectedResult);
        QCOMPARE(fake.calls(), expand(expectedCalls));
        // The picture is the last argument and a single one.
        for (const RecordingPlatform::ProgramStart &start : fake.starts()) {
            // The name holds a space, so comparing whole arguments shows what the joined text
            // cannot: it was not split.
            QCOMPARE(start.arguments.last(), picture);
            QCOMPARE(start.arguments.count(picture), 1);
            QCOMPARE(start.waited, action == "wait");
        }
    }

    // Both spellings, -x.jpg and ./-x.jpg, must reach the programs as one absolute path. The
    // current folder changes after OutsidePrograms is built, so names are resolved when a call is
    // made and not earlier.
    void picturePathsAreMadeAbsolute() {
        makePicture("home/lesson/-x.jpg");
        RecordingPlatform fake;
        fake.setExecutables({"/usr/bin/pinta", "/usr/bin/feh"});
        OutsidePrograms outside(fake.platform().shell, SystemSettings());
        CurrentFolder inLesson(path("home/lesson"));
        QVERIFY(outside.editPicture("-x.jpg"));
        QVERIFY(outside.viewPicture("./-x.jpg"));
        QCOMPARE(fake.calls(), expand({"start /usr/bin/pinta {T}/home/lesson/-x.jpg",
                                       "start /usr/bin/feh -F {T}/home/lesson/-x.jpg"}));
    }

    // A painter, a viewer and a sibling are all in place, so the empty name is the one reason for
    // nothing to start.
    void emptyNamesStartNothing() {
        RecordingPlatform fake;
        fake.setExecutables({"/usr/bin/pinta", "/usr/bin/eog"});
        touch("home/ZEMU/zemu.exe");
        OutsidePrograms outside(fake.platform().shell, SystemSettings());
        QVERIFY(!outside.editPicture(QString()));
        QVERIFY(!outside.editPictureAndWait(QString()));
        QVERIFY(!outside.viewPicture(QString()));
        QVERIFY(!outside.openProject(path("home/"), QString()));
        QVERIFY(!outside.open(QString()));
        QCOMPARE(fake.calls(), QStringList());
    }

    void settingsFromTheUsersFile_data() {
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("paint");
        QTest::addColumn<QString>("viewer");

        const QString defaultHelp = QString::fromLatin1(kDefaultHelpPageAddress);
        const QString defaultHome = QString::fromLatin1(kDefaultWebHomePage);
        QTest::newRow("no file contents") << "" << defaultHelp << defaultHome << ""
                                          << "";
        QTest::newRow("all set")
            << "[system]\nhelp_page=https://example.org/help/\nweb_home_page=https://example.org/\n"
               "paint_program=pinta\npicture_viewer=\"feh -F -Z\"\n"
            << "https://example.org/help/"
            << "https://example.org/"
            << "pinta"
            << "feh -F -Z";
        // A key that is present but empty, or holds just spaces, counts as not set.
        QTest::newRow("blank values keep the defaults")
            << "[system]\nhelp_page=\nweb_home_page=  \npaint_program=\n"
            << defaultHelp << defaultHome << ""
            << "";
        QTest::newRow("other groups are not ours") << "[web]\nhome_page=https://example.org/\n"
                                                   << defaultHelp << defaultHome << ""
                                                   << "";
    }

    void settingsFromTheUsersFile() {
        QFETCH(QString, contents);
        QFETCH(QString, help);
        QFETCH(QString, home);
        QFETCH(QString, paint);
        QFETCH(QString, viewer);
        const QString file = path("tavlo.conf");
        {
            // The inner block closes the file, and so writes out its buffer, before QSettings
            // reads it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(contents.toUtf8());
        }
        const QSettings user(file, QSettings::IniFormat);
        const SystemSettings settings = SystemSettings::load(user);
        QCOMPARE(settings.helpPageAddress, help);
        QCOMPARE(settings.webHomePage, home);
        QCOMPARE(settings.paintProgram, paint);
        QCOMPARE(settings.pictureViewer, viewer);
    }

    void viewerSettingFromTheUsersFileIsUsed() {
        const QString file = path("tavlo.conf");
        {
            // QSettings saves its changes when it is destroyed, so the writer's block ends before
            // a second object reads the file.
            QSettings user(file, QSettings::IniFormat);
            user.setValue(kPictureViewerKey, "feh -F -Z");
        }
        makePicture("home/a.jpg");
        RecordingPlatform fake;
        fake.setExecutables({"/usr/bin/eog", "/usr/bin/feh"});
        const QSettings user(file, QSettings::IniFormat);
        OutsidePrograms outside(fake.platform().shell, SystemSettings::load(user));
        QVERIFY(outside.viewPicture(path("home/a.jpg")));
        // The setting beats eog, and its words replace the switches that feh would get from the
        // list: -F appears once, followed by -Z.
        QCOMPARE(fake.calls(), expand({"start /usr/bin/feh -F -Z {T}/home/a.jpg"}));
    }

    void defaultPlaceholdersAreAddresses() {
        // Callers hand these to the shell and the web window: they must be usable addresses.
        for (const char *address : {kDefaultHelpPageAddress, kDefaultWebHomePage}) {
            const QUrl url = tavlo::shellUrl(QString::fromLatin1(address));
            // The address is passed as the message, so a failure says which of the two was wrong.
            QVERIFY2(url.isValid() && !url.isLocalFile(), address);
        }
    }
};

// QImage works without a GUI application, so this main needs no display even though some tests
// write pictures.
QTEST_GUILESS_MAIN(TestOutsidePrograms)
#include "test_outside_programs.moc"
