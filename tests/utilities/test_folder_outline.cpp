// The outline of the program folder's tree on real folders: depth-first lines with "[] " at
// the top and one unit of five "…" per level below, siblings by name, thumbnail folders and
// everything under them left out, the "ERROR" stop for trees deeper than the passes allow, and
// linked folders that loop or lead elsewhere named but not walked.

#include "utilities/folder_outline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavlo;

namespace {

// Expected prefixes are built from the outline's own unit, so a change of unit reaches every test
// but unitIsFiveEllipses and the literals of outlineOfTree, which pin its text.
QString units(int n) {
    return FolderOutline::unit().repeated(n);
}

// mkpath creates missing parents and succeeds on folders that exist, so "a/b/c" alone gives three
// levels and a list may name "a" before or after "a/z".
void makeFolders(const QString &root, const QStringList &folders) {
    for (const QString &f : folders)
        QVERIFY2(QDir().mkpath(root + QLatin1Char('/') + f), qPrintable(f));
}

// The temporary folder gets a new name on each run, so the title line has to be worked out from
// its path.
QString title(const QTemporaryDir &tmp) {
    return QStringLiteral("======================= ") + QFileInfo(tmp.path()).fileName() +
           QStringLiteral(" =======================");
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for its
// namesake, which then runs once per row and reads the columns with QFETCH by name and type.
class TestFolderOutline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unitIsFiveEllipses();
    void emptyFolderOnlyTitle();
    void outlineOfTree();
    void leftOut_data();
    void leftOut();
    void siblingsByName();
    void depthLimit_data();
    void depthLimit();
    void unfinishedListStops();
    void linkedFolders();
    void soutai_data();
    void soutai();
};

void TestFolderOutline::unitIsFiveEllipses() {
    // Compared as UTF-8 bytes, three for each "…" and 15 in all, so the check doesn't depend on
    // how the compiler reads this source file.
    QCOMPARE(FolderOutline::unit().toUtf8(), QByteArray("\xE2\x80\xA6").repeated(5));
}

void TestFolderOutline::emptyFolderOnlyTitle() {
    QTemporaryDir tmp;
    QFile file(tmp.path() + QStringLiteral("/cards.txt")); // files are no folders
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The path is passed with a trailing slash, while KIJUNDIRTOP is expected without it.
    const FolderReport report = folderReport(tmp.path() + QLatin1Char('/'));
    QVERIFY(report.complete);
    QCOMPARE(report.KIJUNDIRTOP, tmp.path());
    QCOMPARE(report.lines, QStringList({title(tmp)}));
}

void TestFolderOutline::outlineOfTree() {
    QTemporaryDir tmp;
    // Created out of order on purpose of the check: the expected lines follow names and depth, not
    // the order of creation.
    makeFolders(tmp.path(), {"e", "a/d", "a/b/c"});
    const FolderReport report = folderReport(tmp.path());
    QVERIFY(report.complete);
    const QStringList expected = {title(tmp),
                                  QStringLiteral("[] a"),
                                  QStringLiteral("……………b"),
                                  QStringLiteral("…………………………c"),
                                  QStringLiteral("……………d"),
                                  QStringLiteral("[] e")};
    QCOMPARE(report.lines, expected);
    // Index 0 is the title, so index 3 is "c" at the third level: a folder at level n carries n -
    // 1 units, and "[] " stands in their place at the top.
    QCOMPARE(report.lines[3], units(2) + QStringLiteral("c"));
}

void TestFolderOutline::leftOut_data() {
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("lines");
    const QString u = units(1);
    QTest::newRow("NAIL and below") << QStringList{"NAIL/x/y", "b"} << QStringList{"[] b"};
    // A name that begins with NAIL drops out with its subfolders, so "y" gets no line either; NAIL
    // later in a name, as in the rows below, changes nothing.
    QTest::newRow("name begins with NAIL") << QStringList{"NAILx/y", "a"} << QStringList{"[] a"};
    QTest::newRow("name ends with NAIL")
        << QStringList{"xNAIL/y"} << QStringList{"[] xNAIL", u + "y"};
    QTest::newRow("thumbnails of a panel")
        << QStringList{"a/NAIL/deep", "a/b", "a/NAILS"} << QStringList{"[] a", u + "b"};
    QTest::newRow("NAIL inside a name")
        << QStringList{"a/bNAIL/c"} << QStringList{"[] a", u + "bNAIL", units(2) + "c"};
    QTest::newRow("lower case is a lesson folder") << QStringList{"nail"} << QStringList{"[] nail"};
    QTest::newRow("hidden folders") << QStringList{".git/x", "a"} << QStringList{"[] a"};
    // The trash folder is left out at the top and inside a lesson folder alike, and "a" keeps its
    // line though nothing is left to list under it.
    QTest::newRow("lesson trash")
        << QStringList{".tavlo-trash/a", "a/.tavlo-trash", "b"} << QStringList{"[] a", "[] b"};
}

void TestFolderOutline::leftOut() {
    QFETCH(QStringList, folders);
    QFETCH(QStringList, lines);
    QTemporaryDir tmp;
    makeFolders(tmp.path(), folders);
    const FolderReport report = folderReport(tmp.path());
    QVERIFY(report.complete);
    // mid(1) skips the title, so the rows hold folder lines only.
    QCOMPARE(report.lines.mid(1), lines);
}

void TestFolderOutline::siblingsByName() {
    QTemporaryDir tmp;
    makeFolders(tmp.path(), {"b", "C", "a", "a/z", "a/10", "a/9", "備考01"});
    const QString u = units(1);
    // Case is ignored, which puts "C" after "b", and digits compare as characters, which puts "10"
    // before "9". Subfolders of "a" come before "b" because the order is depth-first.
    QCOMPARE(folderReport(tmp.path()).lines.mid(1),
             QStringList({"[] a", u + "10", u + "9", u + "z", "[] b", "[] C", "[] 備考01"}));
}

void TestFolderOutline::depthLimit_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("complete");
    // Depth d needs d - 1 passes after the first level's: 101 levels fit in 100 passes.
    QTest::newRow("101 levels") << 101 << true;
    // One level more needs 101 passes, one over the limit.
    QTest::newRow("102 levels") << 102 << false;
}

