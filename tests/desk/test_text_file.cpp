// Reading and writing the system's text files on real files.

#include "files/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Puts files on disk with plain QFile helpers, calls the tavlo functions for reading, line
// joining, atomic writing and leftover clean-up on them, and checks the results with the same
// helpers, so the code under test does not vouch for itself. The data slots feed rows to the test
// slot of the same base name through QFETCH. Write tests use temporary folders of their own, so
// that a listing can be compared whole, while the reading and name tests share one folder. Folder
// syncs are a running count, so the batch tests compare differences from a value taken beforehand.
const QByteArray kBom("\xEF\xBB\xBF");

// Comparing the count with the size turns a short write into a failure. The file is closed and
// flushed when f goes out of scope, so a later read by path sees all the bytes. A missing parent
// folder is not created; the open fails instead.
bool writeRaw(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An unreadable file gives a marker text and not empty bytes; otherwise a missing file would pass
// for one expected to be empty.
QByteArray readRaw(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Hidden entries are listed because temporary names start with a dot, and System entries because
// broken links and special files would otherwise be left out. Sorting by name lets callers compare
// against a fixed list.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What tells a replaced file from one left alone: inode, time stamp to the nanosecond, mode
// (the link's own, not its target's).
QList<qint64> fileStamp(const QString &path) {
    struct stat st {};
    // lstat does not follow a link, so a link replaced by a file shows up as a change. A path that
    // does not exist gives an empty list, which differs from the three values of an existing one.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The seconds are widened to 64 bits before the multiplication, so the product does not
    // overflow: 2 s and 5 ns become 2000000005. The mode also carries the file type, not just the
    // permissions.
    return {qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_mode)};
}

// Filters by the library's own name check, for folders that hold other files too and so cannot be
// compared with a fixed listing.
QStringList temporaryFiles(const QString &folder) {
    QStringList found;
    for (const QString &name : entries(folder))
        if (tavlo::isAtomicTemporaryName(name))
            found << name;
    return found;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data only to
// fill the table for the slot it is named after. A new test must be declared here to run at all.
class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void readText_data();
    void readText();
    void readRefusesWhatIsNoTextFile_data();
    void readRefusesWhatIsNoTextFile();
    void joinedLines_data();
    void joinedLines();
    void writeCreatesFileAndLeavesNothingElse();
    void writeReplacesWholeFile();
    void writeKeepsPermissions();
    void writeNewFileGetsOrdinaryPermissions();
    void writeFails_data();
    void writeFails();
    void temporaryNameIsHiddenAndForeign();
    void staleTemporaryFilesRemoved_data();
    void staleTemporaryFilesRemoved();
    void staleTemporaryLinksAndFoldersStay();
    void writeTextLines();
    void batchWritesOnlyWhatDiffers_data();
    void batchWritesOnlyWhatDiffers();
    void batchSyncsEachFolderOnce();

private:
    // Lives as long as the test object, so files of earlier rows are still there in later ones.
    // Tests sharing it must overwrite their file or use names of their own.
    QTemporaryDir dir_;
};

void TestTextFile::readText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("with mark") << kBom + "abc"
                               << "abc";
    QTest::newRow("without mark") << QByteArray("abc") << "abc";
    QTest::newRow("Japanese with mark") << kBom + QString("カード★").toUtf8() << "カード★";
    QTest::newRow("line ends kept") << QByteArray("a\r\nb\n") << "a\r\nb\n";
    QTest::newRow("mark only") << kBom << "";
    QTest::newRow("empty file") << QByteArray() << "";
    // Only the first mark is taken off; a second one decodes to the character U+FEFF and stays in
    // the text.
    QTest::newRow("second mark is text") << kBom + kBom + "x" << QString(QChar(0xFEFF)) + "x";
    // 0x80 can only continue a UTF-8 sequence, so standing alone it becomes one replacement
    // character and reading goes on with the z.
    QTest::newRow("invalid byte") << QByteArray("a\x80z") << QString("a") + QChar(0xFFFD) + "z";
    // A cut-off three-byte sequence: one replacement per byte read.
    QTest::newRow("cut-off sequence at the end")
        << QByteArray("ok\xE3\x82") << QString("ok") + QChar(0xFFFD) + QChar(0xFFFD);
    // In UTF-8, 0xE9 announces a three-byte sequence, but the exclamation mark cannot continue it.
    // The bad byte is replaced and the mark after it must not be swallowed.
    QTest::newRow("Latin-1 text") << QByteArray("caf\xE9!") << QString("caf") + QChar(0xFFFD) + "!";
}

