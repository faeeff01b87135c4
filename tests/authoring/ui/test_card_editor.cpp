// The card editor over a real desk on a real folder: what opening, typing, the fields, the
// buttons and the three ways out leave on the desk and in the card files.

#include "app/folder_links.h"
#include "authoring/card_makers.h"
#include "authoring/ui/card_editor.h"
#include "background/ui/folder_chooser.h"
#include "desk/card_edit_request.h"
#include "desk/desk_fonts.h"
#include "desk/ui/card_desk_fixture.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/toast.h"
#include "files/path_rules.h"
#include "images/bitmap.h"
#include "images/jpeg_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(tavlo::CardRecord)

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The records a card file holds.
QList<CardRecord> storedCards(const QString &path) {
    QString text;
    if (!readTextFile(path, &text))
        return {};
    return parseCardText(joinedLines(text));
}

// The desk with the card editor the program builds beside it.
struct EditorDesk : CardDesk {
    FolderChooser &chooser = app->folderChooser();
    CardEditor &editor = app->cardEditor();

    explicit EditorDesk(const QList<CardRecord> &cards) : CardDesk(cards) {
        // The card menu's hand-over opens this editor without waiting for it to close.
        editors.whileEditing = [this] {
            editor.fill(editors.cards.last());
            editor.show();
        };
    }
    ~EditorDesk() { editor.hide(); }

    // "カードの編集" on card p, as the card menu runs it.
    void open(int p) {
        st().PBAN = p;
        desk->saving().editCurrentCard();
        QVERIFY(editor.isOpen());
    }
    template <typename T> T *control(const char *name) {
        T *found = editor.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit *edit(const char *name) { return control<QLineEdit>(name); }
    QPlainTextEdit *memo(const char *name) { return control<QPlainTextEdit>(name); }
    void press(const char *name) { control<QToolButton>(name)->click(); }
    CardRecord record(int i) { return static_cast<const CardRecord &>(card(i)); }
};

void writeJpeg(const QString &path, QColor colour, QSize size = QSize(40, 30)) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    QVERIFY(writeAll(path, encodeJpeg(bitmapFromQImage(image), 90)));
}

// The card's six text pieces joined, or its runs line by line.
QString shownText(const DeskCard &c) {
    const MarkupPieces &t = c.face.texts;
    if (t.usesRuns())
        return runsText(t.runs);
    return t.L1 + t.L2 + t.L3 + t.L4 + t.L5 + t.L6;
}

CardRecord markedCard(const QString &name, const QString &mark) {
    CardRecord c = cardRecord(name, QRect(200, 150, 400, 200), 1, "H2O");
    c.KS = mark;
    return c;
}

// WCAG contrast ratio of two colours: 1 for the same, 21 for black on white.
double contrast(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of `area` show, and the strongest contrast any pixel makes with it:
// the glyph drawn on a plain background.
double glyphContrast(const QImage &area) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double strongest = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = std::max(strongest, contrast(QColor(background), QColor(it.key())));
    return strongest;
}

// How dark each pixel of `cell` is on the memo's white: 0 paper, 1 black ink.
double ink(const QImage &cell, int x, int y) {
    return 1.0 - qGray(cell.pixel(x, y)) / 255.0;
}

// The ink's mean column in rows [top, bottom) of `cell`; -1 when those rows hold no ink.
double inkColumn(const QImage &cell, int top, int bottom) {
    double sum = 0, weight = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < cell.width(); ++x) {
            sum += x * ink(cell, x, y);
            weight += ink(cell, x, y);
        }
    return weight > 0.5 ? sum / weight : -1;
}

} // namespace

class TestCardEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void cleanup() { closeOpenMenus(); }
    void showsTheCard();
    void savedEditIsUndoneAndRedone();
    void helpMemoShowsEveryBackslash();
    void whiteTextButtonIsReadable();
    void pictureButtonIsReadableOnTheBox_data();
    void pictureButtonIsReadableOnTheBox();
    void closingWithoutChangeLeavesEverything_data();
    void closingWithoutChangeLeavesEverything();
    void typingLaysTheCardOutAgain_data();
    void typingLaysTheCardOutAgain();
    void positionFields_data();
    void positionFields();
    void renameMakesANewCard();
    void upperCaseExtensionTakesTheRenamePath();
    void renameToACardOnTheDesk();
    void savingClearsMovedState();
    void saveWritesFreshTimeStampAndFields();
    void putBackUndoesLiveChanges();
    void putBackKeepsAStampedCopy_data();
    void putBackKeepsAStampedCopy();
    void putBackKeepsAFoldedPeelCard();
    void closeBoxLeavesLiveChangesUnsaved();
    void threePicturesBecomeASequence();
    void choosingAPicture();
    void noPictureRemovesIt();
    void pictureInASubFolderSurvivesSaving();
    void clipboardPicture();
    void clipboardTextDoesNothing();
    void linkToAFolderMakesItOnSaving_data();
    void linkToAFolderMakesItOnSaving();
    void folderButtons();
    void editOpensByKind_data();
    void editOpensByKind();
    void makeNoteAsksTheNoteEditor();
    void editedPageBecomesTheLink_data();
    void editedPageBecomesTheLink();
    void modalFromTheCardMenu();
    void closeCardEditorClosesWithoutSaving();
    void fillingWithoutShowing();
    void colourButtonsReachTheOtherWindows_data();
    void colourButtonsReachTheOtherWindows();
};

