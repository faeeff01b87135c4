// Deleted files go to the desktop's trash, or to the lesson folder's hidden trash where the
// desktop has none, and come back from either to where they were.

#include "files/trash.h"
#include "support/test_files.h"

#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

class TestTrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void movesAndRestores_data();
    void movesAndRestores();
    void sameNameTwiceInTheLessonTrash();
    void fileStaysWhenNothingTakesIt();
    void restoreRefusesATakenPlace();
};

void TestTrash::movesAndRestores_data() {
    QTest::addColumn<bool>("desktopTrash");
    QTest::addColumn<QString>("folder"); // below the lesson's top
    QTest::newRow("desktop trash, top folder") << true << "";
    QTest::newRow("desktop trash, sub-folder") << true << "sub/";
    QTest::newRow("lesson trash, top folder") << false << "";
    QTest::newRow("lesson trash, sub-folder") << false << "sub/deeper/";
}

void TestTrash::movesAndRestores() {
    QFETCH(bool, desktopTrash);
    QFETCH(QString, folder);
    const ScratchTrash trash(desktopTrash);
    const QString top = trash.home() + "lesson/";
    const QString path = top + folder + "20240101-120000.txt";
    QVERIFY(writeAll(path, "<POSTER=card>"));
    // Without a trash the desktop's own move would use the working folder as one.
    const QString working = QDir::currentPath();
    QVERIFY(QDir().mkpath(trash.home() + "working"));
    QVERIFY(QDir::setCurrent(trash.home() + "working"));

    const TrashedFile t = moveToTrash(path, top);
    const QStringList leftInWorking = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(QDir::setCurrent(working));
    QCOMPARE(leftInWorking, QStringList());
    QVERIFY2(t.moved(), qPrintable(t.error));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(t.original, path);
    if (desktopTrash) {
        QCOMPARE(t.place, TrashedFile::Place::DesktopTrash);
        QCOMPARE(t.trashed, trash.files() + "20240101-120000.txt");
        QVERIFY(!QDir(top + kLessonTrashFolder).exists());
    } else {
        QCOMPARE(t.place, TrashedFile::Place::LessonTrash);
        QCOMPARE(t.trashed, top + ".tavlo-trash/" + folder + "20240101-120000.txt");
    }
    QCOMPARE(readAll(t.trashed), QByteArray("<POSTER=card>"));

    QString error;
    QVERIFY2(restoreFromTrash(t, &error), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("<POSTER=card>"));
    QVERIFY(!QFile::exists(t.trashed));
    // The desktop's trash no longer lists it.
    QCOMPARE(QDir(trash.files() + "../info").entryList(QDir::Files), QStringList());
}

// Two folders' cards of one name, or one name deleted twice, keep apart in the lesson trash.
void TestTrash::sameNameTwiceInTheLessonTrash() {
    const ScratchTrash trash(false);
    const QString top = trash.home();
    QVERIFY(writeAll(top + "a.txt", "first"));
    const TrashedFile first = moveToTrash(top + "a.txt", top);
    QVERIFY(writeAll(top + "a.txt", "second"));
    const TrashedFile second = moveToTrash(top + "a.txt", top);
    QVERIFY(first.moved() && second.moved());
    QCOMPARE(first.trashed, top + ".tavlo-trash/a.txt");
    QCOMPARE(second.trashed, top + ".tavlo-trash/a.txt.2");
    QCOMPARE(readAll(first.trashed), QByteArray("first"));
    QCOMPARE(readAll(second.trashed), QByteArray("second"));
}

// No desktop trash and no lesson trash to be made (a plain file has its name): the file stays
// and the reason is given.
void TestTrash::fileStaysWhenNothingTakesIt() {
    const ScratchTrash trash(false);
    const QString top = trash.home();
    QVERIFY(writeAll(top + ".tavlo-trash", "a file, not a folder"));
    QVERIFY(writeAll(top + "a.txt", "card"));
    const TrashedFile t = moveToTrash(top + "a.txt", top);
    QVERIFY(!t.moved());
    QCOMPARE(t.place, TrashedFile::Place::Nowhere);
    QVERIFY(!t.error.isEmpty());
    QCOMPARE(readAll(top + "a.txt"), QByteArray("card"));

    const TrashedFile missing = moveToTrash(top + "gone.txt", top);
    QVERIFY(!missing.moved());
    QVERIFY(!missing.error.isEmpty());
}

void TestTrash::restoreRefusesATakenPlace() {
    const ScratchTrash trash(false);
    const QString top = trash.home();
    QVERIFY(writeAll(top + "a.txt", "old"));
    const TrashedFile t = moveToTrash(top + "a.txt", top);
    QVERIFY(t.moved());
    QVERIFY(writeAll(top + "a.txt", "new"));
    QString error;
    QVERIFY(!restoreFromTrash(t, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(top + "a.txt"), QByteArray("new"));
    QCOMPARE(readAll(t.trashed), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestTrash)
#include "test_trash.moc"
