#include "authoring/card_snapshot.h"

#include "background/html_copy.h"
#include "desk/card_model.h"
#include "files/path_rules.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/thumbnails.h"

#include <QFileInfo>
#include <QImage>

namespace tavlo {

CardTexts cardTexts(const CardEditorFields &fields) {
    CardTexts t;
    t.mark = fields.mark;
    t.text = fields.text;
    t.memo = fields.memo;
    t.flash = fields.flash;
    t.link = fields.link;
    return t;
}

void HENKOU(CardModel &cards, int p, const CardEditorFields &fields) {
    cards.HENKOU(p, cardTexts(fields), memoLineCount(fields.text));
}

CardSnapshot takeCardSnapshot(const CardModel &cards, int p, const CardEditorFields &shown) {
    CardSnapshot s;
    s.position = p;
    if (cards.has(p)) {
        const DeskCard &c = cards.at(p);
        s.picture = c.S1;
        s.stamp = c.STP;
        s.peelState = c.KAKU;
    }
    s.fields = shown;
    return s;
}

bool peelBoxChecked(const QString &KAKU) {
    return KAKU == QLatin1String("1") || KAKU == QLatin1String("2");
}

CardEditorFields snapshotFields(const CardSnapshot &snapshot, const CardEditorFields &shown) {
    CardEditorFields f = snapshot.fields;
    f.cardName = shown.cardName;
    f.picture = shown.picture;
    return f;
}

bool restoreCardSnapshot(CardModel &cards, int p, const CardSnapshot &snapshot,
                         const QString &currentFolder, const QString &homeFolder) {
    if (!cards.has(p))
        return false;
    // The full picture, not its thumbnail.
    const QString picture = ZETTAI(snapshot.picture, QString(), currentFolder, homeFolder);
    const bool pictureBack = !snapshot.picture.isEmpty() && QFileInfo(picture).isFile();
    if (pictureBack)
        cards.setPicture(p, snapshot.picture, picture);
    else
        cards.setPicture(p, QString(), QString());
    cards.setShape(p, snapshot.fields.ellipse ? 0 : 1);
    // The peel state exactly as it was: a folded card ("2") kept as "1" would fold again
    // instead of opening when pressed.
    cards.setPeelState(p, snapshot.peelState);
    // The stamp as it was at opening: a stamped copy (2) stays one, and goes when the folder
    // is left, rather than becoming a kept card because the editor was cancelled.
    cards.setStamp(p, snapshot.stamp);
    cards.setTextColour(p, valueOfCode(snapshot.fields.textColourCode));
    cards.setCardColour(p, valueOfCode(snapshot.fields.cardColourCode));
    HENKOU(cards, p, snapshotFields(snapshot, CardEditorFields{}));
    return pictureBack;
}

FileStepResult saveClipboardPicture(const QImage &picture, const QString &currentFolder,
                                    const QString &name, const QString &folder) {
    const FileStepResult nail = makeFolder(currentFolder + QStringLiteral("NAIL"));
    if (!nail.ok)
        return nail;
    // The thumbnail resamples its working copy; the picture itself is saved as it came.
    Bitmap work = bitmapFromQImage(picture);
    const Bitmap original = work;
    Makethumbnail(work, thumbnailPath(currentFolder, name));
    QStringList targets = {currentFolder + name};
    // The card's folder only when it stays below the current folder.
    if (staysInsideFolder(folder)) {
        const QString own = currentFolder + toNativeSeparators(folder);
        const FileStepResult made = makeFolder(own);
        if (!made.ok)
            return made;
        targets << own + QLatin1Char('/') + name << own + QStringLiteral("/_") + name;
    }
    for (const QString &target : targets) {
        if (savePicture(original, target, 100) != ImageStatus::Ok)
            return {false, QStringLiteral("%1 に書き込めません").arg(target)};
    }
    return {};
}

} // namespace tavlo
