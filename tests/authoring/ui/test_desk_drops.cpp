// Files dragged from a file manager onto a real desk: the mime data a file manager sends
// (text/uri-list of file URLs), as drag-enter, drag-move and drop events to the desk window.
// Pictures become enlarge cards from the drop point, other files launcher cards below them.

#include "authoring_desk.h"

#include "desk/desk_fonts.h"
#include "desk/ui/toast.h"
#include "files/text_file.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTextEdit>
#include <QUrl>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// What a file manager puts on the drag: one URL a line, CR LF.
std::unique_ptr<QMimeData> uriList(const QStringList &uris) {
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("text/uri-list"), (uris.join("\r\n") + "\r\n").toUtf8());
    return mime;
}

QStringList fileUris(const QStringList &paths) {
    QStringList uris;
    for (const QString &p : paths)
        uris << QUrl::fromLocalFile(p).toString(QUrl::FullyEncoded);
    return uris;
}

// Enter, move to `at` and drop there; true when the desk accepted the drag on entering.
bool dragAndDrop(QWidget *desk, const QMimeData &mime, QPoint at) {
    QDragEnterEvent enter(at - QPoint(40, 30), Qt::CopyAction | Qt::LinkAction, &mime,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(desk, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(desk, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(desk, &drop);
    QCoreApplication::processEvents(); // the cards are made once the drop has ended
    return drop.isAccepted();
}

} // namespace

class TestDeskDrops : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void dropMakesPictureAndLauncherCards();
    void oneDropIsOneStepToUndo();
    void refusedDrags_data();
    void refusedDrags();
    void launcherCardsThatDoNotFitAreNotMade();
};

void TestDeskDrops::dropMakesPictureAndLauncherCards() {
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("画面 1.png"), 320, 180));
    QVERIFY(AuthoringDesk::picture(d.source("b.jpg"), 400, 300));
    QVERIFY(writeAll(d.source("notes.pdf"), "%PDF-1.4\n"));
    QVERIFY(writeAll(d.source("page.html"), "<html><body>p</body></html>"));
    QVERIFY(QDir().mkpath(d.source("folder")));
    const auto mime =
        uriList(fileUris({d.source("画面 1.png"), d.source("notes.pdf"), d.source("folder"),
                          d.source("b.jpg"), d.source("page.html")}));
    const QPoint at(300, 200);
    QVERIFY(dragAndDrop(d.desk.get(), *mime, at));

    QCOMPARE(d.cardFiles(), (QStringList{"b.txt", "notes.txt", "page.txt", "画面 1.txt"}));
    // Pictures as "画像拡大" makes them: height 150, width from the thumbnail, 5 apart.
    const CardRecord shot = storedCard(d.dir() + "画面 1.txt");
    QCOMPARE(QRect(shot.X, shot.Y, shot.XX, shot.YY), QRect(at, QSize(266, 150)));
    QCOMPARE(shot.S1, QString("画面 1.png"));
    QCOMPARE(shot.S3, QString("画面 1.png"));
    QCOMPARE(shot.T, QString("画面 1"));
    QCOMPARE(shot.P, 10);
    const CardRecord b = storedCard(d.dir() + "b.txt");
    QCOMPARE(QRect(b.X, b.Y, b.XX, b.YY), QRect(at + QPoint(266 + 5, 0), QSize(200, 150)));
    for (const char *f : {"画面 1.png", "_画面 1.png", "NAIL/~画面 1.png", "b.jpg", "_b.jpg",
                          "NAIL/~b.jpg", "notes.pdf", "page.html"})
        QVERIFY2(QFileInfo::exists(d.dir() + QString::fromUtf8(f)), f);
    // The other files as "起動カード" makes them, in a column below the pictures.
    const QSize memo = d.launcher().cardTextMemo->size();
    QVERIFY(!memo.isEmpty());
    const QPoint below(at.x(), at.y() + 150 + 5);
    const CardRecord notes = storedCard(d.dir() + "notes.txt");
    QCOMPARE(QRect(notes.X, notes.Y, notes.XX, notes.YY), QRect(below, memo));
    QCOMPARE(notes.S3, QString("notes.pdf"));
    QCOMPARE(notes.S2, QString("notes.pdf"));
    QCOMPARE(notes.T, QString("notes"));
    QCOMPARE(notes.P, 10);
    const CardRecord page = storedCard(d.dir() + "page.txt");
    QCOMPARE(QRect(page.X, page.Y, page.XX, page.YY),
             QRect(below + QPoint(0, memo.height() + memo.height() / 8), memo));
    QCOMPARE(page.S3, QString("page.html"));
    QCOMPARE(page.P, 3);
    // A folder makes nothing.
    QVERIFY(!QFileInfo::exists(d.dir() + "folder"));
    QVERIFY(!QFileInfo::exists(d.dir() + "folder.txt"));
    // The desk shows the cards where their files put them.
    QCOMPARE(d.ctx.cards.count(), 4);
    QCOMPARE(d.ctx.cards.at(d.cardOf("画面 1.txt")).body(), QRect(at, QSize(266, 150)));
    QCOMPARE(d.ctx.cards.at(d.cardOf("画面 1.txt")).pictureSource, d.dir() + "NAIL/~画面 1.png");
    QCOMPARE(d.ctx.cards.at(d.cardOf("page.txt")).body(),
             QRect(below + QPoint(0, memo.height() + memo.height() / 8), memo));
    QVERIFY(d.fake.calls().filter("open").isEmpty());
    QVERIFY(!d.st().BUSY);
    QVERIFY(d.poller().running());
}

