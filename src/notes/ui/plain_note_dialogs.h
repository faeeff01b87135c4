#pragma once
// The link and ruby questions of the note editor asked with the platform's file dialog and a
// one-line input box.

#include "notes/note_dialogs.h"

namespace tavlo {

class Dialogs;

class PlainNoteDialogs : public NoteDialogs {
public:
    explicit PlainNoteDialogs(Dialogs &dialogs) : dialogs_(dialogs) {}
    QString chooseLink(QWidget *parent) override;
    QString askReading(QWidget *parent, const QString &text) override;

private:
    Dialogs &dialogs_;
    QString linkFolder_; // the file dialog starts where the last chosen file was
};

} // namespace tavlo
