#pragma once
// The note's one picture and its placement beside the text: the layouts, the picture memory
// that keeps the picture while the teacher tries layouts, sizing with the proportion kept, and
// the restore that reads the picture paragraph back after every load. Plain functions over the
// note document and this small state; the editor window shows what they decide.

#include "files/write_failure.h"
#include "notes/note_document.h"

#include <QSize>
#include <QString>

namespace tavlo {

// Layout numbers (the tag of the picture area).
enum NoteLayout : int {
    kTextOnly = 0, // no picture
    kCentre = 1,   // picture centred above the text
    kLeft = 2,     // picture on the left, text on the right
    kRight = 3,    // text on the left, picture on the right
};

inline constexpr int kPictureWidthMin = 16;
inline constexpr int kPictureWidthMax = 1265;

struct NotePicture {
    int layout = kTextOnly;
    // The loaded framed text had several cells: the table arrangement (layout number stays 0).
    bool tableLayout = false;
    double XToY = 0; // height / width of the shown picture
    // Picture memory: opening tag, content, file name, link target, link text.
    QString TAIHI1, TAIHI2, TAIHI3, TAIHI4, TAIHI5;
    QSize natural;                 // natural size of the picture on view; invalid: none on view
    QString shownPath;             // the file on view
    int scroll = kPictureWidthMin; // ScrollBar1
    bool buttonsEnabled = false;   // picture, paint and link buttons
};

// The folder of the note being edited (from the path of the last load), without a trailing
// separator; empty when there is none.
QString noteFolderOf(const NoteDocument &d);
// The note's folder + Gname, or empty when Gname is empty.
QString notePicturePath(const NoteDocument &d);

// Empties TAIHI1..TAIHI5 (whenever the editor is shown).
void forgetPictureMemory(NotePicture &p);
// The note's file name without its extension and without everything through its first
// underscore, + "-iedit.bmp": the name a picture of this note would get.
QString placeholderPictureName(const QString &notePath);
// "_" + the placeholder name: the name of a new drawing for this note.
QString drawingPictureName(const QString &notePath);

// The picture paragraph back from the memory (a placeholder when it holds no picture).
void restoreFromMemory(NoteDocument &d, NotePicture &p);
// Takes the picture out of the paragraph and out of view; the link goes into the memory and
// out of the fields unless `keepLink`.
void clearPicture(NoteDocument &d, NotePicture &p, bool keepLink = false);
// Measures the picture file at `path` and shows it at the size to write (see the definition).
// False when the file does not exist or cannot be read as a picture (nothing changes then).
bool sizePicture(NoteDocument &d, NotePicture &p, const QString &path);
// The frame of layouts 1 to 3 and the size fields that show it.
void frameForLayout(NoteDocument &d, NotePicture &p);
// Layout buttons 1 to 3: restore from memory, apply the layout, re-size the remembered picture.
void applyLayout(NoteDocument &d, NotePicture &p, int layout);
// The text-only button: the picture leaves the paragraph, its buttons are disabled.
void textOnlyLayout(NoteDocument &d, NotePicture &p);
// After every load: the picture from the paragraph's src, the layout from its align.
void pictureRestore(NoteDocument &d, NotePicture &p);
// ScrollBar1 at `position`: the width, the height keeping the proportion (halves to even).
void scrollPicture(NoteDocument &d, NotePicture &p, int position);

// "center", "left" or "right" for the layout, as written in a picture tag.
QString layoutPosition(int layout);
// The picture button with a chosen file: switches to layout 1 from layouts 0 and 1, copies the
// file next to the note (unless it is that file), sizes it anew and writes its tag. False when
// the file could not be shown (nothing written then but the layout). A copy that fails leaves
// the note as it was and fills `failure`.
bool takePicture(NoteDocument &d, NotePicture &p, const QString &chosen,
                 WriteFailure *failure = nullptr);
// A new 24-bit white picture of `size` at `path`: a bitmap for ".bmp", JPEG of quality 90 for
// ".jpg" (by the lower-cased name); other names get nothing. True when a file was written; a
// write that failed gives the system's words in `reason`.
bool createDrawing(const QString &path, QSize size, QString *reason = nullptr);
// A chosen link target as the note names it: relative when it lies inside `folder`.
QString linkRelativeTo(const QString &folder, const QString &chosen);

} // namespace tavlo
