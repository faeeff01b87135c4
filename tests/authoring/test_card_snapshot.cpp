// The card editor over plain values without a window: the card as the editor found it comes
// back whole after every kind of live change, HENKOU takes the fields as values, and
// "クリップ" writes the clipboard's picture into a real folder.

#include "authoring/card_snapshot.h"
#include "desk/card_model.h"
#include "desk/desk_fonts.h"
#include "desk/desk_state.h"
#include "images/bitmap.h"
#include "images/jpeg_codec.h"
#include "support/test_files.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(tavlo::CardRecord)

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A desk of two cards on a 1920 x 1080 screen in a real folder; the editor works on card 1.
struct SnapshotDesk {
    QTemporaryDir dir;
    DeskState desk;
    CardModel cards{desk};

    explicit SnapshotDesk(const CardRecord &edited) {
        desk.NOWX = desk.ZETTAIX0 = 1920;
        desk.NOWY = desk.ZETTAIY0 = 1080;
        desk.KIJUNDIR = dir.path() + QLatin1Char('/');
        desk.KIJUNDIRBAK = desk.KIJUNDIR;
        CardRecord other;
        other.X = 0, other.Y = 0, other.XX = 100, other.YY = 100;
        other.P = 1, other.PT = 1, other.R = 1;
        other.T = QStringLiteral("other");
        other.FN = QStringLiteral("other.txt");
        cards.append(other);
        cards.append(edited);
    }
    QString folder() const { return desk.KIJUNDIR; }

    // The fields as an opener fills them from card p.
    CardEditorFields shownFields(int p) const {
        const DeskCard &c = cards.at(p);
        CardEditorFields f;
        f.cardName = c.FN;
        f.mark = c.KS;
        f.text = c.T;
        f.memo = c.S2;
        f.flash = c.KF;
        f.link = c.S3;
        f.stamp = c.STP == 1;
        f.ellipse = c.R == 0;
        f.cardColourCode = cards.cardColourCode(p);
        f.textColourCode = cards.textColourCode(p);
        return f;
    }

    // Every live change the editor can make to card p.
    void changeEverything(int p) {
        writeAll(folder() + "changed.jpg", QByteArray("not a picture"));
        cards.setPicture(p, QStringLiteral("changed.jpg"), folder() + "changed.jpg");
        cards.setShape(p, cards.at(p).R == 0 ? 1 : 0);
        cards.setPeelState(p, QStringLiteral("0"));
        cards.setStamp(p, 1);
        cards.setTextColour(p, 9);
        cards.setCardColour(p, 19);
        cards.setBody(p, cards.at(p).body().translated(5, 5));
        CardEditorFields typed;
        typed.mark = QStringLiteral("◎");
        typed.text = QStringLiteral("changed\nline");
        typed.memo = QStringLiteral("new hint");
        typed.flash = QStringLiteral("new flash");
        typed.link = QStringLiteral("elsewhere.html");
        HENKOU(cards, p, typed);
    }
};

CardRecord editedCard() {
    CardRecord r;
    r.X = 200, r.Y = 150, r.XX = 400, r.YY = 200;
    r.P = 3, r.PT = 2, r.R = 1, r.STP = 0;
    r.T = QStringLiteral("H2O");
    r.KS = QStringLiteral("★");
    r.KF = QStringLiteral("flash");
    r.S2 = QStringLiteral("hint");
    r.S3 = QStringLiteral("page.html");
    r.FN = QStringLiteral("card.txt");
    return r;
}

QImage filledImage(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

QSize jpegSize(const QString &path) {
    const DecodeResult decoded = decodeJpeg(readAll(path));
    return decoded.ok() ? QSize(decoded.bitmap.width(), decoded.bitmap.height()) : QSize();
}

} // namespace

class TestCardSnapshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void everyFieldComesBack_data();
    void everyFieldComesBack();
    void peelBox_data();
    void peelBox();
    void openerFieldsAreKept();
    void fieldsGoBackAsSaved();
    void henkouTakesTheFields();
    void clipboardPicture_data();
    void clipboardPicture();
    void clipboardPictureStopsAtAFolder_data();
    void clipboardPictureStopsAtAFolder();
};

void TestCardSnapshot::everyFieldComesBack_data() {
    QTest::addColumn<CardRecord>("card");
    QTest::addColumn<bool>("pictureFile"); // the picture field names an existing file

    const CardRecord plain = editedCard();
    QTest::newRow("rectangle, no picture") << plain << false;
    CardRecord ellipse = plain;
    ellipse.R = 0;
    QTest::newRow("ellipse shape") << ellipse << false;
    CardRecord folded = plain;
    folded.KAKU = QStringLiteral("2");
    QTest::newRow("folded peel card") << folded << false;
    CardRecord peel = plain;
    peel.KAKU = QStringLiteral("1");
    QTest::newRow("peel card") << peel << false;
    CardRecord moved = plain;
    moved.KAKU = QStringLiteral("3");
    QTest::newRow("moved by a link command") << moved << false;
    CardRecord stamp = plain;
    stamp.STP = 1;
    QTest::newRow("stamp") << stamp << false;
    CardRecord stampedCopy = plain;
    stampedCopy.STP = 2;
    QTest::newRow("stamped copy") << stampedCopy << false;
    CardRecord transparent = plain;
    transparent.P = 19;
    transparent.PT = 6;
    QTest::newRow("transparent card, white text") << transparent << false;
    CardRecord picture = plain;
    picture.S1 = QStringLiteral("fish.jpg");
    QTest::newRow("picture") << picture << true;
    CardRecord missing = plain;
    missing.S1 = QStringLiteral("gone.jpg");
    QTest::newRow("missing picture") << missing << false;
}

void TestCardSnapshot::everyFieldComesBack() {
    QFETCH(CardRecord, card);
    QFETCH(bool, pictureFile);
    SnapshotDesk d(card);
    if (pictureFile) {
        QVERIFY(writeAll(d.folder() + card.S1,
                         encodeJpeg(bitmapFromQImage(filledImage(QSize(40, 30), Qt::red)), 90)));
        // A thumbnail beside it: the card gets the full picture back, not the thumbnail.
        QVERIFY(writeAll(d.folder() + "NAIL/~" + card.S1, QByteArray("thumb")));
    }
    const int p = 1;
    const CardSnapshot snapshot = takeCardSnapshot(d.cards, p, d.shownFields(p));
    QCOMPARE(snapshot.position, p);
    const int cardCode = d.cards.cardColourCode(p);
    const int textCode = d.cards.textColourCode(p);
    const QRect bodyBefore = d.cards.at(p).body();

    d.changeEverything(p);
    const bool pictureBack = restoreCardSnapshot(d.cards, p, snapshot, d.folder(), d.folder());

    const DeskCard &c = d.cards.at(p);
    QCOMPARE(pictureBack, pictureFile);
    QCOMPARE(c.S1, pictureFile ? card.S1 : QString());
    QCOMPARE(c.pictureSource, pictureFile ? d.folder() + card.S1 : QString());
    QCOMPARE(c.STP, card.STP);
    QCOMPARE(c.KAKU, card.KAKU);
    QCOMPARE(c.R, card.R);
    QCOMPARE(c.P, card.P);
    QCOMPARE(c.PT, card.PT);
    // The codes keep the card's position as their position part.
    QCOMPARE(d.cards.cardColourCode(p), cardCode);
    QCOMPARE(d.cards.textColourCode(p), textCode);
    QCOMPARE(cardCode % 1000, p);
    QCOMPARE(c.KS, card.KS);
    QCOMPARE(c.T, card.T);
    QCOMPARE(c.KF, card.KF);
    QCOMPARE(c.S2, card.S2);
    QCOMPARE(c.S3, card.S3);
    QCOMPARE(c.face.memo, card.S2);
    // The body is the editor's position fields' business, not the snapshot's.
    QCOMPARE(c.body(), bodyBefore.translated(5, 5));
    // The other card is untouched.
    QCOMPARE(d.cards.at(0).T, QStringLiteral("other"));
    QCOMPARE(d.cards.at(0).P, 1);
}

