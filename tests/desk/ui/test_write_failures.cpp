// A desk in a folder that takes no writes (a read-only mount) and on a disk filled to its last
// byte, and closing the desk each way: nothing is claimed saved that is not on disk, the
// teacher is told with the system's reason, and what failed is saved once space is back.

#include "card_desk_fixture.h"

#include "authoring/ui/card_editor.h"
#include "desk/desk_fonts.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/toast.h"
#include "images/picture_files.h"
#include "notes/ui/html_editor.h"
#include "notes/ui/note_editor.h"
#include "support/scratch_mounts.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Drags card i by `by` with the pointer, as a teacher moves a card: in steps of a few pixels,
// since a longer one is a jump that dragging skips.
void drag(CardDesk &d, int i, QPoint by) {
    const QPoint at = d.onCard(i, QPoint(150, 130));
    Pointer p;
    p.press(d.view(i), at);
    d.fake.advance(300);
    for (int step = 1; step <= 10; ++step)
        p.move(at + by * step / 10);
    p.release(at + by);
    d.fake.advance(1000);
}

void deskMenu(CardDesk &d, const QString &item) {
    QAction *action = menuItem(d.desk->deskMenu(), item);
    QVERIFY2(action, qPrintable(item));
    action->trigger();
}

QString toast(CardDesk &d) {
    return d.desk->toast().isVisible() ? d.desk->toast().text() : QString();
}

// Names in `folder`, hidden ones too (a temporary file left behind would show here).
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// "すべて保存"'s message when neither the background drawing nor the card could be written.
QString backgroundAndCardFailed(CardDesk &d, const QString &reason) {
    return "保存できませんでした：" + d.desk->background().picture() + "（" + reason + "） ほか1件";
}

// Room for the desk's background drawing (a full-screen bitmap) once the filler is gone.
constexpr qint64 kDiskBytes = 16 * 1024 * 1024;

const CardRecord kCard = cardRecord("c.txt", QRect(100, 100, 300, 150));

CardRecord movedBy(CardRecord r, QPoint by) {
    r.X += by.x();
    r.Y += by.y();
    return r;
}

// A lesson folder "sub" below the desk's home holding one card, entered as a "sub\" card does.
struct LessonFolder {
    CardDesk d{QList<CardRecord>{}};
    QString sub = d.dir() + "sub/";
    LessonFolder() { QVERIFY(QDir().mkpath(sub)); }
    void writeCard() { QVERIFY(writeFileAtomic(sub + kCard.FN, cardBytes(kCard, 0))); }
    void enter() {
        d.desk->links().JIKKOU2("sub\\");
        QCOMPARE(d.st().KIJUNDIR, sub);
        QCOMPARE(d.cards().count(), 1);
    }
};

// The lesson folder refusing writes one way or the other until allow() is called.
struct RefusingFolder {
    std::unique_ptr<ReadOnlyFolder> readOnly;
    std::unique_ptr<SmallDisk> disk;
    QString error;
    QString reason;
    // Before the card is written (a disk is mounted over the empty folder).
    void prepare(const QString &how, const QString &folder) {
        if (how == "full disk") {
            disk = std::make_unique<SmallDisk>(folder, kDiskBytes);
            if (!disk->ok())
                error = disk->error();
        }
    }
    // After the folder was entered: from now on it takes nothing.
    void refuse(const QString &how, const QString &folder) {
        if (how == "full disk") {
            QVERIFY(disk->fill());
            reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
        } else {
            readOnly = std::make_unique<ReadOnlyFolder>(folder);
            if (!readOnly->ok())
                error = readOnly->error();
            reason = QString::fromLocal8Bit(std::strerror(EROFS));
        }
    }
    void allow() {
        if (readOnly)
            readOnly->unmount();
        if (disk)
            QVERIFY(disk->freeSpace());
    }
};

QList<RecordingPlatform::DialogCall> errors(CardDesk &d) {
    QList<RecordingPlatform::DialogCall> found;
    for (const auto &call : d.fake.dialogs())
        if (call.kind == "error")
            found << call;
    return found;
}

} // namespace

