// Double and triple clicks on a real desk over real folders: the later clicks of a run arrive
// while the first one's operation (a save pass, a move between folders, a presentation, the
// card editor's save) still runs and lets pending events run. They are dropped: every file and
// the folder history end exactly as after a single click.

#include "authoring/ui/card_editor.h"
#include "card_desk_fixture.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/link_runner.h"
#include "support/test_files.h"

#include <QDirIterator>
#include <QMap>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Where the pressed card lies, in every folder: a later click that lands in another folder
// meets a card there that would change something.
const QRect kSpot(800, 400, 300, 150);

// Every file under `root`, relative, with its bytes.
QMap<QString, QByteArray> tree(const QString &root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readAll(path));
    }
    return files;
}

void writeCards(const QString &folder, const QList<CardRecord> &cards) {
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < cards.size(); ++i)
        QVERIFY(writeFileAtomic(folder + cards[i].FN, cardBytes(cards[i], i)));
}

CardRecord peelCard(const QString &name, QRect r) {
    CardRecord c = cardRecord(name, r, 1, "P", ">SR30");
    c.KAKU = "1"; // shown folded
    return c;
}

// The card pressed in the unit folder, by kind ("editor": a plain card the editor saves).
CardRecord pressedCard(const QString &kind, const QString &name) {
    if (kind == "peel")
        return peelCard(name, kSpot);
    CardRecord c = cardRecord(name, kSpot, 1, "T", kind == "editor" ? QString() : kind);
    if (kind == "stamp") {
        c.S3.clear();
        c.STP = 1;
    }
    return c;
}

// Further clicks at `global` as the window system hands them to `window` while the program is
// busy: queued behind what runs now. The second click of a run is a press and a double click,
// every later one a press, each with its release.
void queueClicks(QWindow *window, QPoint global, int count) {
    const QPointF local = window->mapFromGlobal(global);
    const auto post = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(
            window,
            new QMouseEvent(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier));
    };
    for (int i = 0; i < count; ++i) {
        post(QEvent::MouseButtonPress, Qt::LeftButton);
        if (i == 0)
            post(QEvent::MouseButtonDblClick, Qt::LeftButton);
        post(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// Home holds a card at the spot that enters "unit\"; the desk starts in "unit\" (so "<" has a
// history to go back on), whose card at the spot is the one pressed, beside a folded peel card
// and a plain one; "unit\sub\" holds a "<" card at the spot.
struct ClickDesk : CardDesk {
    CardEditor &editor = app->cardEditor();

    ClickDesk(const QString &kind, int place)
        : CardDesk({cardRecord("go.txt", kSpot, 1, "G", "unit\\"),
                    peelCard("hpeel.txt", QRect(100, 100, 300, 150))}) {
        // The pressed card's file name puts it first, in the middle or last in read order.
        const QStringList names = {"a.txt", "m.txt", "z.txt"};
        QStringList others = names;
        others.removeAt(place);
        writeCards(unit(),
                   {pressedCard(kind, names[place]), peelCard(others[0], QRect(100, 100, 300, 150)),
                    cardRecord(others[1], QRect(100, 700, 300, 150), 1, "N", ">R10")});
        writeCards(unit() + "sub/", {cardRecord("back.txt", kSpot, 1, "B", "<"),
                                     peelCard("speel.txt", QRect(100, 100, 300, 150))});
        desk->links().JIKKOU2("unit\\");
        pressed = cards().indexOfFile(names[place]);
        // The card editor opens over the desk without waiting for it to close.
        editors.whileEditing = [this] {
            editor.fill(editors.cards.last());
            editor.show();
        };
    }
    ~ClickDesk() { editor.hide(); }
    QString unit() const { return dir() + "unit/"; }

    // `count` clicks in a row on the pressed card, or on the editor's "保存・提案" for it.
    void click(const QString &kind, int count) {
        QVERIFY(pressed >= 0);
        QWidget *target = nullptr;
        QPoint at;
        if (kind == "editor") {
            st().PBAN = pressed;
            desk->saving().editCurrentCard();
            QVERIFY(editor.isOpen());
            target = editor.findChild<QToolButton *>("SpeedButton3");
            QVERIFY(target);
            at = target->mapToGlobal(target->rect().center());
        } else {
            target = view(pressed);
            at = onCard(pressed, QPoint(body(pressed).width() / 2, body(pressed).height() / 2));
        }
        QWindow *window = target->window()->windowHandle();
        QVERIFY(window);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(at));
        fake.advance(50);
        queueClicks(window, at, count - 1);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(at));
        // Whatever is still queued now arrived during the click's work, too.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    int pressed = -1;
};

struct Outcome {
    QString folder;
    QStringList history;
    QMap<QString, QByteArray> files;
};

Outcome clicked(const QString &kind, int place, int count) {
    ClickDesk d(kind, place);
    d.click(kind, count);
    QStringList history = d.st().history;
    history.replaceInStrings(d.dir(), "~/");
    return {d.st().KIJUNDIR.mid(d.dir().size()), history, tree(d.dir())};
}

} // namespace

class TestNoReentry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontSubstitutes(); }
    void cleanup() { closeOpenMenus(); }
    void laterClicksAreDropped_data();
    void laterClicksAreDropped();
};

void TestNoReentry::laterClicksAreDropped_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("folderAfter"); // where a single click leaves the desk
    const struct {
        const char *kind;
        const char *folderAfter;
    } kinds[] = {{"<", ""},         {"<<", "unit/"},    {"<\\", ""},        {"sub\\", "unit/sub/"},
                 {"peel", "unit/"}, {"stamp", "unit/"}, {">SR30", "unit/"}, {"editor", "unit/"}};
    const char *places[] = {"first", "middle", "last"};
    for (const auto &k : kinds)
        for (int place = 0; place < 3; ++place)
            for (int clicks : {2, 3})
                QTest::addRow("%s %s x%d", k.kind, places[place], clicks)
                    << QString(k.kind) << place << clicks << QString(k.folderAfter);
}

void TestNoReentry::laterClicksAreDropped() {
    QFETCH(QString, kind);
    QFETCH(int, place);
    QFETCH(int, clicks);
    QFETCH(QString, folderAfter);
    const Outcome once = clicked(kind, place, 1);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(once.folder, folderAfter);
    const Outcome many = clicked(kind, place, clicks);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(many.folder, once.folder);
    QCOMPARE(many.history, once.history);
    QCOMPARE(many.files.keys(), once.files.keys());
    for (auto it = once.files.cbegin(); it != once.files.cend(); ++it)
        QVERIFY2(many.files.value(it.key()) == it.value(), qPrintable(it.key()));
}

QTEST_MAIN(TestNoReentry)
#include "test_no_reentry.moc"