void TestCardSnapshot::peelBox_data() {
    QTest::addColumn<QString>("KAKU");
    QTest::addColumn<bool>("checked");
    QTest::newRow("ordinary") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("peel") << "1" << true;
    QTest::newRow("folded peel counts as peel") << "2" << true;
    QTest::newRow("moved") << "3" << false;
}

void TestCardSnapshot::peelBox() {
    QFETCH(QString, KAKU);
    QFETCH(bool, checked);
    QCOMPARE(peelBoxChecked(KAKU), checked);
    // The snapshot keeps the state itself, whatever the box shows.
    CardRecord card = editedCard();
    card.KAKU = KAKU;
    SnapshotDesk d(card);
    QCOMPARE(takeCardSnapshot(d.cards, 1, d.shownFields(1)).peelState, KAKU);
}

// An opener may fill less than the card holds (a new text card opens with no flash text, no
// stamp and as a rectangle): those fields are what "閉じる" puts back.
void TestCardSnapshot::openerFieldsAreKept() {
    CardRecord card = editedCard();
    card.STP = 1;
    card.R = 0;
    SnapshotDesk d(card);
    CardEditorFields shown = d.shownFields(1);
    shown.flash.clear();
    shown.stamp = false;
    shown.ellipse = false;
    const CardSnapshot s = takeCardSnapshot(d.cards, 1, shown);
    QCOMPARE(s.fields.flash, QString());
    QVERIFY(!s.fields.stamp);
    QVERIFY(!s.fields.ellipse);
    // The stamp field itself comes from the card.
    QCOMPARE(s.stamp, 1);

    d.changeEverything(1);
    restoreCardSnapshot(d.cards, 1, s, d.folder(), d.folder());
    QCOMPARE(d.cards.at(1).KF, QString());
    QCOMPARE(d.cards.at(1).R, 1);
    QCOMPARE(d.cards.at(1).STP, 1);
}

// What the editor's fields go back to: the snapshot's, with the card name and picture field
// as the editor shows them now.
void TestCardSnapshot::fieldsGoBackAsSaved() {
    SnapshotDesk d(editedCard());
    const CardSnapshot s = takeCardSnapshot(d.cards, 1, d.shownFields(1));
    CardEditorFields now;
    now.cardName = QStringLiteral("renamed");
    now.picture = QStringLiteral("new.jpg");
    now.text = QStringLiteral("typed");
    now.stamp = true;
    now.cardColourCode = 19001;
    const CardEditorFields back = snapshotFields(s, now);
    CardEditorFields expected = d.shownFields(1);
    expected.cardName = now.cardName;
    expected.picture = now.picture;
    QCOMPARE(back.cardName, expected.cardName);
    QCOMPARE(back.picture, expected.picture);
    QCOMPARE(back.text, expected.text);
    QCOMPARE(back.mark, expected.mark);
    QCOMPARE(back.memo, expected.memo);
    QCOMPARE(back.flash, expected.flash);
    QCOMPARE(back.link, expected.link);
    QCOMPARE(back.stamp, expected.stamp);
    QCOMPARE(back.ellipse, expected.ellipse);
    QCOMPARE(back.cardColourCode, expected.cardColourCode);
    QCOMPARE(back.textColourCode, expected.textColourCode);
}