class TestWriteFailures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void cleanup() { closeOpenMenus(); }
    void readOnlyFolderWorksOnScreen();
    void fullDiskKeepsTheChangeUntilSpaceIsBack();
    void fullDiskKeepsTheDeskOpen_data();
    void fullDiskKeepsTheDeskOpen();
    void closing_data();
    void closing();
    void windowsTellAndKeep_data();
    void windowsTellAndKeep();
    void backgroundSavesTell_data();
    void backgroundSavesTell();
    void writeThatDoesNotFitNamesTheFullDisk();
};

// Entering says once that the folder takes nothing; cards show and move on screen; every save
// says it failed and why, with the warning sound; the file stays as it was; the folder can be
// left (its changes could never be kept).
void TestWriteFailures::readOnlyFolderWorksOnScreen() {
    LessonFolder f;
    CardDesk &d = f.d;
    f.writeCard();
    const ReadOnlyFolder readOnly(f.sub);
    if (!readOnly.ok())
        QSKIP(qPrintable(readOnly.error()));
    const QByteArray before = readAll(f.sub + "c.txt");
    d.fake.clearCalls();

    f.enter();
    const QString reason = QString::fromLocal8Bit(std::strerror(EROFS));
    QCOMPARE(toast(d), "このフォルダには保存できません（" + reason + "）");
    QVERIFY(d.fake.sounds().contains(Sound::Warning));

    drag(d, 0, QPoint(40, 30));
    QCOMPARE(d.body(0).topLeft(), QPoint(140, 130));
    QVERIFY(d.desk->cardFiles().hasUnsavedCards());

    d.desk->toast().hide();
    d.fake.clearCalls();
    d.desk->presentAgain(); // 再提示: the same folder, told no second time
    QCOMPARE(toast(d), QString());
    QVERIFY(!d.fake.sounds().contains(Sound::Warning));
    drag(d, 0, QPoint(40, 30));

    d.fake.clearCalls();
    deskMenu(d, "すべて保存");
    // The background drawing (saved first) and the card: one message for both.
    QCOMPARE(toast(d), backgroundAndCardFailed(d, reason));
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning}));
    QCOMPARE(readAll(f.sub + "c.txt"), before);
    QCOMPARE(entries(f.sub), QStringList({"c.txt"}));
    QCOMPARE(d.body(0).topLeft(), QPoint(140, 130)); // still on screen
    QVERIFY(d.desk->cardFiles().hasUnsavedCards());

    d.desk->links().JIKKOU2("<");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
    QCOMPARE(readAll(f.sub + "c.txt"), before);
}

// A full disk: "すべて保存" and leaving the folder fail with the reason, nothing half-written
// is left, the moved card stays where the teacher put it and the folder is not left; once
// space is back the next save writes it.
void TestWriteFailures::fullDiskKeepsTheChangeUntilSpaceIsBack() {
    LessonFolder f;
    CardDesk &d = f.d;
    SmallDisk disk(f.sub, kDiskBytes);
    if (!disk.ok())
        QSKIP(qPrintable(disk.error()));
    f.writeCard();
    f.enter();
    const QByteArray before = readAll(f.sub + "c.txt");
    drag(d, 0, QPoint(40, 30));
    QVERIFY(disk.fill());
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));

    d.fake.clearCalls();
    deskMenu(d, "すべて保存");
    QCOMPARE(toast(d), backgroundAndCardFailed(d, reason));
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning}));
    QCOMPARE(readAll(f.sub + "c.txt"), before);
    QCOMPARE(entries(f.sub), QStringList({".filler", "c.txt"}));

    d.desk->toast().hide();
    d.desk->links().JIKKOU2("<");
    QCOMPARE(d.st().KIJUNDIR, f.sub); // stays: leaving would drop the move
    QCOMPARE(d.st().history, QStringList({d.dir()}));
    QVERIFY(toast(d).startsWith("保存できませんでした：c.txt"));
    QCOMPARE(d.body(0).topLeft(), QPoint(140, 130));
    QCOMPARE(readAll(f.sub + "c.txt"), before);

    QVERIFY(disk.freeSpace());
    d.desk->toast().hide();
    d.fake.clearCalls();
    deskMenu(d, "すべて保存");
    QCOMPARE(toast(d), QString());
    QVERIFY(!d.fake.sounds().contains(Sound::Warning));
    QCOMPARE(readAll(f.sub + "c.txt"), cardBytes(movedBy(kCard, QPoint(40, 30)), 0));
    QVERIFY(!d.desk->cardFiles().hasUnsavedCards());
    d.desk->links().JIKKOU2("<");
    QCOMPARE(d.st().KIJUNDIR, d.dir());
}