void TestFolderOutline::depthLimit() {
    QFETCH(int, depth);
    QFETCH(bool, complete);
    QTemporaryDir tmp;
    QStringList parts;
    for (int i = 0; i < depth; ++i)
        parts << QStringLiteral("d");
    // A single chain "d/d/…" has one folder per level, so the number of folders equals the depth.
    makeFolders(tmp.path(), {parts.join(QLatin1Char('/'))});
    const FolderReport report = folderReport(tmp.path());
    QCOMPARE(report.complete, complete);
    // The title plus one line per folder, also when the passes stop early: entries are left
    // unfinished, not dropped.
    QCOMPARE(report.lines.size(), depth + 1);
    QCOMPARE(report.lines[1], QStringLiteral("[] d"));
    if (complete) {
        QCOMPARE(report.lines.last(), units(depth - 1) + QStringLiteral("d"));
    } else {
        // Stopped as far as it got: the deepest entry still holds its last separator.
        QVERIFY(report.lines.last().contains(QLatin1Char('\\')));
        // Upper levels are already finished when the limit is hit; only deeper entries are left
        // partly converted.
        QCOMPARE(report.lines[2], units(1) + QStringLiteral("d"));
    }
}

void TestFolderOutline::unfinishedListStops() {
    // A folder whose own name looks like a top-level line never finds its parent prefix; the
    // passes stop at the limit instead of running for ever.
    QStringList entries = {QStringLiteral("\\[] x"), QStringLiteral("\\[] x\\c")};
    QVERIFY(!FolderOutline::ANALYSISADD(entries, 5));
    QCOMPARE(entries[0], QStringLiteral("[] x"));
    // Pass n puts n more units in front, so five passes leave 15, and the separator before "c" is
    // still there.
    QCOMPARE(entries[1], units(1 + 2 + 3 + 4 + 5) + QStringLiteral("[] x\\c"));

    QStringList fine = {QStringLiteral("\\a"), QStringLiteral("\\a\\b")};
    QVERIFY(FolderOutline::ANALYSISADD(fine, 1));
    // Two levels need one pass, so a limit of 1 is just enough.
    QCOMPARE(fine, QStringList({QStringLiteral("[] a"), units(1) + QStringLiteral("b")}));

    QStringList empty;
    // With no entries there is nothing left to convert, which counts as finished.
    QVERIFY(FolderOutline::ANALYSISADD(empty));
}

void TestFolderOutline::linkedFolders() {
    QTemporaryDir tmp;
    QTemporaryDir elsewhere;
    makeFolders(tmp.path(), {"a", "e/f"});
    makeFolders(elsewhere.path(), {"x/y"});
    // This link points back to the top folder that holds it; walking it would never end.
    QVERIFY(QFile::link(tmp.path(), tmp.path() + QStringLiteral("/a/loop")));
    QVERIFY(QFile::link(elsewhere.path(), tmp.path() + QStringLiteral("/a/out")));
    // The target of "twin" lies inside the tree and doesn't contain the link, so it is walked: "f"
    // shows up under "twin" at the third level and again under "e".
    QVERIFY(QFile::link(tmp.path() + QStringLiteral("/e"), tmp.path() + QStringLiteral("/a/twin")));
    const FolderReport report = folderReport(tmp.path());
    // Links that are named but not walked don't make the report incomplete.
    QVERIFY(report.complete);
    const QString u = units(1);
    QCOMPARE(report.lines.mid(1), QStringList({"[] a", u + "loop", u + "out", u + "twin",
                                               units(2) + "f", "[] e", u + "f"}));
}

void TestFolderOutline::soutai_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("relative");
    // The rest keeps its leading slash; the prefix itself gives an empty string, and a path
    // outside the prefix comes back unchanged.
    QTest::newRow("below") << "/l/top"
                           << "/l/top/a/b"
                           << "/a/b";
    QTest::newRow("itself") << "/l/top"
                            << "/l/top"
                            << "";
    QTest::newRow("elsewhere") << "/l/top"
                               << "/m/a"
                               << "/m/a";
}

void TestFolderOutline::soutai() {
    QFETCH(QString, prefix);
    QFETCH(QString, path);
    QFETCH(QString, relative);
    QCOMPARE(FolderOutline::SOUTAI(prefix, path), relative);
    // SOUTAI2 takes the separator first and gives what follows its last occurrence, or the whole
    // text if there is none. These two checks use no column and repeat for each row.
    QCOMPARE(FolderOutline::SOUTAI2(QStringLiteral("/"), QStringLiteral("/l/top/lesson")),
             QStringLiteral("lesson"));
    QCOMPARE(FolderOutline::SOUTAI2(QStringLiteral("\\"), QStringLiteral("plain")),
             QStringLiteral("plain"));
}

// Supplies a main() that creates no application object. The moc file is included after it because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_APPLESS_MAIN(TestFolderOutline)
#include "test_folder_outline.moc"
