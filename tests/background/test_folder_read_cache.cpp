// Reading a polled folder again on real folders: unchanged files are not opened, a changed size,
// time or identity reads the file again, removed files are dropped, the files of an unchanged
// folder are looked at in turn for rewrites in place, and what a read gives is always what
// reading the whole folder gives.

#include "background/folder_read_cache.h"
#include "desk/card_format.h"
#include "files/text_file.h"
#include "support/sample_card.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A whole second, so that a time put back is exactly the time that was there.
constexpr time_t kSecond = 1714557600; // 2024-05-01 10:00:00 UTC

QByteArray cardBytes(const QString &name, const QString &text,
                     const QString &stamp = QStringLiteral("20240101-120000")) {
    return cardFileBytes(formatCardLine(sampleCard(name, stamp, text), 0));
}

QByteArray settingsBytes(const QString &line) {
    return QByteArray("\xEF\xBB\xBF") + line.toUtf8() + "\r\n";
}

bool setModified(const QString &path, time_t seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

struct Stat {
    qint64 size = -1;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
};
Stat statOf(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_size, st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The folder as the poll read it before it kept anything: list, then read every file.
FolderSnapshot wholeRead(const QString &folder) {
    FolderSnapshot s;
    s.folder = folder;
    const QDir dir(folder);
    if (!dir.exists())
        return s;
    s.listed = true;
    s.cardFiles =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : std::as_const(s.cardFiles)) {
        QString text;
        if (readTextFile(folder + name, &text))
            s.cardTexts.insert(name, joinedLines(text));
    }
    const auto settings = [&](const char *name) -> std::optional<QString> {
        const QString path = folder + QLatin1String(name);
        if (!QFileInfo::exists(path))
            return std::nullopt;
        QString text;
        if (!readTextFile(path, &text))
            return QString();
        return joinedLines(text);
    };
    s.wallText = settings("wall.ini");
    s.htmlText = settings("html.ini");
    s.dirText = settings("dir.ini");
    return s;
}

QString describe(const std::optional<QString> &text) {
    return text ? "\"" + *text + "\"" : QStringLiteral("(none)");
}

// The snapshot holds what reading the whole folder gives, and records parsed from its texts.
void compareWithWholeRead(const FolderSnapshot &got, const QString &folder) {
    const FolderSnapshot want = wholeRead(folder);
    QCOMPARE(got.listed, want.listed);
    QCOMPARE(got.cardFiles, want.cardFiles);
    QCOMPARE(got.cardTexts, want.cardTexts);
    QCOMPARE(describe(got.wallText), describe(want.wallText));
    QCOMPARE(describe(got.htmlText), describe(want.htmlText));
    QCOMPARE(describe(got.dirText), describe(want.dirText));
    for (auto it = want.cardTexts.cbegin(); it != want.cardTexts.cend(); ++it) {
        const QList<CardRecord> parsed = parseCardText(it.value());
        QCOMPARE(got.cardRecords.value(it.key()).size(), parsed.size());
        for (int i = 0; i < parsed.size(); ++i) {
            QCOMPARE(got.cardRecords.value(it.key()).at(i).FT, parsed.at(i).FT);
            QCOMPARE(got.cardRecords.value(it.key()).at(i).T, parsed.at(i).T);
        }
    }
}

// A folder of three cards and the three settings files, all last modified at kSecond, read
// through a cache whose reader notes every file it opens.
struct Folder {
    QTemporaryDir tmp;
    QStringList opened;
    std::function<void(const QString &)> afterOpen; // runs after each file is read
    std::function<bool(const QString &)> refuse;    // files the reader fails on
    FolderReadCache cache{[this](const QString &path, QString *text) {
        opened << QFileInfo(path).fileName();
        if (refuse && refuse(path)) {
            text->clear();
            return false;
        }
        const bool ok = readTextFile(path, text);
        if (afterOpen)
            afterOpen(path);
        return ok;
    }};

    Folder() {
        write("a.txt", cardBytes("a.txt", "あ"));
        write("b.txt", cardBytes("b.txt", "い"));
        write("c.txt", cardBytes("c.txt", "う"));
        write("wall.ini", settingsBytes("<PANEL=\"p.jpg\",20240101-120000>"));
        write("html.ini", settingsBytes("<URL=\"a.html\",20240101-120000,0,0,800,600,1>"));
        write("dir.ini", settingsBytes("<MASK=\"*.jpg\",\"写真\",20240101-120000,0,0,10,10>"));
    }
    QString dir() const { return tmp.path() + '/'; }
    void write(const QString &name, const QByteArray &bytes) {
        QVERIFY(writeFileAtomic(dir() + name, bytes));
        QVERIFY(setModified(dir() + name, kSecond));
    }
    FolderSnapshot read() {
        opened.clear();
        return cache.read(dir());
    }
};

const QStringList kAllFiles = {"a.txt", "b.txt", "c.txt", "wall.ini", "html.ini", "dir.ini"};

enum Change {
    Nothing,
    LongerInPlace,        // rewritten in the same file, longer; time put back
    ReplacedSameSizeTime, // a new file renamed over it, same size; time put back
    TouchedOnly,          // same bytes, a second later
};

// Bytes of the same size as `before` with one different character.
QByteArray sameSizeOther(QByteArray before) {
    const qsizetype at = before.indexOf("2024");
    before[at + 3] = before.at(at + 3) == '4' ? '5' : '4';
    return before;
}

} // namespace

