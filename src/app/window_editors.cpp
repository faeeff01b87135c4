#include "app/window_editors.h"

namespace tavlo {

// The card editor.
void WindowEditors::editCard(const CardEditRequest &request) {
    cardEditor_->editCard(request);
}

void WindowEditors::fillCardEditor(const CardEditRequest &request) {
    cardEditor_->fillCardEditor(request);
}

void WindowEditors::closeCardEditor() {
    cardEditor_->closeCardEditor();
}

// The note editor and the simple HTML editor.
QString WindowEditors::editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) {
    return isNote ? editNote(path, origin) : editPage(path, origin);
}

void WindowEditors::closeNoteEditor() {
    noteEditor_->closeNoteEditor();
}

QString WindowEditors::editNote(const QString &path, HtmlEditOrigin origin) {
    return noteEditor_->editNote(path, origin);
}

// The simple HTML editor returns the page's path afterwards: a different path than the one
// given means the page was saved under that new name.
QString WindowEditors::editPage(const QString &path, HtmlEditOrigin origin) {
    return pageEditor_->editPage(path, origin);
}

} // namespace tavlo
