// Stored and absolute paths, and the switch sections of card texts and links.

#include "files/path_rules.h"
#include "desk/switches.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using tavlo::SwitchCounters;

namespace {

// Both folders end in a slash, and kCurrent lies inside kHome. A path below kCurrent therefore
// starts with both, and the expected values show that the shorter, current-relative form must win.
// No test touches these folders on disk; they serve as text only.
const QString kHome = QStringLiteral("/home/u/tavlo/");
const QString kCurrent = QStringLiteral("/home/u/tavlo/lesson/");

// The section rules written out step by step, the slow way: take the first opening marker,
// the next closing marker after it, rebuild the text, start again.
QString slowPass(QString s, const QString &open, const QString &close, bool keep) {
    // Each round removes one opening and one closing marker, so the text shrinks by at least four
    // characters and the loop must end. Searching again from the start matters: a removal can join
    // two characters into a new marker, as in "//++a+/", which becomes "/+a" when kept and then
    // loses everything from its marker on.
    for (;;) {
        const qsizetype i = s.indexOf(open);
        if (i < 0)
            return s;
        const QString before = s.left(i);
        // The closing marker is looked for only after both characters of the opener, so the two
        // cannot share a character. In "a/+/b" the rest is "/b", which holds no "+/", and the
        // section counts as unclosed.
        const QString rest = s.mid(i + open.size());
        const qsizetype j = rest.indexOf(close);
        // An unclosed section drops its marker and all text after it, whatever keep says.
        if (j < 0)
            return before;
        // Only the first closing marker ends the section, so nesting is not matched in pairs. With
        // keep off, "/+a/+b+/c+/" loses "/+a/+b+/" and leaves "c+/"; with keep on it becomes
        // "a/+bc+/" and, a round later, "abc".
        s = before + (keep ? rest.left(j) : QString()) + rest.mid(j + close.size());
    }
}

// The three passes run in a fixed order, each on the result of the one before. In "/+a+/-/+b+/"
// the slash of the first "+/" and the following "-" look like an opening "/-". The plus pass uses
// up that slash first and gives "a-b" when ST1 is on; a minus pass run first would cut the text
// there.
QString slowSTANA(const QString &s, SwitchCounters c) {
    QString t = slowPass(s, "/+", "+/", c.ST1 > 0);
    t = slowPass(t, "/-", "-/", c.ST2 > 0);
    // Star sections show only while both counters are 0, so they are the default text that either
    // switch hides. With both counters above 0, plus and minus sections show together and star
    // sections do not.
    return slowPass(t, "/*", "*/", c.ST1 == 0 && c.ST2 == 0);
}

// Reference version of STANA2. It strips lone opening markers from a link and applies each to the
// counters, which are changed in place. The flag is cleared first, so it is also set correctly on
// the early return.
QString slowSTANA2(QString s, SwitchCounters &c, bool *changed) {
    *changed = false;
    for (const auto &[open, close] : {std::pair{"/+", "+/"}, {"/-", "-/"}, {"/*", "*/"}}) {
        const qsizetype at = s.indexOf(open);
        // The offset of 2 skips the opener itself. Without it "/+/+" would find "+/" at index 1
        // and pass for a section, instead of counting as two plus markers.
        if (at >= 0 && s.indexOf(close, at + 2) >= 0)
            return s;
    }
    qsizetype i;
    // All plus markers are handled before any minus, and all minus before any star, wherever they
    // stand in the link. "/-/+" therefore ends with ST2 at 1 and ST1 at 0: the plus raises ST1
    // first, then the minus clears it.
    while ((i = s.indexOf("/+")) >= 0) {
        s.remove(i, 2);
        ++c.ST1;
        c.ST2 = 0;
        *changed = true;
    }
    // The plus loop is not run again after this one. In "//-+" removing "/-" leaves a new "/+",
    // which stays in the returned text and is not counted.
    while ((i = s.indexOf("/-")) >= 0) {
        s.remove(i, 2);
        ++c.ST2;
        c.ST1 = 0;
        *changed = true;
    }
    // Stars come last and clear both counters, so one star in the link undoes what its plus and
    // minus markers did.
    while ((i = s.indexOf("/*")) >= 0) {
        s.remove(i, 2);
        c.ST1 = 0;
        c.ST2 = 0;
        *changed = true;
    }
    return s;
}

// The four states cover each on/off combination of the two counters. The last uses 2 and 3,
// different values above 1, so swapping the counters, or setting one to 1 instead of adding to it,
// gives a different result.
const QList<SwitchCounters> kCounterStates = {{0, 0}, {1, 0}, {0, 1}, {2, 3}};

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data is not a test itself: it fills the table for the slot of the same name without the
// suffix, which then runs once per row. Renaming one of a pair without the other leaves the test
// without its data. Q_OBJECT in a .cpp file also needs the moc include at the end.
class TestPathsSwitches : public QObject {
    Q_OBJECT

private slots:
    void soutai_data();
    void soutai();
    void zettai_data();
    void zettai();
    void roundTrip_data();
    void roundTrip();
    void homeRelativeFileFoundFromAnyFolder();
    void absoluteStoredPath_data();
    void absoluteStoredPath();
    void namePartsOfAPath_data();
    void namePartsOfAPath();
    void folderWithFinalSlash_data();
    void folderWithFinalSlash();

