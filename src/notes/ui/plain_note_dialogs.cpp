/*
 * Asks for a link's file and for a ruby reading through modal dialogs, keeping the last link
 * folder between calls.
 */
#include "notes/ui/plain_note_dialogs.h"

#include "platform/platform.h"

#include <QFileInfo>
#include <QInputDialog>

namespace tavlo {

QString PlainNoteDialogs::chooseLink(QWidget *parent) {
    const QString chosen = dialogs_.openFile(parent, QStringLiteral("リンク"), linkFolder_,
                                             QStringLiteral("全て|*.*|PDF|*.pdf"));
    // A name that does not exist is still returned, but the starting folder stays put.
    if (!chosen.isEmpty() && QFileInfo::exists(chosen))
        linkFolder_ = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString PlainNoteDialogs::askReading(QWidget *parent, const QString &text) {
    bool ok = false;
    const QString reading = QInputDialog::getText(parent, QStringLiteral("ルビふり"), text,
                                                  QLineEdit::Normal, QString(), &ok);
    // Cancelling and confirming an empty box both give an empty string.
    return ok ? reading : QString();
}

} // namespace tavlo
