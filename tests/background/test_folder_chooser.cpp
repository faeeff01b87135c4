// The folder chooser: the card editor's link box gets the chosen folder in its stored form.

#include "background/ui/folder_chooser.h"
#include "desk/app_context.h"
#include "files/path_rules.h"
#include "support/desk_fixture.h"
#include "support/recording_platform.h"

#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::testing;

// Drives a real FolderChooser over a temporary folder tree and checks what it hands to the link
// callback. A test run builds its own Fixture, calls prepare() with the link the box held before,
// then selects a folder and leaves by deciding, cancelling or pressing Escape. Selecting writes
// the link at once, so the tests compare both the sequence of writes and the last value. The
// remaining tests look at the tree: which entries it lists and where it opens.
class TestFolderChooser : public QObject {
    Q_OBJECT

    struct Fixture {
        // Member order matters: ctx is built from fake, and chooser is declared after ctx and
        // desk, so it is destroyed before the objects it was given.
        RecordingPlatform fake;
        AppContext ctx{fake.platform()};
        DeskControlRecorder desk;
        QTemporaryDir dir;
        std::unique_ptr<FolderChooser> chooser;
        QStringList writes; // what reached the link box, in order
        QString linkBox;
        Fixture() {
            // Both folder settings end in a slash because paths are formed by plain concatenation,
            // as in home + "lesson/".
            const QString home = dir.path() + "/";
            ctx.state.KIJUNDIRBAK = home;
            ctx.state.KIJUNDIR = home + "lesson/";
            // mkpath also creates the parents, so "lesson/sub/deeper" gives lesson and lesson/sub
            // as well.
            for (const char *folder : {"lesson/sub/deeper", "lesson/画像 集", "other"})
                QDir().mkpath(home + folder);
            chooser = std::make_unique<FolderChooser>(ctx, desk);
            chooser->setLinkField([this](const QString &text) {
                writes << text;
                linkBox = text;
            });
        }
    };

private Q_SLOTS:
    void choosingWritesTheStoredForm_data();
    void choosingWritesTheStoredForm();
    void currentFolderKeepsTheOldLink();
    void cancelAndCloseRestoreTheOldLink();
    void showsFoldersOnly();
    void opensAtTheCurrentFolder();
};

void TestFolderChooser::choosingWritesTheStoredForm_data() {
    QTest::addColumn<QString>("folder"); // under the home folder
    QTest::addColumn<QString>("link");
    QTest::newRow("sub-folder") << "lesson/sub"
                                << "sub\\";
    QTest::newRow("deeper") << "lesson/sub/deeper"
                            << "sub\\deeper\\";
    QTest::newRow("name with a space") << "lesson/画像 集"
                                       << "画像 集\\";
    // An empty link here means the exact text is not compared for this row; only the way back to
    // the folder and the absence of forward slashes are checked.
    QTest::newRow("beside the current folder, under home") << "other"
                                                           << "";
}

void TestFolderChooser::choosingWritesTheStoredForm() {
    QFETCH(QString, folder);
    QFETCH(QString, link);
    Fixture f;
    const DeskState &st = f.ctx.state;
    f.chooser->prepare("old.html");
    QVERIFY(f.writes.isEmpty()); // starting at the current folder is no choice yet
    // cleanPath drops the trailing slash of KIJUNDIR, since selectedFolder() reports paths without
    // one.
    QCOMPARE(f.chooser->selectedFolder(), QDir::cleanPath(st.KIJUNDIR));
    const QString chosen = st.KIJUNDIRBAK + folder;
    f.chooser->selectFolder(chosen);
    QCOMPARE(f.chooser->selectedFolder(), chosen);
    // Written at once, and again on the decision.
    QCOMPARE(f.writes.size(), 1);
    const QString written = f.writes.first();
    if (!link.isEmpty())
        QCOMPARE(written, link);
    // Whatever form it takes, the link leads back to the chosen folder.
    QCOMPARE(ZETTAI(written, QString(), st.KIJUNDIR, st.KIJUNDIRBAK), chosen + "/");
    QVERIFY(!written.contains('/'));
    f.chooser->decide();
    QCOMPARE(f.writes, QStringList({written, written}));
    QCOMPARE(f.chooser->result(), int(QDialog::Accepted));
}

// Going back to the current folder writes an empty link, and deciding on that puts back the link
// given to prepare() instead of leaving the box empty.
void TestFolderChooser::currentFolderKeepsTheOldLink() {
    Fixture f;
    f.chooser->prepare("pictures\\a.jpg");
    QCOMPARE(f.chooser->windowTitle(), QString("pictures\\a.jpg"));
    f.chooser->selectFolder(f.ctx.state.KIJUNDIR + "sub");
    f.chooser->selectFolder(f.ctx.state.KIJUNDIR);
    QCOMPARE(f.writes, QStringList({"sub\\", ""}));
    QTest::mouseClick(f.chooser->findChild<QPushButton *>("decideButton"), Qt::LeftButton);
    QCOMPARE(f.linkBox, QString("pictures\\a.jpg"));
}