    void stana_data();
    void stana();
    void stanaMatchesStepwiseRulesOnEveryShortText();
    void stanaMatchesStepwiseRulesOnRandomTexts();
    void stanaLargeTextsFinish_data();
    void stanaLargeTextsFinish();
    void stana2_data();
    void stana2();
    void stana2MatchesStepwiseRulesOnEveryShortText();
    void switchingCardsChangesWhatTextShows();
};

void TestPathsSwitches::soutai_data() {
    // Each row must give its values in the order and with the types of these columns; the test
    // fetches them by column name. An empty dir means that the current folder is used.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("stored");

    QTest::newRow("under the current folder") << kCurrent + "pics/a.jpg"
                                              << ""
                                              << "pics\\a.jpg";
    QTest::newRow("directly in the current folder") << kCurrent + "a.jpg"
                                                    << ""
                                                    << "a.jpg";
    QTest::newRow("a sub-folder of the current folder") << kCurrent + "sub/deeper/"
                                                        << ""
                                                        << "sub\\deeper\\";
    // The folder itself is stored as an empty text, and the zettai row for empty input expects the
    // folder back.
    QTest::newRow("the current folder itself") << kCurrent << ""
                                               << "";
    // The ".." prefix stands for home, not for the parent folder, and is followed by the rest with
    // no separator. Here "/home/u/tavlo/sub/a.jpg" loses "/home/u/tavlo/" and becomes
    // "..sub\a.jpg".
    QTest::newRow("under home, not current") << kHome + "sub/a.jpg"
                                             << ""
                                             << "..sub\\a.jpg";
    QTest::newRow("directly in home") << kHome + "a.jpg"
                                      << ""
                                      << "..a.jpg";
    QTest::newRow("elsewhere is kept") << "/srv/pics/a.jpg"
                                       << ""
                                       << "/srv/pics/a.jpg";
    QTest::newRow("drive path is kept") << "C:\\x\\y.jpg"
                                        << ""
                                        << "C:\\x\\y.jpg";
    QTest::newRow("already relative is kept") << "sub\\"
                                              << ""
                                              << "sub\\";
    QTest::newRow("web address is kept") << "http://example.com/a/b.html"
                                         << ""
                                         << "http://example.com/a/b.html";
    QTest::newRow("case differs: kept") << "/home/u/Tavlo/lesson/a.jpg"
                                        << ""
                                        << "/home/u/Tavlo/lesson/a.jpg";
    QTest::newRow("folder inside a file address is kept") << "file://" + kCurrent + "a.html"
                                                          << ""
                                                          << "file://" + kCurrent + "a.html";
    QTest::newRow("folder inside another path is kept") << "/mnt" + kCurrent + "a.jpg"
                                                        << ""
                                                        << "/mnt" + kCurrent + "a.jpg";
    // "/home/u/tavlo/lessonX/" shares its letters with the current folder but not the final slash,
    // so only home matches. Comparing without that slash would leave a wrong remainder starting
    // with "X".
    QTest::newRow("name continuing the folder's name") << "/home/u/tavlo/lessonX/a.jpg"
                                                       << ""
                                                       << "..lessonX\\a.jpg";
    QTest::newRow("explicit folder") << kHome + "other/p/a.jpg" << kHome + "other/"
                                     << "p\\a.jpg";
    // A given dir replaces the current folder instead of adding to it. The picture is directly in
    // the current folder, yet the result is "..lesson\a.jpg" and not "a.jpg".
    QTest::newRow("explicit folder not matching falls back to home")
        << kCurrent + "a.jpg" << kHome + "other/"
        << "..lesson\\a.jpg";
}

void TestPathsSwitches::soutai() {
    QFETCH(QString, path);
    QFETCH(QString, dir);
    QFETCH(QString, stored);
    QCOMPARE(tavlo::SOUTAI(path, dir, kCurrent, kHome), stored);
}

void TestPathsSwitches::zettai_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("absolute");