// The fields, the help memo and the buttons' state as the editor opens on a card.
void TestCardEditor::showsTheCard() {
    CardRecord a = markedCard("魚.txt", "★");
    a.S2 = "ヒント";
    a.S3 = "";
    a.KF = "flash";
    a.STP = 1;
    a.R = 0;
    a.P = 3;
    a.PT = 2;
    EditorDesk d({cardRecord("x.txt", QRect(0, 0, 100, 100)), a});
    d.open(1);
    QCOMPARE(d.editor.windowTitle(), d.dir() + "魚.txt");
    QCOMPARE(d.editor.size(), QSize(731, 540));
    QCOMPARE(d.edit("Edit3")->text(), QString("魚"));
    QCOMPARE(d.edit("Edit4")->text(), QString("200"));
    QCOMPARE(d.edit("Edit5")->text(), QString("150"));
    QCOMPARE(d.edit("Edit6")->text(), QString("400"));
    QCOMPARE(d.edit("Edit7")->text(), QString("200"));
    QCOMPARE(d.memo("Memo5")->toPlainText(), QString("★"));
    QCOMPARE(d.memo("Memo2")->toPlainText(), QString("H2O"));
    QCOMPARE(d.memo("Memo1")->toPlainText(), QString("ヒント"));
    QCOMPARE(d.memo("Memo3")->toPlainText(), QString("flash"));
    QVERIFY(d.control<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(!d.control<QCheckBox>("CheckBox2")->isChecked());
    QVERIFY(d.control<QRadioButton>("RadioButton2")->isChecked());
    QCOMPARE(d.editor.cardColourCode(), 3001);
    QCOMPARE(d.editor.textColourCode(), 2001);
    QVERIFY(!d.control<QToolButton>("SpeedButton12")->isEnabled()); // no link
    QVERIFY(!d.control<QToolButton>("SpeedButton2")->isEnabled());  // no picture
    QCOMPARE(d.memo("Memo4")->toPlainText().split('\n'), CardEditor::helpLines());
    QVERIFY(d.memo("Memo4")->isReadOnly());
    QCOMPARE(d.control<QToolButton>("SpeedButton3")->text(), QString("保存・提案"));
    QCOMPARE(d.control<QToolButton>("SpeedButton22")->statusTip(), QString("フォルダを選んで移動"));
    QCOMPARE(d.control<QToolButton>("SpeedButton10")->toolTip(), QString("スタンプ"));
    QCOMPARE(d.control<QToolButton>("SpeedButton29")->toolTip(), QString("ペロリ"));
    QCOMPARE(d.memo("Memo2")->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// Every "\" of the link help is drawn as a backslash, a stroke falling from top left to bottom
// right (a yen sign stands upright: its ink is as far right at the top as at the bottom), and the
// end of line 2, a "\", lies inside the memo's visible area.
void TestCardEditor::helpMemoShowsEveryBackslash() {
    EditorDesk d({cardRecord("a.txt", QRect(200, 150, 400, 200))});
    d.open(0);
    QPlainTextEdit *help = d.memo("Memo4");
    const QImage shown = help->viewport()->grab().toImage();
    const QString text = help->toPlainText();
    const auto left = [&](int position) {
        QTextCursor c(help->document());
        c.setPosition(position);
        return help->cursorRect(c);
    };
    int backslashes = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\'))
            continue;
        ++backslashes;
        const QRect at = left(i);
        const QRect cell(at.left(), at.top(), left(i + 1).left() - at.left(), at.height());
        QVERIFY2(shown.rect().contains(cell), qPrintable(QString::number(i)));
        const QImage glyph = shown.copy(cell);
        const int half = glyph.height() / 2;
        const double top = inkColumn(glyph, 0, half),
                     bottom = inkColumn(glyph, half, glyph.height());
        QVERIFY2(top >= 0 && bottom >= 0, qPrintable(QString("no ink at %1").arg(i)));
        QVERIFY2(bottom - top >= 0.75,
                 qPrintable(QString("not a backslash at %1: %2 %3").arg(i).arg(top).arg(bottom)));
    }
    QCOMPARE(backslashes, 4);
    const QTextBlock line2 = help->document()->findBlockByNumber(1);
    QVERIFY(line2.text().endsWith(QLatin1Char('\\')));
    const int end = line2.position() + line2.length() - 1;
    QVERIFY(left(end).left() <= help->viewport()->width());
}

// The white "あ" of the last text-colour button stands out from what is behind it, as the
// other buttons' glyphs do.
void TestCardEditor::whiteTextButtonIsReadable() {
    EditorDesk d({cardRecord("a.txt", QRect(200, 150, 400, 200))});
    d.open(0);
    for (const char *name : {"SpeedButton19", "SpeedButton14"}) {
        QToolButton *b = d.control<QToolButton>(name);
        // Inside the button's border.
        const QImage face = b->grab().toImage().copy(b->rect().adjusted(3, 3, -3, -3));
        QVERIFY2(glyphContrast(face) >= 4.5,
                 qPrintable(QString("%1: %2").arg(name).arg(glyphContrast(face))));
    }
}

void TestCardEditor::pictureButtonIsReadableOnTheBox_data() {
    QTest::addColumn<int>("cardColour");
    QTest::newRow("navy") << 11;
    QTest::newRow("black") << 6;
    QTest::newRow("blue") << 10;
    QTest::newRow("maroon") << 16;
    QTest::newRow("yellow") << 4;
    QTest::newRow("white") << 1;
    QTest::newRow("gray") << 7;
    QTest::newRow("transparent") << 19;
}

// "画像" lies on the picture box, which shows the card's colour: its caption stays readable on
// dark colours as on light ones.
void TestCardEditor::pictureButtonIsReadableOnTheBox() {
    QFETCH(int, cardColour);
    CardRecord c = cardRecord("a.txt", QRect(200, 150, 400, 200));
    c.P = cardColour;
    EditorDesk d({c});
    d.open(0);
    QToolButton *pick = d.control<QToolButton>("SpeedButton1");
    const QImage area = d.editor.grab(pick->geometry()).toImage();
    QVERIFY2(glyphContrast(area) >= 4.5, qPrintable(QString::number(glyphContrast(area))));
}

void TestCardEditor::closingWithoutChangeLeavesEverything_data() {
    QTest::addColumn<CardRecord>("card");
    QTest::newRow("plain") << cardRecord("a.txt", QRect(300, 200, 400, 200));
    QTest::newRow("ellipse with mark") << markedCard("b.txt", "◎");
    CardRecord linked = cardRecord("c.txt", QRect(300, 200, 400, 200), 1, "/+on+/x", "sub\\");
    linked.KF = "flash";
    linked.STP = 1;
    QTest::newRow("switches, link, stamp") << linked;
    CardRecord pictured = cardRecord("d.txt", QRect(300, 200, 400, 200), 1, "pic");
    pictured.S1 = "p.jpg";
    QTest::newRow("picture") << pictured;
}

// "閉じる" without a change: the card as the model holds it, its file and its time stamp.
void TestCardEditor::closingWithoutChangeLeavesEverything() {
    QFETCH(CardRecord, card);
    QTemporaryDir pictures;
    EditorDesk d({card});
    writeJpeg(d.dir() + "p.jpg", Qt::red);
    d.desk->presenter().presentAnew();
    const CardRecord before = d.record(0);
    const QByteArray file = readAll(d.dir() + card.FN);
    const QStringList names = d.cardFiles();
    d.open(0);
    d.press("SpeedButton4");
    QVERIFY(!d.editor.isOpen());
    QVERIFY(!d.editor.isVisible());
    QCOMPARE(d.record(0), before);
    QCOMPARE(readAll(d.dir() + card.FN), file);
    QCOMPARE(d.cardFiles(), names);
    QCOMPARE(d.card(0).FT, card.FT);
}

void TestCardEditor::typingLaysTheCardOutAgain_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("swallowed"); // keystrokes that only advance the counter
    // The mark memo's filling is one change of the counter; without a mark it is none.
    QTest::newRow("with mark") << "★" << 0;
    QTest::newRow("without mark") << "" << 1;
}

// After the filling changes, every keystroke in the text memo lays the card out again.
void TestCardEditor::typingLaysTheCardOutAgain() {
    QFETCH(QString, mark);
    QFETCH(int, swallowed);
    EditorDesk d({markedCard("a.txt", mark)});
    d.open(0);
    QPlainTextEdit *text = d.memo("Memo2");
    text->moveCursor(QTextCursor::End);
    const QString before = d.card(0).face.texts.L1;
    for (int i = 0; i < swallowed; ++i) {
        QTest::keyClicks(text, "X");
        QCOMPARE(d.card(0).face.texts.L1, before);
        QCOMPARE(d.card(0).T, QString("H2O"));
    }
    QTest::keyClicks(text, "Y");
    QCOMPARE(d.card(0).T, "H2O" + QString(swallowed, 'X') + "Y");
    QCOMPARE(shownText(d.card(0)), mark + d.card(0).T);
    // Two lines halve the font size of the text.
    const int size = d.card(0).face.pieces[0].pointSize;
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "Z");
    QVERIFY(d.card(0).face.pieces[0].pointSize < size);
    // The mark memo lays out too.
    d.memo("Memo5")->insertPlainText("◆"); // as typed with an input method
    // Two lines with a formula are held as runs; the mark leads the first.
    QVERIFY(shownText(d.card(0)).startsWith("◆"));
    QCOMPARE(d.card(0).KS, d.memo("Memo5")->toPlainText());
}