void TestWriteFailures::fullDiskKeepsTheDeskOpen_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("保存して終了[<<]") << "menu";
    QTest::newRow("link <<") << "<<";
    QTest::newRow("close box, 保存して終了") << "close";
}

// Saving before closing fails: the desk stays open with the change, and says why.
void TestWriteFailures::fullDiskKeepsTheDeskOpen() {
    QFETCH(QString, how);
    LessonFolder f;
    CardDesk &d = f.d;
    SmallDisk disk(f.sub, kDiskBytes);
    if (!disk.ok())
        QSKIP(qPrintable(disk.error()));
    f.writeCard();
    f.enter();
    const QByteArray before = readAll(f.sub + "c.txt");
    drag(d, 0, QPoint(40, 30));
    QVERIFY(disk.fill());

    if (how == "menu") {
        deskMenu(d, "保存して終了[<<]");
    } else if (how == "close") {
        d.fake.answerChoice("保存して終了");
        QVERIFY(!d.desk->close());
    } else {
        d.desk->links().JIKKOU2(how);
    }
    QVERIFY(d.desk->isVisible());
    QVERIFY(toast(d).startsWith("保存できませんでした：c.txt（"));
    QCOMPARE(readAll(f.sub + "c.txt"), before);
    QCOMPARE(d.body(0).topLeft(), QPoint(140, 130));

    QVERIFY(disk.freeSpace());
    deskMenu(d, "保存して終了[<<]");
    QVERIFY(!d.desk->isVisible());
    QCOMPARE(readAll(f.sub + "c.txt"), cardBytes(movedBy(kCard, QPoint(40, 30)), 0));
}

void TestWriteFailures::closing_data() {
    QTest::addColumn<QString>("how");    // "close" (the window system), a menu item or a link
    QTest::addColumn<bool>("moved");     // a card was dragged first
    QTest::addColumn<QString>("answer"); // the button the question is answered with
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved"); // the file holds the moved card

    QTest::newRow("close box, nothing changed") << "close" << false << "" << false << true << false;
    QTest::newRow("close box, 保存して終了")
        << "close" << true << "保存して終了" << true << true << true;
    QTest::newRow("close box, 保存しないで終了")
        << "close" << true << "保存しないで終了" << true << true << false;
    QTest::newRow("close box, キャンセル")
        << "close" << true << "キャンセル" << true << false << false;
    QTest::newRow("menu 保存しないで終了[<<<]")
        << "保存しないで終了[<<<]" << true << "" << false << true << false;
    QTest::newRow("link <<<") << "<<<" << true << "" << false << true << false;
    QTest::newRow("menu 保存して終了[<<]")
        << "保存して終了[<<]" << true << "" << false << true << true;
    QTest::newRow("link <<") << "<<" << true << "" << false << true << true;
}

void TestWriteFailures::closing() {
    QFETCH(QString, how);
    QFETCH(bool, moved);
    QFETCH(QString, answer);
    QFETCH(bool, asks);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    CardDesk d({kCard});
    if (moved)
        drag(d, 0, QPoint(40, 30));
    QCOMPARE(d.desk->cardFiles().hasUnsavedCards(), moved);
    if (!answer.isEmpty())
        d.fake.answerChoice(answer);
    d.fake.clearCalls();

    if (how == "close")
        QCOMPARE(d.desk->close(), closes);
    else if (how.startsWith("<"))
        d.desk->links().JIKKOU2(how);
    else
        deskMenu(d, how);

    QList<RecordingPlatform::DialogCall> questions;
    for (const auto &call : d.fake.dialogs())
        if (call.kind == "choose")
            questions << call;
    QCOMPARE(questions.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(questions[0].text, QStringLiteral("変更を保存しますか？"));
        QCOMPARE(questions[0].buttons,
                 QStringList({"保存して終了", "保存しないで終了", "キャンセル"}));
    }
    QCOMPARE(d.fake.pendingAnswers(), 0);
    QCOMPARE(d.desk->isVisible(), !closes);
    const CardRecord expected = saved ? movedBy(kCard, QPoint(40, 30)) : kCard;
    QCOMPARE(readAll(d.dir() + "c.txt"), cardBytes(expected, 0));
    if (!closes)
        QCOMPARE(d.body(0).topLeft(), QPoint(140, 130)); // the change is still on screen
}

