// The launcher window over a real desk: choosing files, launcher cards for one file and for a
// grid, the fit check, starting files and the sibling program, and the change poll.

#include "authoring_desk.h"

#include "authoring/card_creation.h"
#include "desk/card_format.h"
#include "desk/desk_fonts.h"
#include "desk/ui/toast.h"
#include "files/text_file.h"

#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The lookup goes by Qt object name through the launcher window's children, using the name
// constants of the launcher namespace. findChild gives null for a name no QToolButton carries, so
// a renamed button shows up here first.
QToolButton *launcherButton(AuthoringDesk &d, const char *name) {
    return d.launcher().findChild<QToolButton *>(QString::fromLatin1(name));
}

// The card preview's place on the desk and its size.
QRect previewOnDesk(AuthoringDesk &d) {
    // Subtracting the desk's own corner turns screen coordinates into desk coordinates, the ones a
    // card stores in X and Y. The result depends on where the window lies at that moment, so the
    // tests take it while the launcher is open and before they press the make button.
    QTextEdit *memo = d.launcher().cardTextMemo;
    return QRect(memo->mapToGlobal(QPoint(0, 0)) - d.desk->deskOnScreen().topLeft(), memo->size());
}

} // namespace

// A test sets up the files and the answer to the file dialog, queues a step in a ModalScript and
// then presses the toolbar button. The step runs while the launcher is open; the checks on disk
// and desk follow once the press has returned. Values needed after closing are captured by
// reference from variables declared outside the step.
class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    // Qt Test calls this after each test function and data row, so a launcher left open fails the
    // test that left it instead of disturbing the next one.
    void cleanup() { QCOMPARE(QApplication::activeModalWidget(), nullptr); }
    void onePictureMakesAFolderCard();
    void choosingFillsThePreview_data();
    void choosingFillsThePreview();
    void threeFilesMakeAColumn();
    void tooManyFilesMakeNoCard();
    void nothingChosenBeeps();
    void startingFiles_data();
    void startingFiles();
    void importMakesAWorkFolder();
    void sameNameUpdatesTheCard();
};

void TestLauncher::onePictureMakesAFolderCard() {
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("p.jpg"), 300, 200));
    // The answer has to be in place before the window opens, because the choose button asks for
    // files from within the script step.
    d.fake.answerFiles({d.source("p.jpg")});
    ModalScript script(d.launcher(), d.poller());
    QRect preview;
    script.add([&] {
        QCOMPARE(d.launcher().windowTitle(), d.dir());
        press(launcherButton(d, launcher::kChoose));
        preview = previewOnDesk(d);
        press(launcherButton(d, launcher::kMakeCards));
        // Making the cards also clears the choice, seen here while the step is still running.
        QVERIFY(d.launcher().FNAME().isEmpty());
    });
    press(d.desk->toolbar().launcherButton);

    QVERIFY(!script.pollRanWhileOpen());
    QVERIFY(d.poller().running());
    QCOMPARE(d.cardFiles(), QStringList{"p.txt"});
    // One picture leaves five files: its copy and a second copy with "_" in front, the thumbnail
    // under NAIL with "~" in front, and the same pair of copies in the folder named after the
    // picture.
    for (const char *f : {"p.jpg", "_p.jpg", "NAIL/~p.jpg", "p/p.jpg", "p/_p.jpg"})
        QVERIFY2(QFileInfo::exists(d.dir() + f), f);
    QCOMPARE(readAll(d.dir() + "p/wall.ini"), wallBytes("p.jpg", kStamp));
    const CardRecord c = storedCard(d.dir() + "p.txt");
    QCOMPARE(c.P, 7); // gray
    QCOMPARE(c.PT, 4);
    QVERIFY(c.S1.isEmpty());
    // The link is the folder's name with one backslash behind it; S2 holds the same text, and S1
    // stays empty although the card comes from a picture.
    QCOMPARE(c.S3, QString("p\\"));
    QCOMPARE(c.S2, QString("p\\"));
    QCOMPARE(c.T, QString("p"));
    QCOMPARE(QRect(c.X, c.Y, c.XX, c.YY), preview);
    // The beep is expected on success too, so a beep alone does not mean that a launcher action
    // was refused.
    QVERIFY(d.fake.calls().contains("sound beep"));
}

void TestLauncher::choosingFillsThePreview_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("memo");
    // The upper-case extension still counts as a picture: gray, and a hint made of the base name
    // plus a backslash. The other rows keep the whole file name as the hint.
    QTest::newRow("picture") << "写真.JPEG" << 7 << "写真\\";
    QTest::newRow("html") << "note.html" << 3 << "note.html";
    QTest::newRow("htm") << "old.htm" << 3 << "old.htm";
    QTest::newRow("sibling project") << "a.zmx" << 14 << "a.zmx";
    QTest::newRow("other") << "a.pdf" << 10 << "a.pdf";
}

