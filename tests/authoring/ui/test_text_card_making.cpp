// The round of card making from the desk's "カードの編集・提案" button: the text-card window
// over a real desk on a real folder, the cards it makes and their files, the bulk makers from
// pictures and list files, and the change poll around it all.

#include "authoring_desk.h"

#include "authoring/card_creation.h"
#include "authoring/card_makers.h"
#include "desk/card_format.h"
#include "desk/desk_fonts.h"
#include "desk/ui/card_views.h"
#include "desk/ui/toast.h"
#include "files/text_file.h"

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Where the text area lay on the desk when the window last closed.
QPoint typedPlace(AuthoringDesk &d) {
    // The window's remembered screen place stays readable after closing, so this is called once
    // the toolbar press has returned. The picture makers start their row of cards at this point.
    return d.textCards().textAreaOnScreen().topLeft() - d.desk->deskOnScreen().topLeft();
}

} // namespace

// One press of the toolbar button runs a whole round: a maker button closes the window, its work
// is done, and the window opens again. The steps of a ModalScript are used up one per opening. An
// opening that starts nothing ends the round but still counts, so a script with a single making
// step ends with openings() at 2. The checks on files and cards come after the press returns.
class TestTextCardMaking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    // Runs after each test function and data row, so a window that stays open is blamed on the
    // right test.
    void cleanup() { QCOMPARE(QApplication::activeModalWidget(), nullptr); }
    void textAreaShowsTheCard_data();
    void textAreaShowsTheCard();
    void textCardLandsWhereItWasTyped();
    void listedCardDeletedToTheTrash();
    void refusedNamesKeepTheWindowOpen_data();
    void refusedNamesKeepTheWindowOpen();
    void colourMenuSetsTheNextCard();
    void listedCardsAreEditedAndDeleted();
    void editWithoutSelectionMakesTheCardAndOpensTheEditor();
    void enlargeCardsGetUniqueNames();
    void pictureCardWidthsRoundHalvesToEven_data();
    void pictureCardWidthsRoundHalvesToEven();
    void screenshotsMakePictureCards_data();
    void screenshotsMakePictureCards();
    void branchCardMakesItsFolder();
    void branchRunStopsWhenItsFolderCannotBeMade();
    void backgroundSwitchCardsStopAtAMissingFile();
    void unreadablePictureIsSkipped();
    void listCards_data();
    void listCards();
    void listRunWithoutAFileLeavesTheDeskUsable_data();
    void listRunWithoutAFileLeavesTheDeskUsable();
    void busyDeskOpensNoWindow();
};

void TestTextCardMaking::textAreaShowsTheCard_data() {
    QTest::addColumn<QString>("typed");
    // Says whether the first piece of text is wider than the card, as the last check of the test
    // measures it.
    QTest::addColumn<bool>("cut");
    QTest::newRow("normal") << QStringLiteral("りんご") << false;
    QTest::newRow("too long for the card")
        << QStringLiteral("光合成の仕組みについて調べよう") << true;
    QTest::newRow("equation") << QStringLiteral("2H2 + O2 → 2H2O") << false;
    QTest::newRow("two lines") << QStringLiteral("水分子\nH2O") << false;
}

// What the text area shows is the card it makes, pixel for pixel, a text too long for the card
// cut off the same way.
void TestTextCardMaking::textAreaShowsTheCard() {
    QFETCH(QString, typed);
    QFETCH(bool, cut);
    AuthoringDesk d;
    ModalScript script(d.textCards(), d.poller());
    QImage preview;
    script.add([&] {
        QTextEdit *area = d.textCards().textField;
        area->setPlainText(typed);
        area->clearFocus(); // no caret in the picture
        // The viewport is grabbed instead of the whole widget to keep the frame out of the
        // picture. Both pictures are brought to RGB32, so that the comparison is about pixels and
        // not formats. This has to happen before the press, which closes the window.
        preview = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        press(d.textCards().textCardButton);
    });
    press(d.desk->toolbar().cardsButton);
    // The file name is the typed text without its line breaks: the two-line row gives 水分子H2O.txt.
    // The text is copied first because remove() changes the string it is called on.
    const int p = d.cardOf(QString(typed).remove('\n') + ".txt");
    // A negative position means that no card has this file name; the index is used on the cards
    // and on their views below.
    QVERIFY(p >= 0);
    const DeskCard &c = d.cards().at(p);
    QCOMPARE(preview.size(), c.body().size());
    const QImage card =
        d.desk->cardViews().view(p)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(card, preview);
    // The text is there: some pixel is not the navy card.
    bool ink = false;
    // Two blank pictures would also be equal, so the comparison needs this proof that something
    // was drawn. The flag stands in both loop conditions, which ends the search at the first such
    // pixel.
    for (int y = 0; y < card.height() && !ink; ++y)
        for (int x = 0; x < card.width() && !ink; ++x)
            ink = card.pixelColor(x, y) != QColor(0, 0, 128);
    QVERIFY(ink);
    QCOMPARE(c.face.pieces[0].width > c.XX, cut);
}