    QTest::newRow("relative to current") << "pics\\a.jpg"
                                         << "" << kCurrent << kCurrent + "pics/a.jpg";
    QTest::newRow("relative with slashes") << "pics/a.jpg"
                                           << "" << kCurrent << kCurrent + "pics/a.jpg";
    QTest::newRow("folder link") << "sub\\"
                                 << "" << kCurrent << kCurrent + "sub/";
    QTest::newRow("home relative from lesson") << "..pics\\x.jpg"
                                               << "" << kCurrent << kHome + "pics/x.jpg";
    // The depth of the current folder makes no difference. Read as a parent step from "a/b/c/",
    // the ".." would lead to "a/b/" instead of home.
    QTest::newRow("home relative from a deep folder")
        << "..pics\\x.jpg"
        << "" << kHome + "a/b/c/" << kHome + "pics/x.jpg";
    QTest::newRow("home relative from home") << "..pics\\x.jpg"
                                             << "" << kHome << kHome + "pics/x.jpg";
    // One separator after ".." is accepted and skipped, whether backslash or slash, so "..\pics",
    // "../pics" and "..pics" all name the same folder under home.
    QTest::newRow("home relative with separator") << "..\\pics\\x.jpg"
                                                  << "" << kCurrent << kHome + "pics/x.jpg";
    QTest::newRow("home relative with slash") << "../pics/x.jpg"
                                              << "" << kCurrent << kHome + "pics/x.jpg";
    QTest::newRow("home itself") << ".."
                                 << "" << kCurrent << kHome;
    // Drive paths and web addresses keep their backslashes, while a path with a leading slash has
    // them turned into slashes, as the row for "/abs\y.jpg" shows.
    QTest::newRow("drive path unchanged") << "C:\\x\\y.jpg"
                                          << "" << kCurrent << "C:\\x\\y.jpg";
    QTest::newRow("web address unchanged") << "https://example.com/a\\b"
                                           << "" << kCurrent << "https://example.com/a\\b";
    QTest::newRow("absolute path unchanged") << "/abs/y.jpg"
                                             << "" << kCurrent << "/abs/y.jpg";
    QTest::newRow("absolute path gets native separators") << "/abs\\y.jpg"
                                                          << "" << kCurrent << "/abs/y.jpg";
    QTest::newRow("explicit folder") << "a.jpg"
                                     << "/tmp/d/" << kCurrent << "/tmp/d/a.jpg";
    QTest::newRow("empty is the folder") << ""
                                         << "" << kCurrent << kCurrent;
}

