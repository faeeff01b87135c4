/*
 * Turns the choices made in the background settings dialog into plain results: which steps the
 * desk takes for a result code, which numbers a button sets, and which files are copied. The
 * preset, toggle and restore functions change a BackgroundSettingsState handed in by the caller
 * and refresh its previews where bars moved. A snapshot from rememberBars has to be taken before
 * any change that restoreBars is to undo. The file functions work on the disk at once and report a
 * failed copy as the target path with its reason.
 */
#include "background/background_dialog_data.h"

#include "background/html_copy.h"
#include "background/wall_save.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "images/picture_files.h"

#include <QDir>
#include <QFileInfo>

namespace tavlo {

namespace {

// Whether two folders are the same place on disk (a link or "/./" does not make them differ).
bool sameFolder(const QString &a, const QString &b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so two missing folders would
    // count as equal here; the cleaned texts are compared instead.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

void setGroup(ScrollNumber &left, ScrollNumber &top, ScrollNumber &width, ScrollNumber &height,
              const PositionPreset &p) {
    left.setPosition(p.left);
    top.setPosition(p.top);
    width.setPosition(p.width);
    height.setPosition(p.height);
}

// The order of this array is the index order of BarMemory; rememberBars and restoreBars both go
// through it, so a change here moves both together. The pointers lead into the given state and
// last no longer than it does.
std::array<ScrollNumber *, 8> bars(BackgroundSettingsState &s) {
    return {&s.web.left,  &s.web.top,  &s.web.width,  &s.web.height,
            &s.list.left, &s.list.top, &s.list.width, &s.list.height};
}

} // namespace

// Sets flags only; the order in which they are carried out is that of the struct's fields. A code
// without a case, such as kNothing, leaves them all false.
BackgroundDeskActions deskActionsFor(int code) {
    BackgroundDeskActions a;
    switch (code) {
    case bgcode::kSaveAndPropose:
        // saveSurface and saveWeb stand before loadAll in the struct, so the reload comes after
        // the saving.
        a.saveSurface = a.saveWeb = a.makeList = a.loadAll = a.redrawCards = true;
        break;
    case bgcode::kPictureSet:
        // The picture is set inside the dialog; the cards are drawn again over it.
        a.redrawCards = true;
        break;
    case bgcode::kCopyScreen:
        a.informationSound = a.copyScreen = true;
        break;
    case bgcode::kClipOther:
        // The desk is moved away before the capture window opens, which leaves the other windows
        // visible; kClipPart omits the move and so captures with the desk in place.
        a.informationSound = a.deskAboveScreen = a.captureWindow = true;
        break;
    case bgcode::kWeb:
        a.saveWeb = a.loadWeb = true;
        break;
    case bgcode::kList:
        a.makeList = true;
        break;
    case bgcode::kClipPart:
        a.informationSound = a.captureWindow = true;
        break;
    case bgcode::kNoPicture:
        a.removePicture = true;
        break;
    default:
        break;
    }
    return a;
}

// The numbers are in the 1920 x 1080 reference frame, not desk pixels; webRect converts them. The
// list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<PositionPreset> &webPositionPresets() {
    static const QList<PositionPreset> presets = {
        {QStringLiteral("左"), "webLeftButton", 20, 0, 990, 800},
        {QStringLiteral("中央"), "webCentreButton", 0, 0, 1840, 870},
        {QStringLiteral("右"), "webRightButton", 870, 0, 970, 800},
        {QStringLiteral("上"), "webTopButton", 120, 0, 1680, 365},
        {QStringLiteral("中"), "webMiddleButton", 120, 125, 1680, 240},
        {QStringLiteral("中下"), "webLowerMiddleButton", 120, 410, 1680, 627},
        {QStringLiteral("下"), "webBottomButton", 120, 794, 1680, 240},
    };
    return presets;
}

QString webPresetCaption(const PositionPreset &preset, bool ribbon) {
    // The place is recognised by its caption, so a new caption in the table has to be repeated
    // here.
    if (ribbon && preset.caption == QStringLiteral("中央"))
        return QStringLiteral("全体");
    return preset.caption;
}

const QList<PositionPreset> &listPositionPresets() {
    static const QList<PositionPreset> presets = {
        {QStringLiteral("左"), "listLeftButton", 20, 800, 970, 240},
        {QStringLiteral("中左"), "listMiddleLeftButton", 440, 410, 422, 630},
        {QStringLiteral("中右"), "listMiddleRightButton", 870, 800, 970, 240},
        {QStringLiteral("右"), "listRightButton", 1370, 410, 430, 630},
    };
    return presets;
}

// Moving bars leaves the preview untouched, so it is updated afterwards. "右" (870, 0, 970, 800)
// gives the preview 43, 0, 48, 40.
void applyWebPreset(BackgroundSettingsState &state, const PositionPreset &preset) {
    setGroup(state.web.left, state.web.top, state.web.width, state.web.height, preset);
    state.updateWebPreview();
}

void applyListPreset(BackgroundSettingsState &state, const PositionPreset &preset) {
    setGroup(state.list.left, state.list.top, state.list.width, state.list.height, preset);
    state.updateListPreview();
}

// The masks go through maskPatterns later: ";" separates patterns, and the empty mask of the last
// entry makes folderFiles return no files.
const QList<ListType> &listTypes() {
    static const QList<ListType> types = {
        {QStringLiteral("ZEMU"), "listZemuButton", QStringLiteral("ゼムの作品"),
         QStringLiteral("*.zmx;*.zm2")},
        {QStringLiteral("PDF"), "listPdfButton", QStringLiteral("PDFファイル"),
         QStringLiteral("*.pdf")},
        {QStringLiteral("動画"), "listVideoButton", QStringLiteral("動画"),
         QStringLiteral("*.wmv;*.mp4;*.avi;*.mpg;*.mov;*.m2ts")},
        {QStringLiteral("HTML"), "listHtmlButton", QStringLiteral("ハイパーテキスト"),
         QStringLiteral("*.html")},
        {QStringLiteral("一太郎"), "listIchitaroButton", QStringLiteral("一太郎文書"),
         QStringLiteral("*.jt*;*.j?w")},
        {QStringLiteral("ワード"), "listWordButton", QStringLiteral("ワード文書"),
         QStringLiteral("*.doc;*.docx")},
        {QStringLiteral("すべて"), "listAllButton", QStringLiteral("すべてのファイル"),
         QStringLiteral("*.*")},
        {QStringLiteral("一覧を無くす"), "removeListButton", QString(), QString()},
    };
    return types;
}

void toggleRibbon(BackgroundSettingsState &state) {
    state.web.ribbon = state.web.ribbon <= 0 ? 1 : 0;
}

BarMemory rememberBars(const BackgroundSettingsState &state) {
    BarMemory m;
    // bars needs a changeable state because restoreBars writes through it; here the pointers are
    // only read, so the cast changes nothing.
    auto all = bars(const_cast<BackgroundSettingsState &>(state));
    for (size_t i = 0; i < all.size(); ++i) {
        m.positions[i] = all[i]->position;
        m.texts[i] = all[i]->text;
    }
    m.ribbon = state.web.ribbon;
    return m;
}

void restoreBars(BackgroundSettingsState &state, const BarMemory &memory) {
    auto all = bars(state);
    for (size_t i = 0; i < all.size(); ++i) {
        // Position and text are written directly, because setPosition would replace the text with
        // the position: a box showing "2500" over a bar at 2000 would come back as "2000".
        all[i]->position = memory.positions[i];
        all[i]->text = memory.texts[i];
    }
    state.web.ribbon = memory.ribbon;
    state.updateWebPreview();
    state.updateListPreview();
}

// Makes up to two copies, and a failure of the first does not stop the second. For x.png from
// another folder the targets are x.png and _x.png in `folder`. An empty name or a missing file
// returns the untouched result with exists false.
PictureChoice takeBackgroundPicture(const QString &chosen, const QString &folder) {
    PictureChoice c;
    const QFileInfo info(chosen);
    if (chosen.isEmpty() || !info.isFile())
        return c;
    c.exists = true;
    c.fileName = info.fileName();
    c.chosenFolder = withFinalSlash(info.absolutePath());
    const QString target = withFinalSlash(folder) + c.fileName;
    QString reason;
    // A picture already in the folder is its own target, so it is not copied; copiedIn then stays
    // false without a failure being recorded.
    if (!sameFolder(info.absolutePath(), folder)) {
        c.copiedIn = copyFileReplacing(chosen, target, &reason);
        if (!c.copiedIn)
            c.failure = {target, reason};
    }
    c.picture = target;
    // Copied from the chosen file rather than from the target, so it does not depend on the first
    // copy having worked.
    c.cleanCopy = copyFileReplacing(chosen, cleanCopyPath(target), &reason);
    // An earlier failure is kept, since the record holds the first one.
    if (!c.cleanCopy && c.failure.file.isEmpty())
        c.failure = {cleanCopyPath(target), reason};
    return c;
}

QString restoreOriginalPicture(const QString &KABEIMAGE, const QString &folder, const QString &home,
                               WriteFailure *failure) {
    if (KABEIMAGE.isEmpty())
        return QString();
    const QString P = ZETTAI(KABEIMAGE, QString(), folder, home);
    if (!QFileInfo(P).isFile())
        return QString();
    // Only a picture of this folder is written over; one named elsewhere is only shown.
    if (liesInsideFolder(P, folder)) {
        const QString O = cleanCopyPath(P);
        QString reason;
        // The order of the tests matters: without a clean copy nothing is attempted or reported,
        // and `failure` is touched only after a failed copy and when the caller passed one.
        if (QFileInfo(O).isFile() && !copyFileReplacing(O, P, &reason) && failure)
            *failure = {P, reason};
    }
    // Also returned when the copy failed or none was made, so the caller can still show the
    // picture as it stands.
    return P;
}

PageChoice takeWebPage(const QString &chosen, const QString &folder) {
    PageChoice c;
    const QFileInfo info(chosen);
    c.fileName = info.fileName();
    c.chosenFolder = withFinalSlash(info.absolutePath());
    // The name and folder are already filled in, so the address box gets its text even when
    // nothing has to be copied.
    if (!info.isFile() || sameFolder(info.absolutePath(), folder))
        return c;
    const QString target = withFinalSlash(folder) + c.fileName;
    QString reason;
    c.copiedIn = copyFileReplacing(chosen, target, &reason);
    if (!c.copiedIn)
        c.failure = {target, reason};
    const QString extension = info.suffix();
    // The comparison is exact: a page ending in "htm" is copied without its pictures.
    if (c.copiedIn && (extension == QLatin1String("html") || extension == QLatin1String("HTML"))) {
        const HtmlCopyResult pictures = BACKUP(chosen, target);
        c.picturesCopied = pictures.picturesCopied;
        // Nothing is lost by this assignment, as the page itself was copied and `failure` is still
        // empty.
        c.failure = pictures.failure;
    }
    return c;
}

HtmlEditPlan planHtmlEdit(const QString &folder, const QString &addressText, bool create) {
    const QString name = fileNameOf(addressText);
    const QString F = withFinalSlash(folder) + name;
    // `create` is tested first, so an existing page named in the address box does not keep a new
    // note from being opened.
    if (create || name.isEmpty() || !QFileInfo(F).isFile())
        return {HtmlEditPlan::Kind::NewNote, withFinalSlash(folder) + QStringLiteral("NOTE.html")};
    const QString extension = lowerExtension(F);
    QString text;
    readTextFile(F, &text);
    // The editor needs both the extension and its own mark in the text; ".htm" also matches
    // ".html". Any other existing file goes to the shell.
    if (!extension.contains(QLatin1String(".htm")) || !text.contains(QLatin1String("Kivrun_TEXT")))
        return {HtmlEditPlan::Kind::Shell, F};
    return {HtmlEditPlan::Kind::NoteEditor, F};
}

} // namespace tavlo