// "削除" of a listed card sends its file to the trash as the card menu's "削除の実行" does, and
// the desk menu's "元に戻す" brings it back.
void TestTextCardMaking::listedCardDeletedToTheTrash() {
    // Declared before the desk, so it is destroyed after it and lasts as long as the desk can
    // still move files.
    const ScratchTrash trash;
    AuthoringDesk d;
    CardRecord r;
    r.X = 100;
    r.Y = 100;
    r.XX = 300;
    r.YY = 150;
    r.P = 4;
    r.PT = 1;
    r.R = 1;
    r.T = "A";
    r.FN = "a.txt";
    r.FT = kStamp;
    QVERIFY(writeAll(d.dir() + "a.txt", cardFileBytes(formatCardLine(r, 0))));
    // Kept to show that the file in the trash and the restored one are the same bytes, not a card
    // written anew.
    const QByteArray bytes = readAll(d.dir() + "a.txt");
    d.desk->presenter().presentAnew();
    QCOMPARE(d.cards().count(), 1);

    ModalScript script(d.textCards(), d.poller());
    script.add([&] {
        d.textCards().cardList->setCurrentRow(0);
        d.textCards().cardList->currentItem()->setSelected(true);
        press(d.textCards().deleteButton);
    });
    press(d.desk->toolbar().cardsButton);
    // The deletion closes the window and the round opens it once more; no step is left for that
    // second opening.
    QCOMPARE(script.openings(), 2);
    QCOMPARE(d.cards().count(), 0);
    QVERIFY(!QFile::exists(d.dir() + "a.txt"));
    QCOMPARE(readAll(trash.files() + "a.txt"), bytes);
    QCOMPARE(d.desk->toast().text(), QString("ごみ箱に移しました：a.txt"));

    // The undo comes from the desk itself after the round is over. The card has to return both as
    // a file and in the desk's list, without the test presenting the desk again.
    d.desk->deskMenuAction(deskmenu::kUndo)->trigger();
    QCOMPARE(d.desk->toast().text(), QString("元に戻しました：カードの削除"));
    QCOMPARE(readAll(d.dir() + "a.txt"), bytes);
    QCOMPARE(d.cards().count(), 1);
}

void TestTextCardMaking::textCardLandsWhereItWasTyped() {
    AuthoringDesk d;
    // The desk lives in a folder of its own name, so that the proposal changes after the card.
    const QString home = d.dir() + "りんご/";
    QVERIFY(QDir().mkpath(home));
    // The desk's home and both folder fields of the state are set to the new folder before the
    // desk is presented, so that cards are read from and written to the same place.
    d.desk->setHomeFolder(home);
    d.st().KIJUNDIR = d.st().KIJUNDIRBAK = home;
    d.desk->presenter().presentAnew();

    // The desk puts the window at round(NOWX x 20 / 1920), NOWY div 2.
    QCOMPARE(d.textCards().pos(), QPoint(20, 540));
    ModalScript script(d.textCards(), d.poller());
    QString firstProposal, secondProposal;
    QRect typedAt;
    script.add([&] {
        firstProposal = d.textCards().textField->toPlainText();
        QCOMPARE(d.textCards().windowTitle(), home);
        // Measured in the step, while the window is on the screen, because the new card must cover
        // exactly this rectangle.
        typedAt = QRect(d.textCards().textField->mapToGlobal(QPoint(0, 0)),
                        d.textCards().textField->size());
        press(d.textCards().textCardButton);
    });
    // This step presses nothing, so the round ends here. The first proposal is the folder's name;
    // now that りんご.txt exists, the proposal moves on to りんご2.
    script.add([&] { secondProposal = d.textCards().textField->toPlainText(); });
    press(d.desk->toolbar().cardsButton);

    QCOMPARE(script.openings(), 2);
    QCOMPARE(firstProposal, QString("りんご"));
    QCOMPARE(secondProposal, QString("りんご2"));
    QVERIFY(!script.pollRanWhileOpen());
    QVERIFY(d.poller().running());
    // Both flags have to be down after the round. With BUSY still set the desk's buttons would
    // open no window.
    QVERIFY(!d.st().BUSY);
    QVERIFY(!d.st().KKFLG);

    // Yellow text on a navy card of the text area's size, where the text was typed.
    QCOMPARE(typedAt.size(), QSize(389, 58));
    const int p = d.cardOf("りんご.txt");
    QVERIFY(p >= 0);
    // PBAN is left at the new card's position in the desk's list.
    QCOMPARE(d.st().PBAN, p);
    const DeskCard &c = d.cards().at(p);
    // typedAt is in screen coordinates; moving it by the negated corner of the desk gives the desk
    // coordinates that cards use.
    QCOMPARE(c.body(), typedAt.translated(-d.desk->deskOnScreen().topLeft()));
    QCOMPARE(c.P, 11);
    QCOMPARE(c.PT, 4);
    const CardRecord stored = storedCard(home + "りんご.txt");
    QCOMPARE(stored.T, QString("りんご"));
    // The window's frame is the platform's; the text area is the client area's corner.
    QCOMPARE(QRect(stored.X, stored.Y, stored.XX, stored.YY), c.body());
    QCOMPARE(stored.P, 11);
    QCOMPARE(stored.PT, 4);
    QCOMPARE(stored.R, 1);
    // KAKU is kept as text, so the comparison is with the string "0" and not with a number.
    QCOMPARE(stored.KAKU, QString("0"));
    QCOMPARE(stored.FT, kStamp);
    // A plain text card has no link, unlike the branch text card, which points to a folder.
    QVERIFY(stored.S3.isEmpty());
    QVERIFY(d.editors.cards.isEmpty()); // no "編集" mark: the editor does not open
    // ... but it is filled from the new card: memo from the card, no flash text, no stamp,
    // a rectangle.
    QCOMPARE(d.editors.fills.size(), 1);
    const CardEditRequest &filled = d.editors.fills.first();
    QCOMPARE(filled.position, p);
    QCOMPARE(filled.fileName, QString("りんご.txt"));
    QCOMPARE(filled.folder, home);
    QCOMPARE(filled.text, QString("りんご"));
    QCOMPARE(filled.body, c.body());
    QVERIFY(filled.flash.isEmpty());
    QVERIFY(!filled.stamp);
    QVERIFY(filled.rectangle);
}