class TestFolderReadCache : public QObject {
    Q_OBJECT
private slots:
    void firstReadOpensEverythingAndTheNextNothing() {
        Folder f;
        const FolderSnapshot first = f.read();
        QCOMPARE(f.opened, kAllFiles);
        QVERIFY(f.cache.lastRead().full);
        QCOMPARE(f.cache.lastRead().listed, 3);
        QCOMPARE(f.cache.lastRead().opened, 6);
        compareWithWholeRead(first, f.dir());

        QVERIFY(f.cache.lastRead().ordered);
        const FolderSnapshot second = f.read();
        QCOMPARE(f.opened, QStringList());
        QVERIFY(!f.cache.lastRead().ordered);
        QCOMPARE(f.cache.lastRead().opened, 0);
        QVERIFY(!f.cache.lastRead().full);
        QCOMPARE(f.cache.keptFiles(), 6);
        compareWithWholeRead(second, f.dir());
    }

    void changedEntryIsReadAgain_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("change");
        for (const QString file : {"b.txt", "wall.ini", "dir.ini"}) {
            const QByteArray f = file.toUtf8();
            QTest::newRow((f + " unchanged").constData()) << file << int(Nothing);
            QTest::newRow((f + " longer, same time").constData()) << file << int(LongerInPlace);
            QTest::newRow((f + " replaced, same size and time").constData())
                << file << int(ReplacedSameSizeTime);
            QTest::newRow((f + " touched").constData()) << file << int(TouchedOnly);
        }
    }
    void changedEntryIsReadAgain() {
        QFETCH(QString, file);
        QFETCH(int, change);
        Folder f;
        f.read();
        const QString path = f.dir() + file;
        const Stat before = statOf(path);
        const QByteArray bytes = readAll(path);
        switch (change) {
        case LongerInPlace: {
            QByteArray longer = bytes;
            longer.insert(longer.indexOf("2024"), "1");
            QVERIFY(writeAll(path, longer));
            QVERIFY(setModified(path, kSecond));
            QCOMPARE(statOf(path).inode, before.inode);
            break;
        }
        case ReplacedSameSizeTime:
            f.write(file, sameSizeOther(bytes));
            QCOMPARE(statOf(path).size, before.size);
            QCOMPARE(statOf(path).modifiedNs, before.modifiedNs);
            QVERIFY(statOf(path).inode != before.inode);
            break;
        case TouchedOnly:
            QVERIFY(setModified(path, kSecond + 1));
            break;
        }
        const FolderSnapshot s = f.read();
        QCOMPARE(f.opened, change == Nothing ? QStringList() : QStringList({file}));
        compareWithWholeRead(s, f.dir());
        // Taken in: the read after it opens nothing again.
        f.read();
        QCOMPARE(f.opened, QStringList());
    }

    void removedFilesAreDropped() {
        Folder f;
        f.read();
        const QByteArray b = readAll(f.dir() + "b.txt");
        QVERIFY(QFile::remove(f.dir() + "b.txt"));
        QVERIFY(QFile::remove(f.dir() + "html.ini"));
        const FolderSnapshot s = f.read();
        QCOMPARE(f.opened, QStringList());
        QVERIFY(f.cache.lastRead().ordered);
        QCOMPARE(s.cardFiles, QStringList({"a.txt", "c.txt"}));
        QVERIFY(!s.cardTexts.contains("b.txt"));
        QVERIFY(!s.htmlText);
        QCOMPARE(f.cache.keptFiles(), 4);
        compareWithWholeRead(s, f.dir());

        // Back with other text of the same size and time (and maybe the freed identity): read.
        f.write("b.txt", sameSizeOther(b));
        f.write("html.ini", settingsBytes("<URL=\"b.html\",20240101-120000,0,0,800,600,1>"));
        compareWithWholeRead(f.read(), f.dir());
        QCOMPARE(f.opened, QStringList({"b.txt", "html.ini"}));

        // As many files as before, but not the same ones: the list is made afresh.
        QVERIFY(QFile::rename(f.dir() + "a.txt", f.dir() + "z.txt"));
        const FolderSnapshot renamed = f.read();
        QVERIFY(f.cache.lastRead().ordered);
        QCOMPARE(renamed.cardFiles, QStringList({"b.txt", "c.txt", "z.txt"}));
        compareWithWholeRead(renamed, f.dir());
    }

    // Another program rewrites a file in place at the same size, which does not change the
    // folder: the reads of the unchanged folder look at every file once in lookOverReads(files)
    // reads and open it only when its entry changed, or when it was racy when read (modified
    // within kRacyNs of the read; here a time ahead of this PC's clock), its time put back.
    void inPlaceRewriteIsTakenWithinALookOver_data() {
        QTest::addColumn<int>("extraCards");
        QTest::addColumn<QString>("file"); // empty: nothing is rewritten
        QTest::addColumn<bool>("racy");
        QTest::newRow("nothing changes") << 0 << QString() << false;
        QTest::newRow("card, new time") << 0 << "b.txt" << false;
        QTest::newRow("card, racy, same time") << 0 << "c.txt" << true;
        QTest::newRow("settings file, new time") << 0 << "html.ini" << false;
        QTest::newRow("100 cards, nothing changes") << 97 << QString() << false;
        QTest::newRow("100 cards, last card, new time") << 97 << "m096.txt" << false;
        QTest::newRow("100 cards, settings file, racy") << 97 << "dir.ini" << true;
    }
    void inPlaceRewriteIsTakenWithinALookOver() {
        QFETCH(int, extraCards);
        QFETCH(QString, file);
        QFETCH(bool, racy);
        Folder f;
        for (int i = 0; i < extraCards; ++i) {
            const QString name = QString("m%1.txt").arg(i, 3, 10, QChar('0'));
            f.write(name, cardBytes(name, "他"));
        }
        const QString path = f.dir() + file;
        const time_t ahead = ::time(nullptr) + 600;
        if (racy)
            QVERIFY(setModified(path, ahead));
        f.read();
        for (int i = 0; i < FolderReadCache::kUnsettledReads; ++i)
            f.read();
        const int files = 6 + extraCards;
        const int period = FolderReadCache::lookOverReads(files);
        QCOMPARE(period, extraCards == 0 ? FolderReadCache::kPassReads : 52);

        QByteArray after;
        if (!file.isEmpty()) {
            after = sameSizeOther(readAll(path));
            const Stat before = statOf(path);
            QVERIFY(writeAll(path, after));
            QVERIFY(setModified(path, racy ? ahead : kSecond + 1));
            QCOMPARE(statOf(path).inode, before.inode);
            QCOMPARE(statOf(path).size, before.size);
        }
        const auto textOf = [&](const FolderSnapshot &s) {
            if (file.endsWith(".ini"))
                return describe(file == "html.ini" ? s.htmlText : s.dirText);
            return s.cardTexts.value(file);
        };
        QString was;
        int looked = 0;
        int takenAt = -1;
        for (int read = 0; read < period; ++read) {
            const FolderSnapshot s = f.read();
            QCOMPARE(f.cache.lastRead().listed, 0);
            QVERIFY(f.cache.lastRead().looked <= FolderReadCache::kMaxLooksPerRead);
            looked += f.cache.lastRead().looked;
            if (f.opened.isEmpty()) {
                if (read == 0)
                    was = textOf(s);
                // Not yet taken over, or nothing changed, or taken at an earlier read.
                if (takenAt < 0)
                    QCOMPARE(textOf(s), was);
                else
                    compareWithWholeRead(s, f.dir());
                continue;
            }
            QCOMPARE(f.opened, QStringList({file}));
            QCOMPARE(takenAt, -1);
            takenAt = read;
            compareWithWholeRead(s, f.dir());
        }
        QVERIFY(looked >= files); // every file at least once
        QVERIFY(looked < files + FolderReadCache::kMaxLooksPerRead);
        QCOMPARE(takenAt >= 0, !file.isEmpty());
        if (!file.isEmpty())
            QVERIFY(readAll(path) == after);
        // Another look-over: a racy file is opened again at its turn, nothing else.
        for (int read = 0; read < period; ++read) {
            compareWithWholeRead(f.read(), f.dir());
            QVERIFY(f.opened.isEmpty() || (racy && f.opened == QStringList({file})));
        }
    }

    // Once the folder has been seen unchanged for long enough, a read lists nothing and opens
    // nothing. Adding, removing or renaming a new file over an old one changes the folder: the
    // next read lists and opens what changed, and the reads right after it list again, for a
    // second change hidden within the time stamps' resolution.
    void settledFolderIsNotListedUntilItChanges_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QStringList>("opens");
        for (const QString file : {"b.txt", "wall.ini", "html.ini", "dir.ini"})
            QTest::newRow(qPrintable(file + " replaced")) << file << false << QStringList{file};
        QTest::newRow("new card file") << "d.txt" << false << QStringList{"d.txt"};
        QTest::newRow("card file removed") << "b.txt" << true << QStringList();
        QTest::newRow("settings file removed") << "html.ini" << true << QStringList();
    }
    void settledFolderIsNotListedUntilItChanges() {
        QFETCH(QString, file);
        QFETCH(bool, removed);
        QFETCH(QStringList, opens);
        Folder f;
        const auto settle = [&] {
            for (int i = 0; i < FolderReadCache::kUnsettledReads; ++i) {
                const FolderSnapshot s = f.read();
                QCOMPARE(f.opened, QStringList());
                QCOMPARE(f.cache.lastRead().listed, int(s.cardFiles.size()));
            }
            for (int i = 0; i < 3; ++i) {
                const FolderSnapshot s = f.read();
                QCOMPARE(f.opened, QStringList());
                QCOMPARE(f.cache.lastRead().listed, 0);
                compareWithWholeRead(s, f.dir());
            }
        };
        f.read();
        settle();
        if (QTest::currentTestFailed())
            return;
        // Another program's rewrite in place, longer: the folder is not listed, so unseen.
        const QByteArray c = readAll(f.dir() + "c.txt");
        QVERIFY(writeAll(f.dir() + "c.txt", cardBytes("c.txt", "ううう")));
        QCOMPARE(f.read().cardTexts.value("c.txt"), joinedLines(textFromFileBytes(c)));
        QCOMPARE(f.opened, QStringList());
        QVERIFY(writeAll(f.dir() + "c.txt", c));
        QVERIFY(setModified(f.dir() + "c.txt", kSecond));

        if (removed) {
            QVERIFY(QFile::remove(f.dir() + file));
        } else {
            const QString path = f.dir() + file;
            const QByteArray before = QFile::exists(path) ? readAll(path) : cardBytes(file, "え");
            f.write(file, sameSizeOther(before)); // same size and time: only renamed over
        }
        const FolderSnapshot s = f.read();
        QCOMPARE(f.opened, opens);
        QVERIFY(f.cache.lastRead().listed > 0);
        compareWithWholeRead(s, f.dir());
        settle();
    }

    // A folder last changed long before its first read hides no change made within the time
    // stamps' resolution: the reads after the first list nothing until it changes.
    void folderUnchangedSinceLongBeforeIsTrustedAtOnce() {
        Folder f;
        QVERIFY(setModified(f.tmp.path(), kSecond));
        QVERIFY(f.read().listed);
        QVERIFY(f.cache.lastRead().full);
        const FolderSnapshot s = f.read();
        QCOMPARE(f.cache.lastRead().listed, 0);
        QCOMPARE(f.opened, QStringList());
        compareWithWholeRead(s, f.dir());
        // A change seen afterwards leaves the folder unknown for the reads right after it.
        f.write("d.txt", cardBytes("d.txt", "え"));
        QVERIFY(setModified(f.tmp.path(), kSecond));
        QVERIFY(f.read().listed);
        QCOMPARE(f.opened, QStringList({"d.txt"}));
        for (int i = 0; i < FolderReadCache::kUnsettledReads; ++i) {
            f.read();
            QCOMPARE(f.cache.lastRead().listed, 4);
        }
        f.read();
        QCOMPARE(f.cache.lastRead().listed, 0);
    }

    // A folder whose entry has no time (as a share's root shows through smbnetfs) tells nothing
    // of files added or renamed over: every read lists it and takes them.
    void folderWithoutATimeIsListedOnEveryRead() {
        Folder f;
        QVERIFY(setModified(f.tmp.path(), 0));
        f.read();
        for (int i = 0; i < FolderReadCache::kUnsettledReads + 3; ++i) {
            f.read();
            QCOMPARE(f.cache.lastRead().listed, 3);
            QCOMPARE(f.opened, QStringList());
        }
        f.write("b.txt", sameSizeOther(readAll(f.dir() + "b.txt")));
        QVERIFY(setModified(f.tmp.path(), 0));
        compareWithWholeRead(f.read(), f.dir());
        QCOMPARE(f.opened, QStringList({"b.txt"}));
    }

    // Another program finishes writing the file after it was listed and while it was read: the
    // listing kept is the one from before, so the next read takes the finished file.
    void fileFinishedWhileReadIsReadAgain() {
        Folder f;
        const QByteArray full = cardBytes("n.txt", "完成した", "20240301-000000");
        QVERIFY(writeAll(f.dir() + "n.txt", full.left(full.size() / 2)));
        f.afterOpen = [&](const QString &path) {
            if (path.endsWith("n.txt") && readAll(path) != full)
                QVERIFY(writeAll(path, full));
        };
        FolderSnapshot s = f.read();
        QVERIFY(s.cardRecords.value("n.txt").isEmpty()); // half a record: nothing yet
        f.afterOpen = nullptr;
        s = f.read();
        QCOMPARE(f.opened, QStringList({"n.txt"}));
        QCOMPARE(s.cardRecords.value("n.txt").size(), 1);
        QCOMPARE(s.cardRecords.value("n.txt").at(0).T, QStringLiteral("完成した"));
        compareWithWholeRead(s, f.dir());
    }

    void failedReadIsTriedAgain() {
        Folder f;
        f.refuse = [](const QString &path) {
            return path.endsWith("/b.txt") || path.endsWith("/wall.ini");
        };
        FolderSnapshot s = f.read();
        QCOMPARE(s.cardFiles, QStringList({"a.txt", "b.txt", "c.txt"}));
        QVERIFY(!s.cardTexts.contains("b.txt"));
        QCOMPARE(describe(s.wallText), QStringLiteral("\"\"")); // there, but no record yet
        s = f.read();
        QCOMPARE(f.opened, QStringList({"b.txt", "wall.ini"}));
        f.refuse = nullptr;
        s = f.read();
        QCOMPARE(f.opened, QStringList({"b.txt", "wall.ini"}));
        compareWithWholeRead(s, f.dir());
        f.read();
        QCOMPARE(f.opened, QStringList());
    }

    // Entries that are not plain card files are listed and read as a whole read does; a
    // settings name that is a folder or a pipe is looked at every time, never kept.
    void oddEntriesMatchAWholeRead() {
        Folder f;
        QVERIFY(QDir(f.dir()).mkdir("sub.txt"));
        QVERIFY(writeFileAtomic(f.dir() + "D.TXT", cardBytes("D.TXT", "大")));
        QVERIFY(writeFileAtomic(f.dir() + ".hidden.txt", cardBytes(".hidden.txt", "隠")));
        QVERIFY(QFile::link(f.dir() + "a.txt", f.dir() + "link.txt"));
        QVERIFY(QFile::link(f.dir() + "gone", f.dir() + "broken.txt"));
        QVERIFY(QFile::remove(f.dir() + "dir.ini"));
        QVERIFY(QDir(f.dir()).mkdir("dir.ini"));
        compareWithWholeRead(f.read(), f.dir());
        QCOMPARE(f.cache.lastRead().listed, 5);

        FolderSnapshot s = f.read();
        QCOMPARE(f.opened, QStringList({"dir.ini"}));
        // The listing takes the same files as the sorted list: no sorting again.
        QVERIFY(!f.cache.lastRead().ordered);
        compareWithWholeRead(s, f.dir());

        // The link follows its file: a.txt replaced makes both read again.
        f.write("a.txt", sameSizeOther(readAll(f.dir() + "a.txt")));
        s = f.read();
        QCOMPARE(f.opened, QStringList({"a.txt", "link.txt", "dir.ini"}));
        compareWithWholeRead(s, f.dir());
    }

    void folderGoneAndAnotherFolder() {
        Folder f;
        f.read();
        QTemporaryDir other;
        QVERIFY(writeFileAtomic(other.path() + "/z.txt", cardBytes("z.txt", "全")));
        const FolderSnapshot gone = f.cache.read(other.path() + "/missing/");
        QVERIFY(!gone.listed);
        QCOMPARE(f.cache.lastRead().opened, 0);

        compareWithWholeRead(f.cache.read(other.path() + '/'), other.path() + '/');
        QVERIFY(f.cache.lastRead().full);
        QCOMPARE(f.cache.keptFiles(), 1);
        // Back in the first folder: everything is read afresh.
        compareWithWholeRead(f.read(), f.dir());
        QCOMPARE(f.opened, kAllFiles);
    }
};

QTEST_GUILESS_MAIN(TestFolderReadCache)
#include "test_folder_read_cache.moc"