void TestFolderChooser::cancelAndCloseRestoreTheOldLink() {
    Fixture f;
    f.chooser->prepare("before");
    // Shown first, so that the later isVisible() checks prove that the button closed the dialog.
    f.chooser->show();
    f.chooser->selectFolder(f.ctx.state.KIJUNDIR + "sub");
    QCOMPARE(f.linkBox, QString("sub\\"));
    QTest::mouseClick(f.chooser->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    QCOMPARE(f.linkBox, QString("before"));
    QVERIFY(!f.chooser->isVisible());
    QCOMPARE(f.chooser->result(), int(QDialog::Rejected));
    // Escape or the close box leave the same way.
    f.chooser->prepare("again");
    f.chooser->show();
    f.chooser->selectFolder(f.ctx.state.KIJUNDIR + "sub/deeper");
    QCOMPARE(f.linkBox, QString("sub\\deeper\\"));
    // QDialog turns Escape into a reject. The result must be "again", not "before": a second
    // prepare() on the same dialog replaces the link to restore.
    QTest::keyClick(f.chooser.get(), Qt::Key_Escape);
    QCOMPARE(f.linkBox, QString("again"));
    QVERIFY(!f.chooser->isVisible());
}

void TestFolderChooser::showsFoldersOnly() {
    Fixture f;
    // With this file the current folder has three entries, so a count of two rows shows that the
    // file is filtered out.
    QFile file(f.ctx.state.KIJUNDIR + "card.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    f.chooser->prepare("");
    QTreeView *tree = f.chooser->folderTree();
    const QModelIndex current = tree->currentIndex();
    // QFileSystemModel reads folders in the background, so the rows may arrive some time after
    // prepare().
    QTRY_COMPARE(tree->model()->rowCount(current), 2);
    QStringList names;
    for (int row = 0; row < 2; ++row)
        names << tree->model()->index(row, 0, current).data().toString();
    names.sort();
    QCOMPARE(names, QStringList({"sub", "画像 集"}));
    QVERIFY(f.chooser->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(f.chooser->isModal());
}

// The tree opens on the current folder however deep it lies: once the folders above it have
// been read (and their other folders have pushed it down), it is still selected, every folder
// above it is expanded, and it is in view.
void TestFolderChooser::opensAtTheCurrentFolder() {
    Fixture f;
    const QString deep = f.dir.path() + "/lesson/sub/deeper/年/組/";
    QVERIFY(QDir().mkpath(deep));
    // Zero padding gives aa00 to aa39, forty siblings that push "sub" well down the list.
    for (int i = 0; i < 40; ++i) // sorted before "sub"
        QVERIFY(QDir().mkpath(f.dir.path() + QString("/lesson/aa%1").arg(i, 2, 10, QChar('0'))));
    // Changed after the chooser was built, so this passes only if the chooser takes the current
    // folder from the state later than its construction.
    f.ctx.state.KIJUNDIR = deep;
    QTreeView *tree = f.chooser->folderTree();
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    QVERIFY(model);
    QStringList loaded;
    // Connected before prepare(), so that no folder's loading signal is missed. Paths are cleaned
    // to match the spelling in the list below.
    connect(model, &QFileSystemModel::directoryLoaded, this,
            [&](const QString &path) { loaded << QDir::cleanPath(path); });
    QStringList above; // the current folder and every folder above it
    // The loop climbs from 組 through 年, deeper, sub and lesson up to the last folder below the
    // root. It stops at the root without adding it, hence the separate line after it.
    for (QDir up(deep); !up.isRoot(); up.cdUp())
        above << up.absolutePath();
    above << QDir::rootPath();

    f.chooser->prepare("old.html");
    f.chooser->show();
    QTRY_VERIFY(std::all_of(above.cbegin(), above.cend(),
                            [&](const QString &path) { return loaded.contains(path); }));
    QCoreApplication::processEvents(); // the folders just read are sorted

    // Tells whether the tree has reached its final state. It returns a bool instead of using
    // QVERIFY, so that it can be polled while the view is still moving.
    auto shownAtTheFolder = [&] {
        const QModelIndex current = tree->currentIndex();
        if (model->filePath(current) != QDir::cleanPath(deep) ||
            !tree->selectionModel()->isSelected(current))
            return false;
        for (QModelIndex up = current.parent(); up.isValid(); up = up.parent())
            if (!tree->isExpanded(up))
                return false;
        // visualRect is empty for a row that is not laid out, and contains() needs the whole row
        // inside the viewport, so a row cut off at the edge does not count.
        const QRect place = tree->visualRect(current);
        return !place.isEmpty() && tree->viewport()->rect().contains(place);
    };
    QTRY_VERIFY(shownAtTheFolder());
    QVERIFY(f.writes.isEmpty()); // opening is no choice
    QCOMPARE(f.chooser->selectedFolder(), QDir::cleanPath(deep));
}

// QTEST_MAIN supplies the application object that widgets need. The moc file is included because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestFolderChooser)
#include "test_folder_chooser.moc"