void TestTextFile::readText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString path = dir_.filePath("read.txt");
    QVERIFY(writeRaw(path, bytes));
    // Starting with other content shows that the result replaces what the string held; for an
    // empty file the empty text must come from the call itself.
    QString got = "stale";
    QVERIFY(tavlo::readTextFile(path, &got));
    QCOMPARE(got, text);
}

void TestTextFile::readRefusesWhatIsNoTextFile_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("one byte too large") << "large";
}

void TestTextFile::readRefusesWhatIsNoTextFile() {
    QFETCH(QString, what);
    // For the missing row nothing is created under this path, so the read meets no entry at all.
    QString path = dir_.filePath("refuse-" + what);
    if (what == "folder")
        QVERIFY(QDir().mkpath(path));
    if (what == "large")
        QVERIFY(writeRaw(path, QByteArray(tavlo::kMaxTextFileBytes + 1, 'a')));
    // A refused read must also clear the string, so a caller that ignores the result does not go
    // on with old text.
    QString text = "stale";
    QVERIFY(!tavlo::readTextFile(path, &text));
    QVERIFY(text.isEmpty());

    // The largest file allowed is still read.
    if (what == "large") {
        // Overwrites the same path with one byte less than before, which puts the limit itself on
        // the allowed side. Each byte is an ASCII letter, so the number of characters equals the
        // number of bytes.
        QVERIFY(writeRaw(path, QByteArray(tavlo::kMaxTextFileBytes, 'a')));
        QVERIFY(tavlo::readTextFile(path, &text));
        QCOMPARE(text.size(), tavlo::kMaxTextFileBytes);
    }
}

// The rows fix one rule: CR LF, CR and LF each close a line, the lines are joined with CR LF, and
// a line end at the very end opens no further line.
void TestTextFile::joinedLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one line") << "a"
                              << "a";
    QTest::newRow("final CR LF closes the line") << "a\r\n"
                                                 << "a";
    QTest::newRow("LF") << "a\nb"
                        << "a\r\nb";
    QTest::newRow("CR") << "a\rb"
                        << "a\r\nb";
    QTest::newRow("mixed ends") << "a\rb\r\nc\nd"
                                << "a\r\nb\r\nc\r\nd";
    QTest::newRow("empty line kept") << "a\r\n\r\nb"
                                     << "a\r\n\r\nb";
    // This is one empty line, and joining a single line adds no separator, so the result equals
    // that of an empty text.
    QTest::newRow("line end only") << "\r\n"
                                   << "";
    // Two line ends close two empty lines, and two lines need one separator between them, hence a
    // single CR LF.
    QTest::newRow("two empty lines") << "\n\n"
                                     << "\r\n";
    // Only CR followed by LF counts as a pair. In the reverse order each closes a line of its own,
    // giving a, an empty line and b.
    QTest::newRow("LF then CR is two ends") << "a\n\rb"
                                            << "a\r\n\r\nb";
    // The first CR closes the line a, then CR LF closes an empty line. The two lines are joined by
    // one CR LF.
    QTest::newRow("CR CR LF") << "a\r\r\n"
                              << "a\r\n";
    QTest::newRow("Japanese") << "一\n二\n"
                              << "一\r\n二";
}

void TestTextFile::joinedLines() {
    QFETCH(QString, text);
    QFETCH(QString, joined);
    QCOMPARE(tavlo::joinedLines(text), joined);
}

