// Undo and redo of every kind of card change, over a real folder of card files and a scratch
// trash: what the cards hold, which files the folder has and what they say, after the change,
// after undoing it and after doing it again.

#include "desk/card_files.h"
#include "desk/card_format.h"
#include "desk/desk_history.h"
#include "files/text_file.h"
#include "files/trash.h"
#include "support/sample_card.h"
#include "support/test_files.h"

#include <QtTest>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// How a change is made, as the desk's handlers make it.
enum class Operation {
    // The values name a way of making a change, not its kind in the history: the two Editor values
    // below are both recorded as ChangeKind::Edit, and differ in whether the card file is saved.
    Drag,
    DragAtEdge,
    SavedLinkMove,
    LinkGrow,
    CardColour,
    TextColour,
    Mark,
    SizeMenu,
    EditorSave,
    EditorLiveOnly,
    MakeCard,
    CopyCard,
    // Changes nothing by itself in Desk::change, because a deletion also has to tell its recording
    // where the file went; the delete test does these steps itself.
    DeleteCard,
};

// A small desk with its own scratch folder. Member order matters: trash comes first because the
// constructor builds its paths from trash.home(), state comes before the objects that hold a
// reference to it, and cards and host come before files. A test makes its change inside a
// DeskHistory::Recording block and then calls undo or redo with files.
struct Desk {
    ScratchTrash trash;
    DeskState state;
    CardModel cards{state};
    PresentationHost host;
    QDateTime clock = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5));
    // The lambda reads the clock member at the time of the call, so a tick() made later shows in
    // the stamps of the saves after it. It captures this, so a Desk must stay where it was built.
    CardFiles files{state, cards, host, [this] { return clock; }};
    DeskHistory history{state, cards};

    // Both card files have to be on disk before PANELLOAD reads the folder. The tests count on the
    // result: a.txt at index 0, b.txt at index 1 with X 700, and two cards in all.
    explicit Desk(bool desktopTrash = true) : trash(desktopTrash) {
        const QString folder = trash.home() + "lesson/sub/";
        QDir().mkpath(folder);
        state.KIJUNDIRBAK = trash.home() + "lesson/";
        state.KIJUNDIR = folder;
        state.ZETTAIX0 = state.NOWX = 1920;
        state.ZETTAIY0 = state.NOWY = 1080;
        const CardRecord a = sampleCard("a.txt", "20240101-120000", "A");
        CardRecord b = sampleCard("b.txt", "20240101-120000", "B");
        b.X = 700;
        writeAll(folder + a.FN, cardFileBytes(formatCardLine(a, 0)));
        writeAll(folder + b.FN, cardFileBytes(formatCardLine(b, 1)));
        files.PANELLOAD();
    }
    QString dir() const { return state.KIJUNDIR; }
    // Looks at the .txt files directly in the folder, so a file moved to a trash drops out of the
    // map. The map is ordered by name, which lets keys() be compared with a plain list.
    QMap<QString, QByteArray> folderBytes() const {
        QMap<QString, QByteArray> all;
        for (const QString &name : QDir(dir()).entryList({"*.txt"}, QDir::Files))
            all.insert(name, readAll(dir() + name));
        return all;
    }
    // The cards by file name; the time stamps left out where a write renews them.
    QList<CardRecord> records(bool withoutStamps) const {
        // Sorted by file name because a card that was removed and put back need not return to its
        // old index; the comparisons are about what the cards hold, not their order.
        QList<CardRecord> r = history.snapshot();
        std::sort(r.begin(), r.end(),
                  [](const CardRecord &x, const CardRecord &y) { return x.FN < y.FN; });
        if (withoutStamps)
            for (CardRecord &c : r)
                c.FT.clear();
        return r;
    }
    void tick() { clock = clock.addSecs(1); }

    // Ticks first, so with the starting clock of 09:30:05 the change happens at 09:30:06. The
    // names 20261215-093006.txt used for made and copied cards match that second. Call it while a
    // Recording is open, or the history gets no step from it.
    void change(Operation op) {
        tick();
        switch (op) {
        case Operation::Drag:
            cards.moveTo(0, QPoint(140, 90));
            break;
        // The press at x 296 grabs the right edge and the pointer goes 44 to the right, so this
        // drag is expected as a Resize and not as a Move.
        case Operation::DragAtEdge: {
            CardDrag drag;
            drag.grab.right = true;
            drag.press = QPoint(296, 100);
            cards.drag(0, drag, QPoint(340, 100));
            break;
        }
        // The move is followed by a save, so the file on disk holds the new place too. That is why
        // undoing this one has to write the file again, unlike a plain Drag.
        case Operation::SavedLinkMove:
            cards.setBody(0, cards.at(0).body().translated(30, 0));
            files.PANELSAVE(0, 2);
            break;
        // Three calls on the model and no save: together they must still come out as one step, and
        // undoing them must leave the file's bytes alone.
        case Operation::LinkGrow:
            cards.setBody(0, cards.at(0).body().adjusted(0, 0, 50, 0));
            cards.CardSize(0);
            cards.setPeelState(0, QStringLiteral("3"));
            break;
        case Operation::CardColour:
            cards.setCardColour(0, 9);
            break;
        case Operation::TextColour:
            cards.setTextColour(0, 5);
            break;
        case Operation::Mark:
            cards.HOSHI(0, QStringLiteral("★"));
            break;
        case Operation::SizeMenu:
            cards.resizeBy(0, 2, 1);
            break;
        // Both editor cases put the same texts on the card; the save alone separates them. It
        // decides whether undoing has a file to put right or just the card on show.
        case Operation::EditorSave:
        case Operation::EditorLiveOnly: {
            CardTexts t{QString(), QStringLiteral("H2O"), QStringLiteral("memo"), QString(),
                        QStringLiteral("x.html")};
            cards.HENKOU(0, t, 1);
            if (op == Operation::EditorSave)
                files.PANELSAVE(0, 2);
            break;
        }
        case Operation::MakeCard:
            files.PanelMake(1, sampleCard("20261215-093006.txt", "20261215-093006", "New"));
            break;
        // The copy keeps what b.txt's card holds except for a place 10 further right, 700 to 710,
        // and a new file name. Without the new name it would share b.txt with the card it was
        // copied from.
        case Operation::CopyCard: {
            CardRecord copy = cards.at(1);
            copy.X += 10;
            copy.FN = QStringLiteral("20261215-093006.txt");
            files.PanelMake(1, copy);
            break;
        }
        case Operation::DeleteCard:
            break; // recorded with its trash by the caller
        }
    }
};

} // namespace

