// What the background settings dialog decides without a window: the desk's actions per result
// code, the position buttons and list types, the memory of "閉じる", and the file work of
// choosing a picture or a page, restoring the original and planning an HTML edit, on real
// folders.

#include "background/background_dialog_data.h"
#include "images/bitmap.h"
#include "images/bmp_codec.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Turns the set flags into names in the fixed order of the table, not in the order the desk
// carries them out. Expected lists must follow the same order, and a flag added to the struct
// shows up here only once it has a row in the table.
QStringList actionNames(const BackgroundDeskActions &a) {
    QStringList names;
    const std::pair<bool, const char *> all[] = {{a.informationSound, "sound"},
                                                 {a.saveSurface, "KABEBACKSAVE 1"},
                                                 {a.removePicture, "KABEBACKSAVE 3"},
                                                 {a.saveWeb, "KABEWEBSAVE"},
                                                 {a.makeList, "KABEDIRMAKE"},
                                                 {a.loadWeb, "KABEWEBLOAD"},
                                                 {a.loadAll, "KABELOAD"},
                                                 {a.redrawCards, "redraw"},
                                                 {a.copyScreen, "copy screen"},
                                                 {a.deskAboveScreen, "desk above"},
                                                 {a.captureWindow, "capture window"}};
    for (const auto &[on, name] : all)
        if (on)
            names << QString::fromLatin1(name);
    return names;
}

// Finds the first preset with exactly this caption, or null, which callers must check. 左 and 右
// occur among both the web and the list presets, so a caption identifies a preset only together
// with the list it is looked up in.
const PositionPreset *findPreset(const QList<PositionPreset> &presets, const QString &caption) {
    for (const PositionPreset &p : presets)
        if (p.caption == caption)
            return &p;
    return nullptr;
}

// Encodes a bitmap of one colour. Different sizes or colours give different bytes, so the file
// tests can tell which of two files ended up on disk by comparing contents.
QByteArray bmpBytes(int w, int h, Bgr colour) {
    return encodeBmp(Bitmap(w, h, colour));
}

} // namespace

// Qt Test calls each slot once per row of the matching _data slot, or once when there is none. The
// object carries no fields: every test builds its own state or temporary folder, so rows cannot
// influence each other.
class TestBackgroundDialogData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deskActions_data();
    void deskActions();
    void positionPresets_data();
    void positionPresets();
    void listTypes_data();
    void listTypes();
    void ribbonToggle();
    void barMemory();
    void pictureChoice_data();
    void pictureChoice();
    void pictureChoiceMissing();
    void restoreOriginal_data();
    void restoreOriginal();
    void pageChoice_data();
    void pageChoice();
    void htmlEditPlan_data();
    void htmlEditPlan();
};

// The names must stand in the table order of actionNames, since the lists are compared element by
// element. Codes 3 and 8 differ only in "desk above", and 6 is the only row that expects
// KABEWEBLOAD.
void TestBackgroundDialogData::deskActions_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("0 保存・提案") << 0
                                  << QStringList{"KABEBACKSAVE 1", "KABEWEBSAVE", "KABEDIRMAKE",
                                                 "KABELOAD", "redraw"};
    QTest::newRow("1 画像を背景に設定") << 1 << QStringList{"redraw"};
    QTest::newRow("2 画面をクリップボード") << 2 << QStringList{"sound", "copy screen"};
    QTest::newRow("3 他をクリップ") << 3 << QStringList{"sound", "desk above", "capture window"};
    QTest::newRow("6 web") << 6 << QStringList{"KABEWEBSAVE", "KABEWEBLOAD"};
    QTest::newRow("7 list") << 7 << QStringList{"KABEDIRMAKE"};
    QTest::newRow("8 一部をクリップ") << 8 << QStringList{"sound", "capture window"};
    QTest::newRow("9 背景無し") << 9 << QStringList{"KABEBACKSAVE 3"};
    QTest::newRow("99 閉じる") << 99 << QStringList{};
    // A code without a meaning must set no flag at all, just as 99 does, rather than fall back to
    // another code's actions.
    QTest::newRow("unknown code") << 5 << QStringList{};
    QTest::newRow("negative code") << -1 << QStringList{};
}

// Comparing the whole list makes a surplus action fail just as a missing one does.
void TestBackgroundDialogData::deskActions() {
    QFETCH(int, code);
    QFETCH(QStringList, actions);
    QCOMPARE(actionNames(deskActionsFor(code)), actions);
}

