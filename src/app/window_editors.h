#pragma once
// The editors as windows. main() builds the desk first (it takes the editors), then the editor
// windows, and hands each to this router; an edit asked for before its window is handed over
// opens the file through the shell, as ShellEditors does.

#include "desk/editors.h"

namespace tavlo {

class WindowEditors : public Editors {
public:
    explicit WindowEditors(Shell &shell) : shell_(shell) {}

    void editCard(const CardEditRequest &request) override;
    void closeCardEditor() override;
    QString editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) override;

private:
    ShellEditors shell_;
};

} // namespace tavlo
