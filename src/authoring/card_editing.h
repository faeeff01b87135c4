#pragma once
// The card editor's decisions that need no window: names, field parsing, colour codes, what
// "編集" opens, and the file copies that choosing a picture or link files makes.

#include "files/write_failure.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tavlo {

// The colour indexes of the editor's colour buttons, left to right.
inline constexpr std::array<int, 19> kEditorCardColours = {1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                           11, 12, 13, 14, 15, 16, 17, 18, 19};
inline constexpr std::array<int, 9> kEditorTextColours = {1, 8, 7, 2, 3, 4, 5, 9, 6};

// `code` with its value replaced by `index`, the position part (code mod 1000) kept.
int withColourIndex(int code, int index);
// The shape code: 1 x 1000 + n for a rectangle, n for an ellipse.
int withShape(int code, bool rectangle);

// What "カード名" shows of card file name FN: the name without its extension.
QString editorCardName(const QString &FN);
// The card file name "保存・提案" gives the name typed in "カード名": its file part, with ".txt"
// appended unless it already ends in exactly ".txt". A name with an empty file part keeps the
// card's file name `FN`: a card named ".txt" could never be written.
QString savedCardFileName(const QString &typedName, const QString &FN);

// The integer a position or size field holds, or nothing (the field is then put back).
std::optional<int> fieldInteger(const QString &text);

// Lines of an editor memo that does not wrap: its line breaks + 1.
int memoLineCount(const QString &text);

// What "編集" opens for the link field.
enum class LinkEditKind {
    None,    // the target does not exist: nothing happens
    Sibling, // a ZEMU project: the sibling program, or the shell
    Html,    // the note editor or the simple editor
    Picture, // the paint program
    Other    // the shell's open
};
struct LinkEditTarget {
    LinkEditKind kind = LinkEditKind::None;
    QString file;  // F: the target, absolute
    QString title; // F0: the current folder + the link as typed (the editor's title)
};
// F is the link up to its first "&", else up to its first ">", made absolute; the kind comes
// from F's lower-cased extension by containment (".htm" also takes ".html").
LinkEditTarget linkEditTarget(const QString &link, const QString &currentFolder,
                              const QString &homeFolder);

// The note title "HTML作成" gives: the link when it names a note (an ".htm(l)" file holding
// "Kivrun_TEXT"), else the card's file name with its extension changed to ".html".
QString noteTitleForCard(const QString &link, const QString &linkText, const QString &FN);

// "クリップ": the picture's name (the card name without folder or extension, + ".jpg") and
// the folder the copies go to: the link's folder part up to its first "\", else the card name.
QString clipPictureName(const QString &cardName);
QString clipFolderName(const QString &link, const QString &cardName);

// Outcome of a step that copies files and may have to make a folder first.
struct FileStepResult {
    bool ok = true;
    QString error; // the platform's message when a folder could not be made
};

// Choosing picture `chosen` (absolute) for the card named `cardName` in `currentFolder`:
// N copied into the current folder (unless it is there), "_" + N beside it, N and "_" + N into
// the folder named after the card (made when missing). A card name that would lead outside
// the current folder gets no folder of its own. Every copy is tried and the first that failed
// is told in `error`; a folder that cannot be made stops the step with its error.
FileStepResult copyChosenPicture(const QString &chosen, const QString &currentFolder,
                                 const QString &cardName);

// "ファイル参照": the link made of the chosen files (absolute paths, in the dialog's order),
// joined by "&", each in its stored form. Files from another folder are copied into the
// current folder first (an HTML page with the pictures it names, through `BACKUP`); the
// copies that failed go to `failures`.
QString linkFromChosenFiles(const QStringList &files, const QString &currentFolder,
                            const QString &homeFolder, QList<WriteFailure> *failures = nullptr);

// The folder "保存・提案" makes for a link ending in "\" or "/" (one level), or empty when the
// link names no folder or one outside the current folder.
QString linkFolderToMake(const QString &link, const QString &currentFolder);

// Makes `folder` when it is missing. False with the platform's message when it cannot.
FileStepResult makeFolder(const QString &folder);

} // namespace tavlo