// The four numbers are left, top, width and height, in that order. The test also derives the
// expected preview rectangle from them.
void TestBackgroundDialogData::positionPresets_data() {
    QTest::addColumn<bool>("web");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("web 左") << true << "左" << QList<int>{20, 0, 990, 800};
    QTest::newRow("web 中央") << true << "中央" << QList<int>{0, 0, 1840, 870};
    QTest::newRow("web 右") << true << "右" << QList<int>{870, 0, 970, 800};
    QTest::newRow("web 上") << true << "上" << QList<int>{120, 0, 1680, 365};
    QTest::newRow("web 中") << true << "中" << QList<int>{120, 125, 1680, 240};
    QTest::newRow("web 中下") << true << "中下" << QList<int>{120, 410, 1680, 627};
    QTest::newRow("web 下") << true << "下" << QList<int>{120, 794, 1680, 240};
    QTest::newRow("list 左") << false << "左" << QList<int>{20, 800, 970, 240};
    QTest::newRow("list 中左") << false << "中左" << QList<int>{440, 410, 422, 630};
    QTest::newRow("list 中右") << false << "中右" << QList<int>{870, 800, 970, 240};
    QTest::newRow("list 右") << false << "右" << QList<int>{1370, 410, 430, 630};
}

// Applies one preset to a state filled with recognisable values, then checks three things: the
// chosen group took the preset's numbers, its preview followed, and everything else kept its
// value.
void TestBackgroundDialogData::positionPresets() {
    QFETCH(bool, web);
    QFETCH(QString, caption);
    QFETCH(QList<int>, numbers);
    const PositionPreset *preset =
        findPreset(web ? webPositionPresets() : listPositionPresets(), caption);
    // QVERIFY leaves the function on failure, so the dereferences below are not reached with a
    // null preset.
    QVERIFY(preset);
    BackgroundSettingsState state;
    state.web.address = "page.html";
    state.list.mask = "*.pdf";
    state.list.listName = "PDFファイル";
    // A number loaded beyond its bar's range must give way to the button's value.
    state.web.left.take(5000);
    // Both groups start at 5000, though only one gets the preset. The other must still read "5000"
    // at the end, which shows that the preset did not leak across.
    state.list.left.take(5000);
    if (web)
        applyWebPreset(state, *preset);
    else
        applyListPreset(state, *preset);
    // Pointers to the four fields, in the order of the numbers column, let one loop check either
    // group.
    const ScrollNumber *n[4];
    if (web) {
        n[0] = &state.web.left, n[1] = &state.web.top, n[2] = &state.web.width,
        n[3] = &state.web.height;
    } else {
        n[0] = &state.list.left, n[1] = &state.list.top, n[2] = &state.list.width,
        n[3] = &state.list.height;
    }
    // Position and text are checked separately because they can differ: a number beyond the bar's
    // range stays in the text while the bar cannot show it.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(n[i]->position, numbers[i]);
        QCOMPARE(n[i]->text, QString::number(numbers[i]));
    }
    const QRect preview = web ? state.web.preview : state.list.preview;
    // The preview is the position at one twentieth, with each number divided as an integer. For
    // web 右, 870, 0, 970, 800 gives 43, 0, 48, 40. The test never refreshes the preview itself, so
    // applying the preset has to do it.
    QCOMPARE(preview, QRect(numbers[0] / 20, numbers[1] / 20, numbers[2] / 20, numbers[3] / 20));
    // The other group and the texts stay.
    QCOMPARE((web ? state.list.left : state.web.left).text, QString("5000"));
    QCOMPARE(state.web.address, QString("page.html"));
    QCOMPARE(state.list.mask, QString("*.pdf"));
    QCOMPARE(state.list.listName, QString("PDFファイル"));
    // With the ribbon, the web group's second place reads "全体".
    QCOMPARE(webPresetCaption(*preset, true), caption == "中央" ? QString("全体") : caption);
    // List presets pass through here as well. None of them is captioned 中央, so they must come back
    // unchanged with and without the ribbon.
    QCOMPARE(webPresetCaption(*preset, false), caption);
}

void TestBackgroundDialogData::listTypes_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("mask");
    QTest::newRow("ZEMU") << "ZEMU"
                          << "ゼムの作品"
                          << "*.zmx;*.zm2";
    QTest::newRow("PDF") << "PDF"
                         << "PDFファイル"
                         << "*.pdf";
    QTest::newRow("動画") << "動画"
                          << "動画"
                          << "*.wmv;*.mp4;*.avi;*.mpg;*.mov;*.m2ts";
    QTest::newRow("一太郎") << "一太郎"
                            << "一太郎文書"
                            << "*.jt*;*.j?w";
    QTest::newRow("ワード") << "ワード"
                            << "ワード文書"
                            << "*.doc;*.docx";
    QTest::newRow("HTML") << "HTML"
                          << "ハイパーテキスト"
                          << "*.html";
    QTest::newRow("すべて") << "すべて"
                            << "すべてのファイル"
                            << "*.*";
    // Removing the list is an ordinary entry with an empty name and an empty mask, so it must be
    // present in the table like the others.
    QTest::newRow("一覧を無くす") << "一覧を無くす"
                                  << ""
                                  << "";
}

