#pragma once
// What a card's link asks for, read without touching the desk: the built-in link commands in
// the order they are tested, then the parts of a link that opens something (name, zoom factor,
// picture series), and the shape of the name once it is made absolute (folder, marked folder,
// web address, kind of file by its extension).
//
// Links are compared as they stand, case-sensitive.

#include "desk/card_record.h"

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tavlo {

// The link interpreter (JIKKOU2) as the card pointer and the floating window's caption hand
// links to it.
class LinkInterpreter {
public:
    virtual ~LinkInterpreter() = default;
    virtual void JIKKOU2(const QString &FF) = 0;
};

enum class LinkCommand {
    CloseWithoutSaving, // "<<<"
    SaveAndClose,       // "<<"
    BackToMark,         // "<@"
    Home,               // "<\"
    Back,               // "<"
    CopyToDesktop,      // ">DL..."
    OpenFolder,         // "...\>" or ">"
    PrintScreen,        // ">PRN"
    ExportCsv,          // ">CSV"
    Background,         // "picture>BG..."
    Move,               // ">R", ">L", ">U", ">D" and their ">S" forms
    Grow,               // ">W", ">w", ">H", ">h" and their ">S" forms
    Open,               // anything else
};

struct LinkAction {
    LinkCommand command = LinkCommand::Open;
    // CopyToDesktop: the text after ">DL". OpenFolder: the part before the first ">".
    // Background: the part before ">BG".
    QString argument;
    QChar direction;          // Move: R L U D; Grow: W w H h
    int amount = 0;           // pixels, 0 when the number was 0 or less, at most kMaxLinkAmount
    bool amountValid = false; // false: the amount was not a decimal integer within the int range
    bool saved = false;       // the ">S" forms: written and recorded once per run
};

// The largest move or growth a link can ask for, in desk pixels: four reference widths, more
// than any screen needs to take a card from one edge past the other.
inline constexpr int kMaxLinkAmount = 4 * ZETTAIX;
// The largest picture zoom factor: the viewer's panel already fits the desk at 1, and four
// times that in each direction is as far as a zoomed picture stays of use on any screen.
inline constexpr double kMaxZoom = 4.0;

// The first command of the table that applies to `link`.
LinkAction parseLink(const QString &link);

// The card body after a Move or Grow command, in desk pixels, computed in 64 bits and kept
// within what the desk can show: width and height within 0 and the desk's, left and top within
// two desk sizes either side of the origin (a card already beyond a bound is not pushed back).
// A growth to the left or upwards that reaches the size limit keeps the right or bottom edge.
// Other commands return the body unchanged.
QRect movedOrGrown(const QRect &body, const LinkAction &action, const QSize &desk);

// Opening: the name and the zoom factor after the first ">", and the picture series.
struct OpeningRequest {
    bool abandoned = false; // the zoom factor started with a digit but was not a number
    QString name;           // part before the first ">"; with a series, its first part
    double zoom = 1.0;      // KAKUDAI: 1.0 for 0 or less, at most kMaxZoom
    // The parts of a picture series joined by "&", or the name alone. Not yet made absolute.
    QStringList series;
};
OpeningRequest parseOpening(const QString &link);

// True when `name` is a picture series: it holds "&" and, in lower case, ".jp", ".bmp" and
// ".png" occur at least twice in all.
bool isPictureSeries(const QString &name);

enum class FileKind { Picture, Page, Project, Other };
// By the extension (from the last "." of the file name), in lower case: ".gif", ".bmp",
// ".jpeg", ".jpg", ".png" pictures; ".html", ".htm" pages; ".zmx", ".zm2" projects of the sibling
// program.
FileKind fileKindOf(const QString &path);

// An absolute name that names no file: does it mark the folder being left ("\@" or "/@" at its
// end, "@" dropped) and does it then name a folder (ends with a separator)?
struct FolderLink {
    bool mark = false;
    bool folder = false;
    QString name; // without the "@"
};
FolderLink folderLinkOf(const QString &absoluteName);

// "http:" or "https:" anywhere in it.
bool isWebAddress(const QString &text);

// The text after ">DL": the source folder (empty = the current folder; relative to the current
// folder otherwise) and the name of the folder to make on the desktop.
struct DesktopCopyRequest {
    QString source;
    QString targetName;
};
DesktopCopyRequest parseDesktopCopy(const QString &afterDL);
inline const QString kMyDeskFolderName = QStringLiteral("【マイデスク】");

// A name that stays one folder inside the folder it is made in: not empty, no "/" or "\", no
// drive ":", not "." or "..".
bool isSingleFolderName(const QString &name);

} // namespace tavlo
