#pragma once
// The editors other windows hand cards and pages to: the card editor, the note editor and the
// simple HTML editor. Until those windows exist, ShellEditors opens the file through the
// shell's open, so that no "編集" does nothing.

#include "platform/platform.h"

#include <QRect>
#include <QString>

namespace tavlo {

// What the card editor gets of the card it is to edit.
struct CardEditRequest {
    int position = 0;
    QString fileName; // the card file, relative to the current folder
    QString folder;   // the current folder, ending in "/"
    QString picture;  // as stored
    QString memo;
    QString link;
    QString text; // unresolved
    QString flash;
    int textColourCode = 0;
    int cardColourCode = 0;
    QRect body; // current left, top, width, height
    bool stamp = false;
    bool rectangle = false; // the shape is not an ellipse
};

// The kind the note editor is opened as (its window tag): who opened it, which decides what
// its closing buttons do.
enum class HtmlEditOrigin {
    Plain = 0,            // the background dialog opening an existing note
    Desk = 1,             // the desk window: its list window's double click
    WebWindow = 1,        // the desk window: its web window ribbon's "編集"
    CardEditor = 3,       // the card editor's "編集" and "HTML作成"
    WebViewer = 6,        // the web viewer's "編集"
    BackgroundDialog = 19 // the background dialog's "HTML編集" on NOTE.html
};

class Editors {
public:
    virtual ~Editors() = default;
    // Shows the card editor on the card, modally; returns when it has closed.
    virtual void editCard(const CardEditRequest &request) = 0;
    // Fills the card editor from the card without showing it: a card just made becomes the
    // editor's card, as the opener would leave it, while the user goes on making cards.
    virtual void fillCardEditor(const CardEditRequest &request) = 0;
    // Closes the card editor if it is open (its card is going away).
    virtual void closeCardEditor() = 0;
    // Edits an HTML page modally: a note (isNote) in the note editor, any other page in the
    // simple editor. Returns the page to show afterwards (empty: nothing to show). For the card
    // editor (CardEditor) a note edit returns the path it was saved to, empty when it was not.
    // An empty path asks for the current card's note.
    virtual QString editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) = 0;
    // Closes the note editor, without saving, if it is open (the desk is being emptied).
    virtual void closeNoteEditor() = 0;
};

class ShellEditors : public Editors {
public:
    explicit ShellEditors(Shell &shell) : shell_(shell) {}
    void editCard(const CardEditRequest &request) override {
        // The card file itself, in whatever the system opens text files with.
        if (!request.fileName.isEmpty())
            shell_.open(request.folder + request.fileName);
    }
    void fillCardEditor(const CardEditRequest &) override {} // no editor to fill
    void closeCardEditor() override {}
    QString editHtml(const QString &path, bool, HtmlEditOrigin) override {
        shell_.open(path);
        return path;
    }
    void closeNoteEditor() override {}

private:
    Shell &shell_;
};

} // namespace tavlo