void TestLauncher::choosingFillsThePreview() {
    QFETCH(QString, name);
    QFETCH(int, colour);
    QFETCH(QString, memo);
    AuthoringDesk d;
    // Every row gets the same one-byte content, even the picture, so the colour and the hint can
    // follow from the name alone.
    QVERIFY(writeAll(d.source(name), "x"));
    d.fake.answerFiles({d.source(name)});
    ModalScript script(d.launcher(), d.poller());
    script.add([&] {
        LauncherWindow &w = d.launcher();
        press(launcherButton(d, launcher::kChoose));
        QCOMPARE(w.fileField->text(), name);
        QCOMPARE(w.cardTextMemo->toPlainText(), baseNameOf(name));
        QCOMPARE(w.hintMemo->toPlainText(), memo);
        QCOMPARE(w.previewColour(), colour);
        // Before a choice the title is the desk's folder; afterwards it is the folder of the
        // chosen file. The field shows the bare name, while FNAME keeps the full path.
        QCOMPARE(w.windowTitle(), d.outside.path() + '/');
        QCOMPARE(w.FNAME(), d.source(name));
    });
    press(d.desk->toolbar().launcherButton);
    QCOMPARE(d.fake.dialogs().last().filter, kLauncherDialogFilter);
    QCOMPARE(d.fake.dialogs().last().folder, d.dir());
}

void TestLauncher::threeFilesMakeAColumn() {
    AuthoringDesk d;
    QStringList files;
    for (const QString n : {"a.pdf", "b.pdf", "c.pdf"}) {
        // Each file contains its own name, so a copy stored under the wrong name is caught by the
        // content check at the end.
        QVERIFY(writeAll(d.source(n), n.toUtf8()));
        files << d.source(n);
    }
    d.fake.answerFiles(files);
    ModalScript script(d.launcher(), d.poller());
    QRect preview;
    script.add([&] {
        press(launcherButton(d, launcher::kChoose));
        preview = previewOnDesk(d);
        press(launcherButton(d, launcher::kMakeCards));
    });
    press(d.desk->toolbar().launcherButton);

    QCOMPARE(d.cardFiles(), (QStringList{"a.txt", "b.txt", "c.txt"}));
    const int h = preview.height();
    for (int i = 0; i < 3; ++i) {
        const QString base = QString(QChar('a' + i));
        const CardRecord c = storedCard(d.dir() + base + ".txt");
        // The first card takes the preview's place and the others follow below it with a gap of an
        // eighth of the height, in whole pixels. A height of 100 would put the tops at 0, 112 and
        // 224 below the preview's top.
        QCOMPARE(QRect(c.X, c.Y, c.XX, c.YY),
                 QRect(preview.topLeft() + QPoint(0, i * (h + h / 8)), preview.size()));
        QCOMPARE(c.P, 10);
        QCOMPARE(c.S3, base + ".pdf");
        QCOMPARE(c.T, base);
        QCOMPARE(readAll(d.dir() + base + ".pdf"), (base + ".pdf").toUtf8());
    }
}

void TestLauncher::tooManyFilesMakeNoCard() {
    AuthoringDesk d;
    QStringList files;
    // Sixty cards stacked in the column need far more height than the desk has, whatever the exact
    // size of the preview.
    for (int i = 0; i < 60; ++i) {
        const QString n = d.source(QString("f%1.pdf").arg(i));
        QVERIFY(writeAll(n, "x"));
        files << n;
    }
    d.fake.answerFiles(files);
    ModalScript script(d.launcher(), d.poller());
    script.add([&] {
        press(launcherButton(d, launcher::kChoose));
        // Opening and choosing record calls of their own. They are dropped here because the whole
        // list is compared below and must hold the one beep.
        d.fake.clearCalls();
        press(launcherButton(d, launcher::kMakeCards));
    });
    press(d.desk->toolbar().launcherButton);
    QCOMPARE(d.fake.calls(), QStringList{"sound beep"});
    QCOMPARE(d.desk->toast().text(), QString("---　入りきりません　---"));
    QVERIFY(d.cardFiles().isEmpty());
    // The fit check comes before any copying: a refused run leaves neither cards nor copies of the
    // files that would have fitted.
    QVERIFY(QDir(d.dir()).entryList({"*.pdf"}).isEmpty());
}

void TestLauncher::nothingChosenBeeps() {
    AuthoringDesk d;
    ModalScript script(d.launcher(), d.poller());
    script.add([&] {
        d.fake.clearCalls();
        for (const char *b : {launcher::kMakeCards, launcher::kStart, launcher::kImport})
            press(launcherButton(d, b));
    });
    press(d.desk->toolbar().launcherButton);
    QCOMPARE(d.fake.calls(), (QStringList{"sound beep", "sound beep", "sound beep"}));
    QVERIFY(d.cardFiles().isEmpty());
}