// The cards of one drop go and come back together; their card files go to the trash and come
// back from it byte for byte.
void TestDeskDrops::oneDropIsOneStepToUndo() {
    const ScratchTrash trash;
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("b.jpg"), 400, 300));
    QVERIFY(writeAll(d.source("notes.pdf"), "%PDF-1.4\n"));
    const auto mime = uriList(fileUris({d.source("b.jpg"), d.source("notes.pdf")}));
    QVERIFY(dragAndDrop(d.desk.get(), *mime, QPoint(300, 200)));
    QCOMPARE(d.cardFiles(), (QStringList{"b.txt", "notes.txt"}));
    const QByteArray b = readAll(d.dir() + "b.txt");
    const QByteArray notes = readAll(d.dir() + "notes.txt");

    d.desk->deskMenuAction(deskmenu::kUndo)->trigger();
    QCOMPARE(d.desk->toast().text(), QString("元に戻しました：カードの作成"));
    QCOMPARE(d.cardFiles(), QStringList());
    QCOMPARE(d.ctx.cards.count(), 0);
    QCOMPARE(readAll(trash.files() + "b.txt"), b);

    d.desk->deskMenuAction(deskmenu::kRedo)->trigger();
    QCOMPARE(d.desk->toast().text(), QString("やり直しました：カードの作成"));
    QCOMPARE(readAll(d.dir() + "b.txt"), b);
    QCOMPARE(readAll(d.dir() + "notes.txt"), notes);
    QCOMPARE(d.ctx.cards.count(), 2);
    QCOMPARE(d.ctx.cards.at(d.cardOf("b.txt")).body().topLeft(), QPoint(300, 200));
}

void TestDeskDrops::refusedDrags_data() {
    QTest::addColumn<QStringList>("uris"); // "%1" stands for the scratch folder
    QTest::addColumn<bool>("busy");
    QTest::newRow("a web address") << QStringList{"https://example.org/a.png"} << false;
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("a file while the desk is busy") << QStringList{"%1a.png"} << true;
}

void TestDeskDrops::refusedDrags() {
    QFETCH(QStringList, uris);
    QFETCH(bool, busy);
    AuthoringDesk d;
    QVERIFY(AuthoringDesk::picture(d.source("a.png"), 32, 32));
    for (QString &u : uris)
        if (u.startsWith("%1"))
            u = QUrl::fromLocalFile(d.source(u.mid(2))).toString();
    d.st().BUSY = busy;
    const auto mime = uriList(uris);
    QVERIFY(!dragAndDrop(d.desk.get(), *mime, QPoint(100, 100)));
    d.st().BUSY = false;
    QVERIFY(d.cardFiles().isEmpty());
    QCOMPARE(d.ctx.cards.count(), 0);
}

void TestDeskDrops::launcherCardsThatDoNotFitAreNotMade() {
    AuthoringDesk d;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << d.source(QString("doc%1.pdf").arg(i));
        QVERIFY(writeAll(files.last(), "%PDF"));
    }
    // Dropped at the bottom right corner: not even one column fits.
    const auto mime = uriList(fileUris(files));
    QVERIFY(dragAndDrop(d.desk.get(), *mime, QPoint(1900, 1060)));
    QVERIFY(d.cardFiles().isEmpty());
    QCOMPARE(d.desk->toast().text(), QStringLiteral("---　入りきりません　---"));
    QVERIFY(d.fake.calls().contains("sound beep"));
    QVERIFY(!d.st().BUSY);
}

QTEST_MAIN(TestDeskDrops)
#include "test_desk_drops.moc"
