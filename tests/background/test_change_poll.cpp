// The decisions of a change-poll tick on real folders: which card files are new or gone, which
// cards were saved again, the time stamps of the settings files (complete, malformed and
// half-written records), and what happens to the background picture.

#include "background/change_poll.h"
#include "desk/card_format.h"
#include "files/text_file.h"
#include "support/sample_card.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The position passed to the formatter goes into the line (the colour codes depend on it), so this
// fixed 0 fits a card that is first on the desk. Tests that only look at file names or the opening
// of the text can use it for any file.
QByteArray bytesOf(const CardRecord &r) {
    return cardFileBytes(formatCardLine(r, 0));
}

const QString kOld = QStringLiteral("20240101-120000");
const QString kNew = QStringLiteral("20240102-130000");

} // namespace

// A tick is tested in two halves. Some tests let readFolderSnapshot read a temporary folder,
// others fill a FolderSnapshot by hand to get states that are hard to time on disk, such as a file
// that was listed but not read. The decision functions then get the snapshot or a settings text
// together with what the desk holds, and only their returned value is checked. Each test builds
// its own input, so the order of the tests does not matter. A slot ending in _data fills the table
// for the slot of the same name, which runs once for each row.
class TestChangePoll : public QObject {
    Q_OBJECT
private slots:
    void snapshotListsAndReadsTheFolder() {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + '/';
        QVERIFY(writeFileAtomic(dir + "b.txt", bytesOf(sampleCard("b.txt", kOld))));
        QVERIFY(writeFileAtomic(dir + "A.txt", bytesOf(sampleCard("A.txt", kOld))));
        // The file starts with a UTF-8 byte order mark and ends with a line break; the text
        // expected below has neither. The escape \xBF ends before "<" because that is no hex
        // digit; a letter from A to F there would be swallowed into it.
        QVERIFY(writeFileAtomic(dir + "wall.ini", "\xEF\xBB\xBF<PANEL=\"p.jpg\",x>\r\n"));
        // A leftover of this shape has ".txt" in the middle of its name but not at the end, so it
        // must not be taken for a card.
        QVERIFY(writeFileAtomic(dir + ".hidden.txt.tmp-abc123", "x"));
        QVERIFY(QDir(dir).mkdir("sub.txt")); // a folder is no card file

        const FolderSnapshot s = readFolderSnapshot(dir);
        QVERIFY(s.listed);
        // The order is that of the sorted names, not of writing: b.txt was written first.
        QCOMPARE(s.cardFiles, QStringList({"A.txt", "b.txt"}));
        QCOMPARE(s.cardTexts.size(), 2);
        QVERIFY(s.cardTexts.value("A.txt").startsWith("<POSTER=\""));
        QCOMPARE(s.wallText, std::optional<QString>("<PANEL=\"p.jpg\",x>"));
        // A missing settings file gives no value rather than an empty text. The decisions below
        // depend on that difference: a missing file can remove a background, an unreadable text
        // cannot.
        QVERIFY(!s.htmlText);
        QVERIFY(!s.dirText);
    }

    void unreachableFolderChangesNothing() {
        QTemporaryDir tmp;
        const FolderSnapshot s = readFolderSnapshot(tmp.path() + "/gone/");
        QVERIFY(!s.listed);
        // A share that is briefly away must not empty the desk.
        QVERIFY(vanishedCards(s, {"a.txt", "b.txt"}).isEmpty());
        QVERIFY(newCardFiles(s, {}).isEmpty());
    }

    // Differs from the unreachable folder only in `listed` being true. That flag alone decides
    // whether an empty file list means that every card is gone.
    void emptyFolderRemovesEveryCard() {
        QTemporaryDir tmp;
        const FolderSnapshot s = readFolderSnapshot(tmp.path() + '/');
        QVERIFY(s.listed);
        QCOMPARE(vanishedCards(s, {"a.txt", "b.txt", "c.txt"}), QList<int>({0, 1, 2}));
    }