void TestPathsSwitches::zettai() {
    QFETCH(QString, stored);
    QFETCH(QString, dir);
    QFETCH(QString, current);
    QFETCH(QString, absolute);
    QCOMPARE(tavlo::ZETTAI(stored, dir, current, kHome), absolute);
}

void TestPathsSwitches::roundTrip_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("current");

    QTest::newRow("under current") << kCurrent + "pics/a.jpg" << kCurrent;
    QTest::newRow("sub-folder under current") << kCurrent + "sub/" << kCurrent;
    QTest::newRow("under home") << kHome + "other/a.jpg" << kCurrent;
    QTest::newRow("home is current") << kHome + "pics/b.png" << kHome;
    // The picture is outside the current folder but under home, so this row takes the ".." form
    // with names beyond ASCII.
    QTest::newRow("Japanese names") << kHome + "写真/花.jpg" << kHome + "授業/";
    QTest::newRow("elsewhere") << "/srv/x.jpg" << kCurrent;
}

void TestPathsSwitches::roundTrip() {
    QFETCH(QString, path);
    QFETCH(QString, current);
    const QString stored = tavlo::SOUTAI(path, QString(), current, kHome);
    // A stored path either has only backslashes or is the input returned as it was. The
    // "elsewhere" row takes the second way: "/srv/x.jpg" keeps its slashes.
    QVERIFY2(!stored.contains('/') || stored == path, qPrintable(stored));
    QCOMPARE(tavlo::ZETTAI(stored, QString(), current, kHome), path);
}

// Real folders: a picture stored relative to home is found from wherever the desk is.
void TestPathsSwitches::homeRelativeFileFoundFromAnyFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QTemporaryDir gives its path without a final slash, and the folders handed to SOUTAI and
    // ZETTAI here end in one. The folder and all in it are removed when dir goes out of scope.
    const QString home = dir.path() + '/';
    QVERIFY(QDir(home).mkpath("pics"));
    QVERIFY(QDir(home).mkpath("lesson/deep"));
    QFile picture(home + "pics/x.jpg");
    // The checks below ask only whether the file exists, so its content has no effect on them.
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("\xFF\xD8\xFF\xD9");
    picture.close();

    const QString lesson = home + "lesson/";
    const QString stored = tavlo::SOUTAI(home + "pics/x.jpg", QString(), lesson, home);
    QCOMPARE(stored, QStringLiteral("..pics\\x.jpg"));
    // One stored text is resolved from three different folders, and each time it must lead to the
    // same picture under home.
    for (const QString &current : {home, lesson, lesson + "deep/"}) {
        const QString absolute = tavlo::ZETTAI(stored, QString(), current, home);
        QVERIFY2(QFile::exists(absolute), qPrintable(absolute));
    }
    // Stored relative to the lesson, it is found only from the lesson.
    QVERIFY(QFile::copy(home + "pics/x.jpg", lesson + "y.jpg"));
    const QString local = tavlo::SOUTAI(lesson + "y.jpg", QString(), lesson, home);
    QCOMPARE(local, QStringLiteral("y.jpg"));
    QVERIFY(QFile::exists(tavlo::ZETTAI(local, QString(), lesson, home)));
    // From the deeper folder "y.jpg" resolves to "lesson/deep/y.jpg", which was never created. A
    // current-relative path thus depends on the folder in use, unlike the ".." form.
    QVERIFY(!QFile::exists(tavlo::ZETTAI(local, QString(), lesson + "deep/", home)));
}

void TestPathsSwitches::absoluteStoredPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("absolute");
    QTest::newRow("leading slash") << "/a/b.jpg" << true;
    QTest::newRow("drive") << "C:\\a\\b.jpg" << true;
    // A letter and a colon are enough, with no separator needed after them.
    QTest::newRow("drive without separator") << "C:b.jpg" << true;
    QTest::newRow("address") << "http://x/y" << true;
    QTest::newRow("relative") << "a\\b.jpg" << false;
    QTest::newRow("home relative") << "..a\\b.jpg" << false;
    // Only a leading slash marks an absolute path; a leading backslash does not.
    QTest::newRow("leading backslash") << "\\a\\b.jpg" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPathsSwitches::absoluteStoredPath() {
    QFETCH(QString, path);
    QFETCH(bool, absolute);
    QCOMPARE(tavlo::isAbsoluteStoredPath(path), absolute);
}