void TestTextCardMaking::refusedNamesKeepTheWindowOpen_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: a beep only
    QTest::newRow("slash") << "a/b"
                           << "/は名前に使えません。";
    // Both characters are in the name, and the message is the one for the slash although the
    // question mark comes first: the order of the checks decides, not the place in the text.
    QTest::newRow("slash before question mark") << "a?b/c"
                                                << "/は名前に使えません。";
    QTest::newRow("same name") << "ある"
                               << "同名があります。\r別の名前にしてください。";
    // A text of nothing but a line break is empty once the line breaks are taken out. It is
    // refused with the beep alone.
    QTest::newRow("empty") << "\n"
                           << "";
}

void TestTextCardMaking::refusedNamesKeepTheWindowOpen() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    AuthoringDesk d;
    // The file is written after the desk was built and the desk is not presented again, so it is
    // no card the desk knows. Its name still counts as taken, which means the check has to look at
    // the folder.
    QVERIFY(writeAll(d.dir() + "ある.txt", "no card"));
    const QStringList before = d.cardFiles();
    ModalScript script(d.textCards(), d.poller());
    bool stayedOpen = false;
    QString kept;
    for (QToolButton *b : {d.textCards().textCardButton, d.textCards().branchTextCardButton,
                           d.textCards().editButton}) {
        // The button is captured by value because the step runs long after the loop variable is
        // gone; everything else outlives the script and is captured by reference.
        script.add([&, b] {
            // The recorded calls are compared as a whole, so those made by opening the window must
            // not be among them.
            d.fake.clearCalls();
            d.textCards().textField->setPlainText(typed);
            press(b);
            stayedOpen = d.textCards().isVisible();
            kept = d.textCards().textField->toPlainText();
            // A refusal leaves the window open with the typed text in place, so the step closes it
            // itself, after both facts have been read.
            d.textCards().close();
        });
    }
    press(d.desk->toolbar().cardsButton);
    QVERIFY(stayedOpen);
    QCOMPARE(kept, typed);
    // The order matters: the beep comes first, then the message box, titled with the desk's
    // folder.
    QStringList expected{"sound beep"};
    if (!message.isEmpty())
        expected << "information " + d.dir() + ": " + message;
    QCOMPARE(d.fake.calls(), expected);
    QCOMPARE(d.cardFiles(), before);
    QVERIFY(d.poller().running());
}