void TestCardEditor::positionFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QRect>("body");
    QTest::addColumn<QString>("shown");
    const QRect start(200, 150, 400, 200);
    QTest::newRow("abc in X is put back") << "Edit4"
                                          << "abc" << start << "200";
    QTest::newRow("abc in height is put back") << "Edit7"
                                               << "abc" << start << "200";
    QTest::newRow("X typed over") << "Edit4"
                                  << "300" << QRect(300, 150, 400, 200) << "300";
    QTest::newRow("Y typed over") << "Edit5"
                                  << "20" << QRect(200, 20, 400, 200) << "20";
    QTest::newRow("width typed over") << "Edit6"
                                      << "250" << QRect(200, 150, 250, 200) << "250";
    QTest::newRow("height typed over") << "Edit7"
                                       << "90" << QRect(200, 150, 400, 90) << "90";
    // "1." is put back to "1" before the "5" comes.
    QTest::newRow("decimal point is put back") << "Edit6"
                                               << "1.5" << QRect(200, 150, 15, 200) << "15";
}

// An integer moves or sizes the body at once; anything else puts the body's value back.
void TestCardEditor::positionFields() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QRect, body);
    QFETCH(QString, shown);
    EditorDesk d({markedCard("a.txt", "")});
    d.open(0);
    QLineEdit *e = d.edit(field.toLatin1().constData());
    e->selectAll();
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), shown);
    QCOMPARE(d.card(0).body(), body);
    QCOMPARE(d.body(0), body);
}

// A new name: the old card and its file stay as they were, the new card is written at the old
// place + (2, 2) with a fresh time stamp, carrying the edited fields and the colours the card
// had when the editor opened.
void TestCardEditor::renameMakesANewCard() {
    CardRecord a = cardRecord("A.txt", QRect(300, 200, 400, 200), 1, "old");
    a.S2 = "memo";
    EditorDesk d({a});
    const QByteArray fileA = readAll(d.dir() + "A.txt");
    const CardRecord before = d.record(0);
    d.open(0);
    d.edit("Edit3")->setText("B");
    QPlainTextEdit *text = d.memo("Memo2");
    text->selectAll();
    QTest::keyClicks(text, "new");
    d.memo("Memo1")->setPlainText("hint");
    d.edit("Edit2")->setText("b.html");
    d.control<QCheckBox>("CheckBox1")->click();
    d.press("SpeedButton44"); // red card: not carried over
    d.press("SpeedButton3");
    QVERIFY(!d.editor.isOpen());

    QCOMPARE(readAll(d.dir() + "A.txt"), fileA);
    QCOMPARE(d.record(0), before);
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(d.st().PBAN, 1);
    const CardRecord b = d.record(1);
    QCOMPARE(b.FN, QString("B.txt"));
    QCOMPARE(QRect(b.X, b.Y, b.XX, b.YY), QRect(302, 202, 400, 200));
    QCOMPARE(b.T, QString("new"));
    QCOMPARE(b.S2, QString("hint"));
    QCOMPARE(b.S3, QString("b.html"));
    QCOMPARE(b.STP, 1);
    QCOMPARE(b.P, 4);
    QCOMPARE(b.FT, QString("20240408-090000"));
    const QList<CardRecord> stored = storedCards(d.dir() + "B.txt");
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].FT, QString("20240408-090000"));
    QCOMPARE(QRect(stored[0].X, stored[0].Y, stored[0].XX, stored[0].YY),
             QRect(302, 202, 400, 200));
    QCOMPARE(stored[0].T, QString("new"));
}