void TestPathsSwitches::namePartsOfAPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("extension");
    QTest::newRow("plain") << "a.JPG"
                           << "a.JPG"
                           << "a"
                           << ".jpg";
    QTest::newRow("slash folder") << "/x/y.z/b.Html"
                                  << "b.Html"
                                  << "b"
                                  << ".html";
    QTest::newRow("backslash folder") << "x\\y\\c.bmp"
                                      << "c.bmp"
                                      << "c"
                                      << ".bmp";
    QTest::newRow("mixed separators") << "x/y\\d.txt"
                                      << "d.txt"
                                      << "d"
                                      << ".txt";
    // Only the last dot splits the name, giving "e.tar" and ".gz". The extension is lowered, while
    // name and base keep their case.
    QTest::newRow("two dots: the last counts") << "e.tar.GZ"
                                               << "e.tar.GZ"
                                               << "e.tar"
                                               << ".gz";
    // Dots before the last separator are ignored, or "f.d/noext" would get the extension
    // ".d/noext".
    QTest::newRow("dot only in the folder") << "f.d/noext"
                                            << "noext"
                                            << "noext"
                                            << "";
    QTest::newRow("all extension") << "g/.jpg"
                                   << ".jpg"
                                   << ""
                                   << ".jpg";
    QTest::newRow("ends in a separator") << "h/"
                                         << ""
                                         << ""
                                         << "";
    // A query is not cut off, so it stays part of the extension.
    QTest::newRow("address") << "http://x.jp/p.php?q"
                             << "p.php?q"
                             << "p"
                             << ".php?q";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestPathsSwitches::namePartsOfAPath() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, extension);
    QCOMPARE(tavlo::fileNameOf(path), name);
    QCOMPARE(tavlo::baseNameOf(path), base);
    QCOMPARE(tavlo::lowerExtension(path), extension);
    // withoutExtension gets the bare name here, not the whole path, and must agree with
    // baseNameOf, which does get the whole path.
    QCOMPARE(tavlo::withoutExtension(name), base);
    for (const QChar c : path)
        QCOMPARE(tavlo::isPathSeparator(c), c == '/' || c == '\\');
}

void TestPathsSwitches::folderWithFinalSlash_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("without") << "/a/b"
                             << "/a/b/";
    QTest::newRow("with") << "/a/b/"
                          << "/a/b/";
    QTest::newRow("root") << "/"
                          << "/";
    // A final backslash does not count, so a slash is still added. An empty folder likewise
    // becomes "/", which is the root and no longer a relative path.
    QTest::newRow("backslash is not a slash") << "a\\"
                                              << "a\\/";
    QTest::newRow("empty") << ""
                           << "/";
}

void TestPathsSwitches::folderWithFinalSlash() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(tavlo::withFinalSlash(folder), expected);
}