void TestTextCardMaking::colourMenuSetsTheNextCard() {
    AuthoringDesk d;
    ModalScript script(d.textCards(), d.poller());
    QStringList captions;
    script.add([&] {
        TextCardWindow &w = d.textCards();
        // The colour menu has two levels: its entries are submenus, and the colours are the
        // entries of those. Text colours come first, then card colours, 9 and 19 of them.
        for (QAction *a : w.colourMenu->actions())
            for (QAction *item : a->menu()->actions())
                captions << item->text();
        // The number at the end of an action's name is the code that the card stores: textColour6
        // ends up as PT 6 and cardColour18 as P 18.
        w.colourMenu->findChild<QAction *>("textColour6")->trigger();
        w.colourMenu->findChild<QAction *>("cardColour18")->trigger();
        // The text area takes the colours over at once, before any card is made, since it serves
        // as the preview of the card.
        QCOMPARE(w.textField->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(w.textField->palette().color(QPalette::Text), QColor(255, 255, 255));
        w.textField->setPlainText("光合成\nの仕組み");
        // Two lines in a 58-pixel area: round(58 / 2 / 2) = 14 (14.5, halves to even).
        QCOMPARE(w.textField->font().pointSize(), 14);
        press(w.branchTextCardButton); // 文字分岐
    });
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(captions.size(), 9 + 19);
    QCOMPARE(captions.first(), QString("黒文字"));
    QCOMPARE(captions.last(), QString("透明カード"));
    const CardRecord stored = storedCard(d.dir() + "光合成の仕組み.txt");
    // The line break is stored as carriage return and line feed in the card's text, while the file
    // name and the folder link drop it.
    QCOMPARE(stored.T, QString("光合成\r\nの仕組み"));
    QCOMPARE(stored.P, 18);
    QCOMPARE(stored.PT, 6);
    QCOMPARE(stored.S2, QString("光合成の仕組み\\"));
    QCOMPARE(stored.S3, QString("光合成の仕組み\\"));
    // The branch text card fills the card editor with its memo and link, and never shows it.
    QVERIFY(d.editors.cards.isEmpty());
    QCOMPARE(d.editors.fills.size(), 1);
    QCOMPARE(d.editors.fills[0].fileName, QString("光合成の仕組み.txt"));
    QCOMPARE(d.editors.fills[0].memo, QString("光合成の仕組み\\"));
    QCOMPARE(d.editors.fills[0].link, QString("光合成の仕組み\\"));
    // The request carries the colour as a code whose thousands are the colour number. Whole-number
    // division removes the rest, so any code from 18000 to 18999 gives 18.
    QCOMPARE(d.editors.fills[0].cardColourCode / 1000, 18);
    // The colours stay for the next opening.
    QCOMPARE(d.textCards().cardColour(), 18);
    QCOMPARE(d.textCards().textColour(), 6);
}

void TestTextCardMaking::listedCardsAreEditedAndDeleted() {
    AuthoringDesk d;
    CardRecord x;
    x.X = 100;
    x.Y = 200;
    x.XX = 300;
    x.YY = 80;
    x.P = 4;
    x.PT = 1;
    x.R = 1;
    x.T = "H2O";
    x.FN = "x.txt";
    // A copy of x in the same place; the two differ in text, file name and flash text, so the
    // checks below can tell which one was edited and which one deleted.
    CardRecord y = x;
    y.T = "Y";
    y.FN = "y.txt";
    y.KF = "flash";
    QVERIFY(writeFileAtomic(d.dir() + "x.txt", cardFileBytes(formatCardLine(x, 0))));
    QVERIFY(writeFileAtomic(d.dir() + "y.txt", cardFileBytes(formatCardLine(y, 1))));
    d.desk->presenter().presentAnew();
    QCOMPARE(d.cards().count(), 2);

    ModalScript script(d.textCards(), d.poller());
    QString line;
    // The three steps belong to three openings of one round: editing and deleting each bring the
    // window back, and the last opening has nothing selected.
    script.add([&] {
        QListWidget *list = d.textCards().cardList;
        QCOMPARE(list->count(), 2);
        line = list->item(0)->text();
        // With a listed card selected, the edit button opens the editor for that card instead of
        // making a new one from the text area.
        list->setCurrentRow(1);
        press(d.textCards().editButton); // 編集
    });
    script.add([&] {
        d.textCards().cardList->setCurrentRow(0);
        press(d.textCards().deleteButton); // 削除
    });
    script.add([&] {
        // Nothing selected: "削除" does nothing and the window stays.
        press(d.textCards().deleteButton);
        QVERIFY(d.textCards().isVisible());
    });
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(line, QString("x.txt  ( X=100 Y=200 W=300 H=80) [H2O]"));
    QCOMPARE(d.editors.cards.size(), 1);
    QCOMPARE(d.editors.cards[0].fileName, QString("y.txt"));
    // The card's KF reaches the editor as the flash text, which shows that the request was built
    // from the chosen card and not from its neighbour.
    QCOMPARE(d.editors.cards[0].flash, QString("flash"));
    QCOMPARE(d.cardFiles(), QStringList{"y.txt"});
    QCOMPARE(d.cards().count(), 1);
    QCOMPARE(d.cards().at(0).FN, QString("y.txt"));
}

void TestTextCardMaking::editWithoutSelectionMakesTheCardAndOpensTheEditor() {
    AuthoringDesk d;
    ModalScript script(d.textCards(), d.poller());
    // Starts as true, so the check below also fails when the editor is not opened and the hook
    // does not run.
    bool pollRanInEditor = true;
    d.editors.whileEditing = [&] { pollRanInEditor = d.poller().running(); };
    script.add([&] {
        d.textCards().textField->setPlainText("みかん");
        press(d.textCards().editButton);
    });
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(d.cardFiles(), QStringList{"みかん.txt"});
    QCOMPARE(d.editors.cards.size(), 1);
    const CardEditRequest &r = d.editors.cards[0];
    // Filled first, then shown with the same fields.
    QCOMPARE(d.editors.fills.size(), 1);
    QCOMPARE(d.editors.fills[0].fileName, r.fileName);
    QCOMPARE(d.editors.fills[0].position, r.position);
    QCOMPARE(r.fileName, QString("みかん.txt"));
    QCOMPARE(r.text, QString("みかん"));
    QCOMPARE(r.cardColourCode / 1000, 11);
    QCOMPARE(r.textColourCode / 1000, 4);
    QVERIFY(r.rectangle);
    QVERIFY(!r.stamp);
    QVERIFY(!pollRanInEditor);
    // The mark that asks for the editor is taken back after use; left standing, it would open the
    // editor for the next plain text card as well.
    QVERIFY(!d.textCards().editMark());
    QVERIFY(d.poller().running());
}

void TestTextCardMaking::enlargeCardsGetUniqueNames() {
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("a.jpg"), 400, 300));
    QVERIFY(AuthoringDesk::picture(d.source("a.bmp"), 300, 300));
    // Both pictures have the base name a, so the second card becomes a2.txt. The pictures keep
    // their own names, which differ by extension. The order of the answer is the order of the
    // cards in the row.
    d.fake.answerFiles({d.source("a.jpg"), d.source("a.bmp")});
    ModalScript script(d.textCards(), d.poller());
    script.add([&] { press(d.textCards().enlargeCardsButton); });
    press(d.desk->toolbar().cardsButton);

    QCOMPARE(d.cardFiles(), (QStringList{"a.txt", "a2.txt"}));
    for (const char *f : {"a.jpg", "_a.jpg", "a.bmp", "_a.bmp", "NAIL/~a.jpg", "NAIL/~a.bmp"})
        QVERIFY2(QFileInfo::exists(d.dir() + f), f);
    const CardRecord a = storedCard(d.dir() + "a.txt");
    const CardRecord a2 = storedCard(d.dir() + "a2.txt");
    // Height round(1080 x 150 / 1080); widths from the pictures' proportions; 5 apart.
    const QPoint at = typedPlace(d);
    // 400 x 300 at a height of 150 is 200 wide, so the second card starts 200 + 5 = 205 further
    // right; the square picture gives 150 x 150.
    QCOMPARE(QRect(a.X, a.Y, a.XX, a.YY), QRect(at, QSize(200, 150)));
    QCOMPARE(QRect(a2.X, a2.Y, a2.XX, a2.YY), QRect(at + QPoint(205, 0), QSize(150, 150)));
    // An enlarge card shows the picture and links to it as well, so S1 and S3 hold the same file
    // name. The card's text is the base name without the number added to the card file.
    QCOMPARE(a.S1, QString("a.jpg"));
    QCOMPARE(a.S3, QString("a.jpg"));
    QCOMPARE(a.T, QString("a"));
    QCOMPARE(a2.S1, QString("a.bmp"));
    QCOMPARE(a.P, 10);
    QCOMPARE(a.PT, 4);
    QVERIFY(
        d.fake.calls().contains("openFiles  -> " + d.source("a.jpg") + " ; " + d.source("a.bmp")));
    QVERIFY(!d.st().BUSY);
    QVERIFY(d.poller().running());
}