// HENKOU over the fields: the texts are stored as typed, and the font size follows the number
// of lines in the text memo.
void TestCardSnapshot::henkouTakesTheFields() {
    SnapshotDesk d(editedCard());
    CardEditorFields f;
    f.mark = QStringLiteral("●");
    f.text = QStringLiteral("one");
    f.memo = QStringLiteral("memo");
    f.flash = QStringLiteral("flash!");
    f.link = QStringLiteral("a.jpg");
    HENKOU(d.cards, 1, f);
    const DeskCard &c = d.cards.at(1);
    QCOMPARE(c.KS, f.mark);
    QCOMPARE(c.T, f.text);
    QCOMPARE(c.S2, f.memo);
    QCOMPARE(c.KF, f.flash);
    QCOMPARE(c.S3, f.link);
    const int oneLine = c.face.pieces[0].pointSize;
    f.text = QStringLiteral("one\ntwo");
    HENKOU(d.cards, 1, f);
    QCOMPARE(d.cards.at(1).face.pieces[0].pointSize, qRound(oneLine / 2.0));
}

void TestCardSnapshot::clipboardPicture_data() {
    QTest::addColumn<QString>("cardName");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("folder"); // where the two copies go; empty: none
    QTest::newRow("card's own folder") << "fish"
                                       << ""
                                       << "fish";
    QTest::newRow("the link's folder") << "fish"
                                       << "pond\\fish.jpg"
                                       << "pond";
    QTest::newRow("name outside the folder") << "../fish"
                                             << ""
                                             << "";
}

void TestCardSnapshot::clipboardPicture() {
    QFETCH(QString, cardName);
    QFETCH(QString, link);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString current = dir.path() + QLatin1Char('/');
    const QImage image = filledImage(QSize(64, 48), QColor(0, 0, 255));
    const QString name = clipPictureName(cardName);
    QCOMPARE(name, QStringLiteral("fish.jpg"));
    const FileStepResult result =
        saveClipboardPicture(image, current, name, clipFolderName(link, cardName));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(jpegSize(current + name), QSize(64, 48));
    QVERIFY(QFileInfo(current + "NAIL/~" + name).isFile());
    if (folder.isEmpty()) {
        QCOMPARE(QDir(current).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"NAIL"});
    } else {
        QCOMPARE(jpegSize(current + folder + "/" + name), QSize(64, 48));
        QCOMPARE(jpegSize(current + folder + "/_" + name), QSize(64, 48));
        // Saved at quality 100: the blue comes back nearly exact.
        const DecodeResult decoded = decodeJpeg(readAll(current + folder + "/" + name));
        QVERIFY(decoded.ok());
        const QColor pixel = bitmapToQImage(decoded.bitmap).pixelColor(32, 24);
        QVERIFY2(pixel.blue() > 250 && pixel.red() < 5 && pixel.green() < 5,
                 qPrintable(pixel.name()));
    }
}

void TestCardSnapshot::clipboardPictureStopsAtAFolder_data() {
    QTest::addColumn<QString>("blocked"); // a file standing where a folder must be made
    QTest::addColumn<bool>("thumbnail");  // written before the step stopped
    QTest::newRow("NAIL") << "NAIL" << false;
    QTest::newRow("the card's folder") << "fish" << true;
}

void TestCardSnapshot::clipboardPictureStopsAtAFolder() {
    QFETCH(QString, blocked);
    QFETCH(bool, thumbnail);
    QTemporaryDir dir;
    const QString current = dir.path() + QLatin1Char('/');
    QVERIFY(writeAll(current + blocked, QByteArray("a file")));
    const FileStepResult result = saveClipboardPicture(filledImage(QSize(20, 20), Qt::green),
                                                       current, QStringLiteral("fish.jpg"), "fish");
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(QFileInfo(current + "NAIL/~fish.jpg").isFile(), thumbnail);
    QVERIFY(!QFileInfo::exists(current + "fish.jpg"));
}

QTEST_MAIN(TestCardSnapshot) // laying cards out measures fonts
#include "test_card_snapshot.moc"