// A name ending in upper-case TXT is not ".txt": every save makes a copy ending in ".txt".
void TestCardEditor::upperCaseExtensionTakesTheRenamePath() {
    EditorDesk d({cardRecord("A.TXT", QRect(100, 100, 300, 150))});
    QCOMPARE(d.cards().count(), 1);
    const QByteArray original = readAll(d.dir() + "A.TXT");
    d.open(0);
    QCOMPARE(d.edit("Edit3")->text(), QString("A"));
    d.press("SpeedButton3");
    QCOMPARE(readAll(d.dir() + "A.TXT"), original);
    QVERIFY(QFileInfo::exists(d.dir() + "A.txt"));
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(d.card(1).FN, QString("A.txt"));
}

// A new name that another card on the desk has: that card takes the edited fields at the old
// place + (2, 2) and is written; the edited card stays as it was.
void TestCardEditor::renameToACardOnTheDesk() {
    EditorDesk d({cardRecord("A.txt", QRect(300, 200, 400, 200), 1, "a"),
                  cardRecord("B.txt", QRect(900, 600, 200, 100), 1, "b")});
    const QByteArray fileA = readAll(d.dir() + "A.txt");
    d.open(0);
    d.edit("Edit3")->setText("B");
    d.memo("Memo1")->setPlainText("from A");
    d.press("SpeedButton3");
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(readAll(d.dir() + "A.txt"), fileA);
    QCOMPARE(d.st().PBAN, 1);
    const QList<CardRecord> b = storedCards(d.dir() + "B.txt");
    QCOMPARE(b.size(), 1);
    QCOMPARE(QRect(b[0].X, b[0].Y, b[0].XX, b[0].YY), QRect(302, 202, 400, 200));
    QCOMPARE(b[0].S2, QString("from A"));
    QCOMPARE(b[0].T, QString("a"));
    QCOMPARE(b[0].FT, QString("20240408-090000"));
}

// The state the card-moving link commands leave ("3") is cleared by saving.
void TestCardEditor::savingClearsMovedState() {
    CardRecord moved = cardRecord("a.txt", QRect(300, 200, 400, 200));
    moved.KAKU = "3";
    EditorDesk d({moved});
    d.open(0);
    d.press("SpeedButton3");
    QCOMPARE(d.card(0).KAKU, QString());
    QCOMPARE(storedCards(d.dir() + "a.txt")[0].KAKU, QString());
}

// Saving under the same name rewrites the card's own file with a fresh time stamp.
// "保存・提案" in the editor opened as the program opens it (modally), undone from the desk
// menu: the card and its file are as before the edit, written again with a new time stamp as
// "保存・提案" writes; redone, the edit is back in both.
void TestCardEditor::savedEditIsUndoneAndRedone() {
    EditorDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "x")});
    QTimer::singleShot(0, &d.editor, [&d] {
        QPlainTextEdit *text = d.memo("Memo2");
        text->selectAll();
        QTest::keyClicks(text, "new");
        d.press("SpeedButton3");
    });
    d.editor.editCard(cardEditRequest(d.cards(), d.st().KIJUNDIR, 0));
    QVERIFY(!d.editor.isOpen());
    QCOMPARE(storedCards(d.dir() + "a.txt").value(0).T, QString("new"));

    d.fake.advance(1000);
    menuItem(d.desk->deskMenu(), "元に戻す")->trigger();
    QCOMPARE(d.desk->toast().text(), QString("元に戻しました：カードの編集"));
    QCOMPARE(shownText(d.card(0)), QString("x"));
    CardRecord stored = storedCards(d.dir() + "a.txt").value(0);
    QCOMPARE(stored.T, QString("x"));
    QCOMPARE(stored.FT, QString("20240408-090001"));

    d.fake.advance(1000);
    menuItem(d.desk->deskMenu(), "やり直す")->trigger();
    QCOMPARE(d.desk->toast().text(), QString("やり直しました：カードの編集"));
    QCOMPARE(shownText(d.card(0)), QString("new"));
    stored = storedCards(d.dir() + "a.txt").value(0);
    QCOMPARE(stored.T, QString("new"));
    QCOMPARE(stored.FT, QString("20240408-090002"));
}

void TestCardEditor::saveWritesFreshTimeStampAndFields() {
    EditorDesk d({cardRecord("a.txt", QRect(100, 100, 300, 150), 1, "x")});
    d.open(0);
    d.memo("Memo3")->setPlainText("flash!");
    d.control<QRadioButton>("RadioButton2")->click();
    d.press("SpeedButton17"); // yellow text
    d.press("SpeedButton3");
    QCOMPARE(d.cardFiles(), QStringList({"a.txt"}));
    const QList<CardRecord> stored = storedCards(d.dir() + "a.txt");
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].FT, QString("20240408-090000"));
    QCOMPARE(stored[0].KF, QString("flash!"));
    QCOMPARE(stored[0].R, 0);
    QCOMPARE(stored[0].PT, 4);
    QCOMPARE(stored[0].T, QString("x"));
}

// "閉じる" after live changes puts every field of the card back, and writes nothing.
void TestCardEditor::putBackUndoesLiveChanges() {
    EditorDesk d({markedCard("a.txt", "★")});
    const CardRecord before = d.record(0);
    const QByteArray file = readAll(d.dir() + "a.txt");
    d.open(0);
    QTest::keyClicks(d.memo("Memo2"), "zz");
    d.edit("Edit2")->setText("elsewhere.html");
    QCOMPARE(d.card(0).S3, QString("elsewhere.html"));
    d.press("SpeedButton28");
    d.press("SpeedButton19");
    d.control<QRadioButton>("RadioButton2")->click();
    d.control<QCheckBox>("CheckBox1")->click();
    d.control<QCheckBox>("CheckBox2")->click();
    QCOMPARE(d.card(0).P, 19);
    QCOMPARE(d.card(0).R, 0);
    d.press("SpeedButton4");
    QCOMPARE(d.record(0), before);
    QCOMPARE(readAll(d.dir() + "a.txt"), file);
}

void TestCardEditor::putBackKeepsAStampedCopy_data() {
    QTest::addColumn<int>("stamp");
    QTest::addColumn<bool>("toggle"); // the stamp box is clicked before "閉じる"
    QTest::newRow("stamped copy") << 2 << false;
    QTest::newRow("stamped copy, box clicked") << 2 << true;
    QTest::newRow("stamp card, box clicked") << 1 << true;
    QTest::newRow("plain card, box clicked") << 0 << true;
}