// The three picture makers by the button that starts them.
enum class PictureButton { Enlarge, Branch, BackgroundSwitch };

void TestTextCardMaking::pictureCardWidthsRoundHalvesToEven_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    // The width comes from the 600-high thumbnail: 300 x 400 gives 450 x 600, so 150 x 450 /
    // 600 = 112.5.
    QTest::newRow("enlarge 112.5 down")
        << int(PictureButton::Enlarge) << QSize(300, 400) << 150 << 112;
    // 303 x 400 scaled to a height of 600 would be 454.5 wide and is taken as 454. Then 150 x 454
    // / 600 = 113.5, which goes to the even 114.
    QTest::newRow("enlarge 113.5 up")
        << int(PictureButton::Enlarge) << QSize(303, 400) << 150 << 114;
    // A square picture needs no rounding, which gives the plain case between the halves.
    QTest::newRow("enlarge 150") << int(PictureButton::Enlarge) << QSize(400, 400) << 150 << 150;
    // 149 x 200 has a thumbnail of 447 x 600, and 100 x 447 / 600 = 74.5 goes down to 74. In the
    // next row 453 gives 75.5, which goes up to 76.
    QTest::newRow("branch 74.5 down") << int(PictureButton::Branch) << QSize(149, 200) << 100 << 74;
    QTest::newRow("branch 75.5 up") << int(PictureButton::Branch) << QSize(151, 200) << 100 << 76;
    QTest::newRow("background 74.5 down")
        << int(PictureButton::BackgroundSwitch) << QSize(149, 200) << 100 << 74;
    // 45 x 200 has a thumbnail 135 wide; 100 x 135 / 600 = 22.5 goes down to 22. Ordinary rounding
    // would give 23 and move the next card by a pixel.
    QTest::newRow("background 22.5 down")
        << int(PictureButton::BackgroundSwitch) << QSize(45, 200) << 100 << 22;
}

// The card's stored width, and the next card of the row 5 further right of it.
void TestTextCardMaking::pictureCardWidthsRoundHalvesToEven() {
    QFETCH(int, button);
    QFETCH(QSize, picture);
    QFETCH(int, height);
    QFETCH(int, width);
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("p.jpg"), picture.width(), picture.height()));
    // The second picture is square, so its card is as wide as it is high, and its left edge shows
    // what width was used for the first card.
    QVERIFY(AuthoringDesk::picture(d.source("q.jpg"), 100, 100));
    d.fake.answerFiles({d.source("p.jpg"), d.source("q.jpg")});
    TextCardWindow &w = d.textCards();
    // The data table carries the maker as an int, which is compared with the enumerators here. The
    // buttons belong to the window, which exists before it is opened.
    QToolButton *start = button == int(PictureButton::Enlarge)  ? w.enlargeCardsButton
                         : button == int(PictureButton::Branch) ? w.branchCardsButton
                                                                : w.backgroundSwitchButton;
    ModalScript script(w, d.poller());
    script.add([&] { press(start); });
    press(d.desk->toolbar().cardsButton);

    QCOMPARE(d.cardFiles(), (QStringList{"p.txt", "q.txt"}));
    const CardRecord p = storedCard(d.dir() + "p.txt");
    const CardRecord q = storedCard(d.dir() + "q.txt");
    const QPoint at = typedPlace(d);
    QCOMPARE(QRect(p.X, p.Y, p.XX, p.YY), QRect(at, QSize(width, height)));
    // The gap is counted from the rounded width: for 112 the next card starts at 117. Rounding in
    // the file and in the row must therefore be the same.
    QCOMPARE(QRect(q.X, q.Y, q.XX, q.YY), QRect(at + QPoint(width + 5, 0), QSize(height, height)));
    // The desk shows the cards where their files put them.
    QCOMPARE(d.ctx.cards.at(d.cardOf("p.txt")).body(), QRect(at, QSize(width, height)));
}

