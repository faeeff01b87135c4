/*
 * Places a note's one picture: its paragraph tags, its size fields and the layout beside the text.
 * Nearly everything here depends on loadedPath, so a load must come first; after it,
 * pictureRestore derives the layout and the picture on view from the loaded paragraph. A layout
 * change goes from the picture memory through the tags and the frame to sizePicture, which
 * measures the file and refreshes the memory for the next change. GXTag and pictureTag decide
 * between natural, stored and default sizes, and XToY carries the resulting proportion on to
 * scrollPicture.
 */
#include "notes/note_picture.h"

#include "desk/desk_units.h"
#include "files/folder_copy.h"
#include "files/text_file.h"
#include "images/bitmap.h"
#include "images/bmp_codec.h"
#include "images/jpeg_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace tavlo {

namespace {

// Text that is no plain integer, such as "50%" or an empty field, counts as 0; proportion then
// returns 0 for such a width instead of dividing by it.
int number(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

double proportion(int height, int width) {
    return width == 0 ? 0.0 : double(height) / double(width);
}

QString imageTag(const QString &name, const QString &width, const QString &height,
                 const QString &position, bool spaced) {
    return QStringLiteral("<IMG src=\"") + name + QStringLiteral("\" width=\"") + width +
           QStringLiteral("\" height=\"") + height + QLatin1Char('"') +
           (spaced ? QStringLiteral(" vspace=\"4\" hspace=\"4\"") : QString()) +
           QStringLiteral(" align=\"") + position + QStringLiteral("\">");
}

// The frame keeps the size as given while the scroll position is held to its range: a width of
// 2000 gives a frame of 2000 and a scroll of 1265.
void setFrame(NoteDocument &d, NotePicture &p, int width, int height) {
    d.pictureFrameWidth = width;
    d.pictureFrameHeight = height;
    p.scroll = qBound(kPictureWidthMin, width, kPictureWidthMax);
}

} // namespace

QString noteFolderOf(const NoteDocument &d) {
    return d.loadedPath.isEmpty() ? QString() : QFileInfo(d.loadedPath).absolutePath();
}

QString notePicturePath(const NoteDocument &d) {
    const QString folder = noteFolderOf(d);
    return d.Gname.isEmpty() || folder.isEmpty() ? QString() : folder + QLatin1Char('/') + d.Gname;
}

// An empty TAIHI3 is what sends restoreFromMemory to the placeholder, so a note shown next does
// not take over the previous note's picture or link.
void forgetPictureMemory(NotePicture &p) {
    p.TAIHI1.clear();
    p.TAIHI2.clear();
    p.TAIHI3.clear();
    p.TAIHI4.clear();
    p.TAIHI5.clear();
}

// "03_sea_trip.html" gives "sea_trip-iedit.bmp": the cut is at the first underscore, and later
// ones stay. A name without an underscore is kept whole.
QString placeholderPictureName(const QString &notePath) {
    QString name = QFileInfo(notePath).completeBaseName();
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        name = name.mid(underscore + 1);
    return name + QStringLiteral("-iedit.bmp");
}

QString drawingPictureName(const QString &notePath) {
    return QLatin1Char('_') + placeholderPictureName(notePath);
}

void restoreFromMemory(NoteDocument &d, NotePicture &p) {
    if (p.TAIHI3.isEmpty()) {
        d.ETAGSRC1 = QStringLiteral("<P>");
        d.pictureContent = imageTag(placeholderPictureName(d.loadedPath), QStringLiteral("740"),
                                    QStringLiteral("600"), QStringLiteral("center"), true);
        return;
    }
    d.ETAGSRC1 = p.TAIHI1;
    d.pictureContent = p.TAIHI2;
    d.Gname = p.TAIHI3;
    // An empty memory entry leaves the field alone, so a link typed since is not erased.
    if (!p.TAIHI4.isEmpty())
        d.pictureLink = p.TAIHI4;
    if (!p.TAIHI5.isEmpty())
        d.pictureLinkText = p.TAIHI5;
}

void clearPicture(NoteDocument &d, NotePicture &p, bool keepLink) {
    d.ETAGSRC1.clear();
    d.pictureContent.clear();
    d.Gname.clear();
    p.natural = QSize();
    p.shownPath.clear();
    // While the memory still holds a picture, pictureTag stays set, so that frameForLayout returns
    // to its size and not to the default frame.
    if (p.TAIHI2.isEmpty())
        d.pictureTag = 0;
    if (keepLink)
        return;
    // Clearing twice must not lose the link: the second time the fields are empty and the
    // remembered values stay.
    if (!d.pictureLink.isEmpty())
        p.TAIHI4 = d.pictureLink;
    if (!d.pictureLinkText.isEmpty())
        p.TAIHI5 = d.pictureLinkText;
    d.pictureLink.clear();
    d.pictureLinkText.clear();
}

// All checks come before the first assignment, so a failed call leaves document and state
// untouched.
bool sizePicture(NoteDocument &d, NotePicture &p, const QString &path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QSize natural = QImageReader(path).size();
    // A file that is no picture shows nothing and changes nothing.
    if (!natural.isValid() || natural.isEmpty())
        return false;
    p.natural = natural;
    p.shownPath = path;
    d.pictureTag = 1;
    p.buttonsEnabled = true;
    p.XToY = proportion(natural.height(), natural.width());
    // Natural size is taken once; GXTag then protects later sizes. An 800 by 600 file with "400"
    // and "300" stored stays 400 by 300.
    if (d.GXTag == 0) {
        d.GX = QString::number(natural.width());
        d.GY = QString::number(natural.height());
        d.GXTag = 1;
    } else if (!d.GY.isEmpty()) {
        // The proportion follows the stored size, not the file, so a picture stretched to 400 by
        // 100 keeps 0.25 when scrolled.
        p.XToY = proportion(number(d.GY), number(d.GX));
    } else {
        // With no stored height, 200 by 150 serves for the frame, and pictureTag goes back to 0 so
        // that this size is not marked for writing.
        p.XToY = 0;
        d.GX = QStringLiteral("200");
        d.GY = QStringLiteral("150");
        d.pictureTag = 0;
    }
    setFrame(d, p, number(d.GX), number(d.GY));

    // The name as the note writes it: relative to the note's folder when the file lies in it.
    const QString folder = noteFolderOf(d);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The added slash keeps folder "/notes/a" from matching "/notes/ab/x.bmp".
    // "/notes/a/img/x.bmp" becomes "img/x.bmp".
    d.Gname = !folder.isEmpty() && absolute.startsWith(folder + QLatin1Char('/'))
                  ? absolute.mid(folder.size() + 1)
                  : QFileInfo(path).fileName();
    // A paragraph that already has content keeps its own tag and attributes.
    if (d.pictureContent.isEmpty()) {
        d.ETAGSRC1 = QStringLiteral("<P>");
        d.pictureContent = imageTag(d.Gname, d.GX, d.GY, layoutPosition(p.layout), true);
    }
    if (!d.Gname.isEmpty()) {
        p.TAIHI1 = d.ETAGSRC1;
        p.TAIHI2 = d.pictureContent;
        p.TAIHI3 = d.Gname;
    }
    return true;
}

void frameForLayout(NoteDocument &d, NotePicture &p) {
    int width = d.pictureFrameWidth;
    int height = d.pictureFrameHeight;
    if (d.GXTag == 1) {
        width = number(d.GX);
        height = number(d.GY);
    }
    // Tested last, so without a picture the defaults win over stored sizes: centred gives 600 by
    // 400, and scrolling to 300 then gives a height of 200.
    if (d.pictureTag < 1) {
        width = p.layout == kCentre ? 600 : 280;
        height = p.layout == kCentre ? 400 : 340;
    }
    d.GX = QString::number(width);
    d.GY = QString::number(height);
    p.XToY = proportion(height, width);
    setFrame(d, p, width, height);
}

void applyLayout(NoteDocument &d, NotePicture &p, int layout) {
    if (layout < kCentre || layout > kRight)
        return;
    // The tags must be back before CHIKAN edits them, since clearPicture may have emptied them.
    restoreFromMemory(d, p);
    p.layout = layout;
    p.tableLayout = false;
    p.buttonsEnabled = true;
    // Centring is written on both paragraph and image; a side is named on the image tag alone.
    if (layout == kCentre) {
        d.ETAGSRC1 = CHIKAN(d.ETAGSRC1, QStringLiteral("align=\"center\""));
        d.pictureContent = CHIKAN(d.pictureContent, QStringLiteral("align=\"center\""));
    } else {
        d.ETAGSRC1 = CHIKAN(d.ETAGSRC1, QString());
        d.pictureContent = CHIKAN(d.pictureContent, QStringLiteral("align=\"") +
                                                        layoutPosition(layout) + QLatin1Char('"'));
    }
    // Needs the new p.layout, and runs before the file lookup so that a missing picture still gets
    // a frame.
    frameForLayout(d, p);
    const QString folder = noteFolderOf(d);
    const QString onDisk = d.Gname.isEmpty() ? QString() : findNoteFile(folder, d.Gname);
    if (!onDisk.isEmpty())
        sizePicture(d, p, folder + QLatin1Char('/') + onDisk);
}

void textOnlyLayout(NoteDocument &d, NotePicture &p) {
    clearPicture(d, p);
    p.layout = kTextOnly;
    p.tableLayout = false;
    p.buttonsEnabled = false;
}

void pictureRestore(NoteDocument &d, NotePicture &p) {
    const QString source = SrcCut(d.pictureContent);
    p.tableLayout = false;
    if (!source.isEmpty()) {
        const QString folder = noteFolderOf(d);
        const QString onDisk = findNoteFile(folder, source);
        if (!onDisk.isEmpty())
            sizePicture(d, p, folder + QLatin1Char('/') + onDisk);
        // Set even when the file is missing, so the paragraph survives and another picture can be
        // chosen.
        p.buttonsEnabled = true;
        // A picture tag without an alignment stands centred, as the page shows it.
        p.layout = kCentre;
    } else {
        // A paragraph that holds only a link keeps it: the link is what the note links to,
        // and dropping it here would lose it on the next save.
        clearPicture(d, p, true);
        p.layout = kTextOnly;
        p.buttonsEnabled = false;
    }
    // After clearPicture the content is empty and the layout stays text-only. Otherwise the last
    // matching word wins: "left" and "right" together give the right layout.
    const QString lower = d.pictureContent.toLower();
    if (lower.contains(QStringLiteral("\"left\"")))
        p.layout = kLeft;
    if (lower.contains(QStringLiteral("\"center\"")))
        p.layout = kCentre;
    if (lower.contains(QStringLiteral("\"right\"")))
        p.layout = kRight;
    if (d.ETAGHYO1Tag == 1) {
        p.tableLayout = true;
        p.layout = kTextOnly;
        p.buttonsEnabled = false;
    }
}

void scrollPicture(NoteDocument &d, NotePicture &p, int position) {
    position = qBound(kPictureWidthMin, position, kPictureWidthMax);
    // XToY is not recomputed from the rounded height, so repeated scrolling adds up no error. At
    // 0.5, position 25 gives 12.5, rounded to 12.
    const int height = roundHalfEven(static_cast<long double>(position) * p.XToY);
    d.GX = QString::number(position);
    d.GY = QString::number(height);
    setFrame(d, p, position, height);
}

QString layoutPosition(int layout) {
    switch (layout) {
    case kLeft:
        return QStringLiteral("left");
    case kRight:
        return QStringLiteral("right");
    default:
        return QStringLiteral("center");
    }
}

bool takePicture(NoteDocument &d, NotePicture &p, const QString &chosen, WriteFailure *failure) {
    const QString folder = noteFolderOf(d);
    const QString target = folder + QLatin1Char('/') + QFileInfo(chosen).fileName();
    QString reason;
    // Copying comes first, so a failure leaves the note as it was.
    if (!copyFileReplacing(chosen, target, &reason)) {
        if (failure)
            *failure = {target, reason};
        return false;
    }
    if (p.layout == kTextOnly || p.layout == kCentre)
        applyLayout(d, p, kCentre);
    // Must follow applyLayout, which may size the old picture and set GXTag again; the new file
    // would then inherit the old size.
    d.GXTag = 0;
    if (!sizePicture(d, p, target))
        return false;
    // Written here because sizePicture leaves existing content alone, and that still names the
    // previous picture or the placeholder.
    d.pictureContent = imageTag(d.Gname, d.GX, d.GY, layoutPosition(p.layout), false);
    return true;
}

bool createDrawing(const QString &path, QSize size, QString *reason) {
    const QString lower = path.toLower();
    const bool bmp = lower.endsWith(QStringLiteral(".bmp"));
    const bool jpeg = lower.endsWith(QStringLiteral(".jpg"));
    if (!bmp && !jpeg)
        return false;
    // A zero or negative side becomes one pixel.
    const Bitmap blank(qMax(1, size.width()), qMax(1, size.height()), kWhite);
    if (blank.isNull())
        return false;
    const QByteArray bytes = bmp ? encodeBmp(blank) : encodeJpeg(blank, 90);
    // `reason` is handed to the write alone; an unsupported name or a failed encoding returns
    // false without touching it.
    return !bytes.isEmpty() && writeFileAtomic(path, bytes, reason);
}

// With folder "/notes/a", "/notes/a/b/x.html" becomes "b/x.html", while "/notes/ab/x.html" stays
// whole thanks to the added slash. An empty folder returns the target unchanged.
QString linkRelativeTo(const QString &folder, const QString &chosen) {
    QString prefix = folder;
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return !prefix.isEmpty() && chosen.startsWith(prefix) ? chosen.mid(prefix.size()) : chosen;
}

} // namespace tavlo