void TestWriteFailures::windowsTellAndKeep_data() {
    QTest::addColumn<QString>("how");    // "read-only" or "full disk"
    QTest::addColumn<QString>("window"); // what is saved
    QTest::addColumn<QString>("file");   // the file the message names
    for (const QString how : {"read-only", "full disk"}) {
        QTest::addRow("%s, card editor 保存・提案", qPrintable(how)) << how << "card"
                                                                     << "c.txt";
        QTest::addRow("%s, card editor renaming", qPrintable(how)) << how << "rename"
                                                                   << "d.txt";
        QTest::addRow("%s, screen capture", qPrintable(how)) << how << "capture"
                                                             << "shot.jpg";
        QTest::addRow("%s, note editor", qPrintable(how)) << how << "note"
                                                          << "n.html";
        QTest::addRow("%s, HTML editor", qPrintable(how)) << how << "page"
                                                          << "p.html";
    }
}

// A window's save fails: the warning sound and one message box with the file and why, no
// success sound, the window open with its content (the capture asked for again), nothing on disk
// that was not there; once the folder takes files again the same save succeeds.
void TestWriteFailures::windowsTellAndKeep() {
    QFETCH(QString, how);
    QFETCH(QString, window);
    QFETCH(QString, file);
    LessonFolder f;
    CardDesk &d = f.d;
    RefusingFolder refusing;
    refusing.prepare(how, f.sub);
    if (!refusing.error.isEmpty())
        QSKIP(qPrintable(refusing.error));
    f.writeCard();
    f.enter();
    CardEditor &editor = d.app->cardEditor();
    NoteEditor &notes = d.app->noteEditor();
    HtmlEditor &pages = d.app->htmlEditor();
    // The window that saves, shown as the desk shows it (without its modal loop).
    QWidget *const shown = window == "note"   ? static_cast<QWidget *>(&notes)
                           : window == "page" ? static_cast<QWidget *>(&pages)
                                              : &editor;
    const auto text = [&] {
        return shown->findChild<QPlainTextEdit *>(window == "page" ? "Memo1" : "Memo2")
            ->toPlainText();
    };
    d.editors.whileEditing = [&] {
        editor.fill(d.editors.cards.last());
        editor.show();
    };
    const auto save = [&](bool fails) {
        if (window == "capture") {
            d.fake.answerFile(f.sub + file);
            if (fails)
                d.fake.answerFile(QString()); // asked again after the message: cancelled
            d.desk->copyScreen();
            d.fake.advance(300);
            return;
        }
        if (window == "note" || window == "page") {
            if (!shown->isVisible()) {
                if (window == "note")
                    QVERIFY(notes.prepare(f.sub + file, HtmlEditOrigin::Desk));
                else
                    QVERIFY(pages.openPage(f.sub + file));
                shown->show();
                shown->findChild<QPlainTextEdit *>(window == "page" ? "Memo1" : "Memo2")
                    ->setPlainText("新しい文");
            }
            shown->findChild<QAbstractButton *>(window == "note" ? "BitBtn4" : htmleditor::kSave)
                ->click();
            return;
        }
        if (!editor.isOpen()) {
            d.st().PBAN = 0;
            d.desk->saving().editCurrentCard();
            QVERIFY(editor.isOpen());
            editor.findChild<QPlainTextEdit *>("Memo2")->setPlainText("新しい文");
            if (window == "rename")
                editor.findChild<QLineEdit *>("Edit3")->setText(file);
        }
        editor.findChild<QToolButton *>("SpeedButton3")->click();
    };
    refusing.refuse(how, f.sub);
    if (!refusing.error.isEmpty())
        QSKIP(qPrintable(refusing.error));
    const QByteArray before = readAll(f.sub + "c.txt");
    const QStringList entriesBefore = entries(f.sub);
    d.fake.clearCalls();

    save(true);
    const QList<RecordingPlatform::DialogCall> told = errors(d);
    QCOMPARE(told.size(), 1);
    const bool fullPath = window == "capture" || window == "note" || window == "page";
    QVERIFY2(told[0].text.startsWith("保存できませんでした：" + (fullPath ? f.sub : "") + file +
                                     "（" + refusing.reason + "）"),
             qPrintable(told[0].text));
    QCOMPARE(toast(d), QString()); // one message, not a toast as well
    QVERIFY(d.fake.sounds().contains(Sound::Warning));
    QVERIFY(!d.fake.sounds().contains(Sound::Information));
    QCOMPARE(readAll(f.sub + "c.txt"), before);
    QCOMPARE(entries(f.sub), entriesBefore);
    if (window == "capture") {
        // Asked again after the message; cancelled here, nothing was written.
        QCOMPARE(d.fake.dialogs().last().kind, QStringLiteral("saveFile"));
        QCOMPARE(d.fake.pendingAnswers(), 0);
    } else {
        QVERIFY(shown->isVisible());
        QCOMPARE(text(), "新しい文");
        if (shown == &editor) {
            QVERIFY(editor.isOpen());
            QVERIFY(d.desk->cardFiles().hasUnsavedCards());
        }
    }

    refusing.allow();
    d.fake.clearCalls();
    save(false);
    QCOMPARE(errors(d).size(), 0);
    QVERIFY(!d.fake.sounds().contains(Sound::Warning));
    if (window == "capture") {
        QVERIFY(loadPicture(f.sub + file).ok());
    } else {
        QVERIFY(!shown->isVisible());
        QVERIFY(!editor.isOpen());
        QVERIFY(readAll(f.sub + file).contains("新しい文"));
    }
}