void TestPathsSwitches::stana_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("st1");
    QTest::addColumn<int>("st2");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plus section, both 0") << "A/+B+/C" << 0 << 0 << "AC";
    QTest::newRow("plus section, ST1 on") << "A/+B+/C" << 1 << 0 << "ABC";
    QTest::newRow("plus section, ST2 on") << "A/+B+/C" << 0 << 1 << "AC";
    QTest::newRow("minus section, ST2 on") << "A/-B-/C" << 0 << 1 << "ABC";
    QTest::newRow("minus section, ST1 on") << "A/-B-/C" << 1 << 0 << "AC";
    QTest::newRow("star section, both 0") << "A/*B*/C" << 0 << 0 << "ABC";
    QTest::newRow("star section, ST1 on") << "A/*B*/C" << 1 << 0 << "AC";
    QTest::newRow("star section, ST2 on") << "A/*B*/C" << 0 << 1 << "AC";
    QTest::newRow("all three, both 0") << "x/+p+/y/-m-/z/*s*/" << 0 << 0 << "xyzs";
    QTest::newRow("all three, ST1") << "x/+p+/y/-m-/z/*s*/" << 2 << 0 << "xpyz";
    QTest::newRow("all three, ST2") << "x/+p+/y/-m-/z/*s*/" << 0 << 5 << "xymz";
    QTest::newRow("all three, both") << "x/+p+/y/-m-/z/*s*/" << 1 << 1 << "xpymz";
    // The "-" between the sections is plain text, although with the slash before it, it reads as
    // "/-". It survives because plus sections are resolved first.
    QTest::newRow("two sections") << "/+a+/-/+b+/" << 1 << 0 << "a-b";
    QTest::newRow("unclosed marker drops the rest") << "A/+B" << 0 << 0 << "A";
    QTest::newRow("unclosed marker drops the rest when on") << "A/+B" << 1 << 0 << "A";
    QTest::newRow("marker alone") << "/+" << 0 << 0 << "";
    QTest::newRow("closing marker alone stays") << "+/" << 0 << 0 << "+/";
    QTest::newRow("closing before opening") << "+/A/+B" << 1 << 0 << "+/A";
    QTest::newRow("nested, on") << "/+a/+b+/c+/" << 1 << 0 << "abc";
    // Dropping stops at the inner "+/", so "c+/" remains, and a closing marker without an opener
    // is ordinary text.
    QTest::newRow("nested, off") << "/+a/+b+/c+/" << 0 << 0 << "c+/";
    QTest::newRow("close overlapping the opener does not count") << "a/+/b" << 1 << 0 << "a";
    // Removing the inner "/+" and the "+/" leaves "/+a". That new marker has no closing one, so
    // the whole text goes.
    QTest::newRow("marker formed by a removal") << "//++a+/" << 1 << 0 << "";
    QTest::newRow("no markers") << "ふつうの文" << 0 << 0 << "ふつうの文";
    QTest::newRow("empty") << "" << 1 << 1 << "";
}

void TestPathsSwitches::stana() {
    QFETCH(QString, text);
    QFETCH(int, st1);
    QFETCH(int, st2);
    QFETCH(QString, shown);
    QCOMPARE(tavlo::STANA(text, SwitchCounters{st1, st2}), shown);
}

// Every text of up to seven characters over the marker characters, in every switch state.
void TestPathsSwitches::stanaMatchesStepwiseRulesOnEveryShortText() {
    const QString alphabet = QStringLiteral("/+-*a");
    QList<QString> texts{QString()};
    // Only texts of the previous length are extended, so each text occurs once. That makes 97,656
    // texts including the empty one, and 390,624 comparisons over the four states.
    for (int length = 1; length <= 7; ++length) {
        QList<QString> longer;
        // New texts are collected in a separate list, because appending to texts while looping
        // over it would invalidate the loop's iterators.
        for (const QString &t : std::as_const(texts))
            if (t.size() == length - 1)
                for (const QChar c : alphabet)
                    longer.append(t + c);
        texts += longer;
    }
    for (const QString &t : std::as_const(texts))
        for (const SwitchCounters &c : kCounterStates) {
            const QString got = tavlo::STANA(t, c);
            if (got != slowSTANA(t, c))
                QFAIL(qPrintable(QStringLiteral("%1 (%2,%3): %4 instead of %5")
                                     .arg(t)
                                     .arg(c.ST1)
                                     .arg(c.ST2)
                                     .arg(got, slowSTANA(t, c))));
        }
}