void TestTextFile::writeCreatesFileAndLeavesNothingElse() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("card.txt");
    const QByteArray bytes = kBom + "<POSTER=\"\">\r\n";
    QVERIFY(tavlo::writeFileAtomic(path, bytes));
    QCOMPARE(readRaw(path), bytes);
    // The listing includes hidden entries, so a temporary file left behind would make this fail.
    QCOMPARE(entries(folder.path()), QStringList{"card.txt"});
}

void TestTextFile::writeReplacesWholeFile() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("card.txt");
    // The old content is far longer than the new, so overwriting in place without cutting the file
    // would leave old bytes after the first three.
    QVERIFY(writeRaw(path, QByteArray(10000, 'o')));
    QVERIFY(writeRaw(folder.filePath("other.txt"), "keep"));

    // Another reader holding the old file keeps reading the old content whole.
    QFile reader(path);
    // Opened before the write and read only after it. The open descriptor stays on the old file
    // when the name is given to a new one; a write in place would show through here.
    QVERIFY(reader.open(QIODevice::ReadOnly));

    QVERIFY(tavlo::writeFileAtomic(path, "new"));
    QCOMPARE(readRaw(path), QByteArray("new"));
    QCOMPARE(reader.readAll(), QByteArray(10000, 'o'));
    QCOMPARE(readRaw(folder.filePath("other.txt")), QByteArray("keep"));
    QCOMPARE(entries(folder.path()), (QStringList{"card.txt", "other.txt"}));

    QVERIFY(tavlo::writeFileAtomic(path, QByteArray()));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestTextFile::writeKeepsPermissions() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("wall.ini");
    QVERIFY(writeRaw(path, "old"));
    // This is mode 0664. With a common umask of 022 a new file would get 0644, so a replacement
    // that did not carry the mode over would lose the group's write right.
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::ReadUser |
                                      QFile::WriteUser;
    QVERIFY(QFile::setPermissions(path, shared));
    // Reads the permissions back instead of using the requested flags, so both sides of the
    // comparison are reported by the file system.
    const QFile::Permissions before = QFile::permissions(path);
    QVERIFY(tavlo::writeFileAtomic(path, "new"));
    QCOMPARE(QFile::permissions(path), before);
}

// A new file gets what any other new file in the folder gets (0666 less the umask).
void TestTextFile::writeNewFileGetsOrdinaryPermissions() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The peer is made by an ordinary QFile, so the expected mode follows whatever umask the test
    // runs under. A temporary file made private to its owner, as mkstemp does with 0600, would
    // show up here if its mode were kept.
    QVERIFY(writeRaw(folder.filePath("peer.txt"), "x"));
    QVERIFY(tavlo::writeFileAtomic(folder.filePath("card.txt"), "x"));
    QCOMPARE(QFile::permissions(folder.filePath("card.txt")),
             QFile::permissions(folder.filePath("peer.txt")));
}

void TestTextFile::writeFails_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("folder not writable") << "readonly";
}

