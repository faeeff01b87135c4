/*
 * Asks for a reading in a text box and for a link target in a file dialog, and returns each answer
 * as text.
 */
#include "notes/ui/basic_markup_dialogs.h"

#include "platform/platform.h"

#include <QFileInfo>
#include <QInputDialog>

namespace tavlo {

QString BasicMarkupDialogs::askReading(QWidget *parent, const QString &text) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TForm13"));
    dialog.setWindowTitle(QStringLiteral("ルビふり"));
    dialog.setLabelText(text);
    dialog.setTextValue(QString());
    // Cancelling and accepting an empty box both give an empty reading.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

QString BasicMarkupDialogs::askLink(QWidget *parent) {
    const QString path = dialogs_.openFile(parent, QStringLiteral("リンク"), linkFolder_,
                                           QStringLiteral("全て|*.*|PDF|*.pdf"));
    // Only an existing file moves the start folder.
    if (QFileInfo::exists(path))
        linkFolder_ = QFileInfo(path).absolutePath();
    return path;
}

} // namespace tavlo
