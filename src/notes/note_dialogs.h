#pragma once
// The two small dialogs the note editor asks: the link dialog (a file to link to) and the ruby
// dialog (the reading of a selected text).

#include <QString>

class QWidget;

namespace tavlo {

class NoteDialogs {
public:
    virtual ~NoteDialogs() = default;
    // The path to link to; empty when cancelled.
    virtual QString chooseLink(QWidget *parent) = 0;
    // The reading typed for `text`; empty when cancelled.
    virtual QString askReading(QWidget *parent, const QString &text) = 0;
};

} // namespace tavlo
