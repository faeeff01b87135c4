// The card menu's colour submenus on a real desk, and the link and ruby dialogs.

#include "authoring/ui/colour_menus.h"
#include "authoring/ui/small_dialogs.h"
#include "desk/card_colours.h"
#include "desk/desk_fonts.h"
#include "desk/ui/card_desk_fixture.h"
#include "desk/ui/desk_saving.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A desk fixture for the colour tests, which reaches both submenus through the desk's card pointer
// and runs their items as a user's click would. The tests then read the result from the card list,
// the card's view or its file.
struct ColourDesk : CardDesk {
    CardColourMenus &menus = app->colourMenus();
    using CardDesk::CardDesk;

    // Runs the item with colour index `index` of the submenu, on card p.
    void choose(QMenu *menu, int p, int index) {
        // The item is triggered without a card argument, so the card has to be named here first.
        st().PBAN = p;
        for (QAction *a : menu->actions()) {
            // Items are matched by the index they carry, not by their place: in the text menu the
            // fourth item carries 2.
            if (a->data().toInt() == index) {
                a->trigger();
                return;
            }
        }
        QFAIL("no such colour item");
    }
    QMenu *cardColours() { return desk->cardPointer().cardColourMenu(); }
    QMenu *textColours() { return desk->cardPointer().textColourMenu(); }
};

QList<CardRecord> sixCards() {
    QList<CardRecord> cards;
    // Cards are 140 wide and 150 apart, leaving gaps of 10; the last one starts at x = 800.
    for (int i = 0; i < 6; ++i)
        cards << cardRecord(QString("c%1.txt").arg(i), QRect(50 + 150 * i, 100, 140, 100));
    return cards;
}

} // namespace

class TestColourMenusDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void menusInTheirOrder();
    void cardColours_data();
    void cardColours();
    void textColourKeepsPosition();
    void nothingWrittenUntilSaved();
    void linkDialog();
    void linkDialogCancelAfterChoosing();
    void linkDialogCloseBoxKeepsTitle();
    void rubyDialog_data();
    void rubyDialog();
};

void TestColourMenusDialogs::menusInTheirOrder() {
    ColourDesk d(sixCards());
    QStringList texts;
    QList<int> indexes;
    for (QAction *a : d.textColours()->actions()) {
        texts << a->text();
        indexes << a->data().toInt();
    }
    QCOMPARE(texts, QStringList({"黒文字", "紫文字", "藤文字", "赤文字", "緑文字", "黄文字",
                                 "青文字", "水文字", "白文字"}));
    // The menu order is not the numeric order, so both lists are pinned: a text moved without its
    // index would set another colour.
    QCOMPARE(indexes, QList<int>({1, 8, 7, 2, 3, 4, 5, 9, 6}));
    QCOMPARE(d.cardColours()->actions().size(), 19);
    QCOMPARE(d.cardColours()->actions().last()->text(), QString("透明カード"));
    QCOMPARE(d.cardColours()->actions().last()->data().toInt(), 19);
}

void TestColourMenusDialogs::cardColours_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("filled");
    // A code is index * 1000 + position, so item 19 on card 3 gives 19003.
    QTest::newRow("transparent") << 3 << QList<int>{19} << 19003 << false;
    QTest::newRow("transparent then white") << 3 << QList<int>{19, 1} << 1003 << true;
    // Only the last choice remains: 10, then 19, then 4 on card 5 ends as 4 * 1000 + 5 = 4005.
    QTest::newRow("position 5 yellow") << 5 << QList<int>{10, 19, 4} << 4005 << true;
    QTest::newRow("first card red") << 0 << QList<int>{18} << 18000 << true;
}

// Each item sets the value and keeps the card's position in the code; the transparent card is
// not filled.
void TestColourMenusDialogs::cardColours() {
    QFETCH(int, position);
    QFETCH(QList<int>, indexes);
    QFETCH(int, code);
    QFETCH(bool, filled);
    ColourDesk d(sixCards());
    // The choices run in turn on one desk, so each starts from the code the one before it left.
    for (int index : indexes)
        d.choose(d.cardColours(), position, index);
    QCOMPARE(d.cards().cardColourCode(position), code);
    QCOMPARE(d.view(position)->autoFillBackground(), filled);
    // Integer division drops the position, 4005 / 1000 = 4, which leaves the colour index. An
    // unfilled card has no background colour to compare.
    if (filled)
        QCOMPARE(d.view(position)->palette().color(QPalette::Window), *cardColour(code / 1000));
}

void TestColourMenusDialogs::textColourKeepsPosition() {
    ColourDesk d(sixCards());
    d.choose(d.textColours(), 4, 9);
    QCOMPARE(d.cards().textColourCode(4), 9004);
    d.choose(d.textColours(), 4, 6);
    QCOMPARE(d.cards().textColourCode(4), 6004);
    // The neighbouring card still has text colour 1, so the choice reached card 4 alone.
    QCOMPARE(d.cards().textColourCode(3), 1003);
}