void TestTextFile::writeFails() {
    QFETCH(QString, what);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString path;
    if (what == "missing") {
        // Neither parent folder exists. The empty listing checked afterwards shows that the failed
        // write did not create them either.
        path = folder.filePath("no/such/card.txt");
    } else if (what == "folder") {
        path = folder.filePath("card.txt");
        QVERIFY(QDir().mkpath(path));
        // The file inside lets the later checks tell an untouched folder from one that was emptied
        // or made anew.
        QVERIFY(writeRaw(path + "/inside.txt", "x"));
    } else {
        const QString locked = folder.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(writeRaw(locked + "/card.txt", "old"));
        // Read and execute rights allow listing and entering the folder, but not adding or
        // renaming entries, which replacing a file needs even where the file itself is writable.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser |
                                                  QFile::ExeUser));
        // The superuser writes anyway; the check means nothing then.
        QFile probe(locked + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running with rights that ignore folder permissions");
        }
        path = locked + "/card.txt";
    }

    QVERIFY(!tavlo::writeFileAtomic(path, "new"));

    if (what == "missing") {
        QVERIFY(entries(folder.path()).isEmpty());
    } else if (what == "folder") {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(readRaw(path + "/inside.txt"), QByteArray("x"));
        QCOMPARE(entries(folder.path()), QStringList{"card.txt"});
    } else {
        QCOMPARE(readRaw(path), QByteArray("old"));
        QCOMPARE(entries(folder.filePath("locked")), QStringList{"card.txt"});
        // Without write permission the entries of this folder could not be removed, so it is given
        // back before QTemporaryDir cleans up. The checks above need only reading.
        QFile::setPermissions(folder.filePath("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// The temporary file must never look like a card or settings file to a folder reader.
void TestTextFile::temporaryNameIsHiddenAndForeign() {
    // Collects 3 targets times 50 names, 150 in all. More than 140 must differ, which leaves room
    // for up to nine chance repeats.
    QSet<QString> seen;
    for (const QString &target :
         {dir_.filePath("card.txt"), dir_.filePath("wall.ini"), dir_.filePath("カード.txt")}) {
        for (int i = 0; i < 50; ++i) {
            const QString temp = tavlo::atomicTemporaryName(target);
            const QFileInfo info(temp);
            // The temporary file must lie in the target's own folder: a rename replaces a file in
            // one step only within one file system.
            QCOMPARE(info.absolutePath(), QFileInfo(target).absolutePath());
            QVERIFY2(info.fileName().startsWith('.'), qPrintable(temp));
            QVERIFY2(info.fileName().startsWith("." + QFileInfo(target).fileName() + ".tmp-"),
                     qPrintable(temp));
            // The marker and suffix come after the whole target name, so the old extension is no
            // longer last and a filter on it passes the file by.
            QVERIFY(!temp.endsWith(".txt", Qt::CaseInsensitive));
            QVERIFY(!temp.endsWith(".ini", Qt::CaseInsensitive));
            seen.insert(temp);
        }
    }
    QVERIFY(seen.size() > 140); // random suffixes: practically all different
}

void TestTextFile::writeTextLines() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("html.ini");
    // Every line gets a CR LF, the last one too, and the empty line is kept. Reading back through
    // joinedLines drops just that final line end.
    QVERIFY(tavlo::writeTextLines(path, {"<URL=\"a\">", "", "二行目"}));
    QCOMPARE(readRaw(path), kBom + QString("<URL=\"a\">\r\n\r\n二行目\r\n").toUtf8());

    QString text;
    QVERIFY(tavlo::readTextFile(path, &text));
    QCOMPARE(tavlo::joinedLines(text), QString("<URL=\"a\">\r\n\r\n二行目"));

    // No lines means no line ends: the file holds the mark alone, not an empty line.
    QVERIFY(tavlo::writeTextLines(path, {}));
    QCOMPARE(readRaw(path), kBom);
    QCOMPARE(entries(folder.path()), QStringList{"html.ini"});
}

// What a writer killed between writing and renaming leaves behind is removed once it is older
// than a minute; everything else in the folder, and a write still under way, stays.
void TestTextFile::staleTemporaryFilesRemoved_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");

    QTest::newRow("card file's leftover") << ".01_title.txt.tmp-a1b2c3" << 120 << true;
    QTest::newRow("settings file's leftover") << ".wall.ini.tmp-zzzzzz" << 61 << true;
    QTest::newRow("Japanese name") << QStringLiteral(".02_水.txt.tmp-000000") << 3600 << true;
    // The limit itself counts as old enough: 60 seconds is removed, while the next row's 30
    // seconds is not.
    QTest::newRow("exactly one minute old") << ".a.txt.tmp-abcdef" << 60 << true;
    QTest::newRow("younger than a minute: maybe still being written")
        << ".a.txt.tmp-abcdef" << 30 << false;
    QTest::newRow("not hidden") << "a.txt.tmp-abcdef" << 600 << false;
    // Taken apart this is the leading dot, an empty target name, then the marker and a suffix of
    // proper length. A real temporary name has a target name in between.
    QTest::newRow("no name before the marker") << "..tmp-abcdef" << 600 << false;
    QTest::newRow("suffix too short") << ".a.txt.tmp-abcde" << 600 << false;
    QTest::newRow("suffix too long") << ".a.txt.tmp-abcdefg" << 600 << false;
    QTest::newRow("upper-case suffix is not ours") << ".a.txt.tmp-ABCDEF" << 600 << false;
    QTest::newRow("other hidden file") << ".hidden.txt" << 600 << false;
    QTest::newRow("card file") << "01.txt" << 600 << false;
}

void TestTextFile::staleTemporaryFilesRemoved() {
    QFETCH(QString, name);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // A bystander that must survive in each row. In the last row it is itself the file under test,
    // so it is not written a second time.
    const QString card = dir.filePath(QStringLiteral("01.txt"));
    QVERIFY(writeRaw(path, "<POSTER=\"half"));
    if (path != card)
        QVERIFY(writeRaw(card, "card"));
    // One moment serves both to set the file's age and as the current time for the clean-up, so
    // the age is exact however slowly the test runs. The one-minute row depends on this.
    const QDateTime now = QDateTime::currentDateTime();
    {
        // The time is set after the content was written, since writing would renew it. ReadWrite
        // opens the file without emptying it, and the block closes it before the clean-up looks.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
    // The return value is the number of files removed, so it also shows whether anything besides
    // the row's file went.
    QCOMPARE(tavlo::removeStaleTemporaryFiles(dir.path(), now), removed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(path), !removed);
    QVERIFY(QFileInfo::exists(card));
}

// Only plain files go: a folder or a link with the writer's pattern is left, and so is the
// file a link points to.
void TestTextFile::staleTemporaryLinksAndFoldersStay() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    QVERIFY(writeRaw(target, "x"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".sub.tmp-abcdef")));
    QVERIFY(QFile::link(target, dir.filePath(QStringLiteral(".l.txt.tmp-abcdef"))));
    const QStringList before = entries(dir.path());
    // Taking tomorrow as the current time makes everything here far older than a minute, so it is
    // not their age that keeps the folder and the link.
    QCOMPARE(tavlo::removeStaleTemporaryFiles(dir.path(), QDateTime::currentDateTime().addDays(1)),
             0);
    QCOMPARE(entries(dir.path()), before);
    // A real leftover from a write cut short is removed, and only it.
    const QString leftover = tavlo::atomicTemporaryName(dir.filePath(QStringLiteral("c.txt")));
    // The name comes from the real generator, which ties the pattern the clean-up accepts to the
    // one the writer produces.
    QVERIFY(writeRaw(leftover, "x"));
    QCOMPARE(tavlo::removeStaleTemporaryFiles(dir.path(), QDateTime::currentDateTime().addDays(1)),
             1);
    QCOMPARE(entries(dir.path()), before);
    // A folder that does not exist counts as nothing removed.
    QCOMPARE(tavlo::removeStaleTemporaryFiles(dir.path() + QStringLiteral("/missing"),
                                              QDateTime::currentDateTime()),
             0);
}

