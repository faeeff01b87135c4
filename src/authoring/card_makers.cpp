/*
 * Turns text, pictures, list items, launcher choices and dropped files into cards on the desk.
 * Each maker first puts the needed files into the current folder `KIJUNDIR` or a folder below it,
 * then fills a CardRecord and hands it to `PanelMake`. Runs started from a dialog or a drop hold a
 * MakerRun for their whole length and let pending events run between cards. Copy failures go to
 * `files_.reportFailure`, folder failures to an error dialog; whether the card is still made
 * differs from maker to maker.
 */
#include "authoring/card_makers.h"

#include "authoring/card_creation.h"
#include "background/html_copy.h"
#include "background/settings_files.h"
#include "desk/card_files.h"
#include "desk/card_format.h"
#include "desk/card_model.h"
#include "desk/desk_state.h"
#include "desk/desk_units.h"
#include "desk/input_hold.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "images/thumbnails.h"
#include "platform/platform.h"
#include "windows/desk_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace tavlo {

namespace {

// Keeps the desk busy for a run, however it ends.
class BusyRun {
public:
    // The destructor sets the flag to false and does not bring back its earlier value, so runs
    // must not be nested: the inner one would end the busy state of the outer.
    explicit BusyRun(bool &busy) : busy_(busy) { busy_ = true; }
    ~BusyRun() { busy_ = false; }
    BusyRun(const BusyRun &) = delete;
    BusyRun &operator=(const BusyRun &) = delete;

private:
    bool &busy_;
};

// A bulk run from a dialog: the poll paused and the desk busy until it ends, the sound, the
// right-click mode and the mouse switch off from its start.
class MakerRun {
public:
    // The poll is paused before the desk is marked busy. Members are destroyed in reverse order,
    // so the busy flag falls first and the poll resumes last. This holds for every early return
    // too.
    MakerRun(DeskControl &desk, bool &busy) : pause_(desk), busy_(busy) {
        desk.OTO();
        desk.setRightClickMode(false);
        desk.MSswitch(false);
    }

private:
    const PollPause pause_;
    const BusyRun busy_;
};

// Links are followed, so two paths to one file count as the same. Both files must exist, because
// canonicalFilePath is empty for a missing file and two missing files would look equal.
bool sameFile(const QString &a, const QString &b) {
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// The values every maker here starts from. The time is passed in so that a card and the wall
// settings written with it can carry the same stamp.
CardRecord newCard(const QString &now) {
    CardRecord r;
    r.KAKU = QStringLiteral("0");
    r.STP = 0;
    r.R = 1;
    r.FT = now;
    return r;
}

// Card width for a picture of `size` at height n, halves to even as every desk scales; a picture
// of unknown size is square.
int widthFor(QSize size, int n) {
    if (size.width() <= 0 || size.height() <= 0)
        return n;
    // Multiplying in long double first keeps the fraction and cannot overflow an int. A 400 x 300
    // picture at height 200 gives 266.67, so 267. A very narrow picture would round to 0 and is
    // held at 1.
    return qMax(1, roundHalfEven(static_cast<long double>(n) * size.width() / size.height()));
}

void letEventsRun() {
    letPendingEventsRun();
}

} // namespace

const DialogFolder &CardMakers::pictureDialog() const {
    return state_.pictureDialog;
}

CardMakers::CardMakers(DeskState &state, CardModel &cards, CardFiles &files, DeskControl &desk,
                       const Platform &platform, QString programFile)
    : state_(state), cards_(cards), files_(files), desk_(desk), platform_(platform),
      programFile_(std::move(programFile)) {}

QString CardMakers::now() const {
    return timeStamp(platform_.clock.now());
}

void CardMakers::beep() {
    platform_.sounds.play(Sound::Beep);
}

void CardMakers::ioError(const QString &path) {
    platform_.dialogs.error(nullptr, QStringLiteral("tavlo"),
                            QStringLiteral("入出力エラー: ") + QDir::toNativeSeparators(path));
}

// Tells the failure itself and also returns it, so callers only have to decide whether to go on
// without the file.
bool CardMakers::copyChecked(const QString &from, const QString &to) {
    QString reason;
    if (copyFileReplacing(from, to, &reason))
        return true;
    files_.reportFailure({to, reason});
    return false;
}

// `page` is the source page and `to` the place of its copy. An empty `failure.file` means that
// there is nothing to report.
void CardMakers::copyPagePictures(const QString &page, const QString &to) {
    const HtmlCopyResult copied = BACKUP(page, to);
    if (!copied.failure.file.isEmpty())
        files_.reportFailure(copied.failure);
}

// `folder` must end with "/". A failure is reported but not returned, so the calling run goes on.
void CardMakers::writeWallSettings(const QString &folder, const WallSettings &wall) {
    QString reason;
    if (!writeTextLines(folder + kWallSettingsFile, {wallSettingsLine(wall)}, &reason))
        files_.reportFailure({folder + kWallSettingsFile, reason});
}

// A folder that is already there counts as made. mkdir makes a single level, which is enough for a
// folder directly below the current one.
bool CardMakers::makeFolder(const QString &folder) {
    if (QFileInfo(folder).isDir() || QDir().mkdir(folder))
        return true;
    ioError(folder);
    return false;
}

int CardMakers::makeTextCard(const QString &text, const QString &name, int cardColour,
                             int textColour, const QRect &body, bool branch) {
    CardRecord r = newCard(now());
    // The card keeps the typed line breaks as the card files of every desk hold them.
    QString t = text;
    // The order matters: all breaks become LF first and only then CR LF, so an existing CR LF is
    // not doubled. "a\r\nb\rc" ends as "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    r.T = t;
    r.FN = name + QStringLiteral(".txt");
    r.P = cardColour;
    r.PT = textColour;
    r.X = body.x();
    r.Y = body.y();
    r.XX = body.width();
    r.YY = body.height();
    // A branch card points to the folder of its own name. The folder is not made here.
    if (branch) {
        r.S2 = name + QLatin1Char('\\');
        r.S3 = r.S2;
    }
    const int before = cards_.count();
    files_.PanelMake(1, r);
    // The count alone does not decide: an unchanged count still passes when the model holds a card
    // with this file name. Only when both tests fail is -1 returned.
    if (cards_.count() == before && cards_.indexOfFile(r.FN) < 0)
        return -1;
    return state_.PBAN;
}

// This entry and the two after it differ only in the maker they pass, which decides the files
// copied and the link the card holds.
void CardMakers::MAKEGCARD(int XX, int YY, int N) {
    pictureRun(PictureMaker::Branch, XX, YY, N);
}

void CardMakers::MAKEGCARD2(int XX, int YY, int N) {
    pictureRun(PictureMaker::Enlarge, XX, YY, N);
}

void CardMakers::MAKEGCARD3(int XX, int YY, int N) {
    pictureRun(PictureMaker::BackgroundSwitch, XX, YY, N);
}

void CardMakers::pictureRun(PictureMaker maker, int XX, int YY, int N) {
    // The run needs a name to live until the function returns, so it covers the dialog as well as
    // the cards. `pictureCards` starts no run of its own because `dropFiles` calls it under
    // another one.
    const MakerRun run(desk_, state_.BUSY);

    const QString here = state_.KIJUNDIR;
    const QStringList chosen =
        platform_.dialogs.openFiles(nullptr, QString(), state_.pictureDialog.folder(here),
                                    QString(), kPictureDialogFilter, true);
    if (chosen.isEmpty()) {
        letEventsRun();
        return;
    }
    pictureCards(maker, chosen, XX, YY, N);
    state_.pictureDialog.chose(here, chosen.first());
    letEventsRun();
}

// Makes one card per usable file and returns the y at which something can be put below the last
// row. The caller must already hold a MakerRun.
int CardMakers::pictureCards(PictureMaker maker, const QStringList &chosen, int XX, int YY, int N) {
    const QString here = state_.KIJUNDIR;
    int lastTop = YY;
    PictureRow row(maker == PictureMaker::Branch    ? PictureRow::Maker::Branch
                   : maker == PictureMaker::Enlarge ? PictureRow::Maker::Enlarge
                                                    : PictureRow::Maker::BackgroundSwitch,
                   QPoint(XX, YY), N, state_.NOWX, state_.NOWY);
    for (const QString &file : chosen) {
        const bool exists = QFileInfo(file).isFile();
        // A branch run passes over missing files and files that are no picture. In the other runs
        // a missing file ends the run, and the cards made before it stay.
        if (maker == PictureMaker::Branch) {
            if (!exists || !isCardPicture(file))
                continue;
        } else if (!exists) {
            break;
        }
        const QString name = fileNameOf(file);
        const QString base = baseNameOf(file);

        // The thumbnail, and the card's width from the picture's proportions.
        QSize size;
        if (thumbnailKindHandled(file)) {
            const ThumbnailResult thumb = NAILIMAGELOADMAKE(file, here);
            if (!thumb.image.isNull())
                size = QSize(thumb.image.width(), thumb.image.height());
        } else {
            size = QImageReader(file).size();
        }
        // A file without a picture extension gets past this test even with no size, and `widthFor`
        // then gives it a square card.
        if (size.isEmpty() && isCardPicture(file)) {
            // A picture that cannot be read makes no card; the run goes on with the next one.
            beep();
            // The proportions are unknown, so the row moves on by the width of a square card.
            row.skip(N);
            letEventsRun();
            continue;
        }
        const int w = widthFor(size, N);
        // Asked anew for each file, because the test is made against what lies in the folder at
        // that moment. With a.txt present, a.jpg gets a2.txt.
        const QString fn = uniqueCardFileName(here, file);
        const QString stamp = now();

        copyChecked(file, here + name); // nothing when it already lies here
        if (maker == PictureMaker::Branch) {
            if (base.isEmpty())
                continue; // a name that is all extension has no folder of its own
            const QString folder = here + base + QLatin1Char('/');
            // Without its folder a branch card would lead nowhere, so the run ends here. Failed
            // copies, by contrast, are told and the card is still made.
            if (!makeFolder(here + base))
                break;
            copyChecked(file, folder + name);
            copyChecked(file, folder + QLatin1Char('_') + name);
            if (!programFile_.isEmpty())
                copyChecked(programFile_, folder + fileNameOf(programFile_));
            WallSettings wall;
            wall.found = true;
            // The bare name is enough, since the picture was copied into the same folder as the
            // settings.
            wall.picture = name;
            wall.timeStamp = stamp;
            writeWallSettings(folder, wall);
        } else {
            copyChecked(file, here + QLatin1Char('_') + name);
        }

        // The place is taken only after the steps that can give up on a file, so a file dropped by
        // them leaves no gap in the row.
        const QPoint at = row.place(w);
        lastTop = at.y();
        CardRecord r = newCard(stamp);
        r.S1 = name;
        r.P = 10;
        r.PT = 4;
        r.FN = fn;
        r.X = at.x();
        r.Y = at.y();
        r.XX = w;
        r.YY = N;
        // For trip.jpg the link becomes "trip.jpg" with Enlarge, "trip\" with Branch and
        // "trip.jpg>BG" with BackgroundSwitch.
        switch (maker) {
        case PictureMaker::Enlarge:
            r.S2 = name;
            r.S3 = name;
            r.T = base;
            break;
        case PictureMaker::Branch:
            r.S2 = base + QLatin1Char('\\');
            r.S3 = r.S2;
            r.T = base;
            break;
        case PictureMaker::BackgroundSwitch:
            r.S2 = name + QStringLiteral(">BG");
            r.S3 = r.S2;
            r.T = base;
            break;
        }
        files_.PanelMake(1, r);
        letEventsRun();
    }
    // With the last card at y 100, height 150 and a gap that scales to 5, this gives 255. When no
    // card was placed, `lastTop` is still YY, so the space of one row is left free.
    return lastTop + N + scaledY(5, state_.NOWY);
}

// Pictures are made first, as enlarging cards, and the remaining files follow as launcher cards
// below them. Both groups keep the order of the drop.
void CardMakers::dropFiles(const QStringList &paths, QPoint at, QSize launcherCard) {
    QStringList pictures;
    QStringList others;
    for (const QString &path : paths) {
        // Folders (and anything else that is no file) make no card: the launcher chooses files.
        if (!QFileInfo(path).isFile())
            continue;
        (isCardPicture(path) ? pictures : others) << path;
    }
    // Tested before the MakerRun, so a drop without files only beeps and leaves the right-click
    // mode and the mouse switch alone.
    if (pictures.isEmpty() && others.isEmpty()) {
        beep();
        return;
    }
    const MakerRun run(desk_, state_.BUSY);
    QPoint origin = at;
    if (!pictures.isEmpty())
        origin.setY(pictureCards(PictureMaker::Enlarge, pictures, at.x(), at.y(),
                                 scaledY(150, state_.NOWY)));
    if (!others.isEmpty()) {
        // Below the pictures, in the launcher's columns of its card text's size.
        const LauncherGrid grid{origin, launcherCard.width(), launcherCard.height(), state_.NOWX,
                                state_.NOWY};
        // All or nothing for this group: if the grid cannot hold every file, none of them gets a
        // card. The picture cards made above stay.
        if (!grid.fits(int(others.size()))) {
            beep();
            desk_.MATHU(QStringLiteral("---　入りきりません　---"), 2000);
        } else {
            const QList<QPoint> places = grid.places(int(others.size()));
            for (int i = 0; i < others.size(); ++i) {
                MAKEBGCARD(others[i], baseNameOf(others[i]), fileNameOf(others[i]), places[i].x(),
                           places[i].y(), launcherCard.width(), launcherCard.height());
                letEventsRun();
            }
        }
    }
    letEventsRun();
}

void CardMakers::MAKEGCARD4(int /*N*/, const QString &listLink) {
    const MakerRun run(desk_, state_.BUSY);

    const QString here = state_.KIJUNDIR;
    const QString file =
        platform_.dialogs.openFile(nullptr, QString(), listDialog_.folder(here), kListDialogFilter);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        letEventsRun();
        return;
    }
    // Remembered before the file is read, so the next dialog opens there even if this list turns
    // out to be unusable.
    listDialog_.chose(here, file);
    QFile f(file);
    // The size is tested before opening because `readAll` takes the whole file into memory. A list
    // that is too large or cannot be opened makes no cards.
    if (f.size() > kMaxTextFileBytes || !f.open(QIODevice::ReadOnly)) {
        letEventsRun();
        return;
    }
    // A list "a/b" followed by a line "c" gives three cards, a, b and c. They all get the same
    // link, `listLink`.
    const QStringList items = listItems(listFileText(f.readAll()));
    ListColumn column(state_.NOWX, state_.NOWY);
    for (const QString &item : items) {
        const QPoint at = column.place();
        CardRecord r = newCard(now());
        r.S2 = listLink;
        r.S3 = listLink;
        r.T = item;
        r.FN = item + QStringLiteral(".txt");
        r.P = 1;
        r.PT = 1;
        r.X = at.x();
        r.Y = at.y();
        r.XX = column.width();
        r.YY = column.height();
        files_.PanelMake(1, r);
        letEventsRun();
    }
    letEventsRun();
}