// Each test builds its own Desk, so steps, files and trash do not carry over from one test to the
// next.
class TestDeskHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots as tests, except that a slot ending in _data is called first
    // to fill the rows for the slot of the same name. Renaming one of a pair means renaming both.
    void undoAndRedoEachKind_data();
    void undoAndRedoEachKind();
    void deletedCardComesBackFromEitherTrash_data();
    void deletedCardComesBackFromEitherTrash();
    void trashedFileGoneIsWrittenAgain();
    void fiftyStepsAndMore();
    void aNewChangeEndsTheRedos();
    void nothingChangedLeavesNoStep();
    void innerRecordingJoinsTheOuter();
    void anotherFolderStartsEmpty();
    void failedWriteIsTold();
};

// The rewrites column follows from whether the change itself saved an existing card file. Both
// editor rows pass Written::WhenStamped, yet just the saved one expects a rewrite, so the history
// has to tell them apart by the card's time stamp. Made and copied cards have false: undoing takes
// their file away rather than writing it.
void TestDeskHistory::undoAndRedoEachKind_data() {
    QTest::addColumn<Operation>("op");
    QTest::addColumn<ChangeKind>("kind");
    QTest::addColumn<Written>("written");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rewrites"); // undoing writes the card file again
    QTest::newRow("drag") << Operation::Drag << ChangeKind::Move << Written::No << "カードの移動"
                          << false;
    QTest::newRow("drag at an edge") << Operation::DragAtEdge << ChangeKind::Resize << Written::No
                                     << "カードの大きさの変更" << false;
    QTest::newRow("saved link move") << Operation::SavedLinkMove << ChangeKind::LinkMove
                                     << Written::Stamped << "リンクでの移動" << true;
    QTest::newRow("link grow") << Operation::LinkGrow << ChangeKind::LinkGrow << Written::No
                               << "リンクでの拡大" << false;
    QTest::newRow("card colour") << Operation::CardColour << ChangeKind::CardColour << Written::No
                                 << "カード色の変更" << false;
    QTest::newRow("text colour") << Operation::TextColour << ChangeKind::TextColour << Written::No
                                 << "文字色の変更" << false;
    QTest::newRow("mark") << Operation::Mark << ChangeKind::Mark << Written::No << "☆の変更"
                          << false;
    QTest::newRow("size menu") << Operation::SizeMenu << ChangeKind::SizeMenu << Written::No
                               << "サイズの変更" << false;
    QTest::newRow("editor save") << Operation::EditorSave << ChangeKind::Edit
                                 << Written::WhenStamped << "カードの編集" << true;
    QTest::newRow("editor closed unsaved") << Operation::EditorLiveOnly << ChangeKind::Edit
                                           << Written::WhenStamped << "カードの編集" << false;
    QTest::newRow("card made") << Operation::MakeCard << ChangeKind::Make << Written::Plain
                               << "カードの作成" << false;
    QTest::newRow("card copied") << Operation::CopyCard << ChangeKind::Copy << Written::Plain
                                 << "カードのコピー" << false;
}