void TestPathsSwitches::stanaMatchesStepwiseRulesOnRandomTexts() {
    // The fixed seed gives the same texts on every run, so a failure can be repeated. Lengths run
    // from 0 to 59, well beyond the seven characters that the exhaustive test reaches.
    QRandomGenerator random(20240102);
    const QString alphabet = QStringLiteral("/+-*ab");
    for (int round = 0; round < 20000; ++round) {
        QString t;
        const int length = random.bounded(60);
        for (int i = 0; i < length; ++i)
            t += alphabet.at(random.bounded(int(alphabet.size())));
        for (const SwitchCounters &c : kCounterStates)
            if (tavlo::STANA(t, c) != slowSTANA(t, c))
                QFAIL(qPrintable(QStringLiteral("%1 (%2,%3)").arg(t).arg(c.ST1).arg(c.ST2)));
    }
}

// Texts full of markers, as a broken or hostile card file could hold. Resolving them one
// section at a time by rebuilding the text would not finish within the test's time limit.
void TestPathsSwitches::stanaLargeTextsFinish_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("st1");
    QTest::addColumn<QString>("shown");

    const int n = 500'000;
    QTest::newRow("many kept sections")
        << QStringLiteral("/+a+/").repeated(n) << 1 << QString(n, 'a');
    QTest::newRow("many dropped sections")
        << QStringLiteral("/+a+/b").repeated(n) << 0 << QString(n, 'b');
    // The first closing marker always pairs with the leftmost opener still left. As there are
    // equally many of each, all of them go and only the "x " parts remain.
    QTest::newRow("deep nesting kept")
        << QStringLiteral("/+x ").repeated(n) + QStringLiteral("+/").repeated(n) << 1
        << QStringLiteral("x ").repeated(n);
    // Every removal joins markers anew; the stepwise rules end in "x+".
    QTest::newRow("markers joined by removals")
        << QStringLiteral("/+").repeated(n) + "x" + QStringLiteral("+/").repeated(n) << 1 << "x+";
    // The first opener takes the only closing marker, at the far end. That leaves "b/+b" and so on
    // with nothing to close the next opener, so the text is cut after the first "b".
    QTest::newRow("openers then one closing marker far away")
        << QStringLiteral("/+b").repeated(n) + QString(n, 'c') + "+/" << 1 << "b";
    QTest::newRow("openers without closing markers")
        << QStringLiteral("a/+").repeated(n) << 1 << "a";
}

void TestPathsSwitches::stanaLargeTextsFinish() {
    QFETCH(QString, text);
    QFETCH(int, st1);
    QFETCH(QString, shown);
    QCOMPARE(tavlo::STANA(text, SwitchCounters{st1, 0}), shown);
}

void TestPathsSwitches::stana2_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("st1");
    QTest::addColumn<int>("st2");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("newSt1");
    QTest::addColumn<int>("newSt2");
    QTest::addColumn<bool>("changed");

    QTest::newRow("plus") << "/+" << 0 << 0 << "" << 1 << 0 << true;
    QTest::newRow("plus counts up, resets ST2") << "/+" << 2 << 3 << "" << 3 << 0 << true;
    // The second slash and the plus before it form "+/", but it overlaps the first opener and
    // closes nothing. Both markers count, and ST1 becomes 2.
    QTest::newRow("two plus") << "/+/+" << 0 << 0 << "" << 2 << 0 << true;
    QTest::newRow("minus resets ST1") << "/-" << 2 << 0 << "" << 0 << 1 << true;
    QTest::newRow("star resets both") << "/*" << 3 << 4 << "" << 0 << 0 << true;
    QTest::newRow("minus after plus wins") << "/-/+" << 0 << 0 << "" << 0 << 1 << true;
    QTest::newRow("star after the others") << "/+/-/*" << 5 << 5 << "" << 0 << 0 << true;
    QTest::newRow("marker with a folder") << "/+sub\\" << 0 << 0 << "sub\\" << 1 << 0 << true;
    // Taking "/+" out of the middle of "//++" joins the outer characters into another "/+", which
    // counts as well.
    QTest::newRow("marker made by a removal") << "//++" << 0 << 0 << "" << 2 << 0 << true;
    QTest::newRow("closing before opening is no section")
        << "+//+" << 0 << 0 << "+/" << 1 << 0 << true;
    QTest::newRow("whole plus section unchanged")
        << "/+text+/" << 1 << 2 << "/+text+/" << 1 << 2 << false;
    QTest::newRow("whole minus section unchanged")
        << "a/-x-/" << 0 << 1 << "a/-x-/" << 0 << 1 << false;
    // The complete star section protects the whole link, so the lone "/+" in front is neither
    // removed nor counted.
    QTest::newRow("whole star section with other markers")
        << "/+/*x*/" << 0 << 0 << "/+/*x*/" << 0 << 0 << false;
    QTest::newRow("ordinary link") << "sub\\" << 1 << 0 << "sub\\" << 1 << 0 << false;
    QTest::newRow("closing marker only") << "+/" << 1 << 0 << "+/" << 1 << 0 << false;
}

