#pragma once
// The editors as windows. main() builds the desk first (it takes the editors), then the editor
// windows, and hands each to this router; an edit asked for before its window is handed over
// opens the file through the shell, as ShellEditors does.

#include "authoring/card_editor_route.h"
#include "desk/editors.h"

namespace tavlo {

class WindowEditors : public Editors {
public:
    explicit WindowEditors(Shell &shell) : shell_(shell), shellCards_(shell_) {}

    void editCard(const CardEditRequest &request) override;
    void closeCardEditor() override;
    QString editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) override;

    // The card editor window takes over card edits.
    void joinCardEditor(CardEditorRoute &editor) { cardEditor_ = &editor; }

private:
    // Card edits through the shell until the card editor joins.
    struct ShellCards : CardEditorRoute {
        explicit ShellCards(ShellEditors &shell) : shell_(shell) {}
        void editCard(const CardEditRequest &request) override { shell_.editCard(request); }
        void closeCardEditor() override { shell_.closeCardEditor(); }
        ShellEditors &shell_;
    };

    ShellEditors shell_;
    ShellCards shellCards_;
    CardEditorRoute *cardEditor_ = &shellCards_; // never null
};

} // namespace tavlo