// Provides a main with a QCoreApplication, so no display is needed. The slots defined further down
// still run, because Qt finds them through the class declaration, not through where their bodies
// stand.
QTEST_GUILESS_MAIN(TestTextFile)
#include "test_text_file.moc"

void TestTextFile::batchWritesOnlyWhatDiffers_data() {
    // The text before the colon says what to create: "file:" is followed by the content, which may
    // be empty, "link" and "folder" name the kind of entry, and "missing" creates nothing.
    QTest::addColumn<QString>("before"); // what the path holds
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("ok");
    QTest::newRow("the same bytes") << "file:new card\r\n"
                                    << QByteArray("new card\r\n") << false << true;
    QTest::newRow("empty, nothing to write") << "file:" << QByteArray() << false << true;
    QTest::newRow("other bytes") << "file:old" << QByteArray("new card\r\n") << true << true;
    // Both contents are ten bytes long, so comparing sizes alone would wrongly leave the old file
    // in place.
    QTest::newRow("other bytes, same size") << "file:old card\r\n"
                                            << QByteArray("new card\r\n") << true << true;
    // The file starts with exactly the wanted bytes, so comparing only as many bytes as are to be
    // written would miss the rest.
    QTest::newRow("longer, same start")
        << "file:new card\r\nmore" << QByteArray("new card\r\n") << true << true;
    QTest::newRow("missing") << "missing" << QByteArray("new card\r\n") << true << true;
    // As writeFileAtomic: a link is replaced by a file, even when its target holds the bytes.
    QTest::newRow("link to the same bytes") << "link" << QByteArray("new card\r\n") << true << true;
    QTest::newRow("a folder") << "folder" << QByteArray("new card\r\n") << false << false;
}

