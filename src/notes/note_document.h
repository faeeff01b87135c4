#pragma once
// The note document model: a note file (HTML recognised by "Kivrun_TEXT") split into the note
// editor's fields on loading and rebuilt from them in a fixed order on saving, with comment
// markers around the header, style, note and footer blocks so that the next load finds every
// part again. The fields the editor window fills and reads are named by what they hold (the
// control each stands for beside it); the rest carry the names of the globals they stand for.

#include <QString>
#include <QStringList>

namespace tavlo {

class Files;

struct NoteDocument {
    // --- Editor fields, with the control each stands for ---
    // Edit1: the title text without its kept quoted prefix, "&lt;" "&gt;" shown as < >.
    QString title;
    QString bigHeading;      // Memo4: lines separated by CR LF
    QString smallHeading;    // Memo5
    QString framedText;      // Memo1
    QString textParagraph;   // Memo2
    QString pictureLink;     // Edit2: link target of the picture paragraph
    QString pictureLinkText; // Edit3: link text of the picture paragraph (inside the link)
    QString pictureContent;  // Edit7: picture paragraph content without the link wrapper
    QString ETAGH1;          // opening tag of the big heading
    QString ETAGH2;          // opening tag of the small heading
    QString ETAGSRC1;        // opening tag of the picture paragraph
    QString ETAGP1;          // opening tag of the text paragraph
    QString ETAGHYO1;        // align attribute of the framed text, e.g. align="right"
    int ETAGHYO1Tag = 0;     // 1 when the loaded table had more than one cell
    QString Gname;           // file name of the picture shown, relative to the note's folder
    QString GX;              // picture width in pixels, as text
    QString GY;              // picture height in pixels, as text
    int GXTag = 0;           // 1: GX and GY hold sizes from the file or a previous sizing
    int pictureTag = 0;      // 1: a picture is shown and its size is to be written
    // Size of the picture frame when no picture is shown; the editor window keeps it current.
    int pictureFrameWidth = 0;
    int pictureFrameHeight = 0;
    QString sourceText; // Memo82: the whole note text (source view)
    QString loadedPath; // Label5: the path given to the last load
    int style = 0;      // 0 none, 1 "ノート", 2 "プレゼン", 3 "アイテム", 4 "表紙"
    int WAKU = 906;     // width of the framed-text field when aligned
    bool hadQuizBlocks = false; // the loaded text carried quiz blocks

    // --- Document-model state, from a load to the next save ---
    // S11 and S33 hold the head before the title. When the loaded head carries no
    // "Kivrun_TEXT" marker yet, S11 ends in `<META NAME="Kivrun_TEXT" ` and S33 starts with
    // ">"; when it does, the head is kept as it was and no further marker is added, so that
    // saving a note again and again does not grow its head.
    QString S11;
    QString S33;
    QString S1_2;    // after a load: title text; after a save: the title element
    QString S1_2_2;  // title text while the title element is built
    QString bikkuri; // the title's kept quoted prefix, quotes included
    QString BODYS;   // body tag from "<BODY" up to its " bgcolor" attribute or its ">"
    QString BODYS2;  // body tag from " bgcolor" on, or ">"
    QString S2;      // text between the title element and the body content, body tag included
    QString S3;      // lead text
    QString HEDDA;   // header block with its markers, or empty
    QString FOOTER;  // footer block with its markers, or empty
    QString H1_H1;   // after a load: big heading text; after a save: the big heading element
    QString S5;      // text between the two headings
    QString H2_H2;   // after a load: small heading text; after a save: the element
    QString P_P;     // framed text, picture paragraph and text paragraph as written
    QString S7;      // trailer: from "</BODY>" to the end
    // The eight texts P_P is made of: table head with the cell, table tail, picture paragraph
    // opening tag, content and "</P>", text paragraph opening tag, content and "</P>".
    QString pieces[8];
};

// The text of a new note; `bodyPrefix` is the body-tag prefix kept from the note loaded last in
// this run (empty when none was loaded). Lines are separated by a single CR.
QString newNoteText(const QString &bodyPrefix);

// Reads a note file into a note text: lines (at CR LF, CR or LF) joined with CR LF, the last
// one followed by CR LF. False when the file cannot be read.
bool readNoteText(const QString &path, QString *text);

// Showing the editor: the file's text (or the new-note text when the file does not exist) goes
// into the source text and is loaded. False when an existing file cannot be read (the source
// text is then empty).
bool openNote(NoteDocument &doc, const QString &path);

// Splits the source text into the fields and state; `path` names the note (its folder holds the
// pictures) and is kept as the loaded path.
void Edit_LOAD(NoteDocument &doc, const QString &path);
// Rebuilds the note text from the fields and state, applies the quiz pass and puts the result
// into the source text.
void Edit_SAVE(NoteDocument &doc);
// Edit_SAVE, then writes the source text to `path` as UTF-8 with BOM, every line ending in CR LF,
// replacing the file atomically. False when the file could not be written; `reason` then takes
// the system's words.
bool MEMO_SAVE(NoteDocument &doc, const QString &path, QString *reason = nullptr);

// Sets or removes an attribute in the first tag of `text` (see the definition for the forms of
// `setting`). Empty when the text has no ">".
QString CHIKAN(const QString &text, const QString &setting);
// The src value of a tag: the text between the double quotes after "src=" (any case), or empty.
QString SrcCut(const QString &text);
// "&lt;" to "<", then "&gt;" to ">".
QString KToDai(const QString &text);
// "<" to "&lt;", then ">" to "&gt;". Ampersands are left alone.
QString DaiToK(const QString &text);
// Moves the file to the recycle bin (the user confirms there); true on success.
bool gomi(Files &files, const QString &path);

// The file `name` (relative, "\" or "/" separated) inside `folder`, matched without regard to
// case as the note's own platform does: its relative path as it is on disk, or empty when there
// is no such file or the name leads outside the folder.
QString findNoteFile(const QString &folder, const QString &name);

// The lines of a text as a line list keeps them: split at CR LF, lone CR or lone LF; a final
// line end adds no empty line.
QStringList noteLines(const QString &text);

} // namespace tavlo