void TestBackgroundDialogData::listTypes() {
    QFETCH(QString, caption);
    QFETCH(QString, listName);
    QFETCH(QString, mask);
    int found = 0;
    // The qualification is needed: inside the class, plain listTypes would name the test slot. The
    // loop runs on after a match so that a duplicate caption is counted too.
    for (const ListType &t : tavlo::listTypes()) {
        if (t.caption != caption)
            continue;
        ++found;
        QCOMPARE(t.listName, listName);
        QCOMPARE(t.mask, mask);
    }
    QCOMPARE(found, 1);
}

// Only values above zero count as on, and the toggle always lands on exactly 0 or 1: -3 becomes 1
// and 7 becomes 0. The button caption names what the next press would do, so it is the opposite of
// the current state.
void TestBackgroundDialogData::ribbonToggle() {
    BackgroundSettingsState s;
    for (const auto &[from, to] : {std::pair{1, 0}, {0, 1}, {-3, 1}, {7, 0}}) {
        s.web.ribbon = from;
        toggleRibbon(s);
        QCOMPARE(s.web.ribbon, to);
        QCOMPARE(s.ribbonButtonCaption(),
                 to > 0 ? QString("リボン無しに") : QString("リボン有りに"));
    }
}

// Remembers the bars, changes them, restores them and compares with a full copy taken at the
// start. The order matters: the copy and the memory must both be taken before the first change.
void TestBackgroundDialogData::barMemory() {
    BackgroundSettingsState s;
    s.web.left.take(300);
    s.web.height.take(5000); // loaded beyond the bar: the box keeps the stored number
    s.list.top.take(410);
    s.web.ribbon = 0;
    // The previews are brought in line with the bars before the copy is taken. Otherwise the
    // comparison at the end would be against rectangles that do not belong to these numbers.
    s.updateWebPreview();
    s.updateListPreview();
    const BackgroundSettingsState opened = s;
    const BarMemory memory = rememberBars(s);

    // Some bars are moved and others left alone, so the restore is checked for both. The previews
    // are refreshed after the changes, which means restoreBars itself has to bring the old
    // rectangles back.
    s.web.left.setPosition(1000);
    s.list.top.setPosition(20);
    s.list.width.setPosition(700);
    s.web.ribbon = 1;
    s.web.address = "changed.html";
    s.updateWebPreview();
    s.updateListPreview();
    restoreBars(s, memory);

    for (const auto &[now, then] : {std::pair{&s.web.left, &opened.web.left},
                                    {&s.web.top, &opened.web.top},
                                    {&s.web.width, &opened.web.width},
                                    {&s.web.height, &opened.web.height},
                                    {&s.list.left, &opened.list.left},
                                    {&s.list.top, &opened.list.top},
                                    {&s.list.width, &opened.list.width},
                                    {&s.list.height, &opened.list.height}}) {
        QCOMPARE(now->position, then->position);
        QCOMPARE(now->text, then->text);
    }
    // Positions alone could not bring this back, since 5000 lies beyond the bar. The memory has to
    // keep the text as well.
    QCOMPARE(s.web.height.text, QString("5000"));
    QCOMPARE(s.web.preview, opened.web.preview);
    QCOMPARE(s.list.preview, opened.list.preview);
    QCOMPARE(s.web.ribbon, 0);
    QCOMPARE(s.web.address, QString("changed.html")); // texts are not put back
}

// The fourth combination is left out because the older file and the chosen one would then share a
// path, and writing the older one would destroy the picture.
void TestBackgroundDialogData::pictureChoice_data() {
    QTest::addColumn<bool>("fromElsewhere");
    QTest::addColumn<bool>("alreadyThere"); // the folder already holds an older file of that name
    QTest::newRow("another folder") << true << false;
    QTest::newRow("another folder over an older file") << true << true;
    QTest::newRow("the folder itself") << false << false;
}