    void newAndVanishedFiles() {
        FolderSnapshot s;
        s.listed = true;
        s.cardFiles = {"a.txt", "B.txt", "c.txt", "d.txt"};
        s.cardTexts = {{"a.txt", "x"}, {"B.txt", "x"}, {"c.txt", "x"}};
        // d.txt vanished between listing and reading: taken on a later tick. Names compare
        // exactly: "b.txt" on the desk is not "B.txt".
        QCOMPARE(newCardFiles(s, {"a.txt", "b.txt"}), QStringList({"B.txt", "c.txt"}));
        // The result holds positions in the desk's list as passed in: "b.txt" is 1 and "x.txt" is
        // 2. "d.txt" at 3 stays, because a listed file counts as present even when its text could
        // not be read.
        QCOMPARE(vanishedCards(s, {"a.txt", "b.txt", "x.txt", "d.txt"}), QList<int>({1, 2}));
    }

    void changedCards_data() {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("rebuiltStamps");
        const QString oldLine = formatCardLine(sampleCard("a.txt", kOld), 0);
        const QString newLine = formatCardLine(sampleCard("a.txt", kNew, "new"), 0);
        QTest::newRow("unchanged") << oldLine << kOld << QStringList();
        QTest::newRow("new stamp") << newLine << kOld << QStringList({kNew});
        // The held stamp matches neither record, so both are returned in file order. Applying them
        // in that order leaves the card with the last one.
        QTest::newRow("two records, last wins")
            << oldLine + "\r\n" + newLine << QStringLiteral("20230101-000000")
            << QStringList({kOld, kNew});
        QTest::newRow("two records, first held")
            << oldLine + "\r\n" + newLine << kOld << QStringList({kNew});
        // Read while another program was writing it: no complete record, nothing rebuilt.
        QTest::newRow("half written") << newLine.left(newLine.size() - 3) << kOld << QStringList();
        QTest::newRow("empty") << QString() << kOld << QStringList();
        QTest::newRow("not a card") << QStringLiteral("notes") << kOld << QStringList();
    }
    void changedCards() {
        QFETCH(QString, fileText);
        QFETCH(QString, held);
        QFETCH(QStringList, rebuiltStamps);
        FolderSnapshot s;
        s.listed = true;
        s.cardFiles = {"a.txt", "z.txt"};
        // z.txt holds the stamp its file has in every row, so any rebuild at position 1 would be
        // an error; the loop below checks that only position 0 comes back.
        s.cardTexts = {{"a.txt", fileText},
                       {"z.txt", formatCardLine(sampleCard("z.txt", kOld), 1)}};
        // The namespace is needed here: the test slot has the same name and would hide the
        // function.
        const QList<CardRebuild> rebuilds =
            tavlo::changedCards(s, {{"a.txt", held}, {"z.txt", kOld}});
        QStringList stamps;
        for (const CardRebuild &r : rebuilds) {
            QCOMPARE(r.position, 0);
            stamps << r.record.FT;
        }
        QCOMPARE(stamps, rebuiltStamps);
        if (!rebuilds.isEmpty()) {
            QCOMPARE(rebuilds.last().record.T, QStringLiteral("new"));
            QCOMPARE(rebuilds.last().record.X, 100); // still reference units
            QCOMPARE(rebuilds.last().record.P, 4);   // a value, not a code
        }
    }

    // The file is listed but has no text, as when reading it failed. The card keeps what it shows.
    void cardWithoutReadableFileRebuildsNothing() {
        FolderSnapshot s;
        s.listed = true;
        s.cardFiles = {"a.txt"};
        QVERIFY(tavlo::changedCards(s, {{"a.txt", kOld}}).isEmpty());
    }

