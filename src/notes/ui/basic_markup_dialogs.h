#pragma once
// The reading and link questions of the HTML editors, asked in the plainest way: a text box for
// the reading and the link dialog's file dialog. main() hands the ruby and link dialogs of the
// authoring windows to the editors instead once they exist.

#include "notes/html_page.h"

namespace tavlo {

class Dialogs;

class BasicMarkupDialogs : public MarkupDialogs {
public:
    explicit BasicMarkupDialogs(Dialogs &dialogs) : dialogs_(dialogs) {}
    QString askReading(QWidget *parent, const QString &text) override;
    QString askLink(QWidget *parent) override;

private:
    Dialogs &dialogs_;
    QString linkFolder_; // where the file dialog starts next time
};

} // namespace tavlo
