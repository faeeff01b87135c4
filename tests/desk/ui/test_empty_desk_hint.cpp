// The line an empty folder shows in the middle of the desk: shown while no card is on the
// desk, gone as soon as one is, never while a folder with cards is presented.

#include "background/ui/change_poller.h"
#include "card_desk_fixture.h"
#include "desk/desk_fonts.h"
#include "desk/desk_presenter.h"
#include "desk/ui/desk_saving.h"
#include "support/desk_fixture.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Spelled out here instead of read from the desk, so a changed wording fails the text comparison;
// the width check measures the same string.
const QString kHint = QStringLiteral("カードがありません。右の「札」ボタンでカードを作ります。");

// A desk on a scratch folder holding `cards`, with an empty sub-folder "空" and a sub-folder
// "札" holding one card.
struct HintDesk : DeskParts {
    QTemporaryDir tmp;

    // Cards and sub-folders are on disk before the desk gets its home folder and starts, so the
    // first presentation already finds them. With 0 cards the home folder still holds the two
    // sub-folders.
    explicit HintDesk(int cards, QSize size = QSize(1920, 1080)) {
        for (int i = 0; i < cards; ++i)
            writeCard(dir(), i);
        QDir(dir()).mkdir(QStringLiteral("空"));
        QDir(dir()).mkdir(QStringLiteral("札"));
        writeCard(dir() + QStringLiteral("札/"), 0);
        desk->setHomeFolder(tmp.path());
        desk->start(QRect(QPoint(0, 0), size), false);
    }
    static void writeCard(const QString &folder, int i) {
        const CardRecord c = record(i);
        writeFileAtomic(folder + c.FN, cardBytes(c, i));
    }
    static CardRecord record(int i) {
        // Cards are 200 wide and start 300 apart, so they don't overlap: c0.txt covers x 100 to
        // 299 and c1.txt begins at 400.
        return cardRecord(QStringLiteral("c%1.txt").arg(i), QRect(100 + 300 * i, 100, 200, 150));
    }
    // Ends in a slash because callers append file and folder names directly.
    QString dir() const { return tmp.path() + '/'; }
    QLabel *hint() const { return desk->findChild<QLabel *>(QStringLiteral("emptyDeskHint")); }
    // A missing label also gives false, so tests that begin with the hint hidden check hint()
    // first; otherwise they would pass with no label at all.
    bool hintShown() const { return hint() && hint()->isVisible(); }
};

// Counts every time the hint came on screen.
struct ShowCounter : QObject {
    int shows = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false lets the event go on to the label, so counting doesn't change what it
        // does.
        return false;
    }
};

} // namespace

class TestEmptyDeskHint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void emptyFolderShowsHintCentred_data();
    void emptyFolderShowsHintCentred();
    void cardOnDeskHidesHint_data();
    void cardOnDeskHidesHint();
    void deletingLastCardShowsHint();
    void foldersDecide();
    void folderWithCardsNeverShowsHint();
};

void TestEmptyDeskHint::emptyFolderShowsHintCentred_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

void TestEmptyDeskHint::emptyFolderShowsHintCentred() {
    QFETCH(QSize, screen);
    HintDesk d(0, screen);
    QLabel *hint = d.hint();
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), kHint);
    QVERIFY(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The whole line, in the middle of the desk area.
    const QRect desk(0, 0, d.st().NOWX, d.st().NOWY);
    // Mapped into desk coordinates, so the comparison holds whatever widget inside the desk is the
    // label's direct parent.
    const QRect shown(hint->mapTo(d.desk.get(), QPoint(0, 0)), hint->size());
    QVERIFY(desk.contains(shown));
    QVERIFY(shown.width() >= hint->fontMetrics().horizontalAdvance(kHint));
    // One pixel of slack for whole-pixel rounding: a 601 wide label in a 1920 wide desk leaves
    // 1319, which can only split into 659 and 660.
    QVERIFY(qAbs(shown.center().x() - desk.center().x()) <= 1);
    QVERIFY(qAbs(shown.center().y() - desk.center().y()) <= 1);
    QCOMPARE(hint->font().family(), QString::fromUtf8(kDeskFont));
}

void TestEmptyDeskHint::cardOnDeskHidesHint_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("made and written") << "make";
    QTest::newRow("taken over by the change poll") << "poll";
}

void TestEmptyDeskHint::cardOnDeskHidesHint() {
    QFETCH(QString, how);
    HintDesk d(0);
    QVERIFY(d.hintShown());
    if (how == "make") {
        d.desk->cardFiles().PanelMake(1, HintDesk::record(0));
    } else {
        HintDesk::writeCard(d.dir(), 0); // another desk made it
        // The spy is connected before the tick so the signal can't be missed. wait() needs the
        // signal to arrive while it runs the event loop, after tick() has returned.
        QSignalSpy finished(&d.poller(), &ChangePoller::tickFinished);
        d.poller().tick();
        QVERIFY(finished.wait());
    }
    QCOMPARE(d.cards().count(), 1);
    QVERIFY(!d.hintShown());
}

void TestEmptyDeskHint::deletingLastCardShowsHint() {
    HintDesk d(2);
    QVERIFY(d.hint());
    QVERIFY(!d.hintShown());
    // One of two cards is left after this, so the hint must stay hidden until the second deletion.
    d.desk->saving().SAKUJO(1);
    QVERIFY(!d.hintShown());
    d.desk->saving().SAKUJO(0);
    QCOMPARE(d.cards().count(), 0);
    QVERIFY(d.hintShown());
}

void TestEmptyDeskHint::foldersDecide() {
    HintDesk d(1);
    QVERIFY(d.hint());
    QVERIFY(!d.hintShown());
    d.desk->presenter().enterFolder(d.dir() + QStringLiteral("空/"));
    QVERIFY(d.hintShown());
    d.desk->presenter().back();
    QCOMPARE(d.cards().count(), 1);
    QVERIFY(!d.hintShown());
    d.desk->presenter().enterFolder(d.dir() + QStringLiteral("空/"));
    // Goes straight from the empty folder to the filled one without back(), so the hint must also
    // go away on entering a folder.
    d.desk->presenter().enterFolder(d.dir() + QStringLiteral("札/"));
    QVERIFY(!d.hintShown());
}

void TestEmptyDeskHint::folderWithCardsNeverShowsHint() {
    HintDesk d(2);
    QLabel *hint = d.hint();
    QVERIFY(hint);
    ShowCounter counter;
    // A final visibility check would miss a hint that flashed up between clearing and refilling
    // the desk, so Show events are counted. Counting begins after the desk has started.
    hint->installEventFilter(&counter);
    d.desk->presenter().presentAnew();
    d.desk->presenter().enterFolder(d.dir() + QStringLiteral("札/"));
    d.desk->presenter().back();
    d.desk->presenter().clearMarks();
    // Two cards prove that back() returned to the home folder, since "札" holds only one.
    QCOMPARE(d.cards().count(), 2);
    QCOMPARE(counter.shows, 0);
    QVERIFY(!hint->isVisible());
}

QTEST_MAIN(TestEmptyDeskHint)
#include "test_empty_desk_hint.moc"
