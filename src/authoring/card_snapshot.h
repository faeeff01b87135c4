#pragma once
// The card editor over plain values: its fields as it holds them, the card as it was when the
// editor opened (what "閉じる" and the rename path put back), and HENKOU over those fields.

#include "authoring/card_editing.h"

#include <QString>

class QImage;

namespace tavlo {

class CardModel;
struct CardTexts;

// What the editor's controls hold.
struct CardEditorFields {
    QString cardName;       // カード名 (Edit3)
    QString mark;           // 文字 (Memo5): KS
    QString text;           // the text memo (Memo2): T with its switch sections
    QString memo;           // ヒント (Memo1): S2
    QString flash;          // フラッシュ文字 (Memo3): KF
    QString link;           // リンク (Edit2): S3
    QString picture;        // the picture field (Edit8)
    bool stamp = false;     // the stamp box
    bool ellipse = false;   // "楕円形" chosen
    int cardColourCode = 0; // the editor's card colour code (value x 1000 + position)
    int textColourCode = 0; // its text colour code
};

// The texts HENKOU applies.
CardTexts cardTexts(const CardEditorFields &fields);
// HENKOU with the editor's fields for card p: the texts stored and laid out again, the font
// sizes counting the lines of the text memo.
void HENKOU(CardModel &cards, int p, const CardEditorFields &fields);

// The card as the editor found it when it opened.
struct CardSnapshot {
    int position = 0;  // PBANBK: the card being edited
    QString picture;   // BAKG: its picture field
    int stamp = 0;     // bakstanp: its stamp field, a stamped copy (2) included
    QString peelState; // its peel state exactly: a folded card ("2") must open, not fold
    // The fields as the opener filled them (bak01, bak11, bak12, bak2, bak3, stpbak, bakdaen,
    // bakp1, bakp2); their card name and picture field are not put back.
    CardEditorFields fields;
};

// Taken when the editor opens on card p: the picture, stamp and peel state from the card, the
// rest from the fields the opener filled (an opener may hand over less than the card holds).
CardSnapshot takeCardSnapshot(const CardModel &cards, int p, const CardEditorFields &shown);
// Whether the peel box is checked for peel state KAKU (bakkakusu): "2", folded, counts as "1".
bool peelBoxChecked(const QString &KAKU);
// The editor's fields as the snapshot has them; the card name and the picture field are not
// part of it and are taken from `shown`.
CardEditorFields snapshotFields(const CardSnapshot &snapshot, const CardEditorFields &shown);

// MODOSU on the card: card p gets the snapshot back (picture, shape, peel state, stamp, text and
// card colour, then HENKOU with its texts). The picture comes back only when its file exists
// (made absolute against the current and home folders); true when it did.
bool restoreCardSnapshot(CardModel &cards, int p, const CardSnapshot &snapshot,
                         const QString &currentFolder, const QString &homeFolder);

// "クリップ": writes `picture` as the card's picture `name` (clipPictureName): the thumbnail
// NAIL\~name, name in the current folder, and name and "_" + name in `folder` below it
// (clipFolderName) when that stays inside the current folder. A folder that cannot be made,
// or a picture that cannot be written, stops the step with its message.
FileStepResult saveClipboardPicture(const QImage &picture, const QString &currentFolder,
                                    const QString &name, const QString &folder);

} // namespace tavlo