void TestTextCardMaking::screenshotsMakePictureCards_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QSize>("size");
    // The link is what tells the three makers apart: the picture itself, the folder with a
    // backslash, or the picture with ">BG" behind it.
    QTest::addColumn<QString>("link");
    // Widths from the 1066 x 600 thumbnail: 150 x 1066 / 600 = 266.5 (halves to even) and
    // 100 x 1066 / 600 = 177.7.
    QTest::newRow("enlarge") << int(PictureButton::Enlarge) << QSize(266, 150) << "shot.png";
    QTest::newRow("branch") << int(PictureButton::Branch) << QSize(178, 100) << "shot\\";
    QTest::newRow("background switch")
        << int(PictureButton::BackgroundSwitch) << QSize(178, 100) << "shot.png>BG";
}

// A PNG screenshot beside a JPEG: both make cards, the PNG with a PNG thumbnail that its card
// shows.
void TestTextCardMaking::screenshotsMakePictureCards() {
    QFETCH(int, button);
    QFETCH(QSize, size);
    QFETCH(QString, link);
    AuthoringDesk d;
    // 320 x 180 scaled to a height of 600 is 1066.7 wide, and the fraction is cut off: 1066 x 600.
    // The card widths in the table are worked out from this cut width.
    QVERIFY(AuthoringDesk::picture(d.source("shot.png"), 320, 180));
    QVERIFY(AuthoringDesk::picture(d.source("q.jpg"), 100, 100));
    d.fake.answerFiles({d.source("shot.png"), d.source("q.jpg")});
    TextCardWindow &w = d.textCards();
    QToolButton *start = button == int(PictureButton::Enlarge)  ? w.enlargeCardsButton
                         : button == int(PictureButton::Branch) ? w.branchCardsButton
                                                                : w.backgroundSwitchButton;
    ModalScript script(w, d.poller());
    script.add([&] { press(start); });
    press(d.desk->toolbar().cardsButton);

    // The list is in name order, not in the order chosen, so q.txt comes first although its card
    // is second in the row.
    QCOMPARE(d.cardFiles(), (QStringList{"q.txt", "shot.txt"}));
    QCOMPARE(readAll(d.dir() + "shot.png"), readAll(d.source("shot.png")));
    // 1066 x 600, as PNG.
    const QString thumbnail = d.dir() + "NAIL/~shot.png";
    // These four bytes open a PNG file, so the check is on the format actually written and not on
    // the extension. The hex escape ends before the P because P is no hex digit.
    QVERIFY(readAll(thumbnail).startsWith("\x89PNG"));
    QCOMPARE(QImage(thumbnail).size(), QSize(1066, 600));
    const CardRecord c = storedCard(d.dir() + "shot.txt");
    QCOMPARE(c.S1, QString("shot.png"));
    QCOMPARE(c.S3, link);
    QCOMPARE(QRect(c.X, c.Y, c.XX, c.YY), QRect(typedPlace(d), size));
    // The card on the desk draws the thumbnail, although its record names the picture.
    QCOMPARE(d.ctx.cards.at(d.cardOf("shot.txt")).pictureSource, thumbnail);
    // Of the three makers the branch one also makes a folder, and the folder's wall.ini names the
    // picture there.
    if (button == int(PictureButton::Branch))
        QCOMPARE(readAll(d.dir() + "shot/wall.ini"), wallBytes("shot.png", kStamp));
}

void TestTextCardMaking::branchCardMakesItsFolder() {
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("p.jpg"), 200, 100));
    QVERIFY(writeAll(d.source("notes.pdf"), "%PDF"));
    // A file that is no picture stands first and a picture that does not exist stands last;
    // neither may leave a card behind.
    d.fake.answerFiles({d.source("notes.pdf"), d.source("p.jpg"), d.source("gone.jpg")});
    ModalScript script(d.textCards(), d.poller());
    script.add([&] { press(d.textCards().branchCardsButton); });
    press(d.desk->toolbar().cardsButton);

    QCOMPARE(d.cardFiles(), QStringList{"p.txt"});
    // The new folder also receives a file with the running program's name, here the test program
    // itself. The name is asked for at run time because it differs between platforms.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QStringList expected{"_p.jpg", program, "p.jpg", "wall.ini"};
    expected.sort();
    // The whole listing is compared, so any further file in the folder would fail the test. The
    // expected names are sorted to match the order by name.
    QCOMPARE(QDir(d.dir() + "p").entryList(QDir::Files, QDir::Name), expected);
    QCOMPARE(readAll(d.dir() + "p/wall.ini"), wallBytes("p.jpg", kStamp));
    QCOMPARE(readAll(d.dir() + "p/p.jpg"), readAll(d.source("p.jpg")));
    QVERIFY(QFileInfo::exists(d.dir() + "p.jpg"));
    QVERIFY(QFileInfo::exists(d.dir() + "NAIL/~p.jpg"));
    const CardRecord p = storedCard(d.dir() + "p.txt");
    QCOMPARE(p.S3, QString("p\\"));
    QCOMPARE(p.S2, QString("p\\"));
    QCOMPARE(p.T, QString("p"));
    // The card stands at the very start of the row: the skipped PDF in front of it takes no place,
    // unlike a picture that cannot be read.
    QCOMPARE(QRect(p.X, p.Y, p.XX, p.YY), QRect(typedPlace(d), QSize(200, 100)));
}