// Chooses a picture and checks both the reported result and the disk: the picture must lie in the
// folder under its own name, with an identical copy beside it whose name starts with an
// underscore.
void TestBackgroundDialogData::pictureChoice() {
    QFETCH(bool, fromElsewhere);
    QFETCH(bool, alreadyThere);
    QTemporaryDir tmp;
    // The folder names end in a slash because file names are appended directly and chosenFolder is
    // compared as text.
    const QString folder = tmp.path() + "/lesson/";
    const QString other = tmp.path() + "/pictures/";
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(other));
    const QByteArray picture = bmpBytes(8, 4, Bgr{10, 20, 30});
    const QString chosen = (fromElsewhere ? other : folder) + "海.bmp";
    QVERIFY(writeAll(chosen, picture));
    // The older file is 2 by 2 in another colour, so the byte comparison below fails if it
    // survives.
    if (alreadyThere)
        QVERIFY(writeAll(folder + "海.bmp", bmpBytes(2, 2, Bgr{1, 1, 1})));

    const PictureChoice c = takeBackgroundPicture(chosen, folder);
    QVERIFY(c.exists);
    QCOMPARE(c.fileName, QString("海.bmp"));
    QCOMPARE(c.picture, folder + "海.bmp");
    QCOMPARE(c.chosenFolder, fromElsewhere ? other : folder);
    QCOMPARE(c.copiedIn, fromElsewhere);
    QVERIFY(c.cleanCopy);
    QCOMPARE(readAll(folder + "海.bmp"), picture);
    QCOMPARE(readAll(folder + "_海.bmp"), picture);
    // The exact listing, hidden files included, also catches leftovers from the copying.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"_海.bmp", "海.bmp"}));
    // The picture is copied, not moved, and no underscore copy may appear in the folder it came
    // from.
    if (fromElsewhere)
        QCOMPARE(QDir(other).entryList(QDir::Files), QStringList{"海.bmp"});
}

// A missing picture gives an empty result and must not leave a file behind in the target folder.
void TestBackgroundDialogData::pictureChoiceMissing() {
    QTemporaryDir tmp;
    const PictureChoice c = takeBackgroundPicture(tmp.path() + "/none.jpg", tmp.path() + "/");
    QVERIFY(!c.exists);
    QVERIFY(c.fileName.isEmpty());
    QVERIFY(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

// The placeholders stand for paths known only once the test has made its temporary folder. Both
// are replaced by paths ending in a slash, so the file name follows directly. The column name must
// equal the variable that QFETCH declares.
void TestBackgroundDialogData::restoreOriginal_data() {
    QTest::addColumn<QString>("KABEIMAGE"); // @DIR@ = the folder, @OUT@ = a folder beside it
    QTest::addColumn<bool>("withClean");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("restored");
    QTest::newRow("relative with its clean copy") << "bg.bmp" << true << true << true;
    QTest::newRow("full path in folder") << "@DIR@bg.bmp" << true << true << true;
    QTest::newRow("no clean copy: shown as it is") << "bg.bmp" << false << true << false;
    QTest::newRow("missing picture") << "none.bmp" << true << false << false;
    QTest::newRow("empty name") << "" << true << false << false;
    // The clean copy exists there too, so only the location can be the reason for leaving the
    // picture as it is.
    QTest::newRow("outside the folder is not written") << "@OUT@bg.bmp" << true << true << false;
}

// Each folder holds a drawn-over bg.bmp and, if the row asks for it, the original as _bg.bmp. The
// returned path says what to load, an empty one meaning nothing, and the bytes tell whether the
// original was put back.
void TestBackgroundDialogData::restoreOriginal() {
    QFETCH(QString, KABEIMAGE);
    QFETCH(bool, withClean);
    QFETCH(bool, loads);
    QFETCH(bool, restored);
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/";
    const QString folder = home + "lesson/";
    const QString out = home + "elsewhere/";
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(out));
    const QByteArray drawn = bmpBytes(4, 4, Bgr{0, 0, 255});
    const QByteArray original = bmpBytes(4, 4, Bgr{0, 255, 0});
    // Must be worked out before the placeholders are replaced below, because afterwards the prefix
    // is gone.
    const QString base = KABEIMAGE.startsWith("@OUT@") ? out : folder;
    for (const QString &f : {folder, out}) {
        QVERIFY(writeAll(f + "bg.bmp", drawn));
        if (withClean)
            QVERIFY(writeAll(f + "_bg.bmp", original));
    }
    KABEIMAGE.replace("@DIR@", folder).replace("@OUT@", out);

    const QString loaded = restoreOriginalPicture(KABEIMAGE, folder, home);
    QCOMPARE(loaded, loads ? base + "bg.bmp" : QString());
    QCOMPARE(readAll(folder + "bg.bmp"), restored ? original : drawn);
    // Holds for every row: a picture outside the folder keeps its drawing.
    QCOMPARE(readAll(out + "bg.bmp"), drawn);
}

// Pictures come along for .html in either case, but not for .htm. A page already in the folder
// reports none, since nothing had to be copied.
void TestBackgroundDialogData::pageChoice_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromElsewhere");
    QTest::addColumn<QStringList>("pictures"); // copied along
    QTest::newRow("html page from elsewhere") << "page.html" << true << QStringList{"pic.jpg"};
    QTest::newRow("HTML in capitals") << "PAGE.HTML" << true << QStringList{"pic.jpg"};
    QTest::newRow("htm page: without pictures") << "page.htm" << true << QStringList{};
    QTest::newRow("a pdf") << "doc.pdf" << true << QStringList{};
    QTest::newRow("page in the folder") << "page.html" << false << QStringList{};
}

