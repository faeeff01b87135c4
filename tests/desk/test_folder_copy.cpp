// Copying one file and a whole folder on real folders: files replaced only once their copy is
// complete, links and the copy's own target never followed.

#include "files/folder_copy.h"
#include "files/text_file.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Every plain file under `folder` (links not followed) by relative path, with its bytes.
QMap<QString, QByteArray> tree(const QString &folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            files.insert(QDir(folder).relativeFilePath(it.filePath()), readAll(it.filePath()));
    }
    return files;
}

} // namespace

class TestFolderCopy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneFileReplacesItsTarget();
    void copiesTreeOverExistingFiles();
    void entryThatCannotBeCopiedKeepsPreviousFile_data();
    void entryThatCannotBeCopiedKeepsPreviousFile();
    void ownTargetAndLinkedFoldersAreNotEntered();
};

void TestFolderCopy::oneFileReplacesItsTarget() {
    QTemporaryDir dir;
    const QString source = dir.path() + "/src/a.jpg";
    const QString target = dir.path() + "/a.jpg";
    QVERIFY(writeAll(source, "new picture"));
    QVERIFY(writeAll(target, "old picture"));
    // Replaces what was there.
    QVERIFY(copyFileReplacing(source, target));
    QCOMPARE(readAll(target), QByteArray("new picture"));
    // A source that is gone, or a folder, leaves the old file as it was.
    QVERIFY(writeAll(target, "kept"));
    QVERIFY(!copyFileReplacing(dir.path() + "/src/gone.jpg", target));
    QVERIFY(!copyFileReplacing(dir.path() + "/src", target));
    QCOMPARE(readAll(target), QByteArray("kept"));
    // A folder as the target is not replaced.
    QVERIFY(QDir().mkpath(dir.path() + "/folder.jpg"));
    QVERIFY(!copyFileReplacing(source, dir.path() + "/folder.jpg"));
    QVERIFY(QFileInfo(dir.path() + "/folder.jpg").isDir());
    // The file itself, also by another path: nothing copied, nothing left behind.
    QVERIFY(copyFileReplacing(target, target));
    QVERIFY(copyFileReplacing(dir.path() + "/src/../a.jpg", target));
    QCOMPARE(readAll(target), QByteArray("kept"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
    QCOMPARE(QDir(dir.path() + "/src").entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
}

void TestFolderCopy::copiesTreeOverExistingFiles() {
    QTemporaryDir tmp;
    const QString from = tmp.filePath("lesson");
    const QString to = tmp.filePath("desk/copy");
    writeAll(from + "/01.txt", "new card");
    writeAll(from + "/.hidden", "h");
    writeAll(from + "/水/02.txt", "water");
    writeAll(to + "/01.txt", "old card");
    writeAll(to + "/other.txt", "kept");
    QVERIFY(QFile::setPermissions(from + "/01.txt", QFile::ReadOwner | QFile::WriteOwner));

    QVERIFY(copyFolderTree(from, to, QString()));
    QMap<QString, QByteArray> expected = tree(from);
    expected.insert("other.txt", "kept");
    QCOMPARE(tree(to), expected); // no temporary file left behind either
    QCOMPARE(QFile::permissions(to + "/01.txt") & 0x0fff,
             QFile::permissions(from + "/01.txt") & 0x0fff);
    // A second copy over a complete one changes nothing.
    QVERIFY(copyFolderTree(from, to, QString()));
    QCOMPARE(tree(to), expected);
}

void TestFolderCopy::entryThatCannotBeCopiedKeepsPreviousFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to nothing") << "dangling";
    QTest::newRow("pipe") << "fifo";
}

// The previous file of a name is replaced only by a complete copy; an entry that cannot be
// read (and a pipe that would block the copy) leaves it as it was, and the rest is copied.
void TestFolderCopy::entryThatCannotBeCopiedKeepsPreviousFile() {
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString from = tmp.filePath("lesson");
    const QString to = tmp.filePath("copy");
    writeAll(from + "/a.txt", "a");
    writeAll(to + "/b.txt", "previous b");
    if (kind == "dangling")
        QVERIFY(QFile::link(tmp.filePath("gone.txt"), from + "/b.txt"));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(from + "/b.txt").constData(), 0600), 0);

    const bool complete = copyFolderTree(from, to, QString());
    QCOMPARE(readAll(to + "/b.txt"), QByteArray("previous b"));
    QCOMPARE(readAll(to + "/a.txt"), QByteArray("a"));
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"a.txt", "b.txt"}));
    QVERIFY(!complete); // reported
}

// The target inside the source and a link back up the tree would make the copy endless.
void TestFolderCopy::ownTargetAndLinkedFoldersAreNotEntered() {
    QTemporaryDir tmp;
    const QString from = tmp.filePath("lesson");
    writeAll(from + "/a.txt", "a");
    writeAll(from + "/sub/b.txt", "b");
    QVERIFY(QFile::link(from, from + "/sub/loop"));
    const QString to = from + "/Desktop/copy";
    QVERIFY(QDir().mkpath(to));
    // A link in the target to a file elsewhere is replaced, never written through.
    writeAll(tmp.filePath("outside.txt"), "outside");
    QVERIFY(QFile::link(tmp.filePath("outside.txt"), to + "/a.txt"));

    QVERIFY(copyFolderTree(from, to, QFileInfo(to).canonicalFilePath()));
    QCOMPARE(tree(to), (QMap<QString, QByteArray>{{"a.txt", "a"}, {"sub/b.txt", "b"}}));
    QVERIFY(!QFileInfo(to + "/a.txt").isSymLink());
    QVERIFY(!QFileInfo::exists(to + "/sub/loop"));
    QCOMPARE(readAll(tmp.filePath("outside.txt")), QByteArray("outside"));
}

QTEST_GUILESS_MAIN(TestFolderCopy)
#include "test_folder_copy.moc"