// The colour waits for the card's next save; read again before that, the card has its stored
// colour back.
void TestColourMenusDialogs::nothingWrittenUntilSaved() {
    ColourDesk d(sixCards());
    const QByteArray file = readAll(d.dir() + "c2.txt");
    d.choose(d.cardColours(), 2, 19);
    d.choose(d.textColours(), 2, 2);
    QCOMPARE(readAll(d.dir() + "c2.txt"), file);
    // Presenting the desk again reads the cards from their files and drops both unsaved choices.
    d.desk->presenter().presentAnew();
    QCOMPARE(d.card(2).P, 4);
    QCOMPARE(d.card(2).PT, 1);
    // The colour is chosen again because the reread discarded it. This time it is saved before the
    // next reread, so 19002 can only come from the file.
    d.choose(d.cardColours(), 2, 19);
    d.desk->saving().ZENBU();
    d.desk->presenter().presentAnew();
    QCOMPARE(d.cards().cardColourCode(2), 19002);
}

void TestColourMenusDialogs::linkDialog() {
    RecordingPlatform fake;
    LinkDialog dialog(fake.platform().dialogs);
    QCOMPARE(dialog.size(), QSize(676, 104));
    QTemporaryDir tmp;
    QVERIFY(writeAll(tmp.path() + "/doc.pdf", "%PDF"));
    // The answer is queued before the dialog opens, since the click on Button1 asks for a file at
    // once.
    fake.answerFile(tmp.path() + "/doc.pdf");
    // askLink does not return until the dialog ends, so the clicks are posted beforehand and run
    // from its event loop.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.findChild<QToolButton *>("Button1")->click();
        dialog.findChild<QToolButton *>("SpeedButton1")->click();
    });
    QCOMPARE(dialog.askLink(), tmp.path() + "/doc.pdf");
    QCOMPARE(fake.dialogs().last().filter, QString("全て|*.*|PDF|*.pdf"));
    // The next file dialog starts in the chosen file's folder.
    fake.answerFile(QString());
    // An empty answer acts as a cancelled file dialog; only the folder it was opened in matters
    // here.
    dialog.browse();
    QCOMPARE(fake.dialogs().last().folder, tmp.path());
    QCOMPARE(dialog.findChild<QToolButton *>("SpeedButton1")->toolTip(), QString("リンクを設定"));
    QCOMPARE(dialog.findChild<QToolButton *>("SpeedButton2")->toolTip(), QString("キャンセル"));
}

void TestColourMenusDialogs::linkDialogCancelAfterChoosing() {
    RecordingPlatform fake;
    LinkDialog dialog(fake.platform().dialogs);
    dialog.setWindowTitle("old.pdf");
    fake.answerFile("/somewhere/x.pdf");
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.browse();
        dialog.findChild<QToolButton *>("SpeedButton2")->click();
    });
    // Cancelling gives an empty link, neither the old title nor the chosen path, though the field
    // keeps that path.
    QCOMPARE(dialog.askLink(), QString());
    QCOMPARE(dialog.pathField()->text(), QString("/somewhere/x.pdf"));
}

void TestColourMenusDialogs::linkDialogCloseBoxKeepsTitle() {
    RecordingPlatform fake;
    LinkDialog dialog(fake.platform().dialogs);
    dialog.setWindowTitle("kept.pdf");
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.pathField()->setText("typed.pdf");
        dialog.close();
    });
    // Unlike the cancel button, closing the window returns the title set beforehand and ignores
    // the typed text.
    QCOMPARE(dialog.askLink(), QString("kept.pdf"));
}

void TestColourMenusDialogs::rubyDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("reading");
    QTest::newRow("ruby") << "kanji"
                          << "SpeedButton1"
                          << "kanji";
    QTest::newRow("cancel") << "kanji"
                            << "SpeedButton2"
                            << "";
    // Confirming an empty field gives the same result as cancelling, so a caller cannot tell the
    // two apart.
    QTest::newRow("nothing typed") << ""
                                   << "SpeedButton1"
                                   << "";
}

void TestColourMenusDialogs::rubyDialog() {
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, reading);
    RubyDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("ルビふり"));
    QCOMPARE(dialog.size(), QSize(515, 86));
    // Text is planted here so that the check inside the dialog proves askReading empties the field
    // on opening.
    dialog.readingField()->setText("left over");
    // Capturing by reference is sound because askReading returns only after this has clicked a
    // button, while the locals still exist.
    QTimer::singleShot(0, &dialog, [&] {
        QCOMPARE(dialog.readingField()->text(), QString()); // cleared by the caller's filling
        QCOMPARE(dialog.textLabel()->text(), QString("漢字"));
        QTest::keyClicks(dialog.readingField(), typed);
        dialog.findChild<QToolButton *>(button)->click();
    });
    QCOMPARE(dialog.askReading("漢字"), reading);
    QCOMPARE(dialog.textLabel()->font().pixelSize(), 32);
    QCOMPARE(dialog.readingField()->font().pixelSize(), 16);
}

// The macro supplies main with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestColourMenusDialogs)
#include "test_colour_menus_dialogs.moc"