void TestWriteFailures::backgroundSavesTell_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("mode"); // KABEBACKSAVE: 1 saves the drawing, 3 removes wall.ini
    QTest::newRow("read-only, drawing saved") << "read-only" << 1;
    QTest::newRow("full disk, drawing saved") << "full disk" << 1;
    QTest::newRow("read-only, background removed") << "read-only" << 3;
}

// The background's own saves on the desk: the toast names the file and why, wall.ini never
// names a picture that is not on disk, the old wall.ini stays when it cannot be removed; once
// the folder takes files the same save goes through silently.
void TestWriteFailures::backgroundSavesTell() {
    QFETCH(QString, how);
    QFETCH(int, mode);
    LessonFolder f;
    CardDesk &d = f.d;
    RefusingFolder refusing;
    refusing.prepare(how, f.sub);
    if (!refusing.error.isEmpty())
        QSKIP(qPrintable(refusing.error));
    f.writeCard();
    if (mode == 3)
        QVERIFY(writeTextLines(f.sub + "wall.ini", {"<PANEL=\"\",0000>"}));
    f.enter();
    refusing.refuse(how, f.sub);
    if (!refusing.error.isEmpty())
        QSKIP(qPrintable(refusing.error));
    const QStringList before = entries(f.sub);
    const QByteArray wallBefore = readAll(f.sub + "wall.ini");
    d.fake.clearCalls();

    d.desk->background().KABEBACKSAVE(mode);
    const QString file = mode == 1 ? d.desk->background().picture() : QString("wall.ini");
    QCOMPARE(toast(d), "保存できませんでした：" + file + "（" + refusing.reason + "）");
    QCOMPARE(d.fake.sounds(), QList<Sound>({Sound::Warning}));
    QCOMPARE(entries(f.sub), before);
    QCOMPARE(readAll(f.sub + "wall.ini"), wallBefore);

    refusing.allow();
    d.desk->toast().hide();
    d.fake.clearCalls();
    d.desk->background().KABEBACKSAVE(mode);
    QCOMPARE(toast(d), QString());
    QVERIFY(!d.fake.sounds().contains(Sound::Warning));
    if (mode == 1) {
        QVERIFY(loadPicture(f.sub + d.desk->background().picture()).ok());
        QVERIFY(readAll(f.sub + "wall.ini").contains(d.desk->background().picture().toUtf8()));
    } else {
        QVERIFY(!QFileInfo::exists(f.sub + "wall.ini"));
    }
}

QTEST_MAIN(TestWriteFailures)
// A file larger than the space left is written in part before the disk refuses: the reason is
// the disk's, not an unknown error, and neither the file nor its temporary copy stays.
void TestWriteFailures::writeThatDoesNotFitNamesTheFullDisk() {
    QTemporaryDir dir;
    SmallDisk disk(dir.path(), 64 * 1024);
    if (!disk.ok())
        QSKIP(qPrintable(disk.error()));
    QString reason;
    QVERIFY(!writeFileAtomic(dir.path() + "/big.txt", QByteArray(200 * 1024, 'a'), &reason));
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

#include "test_write_failures.moc"