// "閉じる" puts the stamp field back as it was at opening, whatever the box did meanwhile.
void TestCardEditor::putBackKeepsAStampedCopy() {
    QFETCH(int, stamp);
    QFETCH(bool, toggle);
    CardRecord c = markedCard("a.txt", "");
    c.STP = stamp;
    EditorDesk d({c});
    d.open(0);
    QCOMPARE(d.control<QCheckBox>("CheckBox1")->isChecked(), stamp == 1);
    if (toggle) {
        d.control<QCheckBox>("CheckBox1")->click();
        QCOMPARE(d.card(0).STP, stamp == 1 ? 0 : 1);
    }
    d.press("SpeedButton4");
    QCOMPARE(d.card(0).STP, stamp);
}

// A folded peel card stays folded through opening, typing and "閉じる", and opens when
// pressed afterwards.
void TestCardEditor::putBackKeepsAFoldedPeelCard() {
    CardRecord peel = markedCard("a.txt", "");
    peel.KAKU = "1";
    EditorDesk d({peel});
    QVERIFY(d.card(0).folded);
    QCOMPARE(d.card(0).KAKU, QString("2"));
    d.open(0);
    QVERIFY(d.control<QCheckBox>("CheckBox2")->isChecked());
    QTest::keyClicks(d.memo("Memo2"), "abc");
    QVERIFY(d.card(0).face.texts.L1.isEmpty());
    d.press("SpeedButton4");
    QCOMPARE(d.card(0).KAKU, QString("2"));
    QVERIFY(d.card(0).folded);
    QCOMPARE(d.body(0).size(), QSize(20, 20));
    d.desk->cardPointer().JIKKOU(0);
    QVERIFY(!d.card(0).folded);
    QCOMPARE(d.card(0).KAKU, QString("1"));
}

// The close box keeps what was changed live on the desk, unsaved.
void TestCardEditor::closeBoxLeavesLiveChangesUnsaved() {
    EditorDesk d({markedCard("a.txt", "")});
    const QByteArray file = readAll(d.dir() + "a.txt");
    d.open(0);
    d.press("SpeedButton35"); // blue card
    d.edit("Edit4")->setText("50");
    d.editor.reject(); // the close box
    QVERIFY(!d.editor.isOpen());
    QCOMPARE(d.card(0).P, 10);
    QCOMPARE(d.cards().cardColourCode(0), 10000);
    QCOMPARE(d.card(0).X, 50);
    QCOMPARE(readAll(d.dir() + "a.txt"), file);
    // Reading the panel again shows the stored card.
    d.desk->presenter().presentAnew();
    QCOMPARE(d.card(0).P, 4);
    QCOMPARE(d.card(0).X, 200);
}

// Three pictures chosen together from another folder: copied in, joined by "&".
void TestCardEditor::threePicturesBecomeASequence() {
    EditorDesk d({markedCard("a.txt", "")});
    QTemporaryDir other;
    QStringList chosen;
    for (const char *n : {"a.jpg", "b.jpg", "c.jpg"}) {
        writeJpeg(other.path() + '/' + n, Qt::blue);
        chosen << other.path() + '/' + n;
    }
    d.open(0);
    d.fake.answerFiles(chosen);
    d.press("SpeedButton11");
    QCOMPARE(d.edit("Edit2")->text(), QString("a.jpg&b.jpg&c.jpg"));
    QCOMPARE(d.card(0).S3, QString("a.jpg&b.jpg&c.jpg"));
    for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
        QCOMPARE(readAll(d.dir() + n), readAll(other.path() + '/' + n));
    const RecordingPlatform::DialogCall call = d.fake.dialogs().last();
    QCOMPARE(call.kind, QString("openFiles"));
    QCOMPARE(call.folder, d.dir());
    QCOMPARE(call.filter, QString::fromUtf8(CardEditor::kLinkFilter));
    QVERIFY(d.control<QToolButton>("SpeedButton12")->isEnabled());
}

// A picture from another folder: its copies, its thumbnail, the card shows it and saving
// writes its name.
void TestCardEditor::choosingAPicture() {
    EditorDesk d({markedCard("魚.txt", "")});
    QTemporaryDir other;
    writeJpeg(other.path() + "/p.jpg", Qt::green, QSize(80, 60));
    d.open(0);
    d.fake.answerFile(other.path() + "/p.jpg");
    d.press("SpeedButton25");
    const RecordingPlatform::DialogCall call = d.fake.dialogs().last();
    QCOMPARE(call.suggestedName, QString("画像無し"));
    QCOMPARE(call.filter, QString::fromUtf8(CardEditor::kPictureFilter));
    for (const char *copy : {"p.jpg", "_p.jpg", "魚/p.jpg", "魚/_p.jpg"})
        QCOMPARE(readAll(d.dir() + copy), readAll(other.path() + "/p.jpg"));
    QVERIFY(QFileInfo::exists(d.dir() + "NAIL/~p.jpg"));
    QCOMPARE(d.card(0).S1, QString("p.jpg"));
    QCOMPARE(d.card(0).pictureSource, d.dir() + "NAIL/~p.jpg");
    QCOMPARE(d.edit("Edit8")->text(), QString("p.jpg"));
    QCOMPARE(d.editor.windowTitle(), QString("p.jpg"));
    QVERIFY(d.control<QToolButton>("SpeedButton2")->isEnabled());
    d.press("SpeedButton2"); // 今の画像
    QCOMPARE(d.edit("Edit2")->text(), QString("p.jpg"));
    d.press("SpeedButton3");
    const QList<CardRecord> stored = storedCards(d.dir() + "魚.txt");
    QCOMPARE(stored[0].S1, QString("p.jpg"));
    QCOMPARE(stored[0].S3, QString("p.jpg"));
}