// The fields common to all kinds are set first; the switch then brings the files into place and
// sets S3, the part that depends on the kind. A failed first copy or a folder that cannot be made
// returns before `PanelMake`, so no card appears.
void CardMakers::MAKEBGCARD(const QString &F, const QString &text, const QString &memo, int X,
                            int Y, int width, int height) {
    // The launcher that calls this keeps the poll off until it closes.
    const QString here = state_.KIJUNDIR;
    const QString stamp = now();
    const QString N = fileNameOf(F);
    const QString base = baseNameOf(F);
    if (base.isEmpty()) {
        beep(); // a name that is all extension would name the folder itself
        return;
    }
    const LauncherKind kind = launcherKind(F);

    CardRecord r = newCard(stamp);
    r.T = text;
    r.S2 = memo;
    r.PT = 4;
    r.P = launcherCardColour(kind);
    r.FN = base + QStringLiteral(".txt");
    r.X = X;
    r.Y = Y;
    r.XX = width;
    r.YY = height;

    switch (kind) {
    case LauncherKind::Picture: {
        const QString folder = here + base + QLatin1Char('/');
        if (!makeFolder(here + base))
            return;
        // A card is made only for a file that reached the folder (the failure is told).
        if (!sameFile(F, here + N) && !copyChecked(F, here + N))
            return;
        // These three copies do not decide about the card: a failure is told and the work goes on.
        // The source stays F throughout.
        copyChecked(F, here + QLatin1Char('_') + N);
        copyChecked(F, folder + N);
        copyChecked(F, folder + QLatin1Char('_') + N);
        // The returned thumbnail is not used, since the caller has already fixed the card's size.
        NAILIMAGELOADMAKE(here + N, here);
        r.S3 = base + QLatin1Char('\\');
        files_.PanelMake(1, r);
        beep();
        WallSettings wall;
        wall.found = true;
        wall.picture = N;
        wall.timeStamp = stamp;
        writeWallSettings(folder, wall);
        break;
    }
    case LauncherKind::Html:
        // A page that already lies in the current folder is linked as it is, and neither it nor
        // its pictures are copied.
        if (!sameFile(F, here + N)) {
            if (!copyChecked(F, here + N))
                return;
            copyPagePictures(F, here + N);
        }
        r.S3 = N;
        files_.PanelMake(1, r);
        break;
    // Both kinds are handled alike and differ only in the colour chosen above.
    case LauncherKind::Sibling:
    case LauncherKind::Other:
        if (!sameFile(F, here + N) && !copyChecked(F, here + N))
            return;
        r.S3 = N;
        files_.PanelMake(1, r);
        beep();
        break;
    // F is no existing file, so there is nothing to copy. Its base name becomes a folder for the
    // card to open: "plans.abc" gives "plans\".
    case LauncherKind::Missing:
        if (!makeFolder(here + base))
            return;
        r.S3 = base + QLatin1Char('\\');
        files_.PanelMake(1, r);
        beep();
        break;
    }
}

} // namespace tavlo

namespace tavlo {

// Copies F into a folder of its own base name below the current folder and makes no card. True
// means that the file is in place, including when it was there from the start.
bool CardMakers::importFile(const QString &F) {
    if (!QFileInfo(F).isFile())
        return false;
    const QString base = baseNameOf(F);
    if (base.isEmpty())
        return false;
    const QString folder = state_.KIJUNDIR + base + QLatin1Char('/');
    if (!makeFolder(state_.KIJUNDIR + base))
        return false;
    const QString target = folder + fileNameOf(F);
    if (sameFile(F, target))
        return true;
    const bool copied = copyChecked(F, target);
    // The extension is compared in lower case, so ".HTML" also brings its pictures, while ".htm"
    // does not. A picture that fails is reported but leaves the result true, because the page
    // itself arrived.
    if (copied && lowerExtension(F) == QLatin1String(".html"))
        copyPagePictures(F, target);
    return copied;
}

} // namespace tavlo