// A file already holding the bytes is left as it is (inode, time stamp, mode, no temporary
// file); every other target is treated as writeFileAtomic treats it. The folder is synced when
// the batch finishes, and only when something was renamed into it.
void TestTextFile::batchWritesOnlyWhatDiffers() {
    QFETCH(QString, before);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, replaced);
    QFETCH(bool, ok);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("card.txt");
    // Dropping five characters removes the "file:" prefix and leaves the content.
    if (before.startsWith("file:")) {
        QVERIFY(writeRaw(path, before.mid(5).toUtf8()));
    } else if (before == "link") {
        // The target gets the very bytes to be written, so a comparison that follows the link
        // would find nothing to do.
        QVERIFY(writeRaw(folder.filePath("target"), bytes));
        QVERIFY(QFile::link(folder.filePath("target"), path));
    } else if (before == "folder") {
        QVERIFY(QDir().mkpath(path));
    }
    // Taken before the batch starts. For a missing path it is empty, so the file created later
    // counts as changed.
    const QList<qint64> stamp = fileStamp(path);
    const quint64 syncs = tavlo::folderSyncCount();

    tavlo::AtomicWrites writes;
    QCOMPARE(writes.write(path, bytes), ok);
    QCOMPARE(tavlo::folderSyncCount() - syncs, quint64(0)); // not yet
    // Ends the batch explicitly, so the count can be checked while the object still exists. The
    // test for two folders relies on the end of its scope instead.
    writes.finish();
    QCOMPARE(tavlo::folderSyncCount() - syncs, quint64(replaced ? 1 : 0));

    if (ok)
        QCOMPARE(readRaw(path), bytes);
    if (replaced) {
        QVERIFY(fileStamp(path) != stamp);
        // isFile follows links and would also accept a link to a file, so the link has to be ruled
        // out separately.
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    } else {
        QCOMPARE(fileStamp(path), stamp);
    }
    QCOMPARE(temporaryFiles(folder.path()), QStringList());
}

// Many files in two folders: each folder is synced once, when the batch finishes or ends; a
// single writeFileAtomic syncs its folder at once, as before.
void TestTextFile::batchSyncsEachFolderOnce() {
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    for (int i = 0; i < 4; ++i)
        QVERIFY(writeRaw(first.filePath(QString("c%1.txt").arg(i)), "old"));
    const quint64 syncs = tavlo::folderSyncCount();
    {
        // finish is not called here; leaving the block destroys the object, and that must sync the
        // folders as well.
        tavlo::AtomicWrites writes;
        // Three of these four writes change a file. With the two in the second folder that makes
        // five replacements, yet only two syncs are expected after the block.
        for (int i = 0; i < 4; ++i) // c0 already holds "old"
            QVERIFY(writes.write(first.filePath(QString("c%1.txt").arg(i)), i ? "new" : "old"));
        QVERIFY(writes.write(second.filePath("x.txt"), "new"));
        QVERIFY(writes.write(second.filePath("y.txt"), "new"));
        QCOMPARE(tavlo::folderSyncCount() - syncs, quint64(0));
    }
    QCOMPARE(tavlo::folderSyncCount() - syncs, quint64(2));
    for (int i = 1; i < 4; ++i)
        QCOMPARE(readRaw(first.filePath(QString("c%1.txt").arg(i))), QByteArray("new"));
    QCOMPARE(readRaw(second.filePath("y.txt")), QByteArray("new"));

    // c0 already holds these bytes, but a single write does not skip its work as a batch does: the
    // count rises from 2 to 3 straight away.
    QVERIFY(tavlo::writeFileAtomic(first.filePath("c0.txt"), "old"));
    QCOMPARE(tavlo::folderSyncCount() - syncs, quint64(3));
}