// "画像無し" removes the picture; a card whose picture file is missing loses its field on
// saving.
void TestCardEditor::noPictureRemovesIt() {
    CardRecord withPicture = markedCard("a.txt", "");
    withPicture.S1 = "p.jpg";
    CardRecord missing = markedCard("b.txt", "");
    missing.S1 = "gone.jpg";
    EditorDesk d({withPicture, missing});
    writeJpeg(d.dir() + "p.jpg", Qt::red);
    d.desk->presenter().presentAnew();
    d.open(0);
    QCOMPARE(d.edit("Edit8")->text(), QString("p.jpg"));
    d.fake.answerFile(d.dir() + "画像無し");
    d.press("SpeedButton1");
    QCOMPARE(d.card(0).S1, QString());
    QCOMPARE(d.edit("Edit8")->text(), QString());
    d.press("SpeedButton3");
    QCOMPARE(storedCards(d.dir() + "a.txt")[0].S1, QString());

    d.open(1);
    QCOMPARE(d.edit("Edit8")->text(), QString());
    QVERIFY(!d.control<QToolButton>("SpeedButton2")->isEnabled());
    d.press("SpeedButton3");
    QCOMPARE(storedCards(d.dir() + "b.txt")[0].S1, QString());
}

// A card whose picture lies in a sub-folder keeps a picture that exists through a save
// without changes, and "今の画像" links to that picture.
void TestCardEditor::pictureInASubFolderSurvivesSaving() {
    CardRecord withPicture = markedCard("a.txt", "");
    withPicture.S1 = "pics\\p.jpg";
    EditorDesk d({withPicture});
    QVERIFY(QDir(d.dir()).mkpath("pics"));
    writeJpeg(d.dir() + "pics/p.jpg", Qt::blue);
    d.desk->presenter().presentAnew();
    d.open(0);
    d.press("SpeedButton2"); // 今の画像
    QVERIFY(QFileInfo(ZETTAI(d.edit("Edit2")->text(), QString(), d.dir(), d.dir())).isFile());
    d.press("SpeedButton3");
    const QString stored = storedCards(d.dir() + "a.txt")[0].S1;
    QVERIFY(!stored.isEmpty());
    const QString file = ZETTAI(stored, QString(), d.dir(), d.dir());
    QCOMPARE(readAll(file), readAll(d.dir() + "pics/p.jpg"));
    QVERIFY(!d.card(0).pictureSource.isEmpty());
    QVERIFY(QFileInfo(d.card(0).pictureSource).isFile());
}

// "クリップ": the clipboard's picture as JPEG in the folder, in the link's folder with its "_"
// copy, and its thumbnail; the card takes it on saving.
void TestCardEditor::clipboardPicture() {
    EditorDesk d({cardRecord("花.txt", QRect(100, 100, 300, 150), 1, "x", "garden\\x.jpg")});
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::yellow);
    d.fake.setClipboardImage(image);
    d.open(0);
    d.press("SpeedButton34");
    QCOMPARE(d.edit("Edit8")->text(), QString("花.jpg"));
    for (const char *file : {"花.jpg", "garden/花.jpg", "garden/_花.jpg", "NAIL/~花.jpg"}) {
        const DecodeResult decoded = decodeJpeg(readAll(d.dir() + file));
        QVERIFY2(decoded.ok(), file);
    }
    QCOMPARE(decodeJpeg(readAll(d.dir() + "花.jpg")).bitmap.width(), 64);
    d.press("SpeedButton3");
    QCOMPARE(storedCards(d.dir() + "花.txt")[0].S1, QString("花.jpg"));
}