void TestPathsSwitches::stana2() {
    QFETCH(QString, link);
    QFETCH(int, st1);
    QFETCH(int, st2);
    QFETCH(QString, rest);
    QFETCH(int, newSt1);
    QFETCH(int, newSt2);
    QFETCH(bool, changed);
    SwitchCounters c{st1, st2};
    // The flag starts as the opposite of the expected value, so a row passes only if STANA2 writes
    // it, including when nothing changed and it must become false.
    bool didChange = !changed;
    QCOMPARE(tavlo::STANA2(link, c, &didChange), rest);
    QCOMPARE(c.ST1, newSt1);
    QCOMPARE(c.ST2, newSt2);
    QCOMPARE(didChange, changed);
}

void TestPathsSwitches::stana2MatchesStepwiseRulesOnEveryShortText() {
    const QString alphabet = QStringLiteral("/+-*a");
    QList<QString> texts{QString()};
    // Six characters give 19,531 texts, each run from the four counter states.
    for (int length = 1; length <= 6; ++length) {
        QList<QString> longer;
        for (const QString &t : std::as_const(texts))
            if (t.size() == length - 1)
                for (const QChar c : alphabet)
                    longer.append(t + c);
        texts += longer;
    }
    for (const QString &t : std::as_const(texts))
        for (const SwitchCounters &start : kCounterStates) {
            // STANA2 changes the counters it is given, so each version needs its own copy of the
            // start state. Text, both counters and the flag must all agree.
            SwitchCounters fast = start;
            SwitchCounters slow = start;
            bool fastChanged = false;
            bool slowChanged = false;
            const QString got = tavlo::STANA2(t, fast, &fastChanged);
            const QString want = slowSTANA2(t, slow, &slowChanged);
            if (got != want || fast.ST1 != slow.ST1 || fast.ST2 != slow.ST2 ||
                fastChanged != slowChanged)
                QFAIL(qPrintable(t));
        }
}

// Running cards whose links are switches changes what a card's text shows.
void TestPathsSwitches::switchingCardsChangesWhatTextShows() {
    // The first check relies on a new SwitchCounters having ST1 at 0, which hides the plus
    // section.
    SwitchCounters c;
    const QString text = QStringLiteral("A/+B+/C");
    QCOMPARE(tavlo::STANA(text, c), QStringLiteral("AC"));
    tavlo::STANA2(QStringLiteral("/+"), c);
    QCOMPARE(tavlo::STANA(text, c), QStringLiteral("ABC"));
    tavlo::STANA2(QStringLiteral("/*"), c);
    QCOMPARE(tavlo::STANA(text, c), QStringLiteral("AC"));
    // A card whose link is a whole section is no switch.
    tavlo::STANA2(QStringLiteral("/+"), c);
    // If this link acted as a star switch, it would clear ST1 and the text would show as "AC".
    // "ABC" shows that the "/+" before it still holds.
    tavlo::STANA2(QStringLiteral("/*見出し*/"), c);
    QCOMPARE(tavlo::STANA(text, c), QStringLiteral("ABC"));
}

// This main creates no application object. The tests only handle texts and files and need no event
// loop.
QTEST_APPLESS_MAIN(TestPathsSwitches)
#include "test_paths_switches.moc"
