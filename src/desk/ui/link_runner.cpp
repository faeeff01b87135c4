/*
 * Carries out what a link text or a name picked in a list asks for. JIKKOU2 lets runCommand try
 * the text as a built-in command; what that declines goes to open(), which looks for an existing
 * file, then a local folder, then a web address. A list click joins this path, while a double
 * click opens the file directly, in the HTML editor or an outside program. The current folder
 * (KIJUNDIR) and the card a move works on (PBAN) are read from the shared DeskState, so both must
 * be set before a link arrives.
 */
#include "desk/ui/link_runner.h"

#include "desk/app_context.h"
#include "desk/card_files.h"
#include "desk/card_model.h"
#include "desk/desk_presenter.h"
#include "desk/link_commands.h"
#include "desk/switches.h"
#include "desk/ui/desk_frame.h"
#include "desk/ui/desk_saving.h"
#include "files/folder_copy.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "platform/outside_programs.h"
#include "windows/desk_background.h"
#include "windows/desk_control.h"
#include "windows/editors.h"
#include "windows/page_viewer.h"
#include "windows/picture_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace tavlo {

namespace {

const QString kExplorerToast = QStringLiteral("エクスプローラーを起動・・・");
const QString kStartingSuffix = QStringLiteral("を起動・・・");

// Cleans the path and ends it with exactly one slash, since other code appends names to a folder
// without adding a separator. "/a/b/../c" becomes "/a/c/", and "/" stays as it is.
QString withSlash(const QString &folder) {
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

} // namespace

LinkRunner::LinkRunner(DeskControl &desk, DeskFrame &frame, Presenting &presenting,
                       const DeskMenuActions &menu, AppContext &context, CardModel &cards,
                       CardFiles &files, DeskSaving &saving, DeskBackground &background,
                       Editors &editors, PictureViewer &pictures, PageViewer &pages)
    : desk_(desk), frame_(frame), presenting_(presenting), exportCsv_(menu.exportCsv),
      ctx_(context), cards_(cards), files_(files), saving_(saving), background_(background),
      editors_(editors), pictures_(pictures), pages_(pages) {
    // The desk menu's copy of the current folder to the desktop.
    connect(&menu.copyToMyDesk, &QAction::triggered, this, [this] {
        // The menu item calls FDL without passing through JIKKOU2, so it needs its own BUSY check.
        if (!ctx_.state.BUSY)
            FDL(ctx_.state.KIJUNDIR, kMyDeskFolderName);
    });
}

LinkRunner::~LinkRunner() = default;

void LinkRunner::beep() {
    ctx_.platform.sounds.play(Sound::Beep);
}

// Resolves a stored name against the current folder. Open viewers are compared with names resolved
// here, so both sides of the comparison must have gone through it.
QString LinkRunner::absolute(const QString &stored) const {
    const DeskState &st = ctx_.state;
    return ZETTAI(stored, QString(), st.KIJUNDIR, st.KIJUNDIRBAK);
}

// Shows the toast and starts nothing; the caller launches the program afterwards.
void LinkRunner::startedOutside(const QString &toast, int milliseconds) {
    desk_.MATHU(toast, milliseconds);
}

void LinkRunner::JIKKOU2(const QString &FF) {
    // A link arriving while the desk presents or saves would change the lists under it.
    if (ctx_.state.BUSY)
        return;
    // Drops the zoom of the previous link; open() sets the new one once its text has parsed.
    KAKUDAI_ = 1.0;
    const LinkAction action = parseLink(FF);
    if (runCommand(action))
        return;
    open(FF);
}

// True means the link is finished, even if nothing could be done, as with a missing background
// picture or card. False makes JIKKOU2 pass the whole link text to open().
bool LinkRunner::runCommand(const LinkAction &action) {
    DeskState &st = ctx_.state;
    switch (action.command) {
    case LinkCommand::CloseWithoutSaving:
        desk_.OTO();
        saving_.closeWithoutSaving();
        return true;
    case LinkCommand::SaveAndClose:
        desk_.OTO();
        saving_.saveAndClose();
        return true;
    case LinkCommand::BackToMark:
        presenting_.backToMark();
        return true;
    case LinkCommand::Home:
        presenting_.home();
        return true;
    case LinkCommand::Back:
        presenting_.back();
        return true;
    case LinkCommand::CopyToDesktop: {
        desk_.OTO();
        const DesktopCopyRequest r = parseDesktopCopy(action.argument);
        QString source = st.KIJUNDIR;
        // Without a source in the link, the current folder is copied. A relative source is
        // appended to KIJUNDIR: with "/home/u/desk/" and "sub" the source is "/home/u/desk/sub/".
        if (!r.source.isEmpty())
            source = withSlash(isAbsoluteStoredPath(r.source)
                                   ? toNativeSeparators(r.source)
                                   : st.KIJUNDIR + toNativeSeparators(r.source));
        FDL(source, r.targetName);
        return true;
    }
    case LinkCommand::OpenFolder:
        desk_.MSswitch(false);
        desk_.setRightClickMode(false);
        startedOutside(kExplorerToast, 3000);
        OutsidePrograms(ctx_.platform.shell, {})
            .open(st.KIJUNDIR + toNativeSeparators(action.argument));
        desk_.TAKO();
        return true;
    case LinkCommand::PrintScreen:
        desk_.OTO();
        frame_.printScreen();
        return true;
    case LinkCommand::ExportCsv:
        desk_.OTO();
        // What the desk menu's item does.
        exportCsv_.trigger();
        return true;
    case LinkCommand::Background: {
        const QString picture = absolute(action.argument);
        // The argument is tested as well as the resolved path, so a command without a picture name
        // changes nothing. A name that is not a file ends the link quietly.
        if (!action.argument.isEmpty() && QFileInfo(picture).isFile()) {
            desk_.OTO();
            background_.KABEIMAGELOAD(picture);
        }
        return true;
    }
    case LinkCommand::Move:
    case LinkCommand::Grow: {
        const int p = st.PBAN;
        if (!cards_.has(p))
            return true;
        // The slashes mark both ends of the file name, so that "/2/" is not found inside "/12/".
        const QString record = QLatin1Char('/') + cards_.at(p).FN + QLatin1Char('/');
        if (action.saved && ANABAK_.contains(record))
            return false; // already used in this run: falls through to opening
        if (!action.amountValid)
            return true;
        // Constructed before the card changes and alive until this case returns, so the step spans
        // the move, the cleared peel state and the write.
        const DeskHistory::Recording step(
            ctx_.history,
            action.command == LinkCommand::Grow ? ChangeKind::LinkGrow : ChangeKind::LinkMove,
            action.saved ? Written::Stamped : Written::No);
        moveOrGrow(action);
        if (action.saved) {
            // Written now, so the screen and the file agree: the card is not read back when
            // the folder is left, and the file does not carry the moved state (which would
            // undo the user's later drags of the card on every leave).
            if (cards_.at(p).KAKU == QLatin1String("3"))
                cards_.setPeelState(p, QString());
            files_.PANELSAVE(p, 2);
            ANABAK_.append(record);
        }
        return true;
    }
    case LinkCommand::Open:
        return false;
    }
    return false;
}

// Works on card PBAN, whose existence the caller has checked. A direction outside the eight listed
// letters leaves the card untouched. The peel state "3" set at the end is what runCommand clears
// again before it writes a saved move.
void LinkRunner::moveOrGrow(const LinkAction &action) {
    const DeskState &st = ctx_.state;
    const int p = st.PBAN;
    const QRect body = cards_.at(p).body();
    if (!QStringLiteral("RLUDWwHh").contains(action.direction))
        return;
    cards_.setBody(p, movedOrGrown(body, action, QSize(st.NOWX, st.NOWY)));
    // Growing can give a size that CardSize has to correct. It returns a number, and the loop
    // beeps that many times: 2 gives two beeps, 0 none.
    if (action.command == LinkCommand::Grow)
        for (int corrected = cards_.CardSize(p); corrected > 0; --corrected)
            beep();
    cards_.setPeelState(p, QStringLiteral("3"));
}

// Creates the folder if needed, missing parents included, and presents it; an existing folder
// passes mkpath unchanged. On failure the user gets a message and the current folder stays
// presented.
bool LinkRunner::enterFolder(const QString &folder) {
    desk_.OTO2();
    const QString target = withSlash(folder);
    // Made before anything is left, so a folder that cannot be made leaves the desk as it was.
    if (!QDir().mkpath(target)) {
        // Read at once, before the dialog or another call can overwrite errno.
        const QString reason = qt_error_string(errno);
        ctx_.platform.dialogs.error(&frame_.frameWindow(), QStringLiteral("tavlo"),
                                    QStringLiteral("フォルダを作成できません。\n") +
                                        QDir::toNativeSeparators(target) + QLatin1Char('\n') +
                                        reason);
        beep();
        return false;
    }
    presenting_.enterFolder(target);
    return true;
}

// The order of the tests matters: an existing file wins over a reading as a folder or address. An
// abandoned request ends silently, an empty name beeps, and a name that fits none of the tests
// does nothing.
void LinkRunner::open(const QString &link) {
    DeskState &st = ctx_.state;
    const OpeningRequest req = parseOpening(link);
    if (req.abandoned)
        return;
    KAKUDAI_ = req.zoom;
    if (req.name.isEmpty()) {
        beep();
        return;
    }
    QStringList series;
    for (const QString &part : req.series)
        series << absolute(part);
    const QString name = absolute(req.name);
    const QFileInfo file(name);
    OutsidePrograms programs(ctx_.platform.shell, {});

    if (file.isFile()) {
        switch (fileKindOf(name)) {
        case FileKind::Picture:
            desk_.OTO2();
            // Pressing the card again closes the picture.
            if (pictures_.isOpen() && pictures_.pictures() == series)
                pictures_.closeViewer();
            else
                pictures_.showPictures(series, KAKUDAI_, st.PBAN);
            return;
        case FileKind::Page:
            if (pages_.isOpen() && pages_.address() == name) {
                pages_.closeViewer();
                return;
            }
            pages_.openPage(name);
            desk_.OTO();
            return;
        case FileKind::Project:
            desk_.OTO();
            startedOutside(file.fileName() + kStartingSuffix, 4000);
            programs.openProject(st.KIJUNDIRBAK, name);
            desk_.TAKO();
            return;
        case FileKind::Other:
            desk_.OTO();
            startedOutside(file.fileName() + kStartingSuffix, 3000);
            programs.open(name);
            desk_.TAKO();
            return;
        }
        return;
    }
    // Only a local path can name a folder: an address such as "https://host/" never becomes
    // one.
    if (name.size() > 2 && name.startsWith(QLatin1Char('/'))) {
        const FolderLink f = folderLinkOf(name);
        // Set before enterFolder, so the mark holds the folder being left and not the one entered.
        // A link can set the mark without naming a folder.
        if (f.mark)
            st.DIRPOINT = st.KIJUNDIR;
        if (f.folder) {
            enterFolder(f.name);
            return;
        }
    }
    if (isWebAddress(name)) {
        desk_.OTO();
        startedOutside(kExplorerToast, 3000);
        programs.open(name);
        desk_.TAKO();
    }
}

// Enters a folder below the current one; D is always taken as relative to KIJUNDIR. A folder that
// does not exist yet is created by enterFolder.
void LinkRunner::BBUNKI(const QString &D) {
    const DeskState &st = ctx_.state;
    desk_.setRightClickMode(false);
    desk_.MSswitch(false);
    enterFolder(st.KIJUNDIR + toNativeSeparators(D));
}

// Copies folder F1 to a folder named F2 on the desktop, after asking. The closing beep sounds for
// a finished copy and also when the user declines, F1 is no folder or source and target are the
// same; a write failure is reported through saveFailed instead.
void LinkRunner::FDL(const QString &F1, const QString &F2) {
    // The copy goes into one new folder on the desktop and nowhere else.
    if (!isSingleFolderName(F2)) {
        beep();
        return;
    }
    const QString desktop = ctx_.platform.files.desktopFolder();
    const QString target = QDir::cleanPath(desktop) + QLatin1Char('/') + F2;
    const QString text = QStringLiteral("「") + F1 + QStringLiteral("」のフォルダを丸ごと") +
                         QLatin1Char('\n') + QStringLiteral("デスクトップ上の ") + F2 +
                         QStringLiteral(" にコピーします。");
    const Answer answer =
        ctx_.platform.dialogs.question(&frame_.frameWindow(), QStringLiteral("tavlo"), text);
    // With no desktop folder, target would be "/" plus F2, at the root of the file system; the
    // isEmpty test stops that before mkpath creates anything.
    if (answer == Answer::Yes && !desktop.isEmpty() && QFileInfo(F1).isDir()) {
        WriteFailure failure;
        if (!QDir().mkpath(target)) {
            failure = {target, qt_error_string(errno)};
        } else {
            // A canonical path exists only for something on disk, so this comes after mkpath.
            // Comparing canonical paths also catches a source that reaches the target through a
            // symbolic link, and nothing is then copied onto itself.
            const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
            if (!canonicalTarget.isEmpty() && canonicalTarget != QFileInfo(F1).canonicalFilePath())
                copyFolderTree(F1, target, canonicalTarget, &failure);
        }
        // An empty file name in failure means that nothing went wrong.
        if (!failure.file.isEmpty()) {
            desk_.saveFailed(failure.file, failure.reason);
            return;
        }
    }
    beep();
}

// STANA2 turns the picked name into link text and reports whether a switch changed. In that case
// ALLTEIJI runs before the link is carried out. JIKKOU2 then applies its own BUSY check.
void LinkRunner::listClick(const QString &selectedName) {
    if (selectedName.isEmpty()) {
        beep();
        return;
    }
    bool switched = false;
    const QString link = STANA2(selectedName, ctx_.state.switches, &switched);
    if (switched)
        cards_.ALLTEIJI();
    JIKKOU2(link);
}

// Opens the picked file for editing: a page goes to the HTML editor, other files to an outside
// program. A name that is not an existing file does nothing beyond closing an open page viewer.
void LinkRunner::listDoubleClick(const QString &listFolder, const QString &selectedName) {
    if (selectedName.isEmpty()) {
        beep();
        return;
    }
    if (pages_.isOpen())
        pages_.closeViewer();
    // The poll never stays stopped after a double click, whatever it opened.
    const PollPause pause(desk_);
    QString path = listFolder;
    // Either separator counts as an ending, so "/a" and "/a/" both give "/a/x.txt" for the name
    // "x.txt".
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += selectedName;
    const QFileInfo file(path);
    if (file.isFile()) {
        if (fileKindOf(path) == FileKind::Page) {
            desk_.OTO();
            QString text;
            readTextFile(path, &text);
            // The marker text inside the page, not its name or folder, decides whether it is
            // edited as a note and whether noteEdited is emitted once editHtml returns.
            const bool isNote = text.contains(QLatin1String("Kivrun_TEXT"));
            editors_.editHtml(path, isNote, HtmlEditOrigin::Desk);
            if (isNote)
                Q_EMIT noteEdited(path);
        } else {
            desk_.OTO2();
            startedOutside(selectedName + kStartingSuffix, 4000);
            OutsidePrograms(ctx_.platform.shell, {}).open(path);
            desk_.TAKO();
        }
    }
}

} // namespace tavlo