void TestCardEditor::clipboardTextDoesNothing() {
    EditorDesk d({markedCard("a.txt", "")});
    d.open(0);
    const QStringList before = QDir(d.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    d.press("SpeedButton34");
    QCOMPARE(d.edit("Edit8")->text(), QString());
    QCOMPARE(QDir(d.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestCardEditor::linkToAFolderMakesItOnSaving_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("made"); // empty: no folder made
    QTest::newRow("folder link") << "水\\"
                                 << "水";
    QTest::newRow("file link") << "水"
                               << "";
    QTest::newRow("climbing link") << "..\\..\\up\\"
                                   << "";
}

void TestCardEditor::linkToAFolderMakesItOnSaving() {
    QFETCH(QString, link);
    QFETCH(QString, made);
    EditorDesk d({markedCard("a.txt", "")});
    d.open(0);
    d.edit("Edit2")->setText(link);
    QVERIFY(!QFileInfo::exists(d.dir() + "水"));
    d.press("SpeedButton3");
    QCOMPARE(QFileInfo(d.dir() + "水").isDir(), !made.isEmpty());
    QVERIFY(!QFileInfo::exists(d.dir() + "../up"));
    QCOMPARE(storedCards(d.dir() + "a.txt")[0].S3, link);
}

// "フォルダ" links the folder named after the card; "フォルダ参照" writes the folder chosen in
// the folder chooser.
void TestCardEditor::folderButtons() {
    EditorDesk d({markedCard("魚.txt", "")});
    QVERIFY(QDir().mkpath(d.dir() + "sub/deeper"));
    d.open(0);
    d.press("SpeedButton30");
    QCOMPARE(d.edit("Edit2")->text(), QString("魚\\"));
    QCOMPARE(d.card(0).S3, QString("魚\\"));
    QTimer::singleShot(0, &d.chooser, [&d] {
        d.chooser.selectFolder(d.dir() + "sub/deeper");
        d.chooser.decide();
    });
    d.press("SpeedButton22");
    QCOMPARE(d.edit("Edit2")->text(), QString("sub\\deeper\\"));
    QCOMPARE(d.card(0).S3, QString("sub\\deeper\\"));
}

void TestCardEditor::editOpensByKind_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected"); // a call line, or "note"/"page" for the editors
    QTest::newRow("picture sequence") << "a.jpg&b.jpg"
                                      << "start /usr/bin/kolourpaint DIR/a.jpg";
    QTest::newRow("note with zoom") << "note.html>2"
                                    << "note";
    QTest::newRow("plain page") << "page.html"
                                << "page";
    QTest::newRow("pdf") << "doc.pdf"
                         << "open DIR/doc.pdf";
    QTest::newRow("missing") << "gone.jpg"
                             << "";
}

// "編集" opens the link's first file by its kind.
void TestCardEditor::editOpensByKind() {
    QFETCH(QString, link);
    QFETCH(QString, expected);
    EditorDesk d({markedCard("a.txt", "")});
    d.fake.setExecutables({"/usr/bin/kolourpaint"});
    writeJpeg(d.dir() + "a.jpg", Qt::red);
    writeJpeg(d.dir() + "b.jpg", Qt::red);
    QVERIFY(writeAll(d.dir() + "note.html", "<html><!--Kivrun_TEXT--></html>"));
    QVERIFY(writeAll(d.dir() + "page.html", "<html></html>"));
    QVERIFY(writeAll(d.dir() + "doc.pdf", "%PDF"));
    d.open(0);
    d.edit("Edit2")->setText(link);
    d.fake.clearCalls();
    const int closes = d.editors.noteEditorCloses;
    d.press("SpeedButton12");
    if (expected == "note" || expected == "page") {
        QCOMPARE(d.editors.pages.size(), 1);
        // A note editor still open is closed first.
        QCOMPARE(d.editors.pages[0].noteEditorClosesBefore, closes + 1);
        QCOMPARE(d.editors.pages[0].path, d.dir() + link.section('>', 0, 0));
        QCOMPARE(d.editors.pages[0].isNote, expected == "note");
        QCOMPARE(d.editors.pages[0].origin, HtmlEditOrigin::CardEditor);
        return;
    }
    QVERIFY(d.editors.pages.isEmpty());
    QStringList programs;
    for (const QString &call : d.fake.calls())
        if (call.startsWith("start") || call.startsWith("open"))
            programs << call;
    const QString dir = d.dir().chopped(1);
    QCOMPARE(programs, expected.isEmpty() ? QStringList()
                                          : QStringList({QString(expected).replace("DIR", dir)}));
}

// "HTML作成" hands the card's note to the note editor: the link when it is a note, else a page
// named after the card.
void TestCardEditor::makeNoteAsksTheNoteEditor() {
    EditorDesk d({markedCard("魚.txt", "")});
    QVERIFY(writeAll(d.dir() + "n.html", "<!--Kivrun_TEXT-->"));
    d.open(0);
    const int closes = d.editors.noteEditorCloses;
    d.press("SpeedButton24");
    d.edit("Edit2")->setText("n.html");
    d.press("SpeedButton24");
    QCOMPARE(d.editors.pages.size(), 2);
    // Each time a note editor still open is closed first.
    QCOMPARE(d.editors.pages[0].noteEditorClosesBefore, closes + 1);
    QCOMPARE(d.editors.pages[1].noteEditorClosesBefore, closes + 2);
    QCOMPARE(d.editors.pages[0].path, d.dir() + "魚.html");
    QCOMPARE(d.editors.pages[1].path, d.dir() + "n.html");
    for (const auto &page : d.editors.pages) {
        QVERIFY(page.isNote);
        QCOMPARE(page.origin, HtmlEditOrigin::CardEditor);
    }
}

// What the note editor or the simple editor gives back decides the link: a saved note by its
// file name, a note closed unsaved nothing, a page saved under a new name its full path.
void TestCardEditor::editedPageBecomesTheLink_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("result"); // DIR: the folder
    QTest::addColumn<QString>("link");
    QTest::newRow("note saved") << "<!--Kivrun_TEXT-->"
                                << "DIRsub/new.html"
                                << "new.html";
    QTest::newRow("note unsaved") << "<!--Kivrun_TEXT-->"
                                  << ""
                                  << "p.html";
    QTest::newRow("page saved as") << "<p>"
                                   << "DIRother.html"
                                   << "DIRother.html";
    QTest::newRow("page saved") << "<p>"
                                << "DIRp.html"
                                << "p.html";
}

void TestCardEditor::editedPageBecomesTheLink() {
    QFETCH(QString, page);
    QFETCH(QString, result);
    QFETCH(QString, link);
    EditorDesk d({markedCard("魚.txt", "")});
    QVERIFY(writeAll(d.dir() + "p.html", page.toUtf8()));
    d.open(0);
    d.edit("Edit2")->setText("p.html");
    d.editors.pageResults << result.replace("DIR", d.dir());
    d.press("SpeedButton12"); // 編集
    QCOMPARE(d.editors.pages.size(), 1);
    QCOMPARE(d.edit("Edit2")->text(), link.replace("DIR", d.dir()));
}

// The card menu's "カードの編集" shows the editor modally with the poll stopped until it closes.
void TestCardEditor::modalFromTheCardMenu() {
    EditorDesk d({markedCard("a.txt", ""), cardRecord("b.txt", QRect(900, 100, 300, 150))});
    d.editors.whileEditing = [&d] { d.editor.editCard(d.editors.cards.last()); };
    bool wasModal = false;
    bool pollStopped = false;
    int pollResumed = 0;
    QObject::connect(d.desk.get(), &DeskWindow::pollResumed, [&] { ++pollResumed; });
    QTimer::singleShot(0, &d.editor, [&] {
        wasModal = d.editor.isModal() && d.editor.isVisible() && d.editor.isOpen();
        pollStopped = pollResumed == 0;
        QTest::keyClicks(d.memo("Memo2"), "ab");
        d.press("SpeedButton4");
    });
    d.st().PBAN = 1;
    QMenu *menu = d.desk->cardPointer().cardMenu();
    menuItem(menu, "カードの編集")->trigger();
    QVERIFY(wasModal);
    QVERIFY(pollStopped);
    QVERIFY(pollResumed >= 1);
    QVERIFY(!d.editor.isVisible());
    QCOMPARE(d.editor.windowTitle(), d.dir() + "b.txt");
    QCOMPARE(d.card(1).T, QString("A"));
}

// Closing from outside (the desk empties or the card goes) neither saves nor puts back.
void TestCardEditor::closeCardEditorClosesWithoutSaving() {
    EditorDesk d({markedCard("a.txt", "")});
    const QByteArray file = readAll(d.dir() + "a.txt");
    d.open(0);
    d.press("SpeedButton37");
    d.editor.closeCardEditor();
    QVERIFY(!d.editor.isOpen());
    QVERIFY(!d.editor.isVisible());
    QCOMPARE(d.editor.F3FLG(), 0);
    QCOMPARE(d.card(0).P, 11);
    QCOMPARE(readAll(d.dir() + "a.txt"), file);
    // Emptying the desk asks the editors to close the card editor.
    const int closes = d.editors.cardEditorCloses;
    d.desk->presenter().ALLCLEAR();
    QCOMPARE(d.editors.cardEditorCloses, closes + 1);
}

// A card just made in the text-card window fills the editor without showing it: the editor
// holds that card, closes an editor still open first, and changes nothing on the desk or in
// the files; while the desk is busy it is not filled.
void TestCardEditor::fillingWithoutShowing() {
    CardRecord b = cardRecord("b.txt", QRect(900, 100, 300, 150), 1, "B", "b\\");
    b.S2 = "b\\";
    b.KF = "flash";
    b.STP = 1;
    EditorDesk d({markedCard("a.txt", "★"), b});
    const QByteArray fileA = readAll(d.dir() + "a.txt");
    const QByteArray fileB = readAll(d.dir() + "b.txt");
    const CardRecord a = d.record(0);
    const CardRecord before = d.record(1);
    d.open(0);
    QVERIFY(d.editor.isVisible());

    CardEditRequest request = cardEditRequest(d.cards(), d.dir(), 1);
    request.flash.clear();
    request.stamp = false;
    request.rectangle = true;
    d.editor.fillCardEditor(request);
    QVERIFY(!d.editor.isVisible());
    QVERIFY(!d.editor.isOpen());
    QCOMPARE(d.st().PBAN, 1);
    QCOMPARE(d.edit("Edit2")->text(), QString("b\\"));
    QCOMPARE(d.memo("Memo2")->toPlainText(), QString("B"));
    QCOMPARE(d.memo("Memo1")->toPlainText(), QString("b\\"));
    QVERIFY(d.memo("Memo3")->toPlainText().isEmpty());
    const char *positions[] = {"Edit4", "Edit5", "Edit6", "Edit7"};
    const int values[] = {900, 100, 300, 150};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(d.edit(positions[i])->text(), QString::number(values[i]));
    QVERIFY(d.control<QRadioButton>("RadioButton1")->isChecked());
    QVERIFY(!d.control<QCheckBox>("CheckBox1")->isChecked());
    QCOMPARE(d.editor.cardColourCode(), d.cards().cardColourCode(1));
    QVERIFY(d.editor.F3FLG() < 2); // the next typing only counts
    // Neither card changed, on the desk or in its file.
    QCOMPARE(d.record(0), a);
    QCOMPARE(d.record(1), before);
    QCOMPARE(readAll(d.dir() + "a.txt"), fileA);
    QCOMPARE(readAll(d.dir() + "b.txt"), fileB);

    d.st().BUSY = true;
    d.editor.fillCardEditor(cardEditRequest(d.cards(), d.dir(), 0));
    d.st().BUSY = false;
    QCOMPARE(d.st().PBAN, 1);
    QCOMPARE(d.memo("Memo2")->toPlainText(), QString("B"));
}

// The card editor's colour buttons also colour the floating window's panel and text pieces and
// the web viewer's window, title bar and title labels; the floating window's frame keeps its
// colour.
void TestCardEditor::colourButtonsReachTheOtherWindows_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("cardColour");
    QTest::addColumn<QColor>("panel"); // invalid: the panel is not filled
    QTest::addColumn<QColor>("viewer");
    QTest::addColumn<QColor>("ink");
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    QTest::newRow("white card: a cream panel")
        << QByteArray("SpeedButton20") << true << QColor(0xFF, 0xFB, 0xF0) << QColor(255, 255, 255)
        << black;
    QTest::newRow("navy card") << QByteArray("SpeedButton37") << true << QColor(0, 0, 128)
                               << QColor(0, 0, 128) << black;
    QTest::newRow("transparent card: a see-through panel")
        << QByteArray("SpeedButton28") << true << QColor() << QColor(128, 128, 128) << black;
    QTest::newRow("red text") << QByteArray("SpeedButton15") << false << blue << QColor(255, 255, 0)
                              << QColor(255, 0, 0);
    QTest::newRow("white text") << QByteArray("SpeedButton19") << false << blue
                                << QColor(255, 255, 0) << QColor(255, 255, 255);
}

