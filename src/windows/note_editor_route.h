#pragma once
// The note editor as the edit router sees it: the window, or the shell until it is built.

#include "windows/editors.h"

namespace tavlo {

class NoteEditorRoute {
public:
    virtual ~NoteEditorRoute() = default;
    // Edits the note modally as kind `origin`; returns the note's path afterwards (which
    // "名付けて保存" may have changed), or empty when the card editor's note was not saved.
    virtual QString editNote(const QString &path, HtmlEditOrigin origin) = 0;
    // Closes the note editor if it is open, writing nothing.
    virtual void closeNoteEditor() = 0;
};

} // namespace tavlo