void TestBackgroundDialogData::pageChoice() {
    QFETCH(QString, name);
    QFETCH(bool, fromElsewhere);
    QFETCH(QStringList, pictures);
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/lesson/";
    const QString other = tmp.path() + "/web/";
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(other));
    const QString source = fromElsewhere ? other : folder;
    // Every row writes this same text, even the pdf, so the name alone decides whether the picture
    // is fetched.
    const QByteArray page = "<html><img src=\"pic.jpg\"></html>";
    QVERIFY(writeAll(source + name, page));
    QVERIFY(writeAll(source + "pic.jpg", "picture"));

    const PageChoice c = takeWebPage(source + name, folder);
    QCOMPARE(c.fileName, name);
    QCOMPARE(c.chosenFolder, source);
    QCOMPARE(c.copiedIn, fromElsewhere);
    QCOMPARE(c.picturesCopied, pictures);
    QCOMPARE(readAll(folder + name), page);
    // The picture is in the folder either because it was there from the start or because it was
    // copied along. For page.htm from elsewhere neither applies, so it must be absent.
    QCOMPARE(QFile::exists(folder + "pic.jpg"), !fromElsewhere || !pictures.isEmpty());
}

// The note editor needs both the marker in the text and a .html or .htm name. Other existing files
// go to the shell, and an address that leads to no file in the folder gives a new note.
void TestBackgroundDialogData::htmlEditPlan_data() {
    QTest::addColumn<QString>("file"); // written into the folder with `text`
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("create");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path"); // relative to the folder
    const int note = int(HtmlEditPlan::Kind::NoteEditor);
    const int shell = int(HtmlEditPlan::Kind::Shell);
    const int fresh = int(HtmlEditPlan::Kind::NewNote);
    const QString marked = "<!--Kivrun_TEXT-->";
    QTest::newRow("a note") << "a.html" << marked << "a.html" << false << note << "a.html";
    // Only the last part of the address counts: the directory does not exist, yet a.html is found
    // in the folder.
    QTest::newRow("a note named by full path")
        << "a.html" << marked << "/somewhere/else/a.html" << false << note << "a.html";
    QTest::newRow("a note as .htm") << "a.htm" << marked << "a.htm" << false << note << "a.htm";
    QTest::newRow("a page not made here") << "b.html"
                                          << "<html/>"
                                          << "b.html" << false << shell << "b.html";
    QTest::newRow("marker in a text file")
        << "c.txt" << marked << "c.txt" << false << shell << "c.txt";
    QTest::newRow("missing file") << "a.html" << marked << "gone.html" << false << fresh
                                  << "NOTE.html";
    QTest::newRow("empty address") << "a.html" << marked << "" << false << fresh << "NOTE.html";
    QTest::newRow("web address") << "a.html" << marked << "https://example.org/" << false << fresh
                                 << "NOTE.html";
    // The create flag outweighs an address that would otherwise open in the note editor.
    QTest::newRow("HTML作成 always a new note")
        << "a.html" << marked << "a.html" << true << fresh << "NOTE.html";
}

void TestBackgroundDialogData::htmlEditPlan() {
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(bool, create);
    QFETCH(int, kind);
    QFETCH(QString, path);
    QTemporaryDir tmp;
    const QString folder = tmp.path() + "/";
    // The file has to be on disk before planning, because the plan depends on whether it exists
    // and what it contains.
    QVERIFY(writeAll(folder + file, text.toUtf8()));
    const HtmlEditPlan plan = planHtmlEdit(folder, address, create);
    QCOMPARE(int(plan.kind), kind);
    QCOMPARE(plan.path, folder + path);
}

// Runs with a QCoreApplication, so nothing called from these tests may need a window. The moc
// include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestBackgroundDialogData)
#include "test_background_dialog_data.moc"