void TestTextCardMaking::branchRunStopsWhenItsFolderCannotBeMade() {
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("p.jpg"), 100, 100));
    QVERIFY(AuthoringDesk::picture(d.source("q.jpg"), 100, 100));
    // A folder cannot be made where a file of the same name already stands, which forces the
    // failure for the first picture.
    QVERIFY(writeAll(d.dir() + "p", "a file where the folder would go"));
    d.fake.answerFiles({d.source("p.jpg"), d.source("q.jpg")});
    ModalScript script(d.textCards(), d.poller());
    script.add([&] {
        d.fake.clearCalls();
        press(d.textCards().branchCardsButton);
    });
    press(d.desk->toolbar().cardsButton);
    QVERIFY(d.fake.calls().contains("error tavlo: 入出力エラー: " + d.dir() + "p"));
    QVERIFY(d.cardFiles().isEmpty());
    // The failure ends the whole run: the second picture could have been made but is not started.
    QVERIFY(!QFileInfo::exists(d.dir() + "q"));
    // The file in the way keeps its content; the run does not replace it to make room for the
    // folder.
    QCOMPARE(readAll(d.dir() + "p"), QByteArray("a file where the folder would go"));
    // A run that ends in an error has to put down the flag and restart the poll like a successful
    // one, or the desk would stay locked.
    QVERIFY(!d.st().BUSY);
    QVERIFY(d.poller().running());
}

void TestTextCardMaking::backgroundSwitchCardsStopAtAMissingFile() {
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("s.jpg"), 100, 100));
    QVERIFY(AuthoringDesk::picture(d.source("t.jpg"), 100, 100));
    // The picture already lies in the current folder: it is not copied onto itself.
    QVERIFY(AuthoringDesk::picture(d.dir() + "here.bmp", 200, 100));
    const QByteArray here = readAll(d.dir() + "here.bmp");
    // The missing file stands third on purpose: the two before it make their cards, and t.jpg
    // behind it shows that the run stops instead of skipping.
    d.fake.answerFiles(
        {d.source("s.jpg"), d.dir() + "here.bmp", d.source("gone.jpg"), d.source("t.jpg")});
    ModalScript script(d.textCards(), d.poller());
    script.add([&] { press(d.textCards().backgroundSwitchButton); });
    press(d.desk->toolbar().cardsButton);

    QCOMPARE(d.cardFiles(), (QStringList{"here.txt", "s.txt"}));
    // Comparing the bytes shows that the picture in the current folder survived being its own
    // source. Its "_" copy is still made from it.
    QCOMPARE(readAll(d.dir() + "here.bmp"), here);
    QCOMPARE(readAll(d.dir() + "_here.bmp"), here);
    QVERIFY(QFileInfo::exists(d.dir() + "_s.jpg"));
    QVERIFY(!QFileInfo::exists(d.dir() + "t.jpg"));
    const CardRecord c = storedCard(d.dir() + "s.txt");
    QCOMPARE(c.S1, QString("s.jpg"));
    QCOMPARE(c.S2, QString("s.jpg>BG"));
    QCOMPARE(c.S3, QString("s.jpg>BG"));
    QCOMPARE(c.YY, 100);
    // The next dialog starts in the folder of the first file chosen.
    d.fake.answerFiles({});
    // A second round is needed to see the remembered folder, because a dialog has its start folder
    // set when it opens.
    ModalScript again(d.textCards(), d.poller());
    again.add([&] { press(d.textCards().backgroundSwitchButton); });
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(d.fake.dialogs().last().folder, d.outside.path() + '/');
    QCOMPARE(d.fake.dialogs().last().filter, kPictureDialogFilter);
}

void TestTextCardMaking::unreadablePictureIsSkipped() {
    AuthoringDesk d;
    // The extension is that of a picture but the content cannot be decoded, so the trouble appears
    // when the picture is read and not when the files are sorted out.
    QVERIFY(writeAll(d.source("broken.jpg"), "not a picture"));
    QVERIFY(AuthoringDesk::picture(d.source("ok.jpg"), 300, 150));
    d.fake.answerFiles({d.source("broken.jpg"), d.source("ok.jpg")});
    ModalScript script(d.textCards(), d.poller());
    script.add([&] {
        // Clears what opening recorded, so the beep found below comes from the run itself.
        d.fake.clearCalls();
        press(d.textCards().enlargeCardsButton);
    });
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(d.cardFiles(), QStringList{"ok.txt"});
    QVERIFY(d.fake.calls().contains("sound beep"));
    const CardRecord c = storedCard(d.dir() + "ok.txt");
    // The broken picture's place is left free: 150 + 5 further right.
    QCOMPARE(QRect(c.X, c.Y, c.XX, c.YY), QRect(typedPlace(d) + QPoint(155, 0), QSize(300, 150)));
    QVERIFY(!d.st().BUSY);
    QVERIFY(d.poller().running());
}