    // Three outcomes are told apart: a closed record gives its stamp, a closed but malformed one
    // gives "0000", and a text without a closed record gives no stamp, so that a file caught
    // during writing is left for a later tick.
    void settingsTimeStamps_data() {
        QTest::addColumn<int>("kind"); // 0 wall, 1 html, 2 dir
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stamp"); // "-" = no stamp (nothing this tick)
        QTest::newRow("wall") << 0 << "<PANEL=\"p.jpg\",20240101-120000>" << kOld;
        QTest::newRow("wall 0000") << 0 << "<PANEL=\"p.jpg\",0000>"
                                   << "0000";
        // An empty stamp is still a value and must not be confused with no stamp, which is why the
        // table writes the latter as "-".
        QTest::newRow("wall empty stamp") << 0 << "<PANEL=\"p.jpg\",>"
                                          << "";
        QTest::newRow("wall last record")
            << 0 << "<PANEL=\"a.jpg\",1>\r\n<PANEL=\"\",20240101-120000>" << kOld;
        QTest::newRow("wall malformed") << 0 << "<PANEL=\"p.jpg>"
                                        << "0000";
        // Without the quote after "=" the text does not count as a record at all, unlike the row
        // above, where the opener is right and only the closing quote is missing.
        QTest::newRow("wall other opener") << 0 << "<PANEL=p.jpg>"
                                           << "-";
        QTest::newRow("wall cut in stamp") << 0 << "<PANEL=\"p.jpg\",2024010"
                                           << "-";
        QTest::newRow("wall cut in name") << 0 << "<PANEL=\"p.j"
                                          << "-";
        QTest::newRow("wall no record") << 0 << ""
                                        << "-";
        QTest::newRow("html") << 1 << "<URL=\"a.html\",20240101-120000,1,2,3,4,1>" << kOld;
        // The stamp itself is complete here, but the record is not closed, so it is not used.
        QTest::newRow("html cut") << 1 << "<URL=\"a.html\",20240101-120000,1,2"
                                  << "-";
        QTest::newRow("html malformed") << 1 << "<URL=\"a.html\">"
                                        << "0000";
        QTest::newRow("dir") << 2 << "<MASK=\"*.jpg\",\"写真\",20240101-120000,1,2,3,4>" << kOld;
        QTest::newRow("dir cut") << 2 << "<MASK=\"*.jpg\",\"写真\",2024"
                                 << "-";
        // The second text field is missing, so 20240101 is not in the place of the stamp and is
        // not taken for one.
        QTest::newRow("dir malformed") << 2 << "<MASK=\"*.jpg\",20240101>"
                                       << "0000";
    }
    void settingsTimeStamps() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, stamp);
        const std::optional<QString> got = kind == 0   ? wallTimeStamp(text)
                                           : kind == 1 ? webTimeStamp(text)
                                                       : dirTimeStamp(text);
        QCOMPARE(got.value_or("-"), stamp);
    }

    void wallDecision_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldStamp");
        QTest::addColumn<bool>("pictureThere");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("newStamp");
        const QString rec = "<PANEL=\"p.jpg\"," + kNew + ">";
        QTest::newRow("new stamp loads")
            << true << rec << kOld << true << int(WallDecision::LoadPicture) << kNew;
        QTest::newRow("first stamp after NIL")
            << true << rec << "NIL" << true << int(WallDecision::LoadPicture) << kNew;
        QTest::newRow("same stamp")
            << true << rec << kNew << true << int(WallDecision::Nothing) << "";
        // No new stamp is handed back, so the desk keeps kOld and the record still counts as
        // changed on the next tick, when the picture may have arrived.
        QTest::newRow("picture not there yet")
            << true << rec << kOld << false << int(WallDecision::Nothing) << "";
        QTest::newRow("0000 removes") << true << "<PANEL=\"p.jpg\",0000>" << kOld << true
                                      << int(WallDecision::RemoveBackground) << "NIL";
        QTest::newRow("half written")
            << true << "<PANEL=\"p.jpg\",2024" << kOld << true << int(WallDecision::Nothing) << "";
        // The removal hands back "NIL" as the new stamp. With that held, the next row yields
        // Nothing, so a missing file removes the background once and not on every tick.
        QTest::newRow("file gone")
            << false << "" << kOld << true << int(WallDecision::RemoveBackground) << "NIL";
        QTest::newRow("file gone, none known") << false << ""
                                               << "NIL" << true << int(WallDecision::Nothing) << "";
    }
    void wallDecision() {
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(QString, oldStamp);
        QFETCH(bool, pictureThere);
        QFETCH(int, kind);
        QFETCH(QString, newStamp);
        QTemporaryDir tmp;
        const QString dir = tmp.path() + '/';
        if (pictureThere)
            QVERIFY(writeAll(dir + "p.jpg", "x"));
        // An absent file must be passed as nullopt; an empty text would stand for a file without a
        // record.
        const std::optional<QString> wall = present ? std::optional<QString>(text) : std::nullopt;
        const WallDecision d = decideWall(wall, QString(), oldStamp, dir, dir);
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.timeStamp, newStamp);
        if (d.kind == WallDecision::LoadPicture) {
            QCOMPARE(d.picture, dir + "p.jpg");
            QCOMPARE(d.storedPicture, QStringLiteral("p.jpg"));
        }
    }

    // With an empty picture field the name the desk already holds is used, here "held.jpg". The
    // file has to exist, since a missing picture would give Nothing even with a new stamp.
    void wallEmptyPictureFieldKeepsTheDesksPicture() {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + '/';
        QVERIFY(writeAll(dir + "held.jpg", "x"));
        const WallDecision d =
            decideWall(QString("<PANEL=\"\"," + kNew + ">"), "held.jpg", kOld, dir, dir);
        QCOMPARE(int(d.kind), int(WallDecision::LoadPicture));
        QCOMPARE(d.picture, dir + "held.jpg");
    }

    void layerDecisions_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldStamp");
        QTest::addColumn<int>("kind");
        const QString rec = "<URL=\"a.html\"," + kNew + ",1,2,3,4,1>";
        QTest::newRow("changed") << true << rec << kOld << int(LayerDecision::Load);
        // "0000" is what the desk holds after the file went away, so any real stamp differs from
        // it and loads the layer again.
        QTest::newRow("back after removal") << true << rec << "0000" << int(LayerDecision::Load);
        QTest::newRow("same") << true << rec << kNew << int(LayerDecision::Nothing);
        QTest::newRow("back with 0000") << true << "<URL=\"a.html\",0000,1,2,3,4,1>"
                                        << "0000" << int(LayerDecision::Nothing);
        QTest::newRow("half written")
            << true << "<URL=\"a.ht" << kOld << int(LayerDecision::Nothing);
        // Forget is not a removal as it is for the wall: the poller's tests show the list and the
        // web window staying on screen while the held stamp becomes "0000".
        QTest::newRow("gone") << false << "" << kNew << int(LayerDecision::Forget);
    }
    void layerDecisions() {
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(QString, oldStamp);
        QFETCH(int, kind);
        const std::optional<QString> file = present ? std::optional<QString>(text) : std::nullopt;
        QCOMPARE(int(decideWeb(file, oldStamp).kind), kind);
        // dir.ini behaves alike with its own record.
        std::optional<QString> dir;
        if (present) {
            QString t = text;
            // Turns <URL="a.html",20240102-130000,1,2,3,4,1> into
            // <MASK="*.jpg","list",20240102-130000,1,2,3,4,1>, so one table serves both files. The
            // half-written row ends before the replaced part and stays as it is; for dir.ini it is
            // then a text without a MASK record, which also gives Nothing.
            t.replace("<URL=\"a.html\",", "<MASK=\"*.jpg\",\"list\",");
            dir = t;
        }
        QCOMPARE(int(decideDir(dir, oldStamp).kind), kind);
    }
};

// These tests use files and strings only, so the application object is made without a GUI and no
// display is needed.
QTEST_GUILESS_MAIN(TestChangePoll)
#include "test_change_poll.moc"
