#pragma once
// The editors as windows. AppWindows builds the desk first (it takes the editors), then the editor
// windows, and hands each to this router; an edit asked for before its window is handed over
// opens the file through the shell, as ShellEditors does.

#include "notes/html_page.h"
#include "windows/card_editor_route.h"
#include "windows/editors.h"
#include "windows/note_editor_route.h"

namespace tavlo {

class WindowEditors : public Editors {
public:
    explicit WindowEditors(Shell &shell)
        : shell_(shell), shellPages_(shell_), shellCards_(shell_), shellNotes_(shell_) {}

    void editCard(const CardEditRequest &request) override;
    void fillCardEditor(const CardEditRequest &request) override;
    void closeCardEditor() override;
    QString editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) override;
    void closeNoteEditor() override;

    // The note editor (TForm4) joins: notes are edited there from now on.
    void joinNoteEditor(NoteEditorRoute &editor) { noteEditor_ = &editor; }

    // Pages that are not notes go to the simple HTML editor from now on.
    void useHtmlEditor(PageEditor &editor) { pageEditor_ = &editor; }

    // The card editor window takes over card edits.
    void joinCardEditor(CardEditorRoute &editor) { cardEditor_ = &editor; }

private:
    QString editNote(const QString &path, HtmlEditOrigin origin);
    QString editPage(const QString &path, HtmlEditOrigin origin);

    // Opens a page through the shell until the simple HTML editor is handed over.
    struct ShellPages : PageEditor {
        explicit ShellPages(ShellEditors &shell) : shell(shell) {}
        QString editPage(const QString &path, HtmlEditOrigin origin) override {
            return shell.editHtml(path, false, origin);
        }
        ShellEditors &shell;
    };

    ShellEditors shell_;
    ShellPages shellPages_;
    PageEditor *pageEditor_ = &shellPages_; // never null
    // Card edits through the shell until the card editor joins.
    struct ShellCards : CardEditorRoute {
        explicit ShellCards(ShellEditors &shell) : shell_(shell) {}
        void editCard(const CardEditRequest &request) override { shell_.editCard(request); }
        void fillCardEditor(const CardEditRequest &request) override {
            shell_.fillCardEditor(request);
        }
        void closeCardEditor() override { shell_.closeCardEditor(); }
        ShellEditors &shell_;
    };

    // Notes through the shell until the note editor joins.
    struct ShellNotes : NoteEditorRoute {
        explicit ShellNotes(ShellEditors &shell) : shell(shell) {}
        QString editNote(const QString &path, HtmlEditOrigin origin) override {
            return shell.editHtml(path, true, origin);
        }
        void closeNoteEditor() override {}
        ShellEditors &shell;
    };

    ShellCards shellCards_;
    ShellNotes shellNotes_;
    NoteEditorRoute *noteEditor_ = &shellNotes_; // never null
    CardEditorRoute *cardEditor_ = &shellCards_; // never null
};

} // namespace tavlo