void TestCardEditor::colourButtonsReachTheOtherWindows() {
    QFETCH(QByteArray, button);
    QFETCH(bool, cardColour);
    QFETCH(QColor, panel);
    QFETCH(QColor, viewer);
    QFETCH(QColor, ink);
    EditorDesk d({markedCard("a.txt", "")}); // a yellow card with black text
    QVERIFY(writeAll(d.dir() + "page.html", "<html><body>page</body></html>"));
    d.st().PBAN = 0;
    d.webViewer->openPage(d.dir() + "page.html");
    QCOMPARE(d.webViewer->palette().color(QPalette::Window), QColor(255, 255, 0));
    d.open(0);
    d.press(button.constData());

    FloatingWindow &f = *d.floating;
    QCOMPARE(f.palette().color(QPalette::Window), QColor(0, 0, 255)); // the frame stays blue
    QCOMPARE(f.panel()->autoFillBackground(), panel.isValid());
    if (panel.isValid())
        QCOMPARE(f.panel()->palette().color(QPalette::Window), panel);
    QCOMPARE(d.webViewer->palette().color(QPalette::Window), viewer);
    QCOMPARE(d.webViewer->titleBar()->palette().color(QPalette::Window), viewer);
    for (int i = 0; i < 6; ++i) {
        if (!cardColour) {
            QCOMPARE(f.piece(i)->palette().color(QPalette::WindowText), ink);
            QCOMPARE(d.webViewer->titleLabel(i + 2)->palette().color(QPalette::WindowText), ink);
        }
    }
    // The card itself took the colour as well.
    if (cardColour)
        QCOMPARE(d.cards().cardColourCode(0) / 1000, d.editor.cardColourCode() / 1000);
    else
        QCOMPARE(d.cards().textColourCode(0) / 1000, d.editor.textColourCode() / 1000);
    d.webViewer->closeViewer();
}

int main(int argc, char **argv) {
    // The web pages that links open share their OpenGL contexts: set before the application
    // exists, as the program does.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestCardEditor test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_card_editor.moc"