void TestLauncher::startingFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sibling");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("startsSibling");
    // Without the sibling program a project file is opened like any other file, and the toast
    // names the file. The last row is the opposite case: the program is there, but the file is not
    // a project.
    QTest::newRow("project without sibling") << "a.zmx" << false << "a.zmxを起動・・・" << false;
    QTest::newRow("project with sibling") << "a.zmx" << true << "ゼムEXを起動・・・" << true;
    QTest::newRow("other file with sibling") << "a.pdf" << true << "a.pdfを起動・・・" << false;
}

void TestLauncher::startingFiles() {
    QFETCH(QString, name);
    QFETCH(bool, sibling);
    QFETCH(QString, toast);
    QFETCH(bool, startsSibling);
    AuthoringDesk d;
    const QString zemu = d.dir() + "ZEMU/zemu";
    // The program is put in place after the desk has been built and before the launcher opens, so
    // its presence must be looked up no earlier than that. It also needs the execute permission
    // set here.
    if (sibling) {
        QVERIFY(writeAll(zemu, "#!/bin/sh\n"));
        QFile(zemu).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(writeAll(d.source(name), "x"));
    d.fake.answerFiles({d.source(name)});
    ModalScript script(d.launcher(), d.poller());
    bool siblingEnabled = false;
    script.add([&] {
        // Read before any file is chosen: the button's state depends on the program being there,
        // not on the kind of file.
        siblingEnabled = launcherButton(d, launcher::kSibling)->isEnabled();
        press(launcherButton(d, launcher::kChoose));
        d.fake.clearCalls();
        press(launcherButton(d, launcher::kStart));
    });
    press(d.desk->toolbar().launcherButton);
    QCOMPARE(siblingEnabled, sibling);
    QCOMPARE(d.desk->toast().text(), toast);
    if (startsSibling) {
        QCOMPARE(d.fake.starts().size(), 1);
        QCOMPARE(d.fake.starts()[0].program, zemu);
        // The file is handed over by its original path; starting it neither copies it into the
        // desk's folder nor makes a card.
        QCOMPARE(d.fake.starts()[0].arguments, QStringList{d.source(name)});
    } else {
        QCOMPARE(d.fake.starts().size(), 0);
        QCOMPARE(d.fake.opens(), QStringList{d.source(name)});
    }
    QVERIFY(d.cardFiles().isEmpty());
    QVERIFY(d.poller().running());
}

void TestLauncher::importMakesAWorkFolder() {
    AuthoringDesk d;
    // The page refers to the picture by a relative name. The import has to bring that neighbour
    // along, or the copied page would lose its picture.
    QVERIFY(writeAll(d.source("work.html"), "<img src=\"pic.png\">"));
    QVERIFY(writeAll(d.source("pic.png"), "png"));
    d.fake.answerFiles({d.source("work.html")});
    ModalScript script(d.launcher(), d.poller());
    script.add([&] {
        press(launcherButton(d, launcher::kChoose));
        press(launcherButton(d, launcher::kImport));
    });
    press(d.desk->toolbar().launcherButton);
    // The folder takes the page's base name, and the page arrives byte for byte, so the relative
    // reference still fits.
    QCOMPARE(readAll(d.dir() + "work/work.html"), QByteArray("<img src=\"pic.png\">"));
    QCOMPARE(readAll(d.dir() + "work/pic.png"), QByteArray("png"));
    QVERIFY(d.cardFiles().isEmpty());
    QVERIFY(d.poller().running());
}

void TestLauncher::sameNameUpdatesTheCard() {
    AuthoringDesk d;
    CardRecord old;
    old.X = 10;
    old.Y = 10;
    old.XX = 100;
    old.YY = 50;
    old.P = 4;
    old.PT = 1;
    old.R = 1;
    old.T = "old";
    old.S3 = "old link";
    // This is the name that the card for a.pdf will want, which sets up the clash.
    old.FN = "a.txt";
    QVERIFY(writeFileAtomic(d.dir() + "a.txt", cardFileBytes(formatCardLine(old, 0))));
    // The card was written straight to disk, so the desk has to read its folder again before it
    // knows the card.
    d.desk->presenter().presentAnew();
    QVERIFY(writeAll(d.source("a.pdf"), "pdf"));
    d.fake.answerFiles({d.source("a.pdf")});
    ModalScript script(d.launcher(), d.poller());
    script.add([&] {
        press(launcherButton(d, launcher::kChoose));
        press(launcherButton(d, launcher::kMakeCards));
    });
    press(d.desk->toolbar().launcherButton);
    // The clash updates the existing card instead of adding a second one under another name. The
    // checks cover both the desk's list and the file, which have to agree.
    QCOMPARE(d.cards().count(), 1);
    QCOMPARE(d.cards().at(0).S3, QString("a.pdf"));
    QCOMPARE(storedCard(d.dir() + "a.txt").S3, QString("a.pdf"));
    QCOMPARE(storedCard(d.dir() + "a.txt").T, QString("a"));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below,
// after the class.
QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