void TestDeskHistory::undoAndRedoEachKind() {
    QFETCH(Operation, op);
    QFETCH(ChangeKind, kind);
    QFETCH(Written, written);
    QFETCH(QString, name);
    QFETCH(bool, rewrites);
    Desk d;
    const QList<CardRecord> before = d.records(false);
    const QMap<QString, QByteArray> filesBefore = d.folderBytes();
    {
        // The step is recorded when this object goes out of scope, so the change must sit inside
        // the braces and undo must come after them.
        const DeskHistory::Recording step(d.history, kind, written);
        d.change(op);
    }
    // One step is expected however many model calls and saves the operation took.
    QCOMPARE(d.history.undoSteps().size(), 1);
    const QList<CardRecord> after = d.records(false);
    const QMap<QString, QByteArray> filesAfter = d.folderBytes();
    // Guards the rest of the test: if the operation had done nothing, the comparisons after undo
    // would pass without proving anything.
    QVERIFY(after != before);

    // Moves the clock to 09:30:07, one second past the change, so that a file written by the undo
    // can be told from one written by the change.
    d.tick();
    HistoryOutcome out = d.history.undo(d.files);
    QVERIFY(out.done && !out.failed);
    QCOMPARE(out.message, "元に戻しました：" + name);
    // A rewritten card gets a new stamp, so stamps are cleared on both sides for those rows. For
    // the others they are compared as well.
    QCOMPARE(d.records(rewrites), [&] {
        QList<CardRecord> r = before;
        if (rewrites)
            for (CardRecord &c : r)
                c.FT.clear();
        return r;
    }());
    if (rewrites) {
        // Written again as that save writes: the card as it was, with a new time stamp.
        const int i = d.cards.indexOfFile("a.txt");
        QCOMPARE(d.cards.at(i).FT, QStringLiteral("20261215-093007"));
        QCOMPARE(readAll(d.dir() + "a.txt"), cardFileBytes(d.files.PANELSAVE(i, 0)));
        // Just the names are compared here, since the new stamp makes the bytes of a.txt differ
        // from those before the change.
        QCOMPARE(d.folderBytes().keys(), filesBefore.keys());
    } else {
        QCOMPARE(d.folderBytes(), filesBefore);
    }

    d.tick();
    out = d.history.redo(d.files);
    QVERIFY(out.done && !out.failed);
    QCOMPARE(out.message, "やり直しました：" + name);
    QCOMPARE(d.records(rewrites), [&] {
        QList<CardRecord> r = after;
        std::sort(r.begin(), r.end(),
                  [](const CardRecord &x, const CardRecord &y) { return x.FN < y.FN; });
        if (rewrites)
            for (CardRecord &c : r)
                c.FT.clear();
        return r;
    }());
    // For a made card the bytes must match although the clock has gone on from 09:30:06 to
    // 09:30:08: redoing brings back the same file, not one with a later stamp.
    if (rewrites)
        QCOMPARE(d.folderBytes().keys(), filesAfter.keys());
    else
        QCOMPARE(d.folderBytes(), filesAfter);
    QVERIFY(!d.history.canRedo());
    QVERIFY(d.history.canUndo());
}

// "削除の実行" put back: the file comes back from the desktop's trash or from the lesson's,
// byte for byte, and the card shows as it did; redoing sends it to the trash again.
void TestDeskHistory::deletedCardComesBackFromEitherTrash_data() {
    QTest::addColumn<bool>("desktopTrash");
    QTest::newRow("desktop trash") << true;
    QTest::newRow("lesson trash") << false;
}

