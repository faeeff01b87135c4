#include "app/window_editors.h"

namespace tavlo {

// The card editor.
void WindowEditors::editCard(const CardEditRequest &request) {
    cardEditor_->editCard(request);
}

void WindowEditors::closeCardEditor() {
    cardEditor_->closeCardEditor();
}

// The note editor and the simple HTML editor.
QString WindowEditors::editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) {
    return shell_.editHtml(path, isNote, origin);
}

} // namespace tavlo