void TestTextCardMaking::listCards_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("files");
    // The byte order mark must not end up in the first card's name, and the entry behind the empty
    // line must make no card.
    QTest::newRow("empty line ends the list")
        << QByteArray("\xEF\xBB\xBF") + QString("犬\r\n猫\r\n\r\n鳥\r\n").toUtf8()
        << QStringList{"犬.txt", "猫.txt"};
    // A slash cannot stand in a card's name, so it ends an entry just as a line break does: one
    // line, two cards.
    QTest::newRow("slash splits a line") << QByteArray("a/b\r\n") << QStringList{"a.txt", "b.txt"};
    // These bytes are not UTF-8, and they have to give the same two names as the first row.
    QTest::newRow("legacy code page")
        << QByteArray("\x8c\xa2\r\n\x94\x4c\r\n") << QStringList{"犬.txt", "猫.txt"};
}

void TestTextCardMaking::listCards() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, files);
    AuthoringDesk d;
    QVERIFY(writeAll(d.source("list.csv"), bytes));
    d.fake.answerFile(d.source("list.csv"));
    ModalScript script(d.textCards(), d.poller());
    script.add([&] { press(d.textCards().listCardsButton); });
    press(d.desk->toolbar().cardsButton);

    // The folder listing comes back sorted, so it is compared with a sorted copy; files itself
    // keeps the order of the list, which decides the cards' places.
    QStringList sorted = files;
    sorted.sort();
    QCOMPARE(d.cardFiles(), sorted);
    // Cards of 160 x 28 from (20, 15), one pixel apart, linking to the list link text.
    for (int i = 0; i < files.size(); ++i) {
        const CardRecord c = storedCard(d.dir() + files[i]);
        QCOMPARE(c.S3, QString(">W10"));
        QCOMPARE(c.S2, QString(">W10"));
        QCOMPARE(c.T + ".txt", files[i]);
        // The step is the height of 28 plus one free pixel: the first card is at y = 15, the
        // second at 15 + 29 = 44. Places are fixed and do not depend on where the window stood.
        QCOMPARE(QRect(c.X, c.Y, c.XX, c.YY), QRect(20, 15 + 29 * i, 160, 28));
        QCOMPARE(c.P, 1);
        QCOMPARE(c.PT, 1);
    }
    QVERIFY(!d.st().BUSY);
    QVERIFY(d.poller().running());
}

void TestTextCardMaking::listRunWithoutAFileLeavesTheDeskUsable_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("missing file") << false;
    QTest::newRow("cancelled") << true;
}

void TestTextCardMaking::listRunWithoutAFileLeavesTheDeskUsable() {
    QFETCH(bool, cancel);
    AuthoringDesk d;
    // The missing file is named in the answer but not written, so that row fails on reading, while
    // the other one has no file chosen at all.
    d.fake.answerFile(cancel ? QString() : d.source("missing.csv"));
    ModalScript script(d.textCards(), d.poller());
    // Starts as true, so the check also fails if the second opening does not come and its step
    // does not run.
    bool busyAfterRun = true;
    script.add([&] { press(d.textCards().listCardsButton); });
    // The flag is read inside the reopened window, which shows that it is put down before the
    // window returns and not at the end of the round.
    script.add([&] { busyAfterRun = d.st().BUSY; });
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(script.openings(), 2); // the window came back
    QVERIFY(!busyAfterRun);
    QVERIFY(d.cardFiles().isEmpty());
    QVERIFY(!d.st().BUSY);
    QVERIFY(d.poller().running());
    // The desk still answers its buttons: another round opens the window again.
    ModalScript again(d.textCards(), d.poller());
    // This script has no steps and serves to count the opening.
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(again.openings(), 1);
}

void TestTextCardMaking::busyDeskOpensNoWindow() {
    AuthoringDesk d;
    // Scripts without steps: they count the openings of the two windows, and both counts must stay
    // at zero while the desk is busy.
    ModalScript cards(d.textCards(), d.poller());
    ModalScript launcher(d.launcher(), d.poller());
    d.st().BUSY = true;
    press(d.desk->toolbar().cardsButton);
    press(d.desk->toolbar().launcherButton);
    // The flag is set and cleared by the test itself, so it has to be cleared before the later
    // press, which would be ignored otherwise.
    d.st().BUSY = false;
    QCOMPARE(cards.openings(), 0);
    QCOMPARE(launcher.openings(), 0);
    // The busy desk ignores the buttons silently, without a beep or a message.
    QVERIFY(d.fake.calls().isEmpty());
    // Typing replaces the proposal.
    cards.add([&] {
        // The keys are sent without clearing the text area first. If the proposal were not
        // selected on opening, "abc" would be added to it.
        QTest::keyClicks(d.textCards().textField, "abc");
        QCOMPARE(d.textCards().textField->toPlainText(), QString("abc"));
    });
    press(d.desk->toolbar().cardsButton);
    QCOMPARE(cards.openings(), 1);
    // Typing alone makes nothing; a card needs one of the window's buttons.
    QVERIFY(d.cardFiles().isEmpty());
}

// As the Q_OBJECT class is defined in this source file, its moc output has to be included after
// it.
QTEST_MAIN(TestTextCardMaking)
#include "test_text_card_making.moc"