void TestDeskHistory::deletedCardComesBackFromEitherTrash() {
    QFETCH(bool, desktopTrash);
    Desk d(desktopTrash);
    d.cards.moveTo(0, QPoint(500, 500)); // shown moved, not yet saved
    // Memory and disk differ at this point: the card stands at 500, 500 while a.txt still has its
    // loaded place. Undo must restore both as they were, so taking the card's place from the
    // returned file would fail the comparison of records.
    const QList<CardRecord> before = d.records(false);
    const QMap<QString, QByteArray> filesBefore = d.folderBytes();
    {
        // Not const like the other recordings, because trashed() is called on it. The file is
        // moved first, its new place is handed to the step, and the card is removed before the
        // block ends so that the step sees it gone.
        DeskHistory::Recording step(d.history, ChangeKind::Delete, Written::No);
        const TrashedFile t = moveToTrash(d.dir() + "a.txt", d.state.KIJUNDIRBAK);
        QVERIFY(t.moved());
        QCOMPARE(t.place,
                 desktopTrash ? TrashedFile::Place::DesktopTrash : TrashedFile::Place::LessonTrash);
        step.trashed("a.txt", t);
        d.cards.remove(0);
    }
    QCOMPARE(d.folderBytes().keys(), QStringList({"b.txt"}));

    HistoryOutcome out = d.history.undo(d.files);
    QVERIFY(!out.failed);
    QCOMPARE(out.message, QStringLiteral("元に戻しました：カードの削除"));
    QCOMPARE(d.folderBytes(), filesBefore);
    QCOMPARE(d.records(false), before);
    // The lesson's trash repeats the subfolder: lesson/sub/a.txt goes to
    // lesson/.tavlo-trash/sub/a.txt.
    const QString trashFolder =
        desktopTrash ? d.trash.files() : d.state.KIJUNDIRBAK + ".tavlo-trash/sub/";
    // The file must have been moved back and not copied, or a stale one would be left in the
    // trash.
    QVERIFY(!QFile::exists(trashFolder + "a.txt"));

    out = d.history.redo(d.files);
    QVERIFY(!out.failed);
    QCOMPARE(out.message, QStringLiteral("やり直しました：カードの削除"));
    QCOMPARE(d.folderBytes().keys(), QStringList({"b.txt"}));
    QCOMPARE(readAll(trashFolder + "a.txt"), filesBefore.value("a.txt"));
    QCOMPARE(d.cards.count(), 1);
    // And back once more: the trash the redo used is the one it comes back from.
    QVERIFY(!d.history.undo(d.files).failed);
    QCOMPARE(d.folderBytes(), filesBefore);
}

// A made card undone goes to the trash; emptied from there, redoing writes it from its record.
void TestDeskHistory::trashedFileGoneIsWrittenAgain() {
    Desk d;
    {
        const DeskHistory::Recording step(d.history, ChangeKind::Make, Written::Plain);
        d.change(Operation::MakeCard);
    }
    const QByteArray made = readAll(d.dir() + "20261215-093006.txt");
    QVERIFY(!made.isEmpty());
    QVERIFY(!d.history.undo(d.files).failed);
    QVERIFY(!QFile::exists(d.dir() + "20261215-093006.txt"));
    QVERIFY(QFile::remove(d.trash.files() + "20261215-093006.txt")); // the trash emptied
    QVERIFY(!d.history.redo(d.files).failed);
    QCOMPARE(readAll(d.dir() + "20261215-093006.txt"), made);
    // The two loaded cards and the one made again.
    QCOMPARE(d.cards.count(), 3);
}

// At least fifty steps back in one folder; the oldest go beyond the limit.
void TestDeskHistory::fiftyStepsAndMore() {
    Desk d;
    // Twenty more moves than the history holds. With a limit of 50 that is 70 moves, ending at X
    // 170; fifty undos lead back to 120, and the first twenty moves can no longer be undone.
    const int moves = DeskHistory::kMaxSteps + 20;
    for (int n = 1; n <= moves; ++n) {
        const DeskHistory::Recording step(d.history, ChangeKind::Move, Written::No);
        // X differs on each round because a move to the same place would leave no step and upset
        // the count.
        d.cards.moveTo(0, QPoint(100 + n, 50));
    }
    QVERIFY(DeskHistory::kMaxSteps >= 50);
    int undone = 0;
    while (d.history.undo(d.files).done)
        ++undone;
    QCOMPARE(undone, DeskHistory::kMaxSteps);
    QCOMPARE(d.cards.at(0).X, 100 + moves - DeskHistory::kMaxSteps);
}

void TestDeskHistory::aNewChangeEndsTheRedos() {
    Desk d;
    {
        const DeskHistory::Recording step(d.history, ChangeKind::Move, Written::No);
        d.cards.moveTo(0, QPoint(300, 300));
    }
    d.history.undo(d.files);
    QVERIFY(d.history.canRedo());
    {
        // The new change is on the other card, which shows that the redos are dropped for the
        // whole desk and not card by card.
        const DeskHistory::Recording step(d.history, ChangeKind::CardColour, Written::No);
        d.cards.setCardColour(1, 3);
    }
    QVERIFY(!d.history.canRedo());
    QVERIFY(!d.history.redo(d.files).done);
}

