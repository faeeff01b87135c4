#pragma once
// The simple HTML editor's logic: the tags its buttons wrap a selection in, the markup its
// insertions add, copying an inserted picture beside the page, and writing the page. Nothing
// is parsed: the page is plain text.

#include "files/write_failure.h"

#include "windows/editors.h"

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace tavlo {

// The wrap buttons of the simple editor, by what they do.
enum class PageWrap { Red, Blue, Underline, Bold, Bigger, Superscript, Subscript };

struct TagPair {
    QString open;
    QString close;
};

TagPair pageWrapTags(PageWrap wrap);
// The selection wrapped as the button does; empty selection: empty (the buttons then do nothing).
QString wrappedSelection(PageWrap wrap, const QString &selection);
// "<ruby>" + text + "<rt>" + reading + "</ruby>"; empty when text or reading is empty.
QString rubyMarkup(const QString &text, const QString &reading);
// The link to the link dialog's result R: the target is R's folder part when R's file name has
// no extension, else R; the text is R's file name + "へのリンク". Empty R: empty.
QString linkMarkup(const QString &R);
// `<img src="name" width="W" height="H" align="middle">`.
QString pictureMarkup(const QString &name, const QSize &size);

// The natural size of a picture file; invalid when it cannot be read as a picture.
QSize pictureSize(const QString &path);
// Copies `picture` into the folder of `page` under its own file name, replacing a file of that
// name, unless it lies in that folder already. Returns the name the page refers to it by.
// A failed copy fills `failure` (the target and the system's reason).
QString copyPictureBeside(const QString &picture, const QString &page,
                          WriteFailure *failure = nullptr);

// The save dialog's default extension: `path` with ".html" added when its file name has none.
QString withHtmlExtension(const QString &path);
// Writes the page text: its lines (split at CR LF, lone CR or lone LF) as UTF-8 with BOM, each
// followed by CR LF, replacing the file atomically. Empty on success, else the system's reason.
QString savePageText(const QString &path, const QString &text);

// Where the editor starts when it is given no path: the current folder + the current card's
// file name with its extension changed to ".html" (empty when there is no card file name).
QString cardNotePath(const QString &folder, const QString &cardFileName);

// The link and ruby dialogs the HTML editors ask.
class MarkupDialogs {
public:
    virtual ~MarkupDialogs() = default;
    // The reading of `text` (ruby), or empty for none.
    virtual QString askReading(QWidget *parent, const QString &text) = 0;
    // The path to link to, or empty for no link.
    virtual QString askLink(QWidget *parent) = 0;
};

// The simple HTML editor as the router of edits sees it: edits the page modally and returns
// the page's path afterwards, which "名付けて保存" may have changed.
class PageEditor {
public:
    virtual ~PageEditor() = default;
    virtual QString editPage(const QString &path, HtmlEditOrigin origin) = 0;
};

} // namespace tavlo