void TestDeskHistory::nothingChangedLeavesNoStep() {
    Desk d;
    {
        const DeskHistory::Recording step(d.history, ChangeKind::CardColour, Written::No);
        d.cards.setCardColour(0, d.cards.at(0).P); // the colour it has
    }
    // The same rule without a Recording: commit is given the earlier state to compare with, and a
    // snapshot taken at this moment equals the present cards.
    d.history.commit(ChangeKind::Move, Written::No, d.history.snapshot());
    QVERIFY(!d.history.canUndo());
    QVERIFY(!d.history.undo(d.files).done);
}

// A copy made while making cards is part of the making: one step, named by the outer one.
void TestDeskHistory::innerRecordingJoinsTheOuter() {
    Desk d;
    {
        const DeskHistory::Recording outer(d.history, ChangeKind::Make, Written::Plain);
        d.change(Operation::MakeCard);
        // Opened while outer is still open, and destroyed before it, as locals go in reverse
        // order. The step must therefore wait for the outer one to end.
        const DeskHistory::Recording inner(d.history, ChangeKind::Copy, Written::Plain);
        d.cards.moveTo(1, QPoint(10, 10));
    }
    QCOMPARE(d.history.undoSteps().size(), 1);
    QCOMPARE(d.history.undoSteps().first().kind, ChangeKind::Make);
    // One change for the made card and one for b.txt's card, which was moved from X 700 to 10. A
    // single undo takes back both.
    QCOMPARE(d.history.undoSteps().first().changes.size(), 2);
    QVERIFY(!d.history.undo(d.files).failed);
    QCOMPARE(d.cards.count(), 2);
    QCOMPARE(d.cards.at(1).X, 700);
}

// Steps belong to their folder: a desk showing another folder has none to undo.
void TestDeskHistory::anotherFolderStartsEmpty() {
    Desk d;
    {
        const DeskHistory::Recording step(d.history, ChangeKind::Move, Written::No);
        d.cards.moveTo(0, QPoint(300, 300));
    }
    d.state.KIJUNDIR = d.state.KIJUNDIRBAK;
    QVERIFY(!d.history.undo(d.files).done);
    // Returning to the first folder does not bring its step back: asking for an undo in the other
    // folder has already dropped it.
    d.state.KIJUNDIR = d.state.KIJUNDIRBAK + "sub/";
    QVERIFY(!d.history.undo(d.files).done);
}

// A card file that cannot be written again, or a deleted card's file that no trash takes, is
// told; the steps stay as they are.
void TestDeskHistory::failedWriteIsTold() {
    // Uses the lesson's trash. The edit was saved, so undoing it needs to write a.txt, and the
    // folder put in its place below makes that write fail.
    Desk d(false);
    {
        const DeskHistory::Recording step(d.history, ChangeKind::Edit, Written::WhenStamped);
        d.change(Operation::EditorSave);
    }
    // A folder where the card file was: it can be neither replaced nor moved.
    QVERIFY(QFile::remove(d.dir() + "a.txt"));
    QVERIFY(QDir().mkpath(d.dir() + "a.txt/x"));
    HistoryOutcome out = d.history.undo(d.files);
    // Both flags are set together: the step was carried out on the desk, but its file could not be
    // written. A caller that looks at done alone would miss the failure.
    QVERIFY(out.done && out.failed);
    QVERIFY2(out.message.startsWith("保存できませんでした：a.txt"), qPrintable(out.message));

    Desk e(false);
    // A plain file with the name of the lesson's trash folder keeps that folder from being made,
    // so the made card's file has nowhere to go when the making is undone.
    QVERIFY(writeAll(e.state.KIJUNDIRBAK + ".tavlo-trash", "a plain file"));
    {
        const DeskHistory::Recording step(e.history, ChangeKind::Make, Written::Plain);
        e.change(Operation::MakeCard);
    }
    out = e.history.undo(e.files);
    QVERIFY(out.failed);
    QVERIFY2(out.message.startsWith("保存できませんでした：20261215-093006.txt"),
             qPrintable(out.message));
    QCOMPARE(e.cards.count(), 3); // the card stays with its file
    QVERIFY(QFile::exists(e.dir() + "20261215-093006.txt"));
}

QTEST_MAIN(TestDeskHistory)
#include "test_desk_history.moc"
