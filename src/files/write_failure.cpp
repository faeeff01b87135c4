/*
 * Builds the Japanese messages for failed saves as plain strings; the list form words its first
 * entry through the two-string form.
 */
#include "files/write_failure.h"

namespace tavlo {

QString saveFailedText(const QList<WriteFailure> &failures) {
    if (failures.isEmpty())
        return QString();
    // Later failures are only counted, so three give the first one's file and reason, then "
    // ほか2件".
    QString text = saveFailedText(failures.first().file, failures.first().reason);
    if (failures.size() > 1)
        text += QStringLiteral(" ほか%1件").arg(failures.size() - 1);
    return text;
}

QString saveFailedText(const QString &file, const QString &reason) {
    QString text = QStringLiteral("保存できませんでした：") + file;
    if (!reason.isEmpty())
        text += QStringLiteral("（") + reason + QStringLiteral("）");
    return text;
}

QString folderNotWritableText(const QString &reason) {
    QString text = QStringLiteral("このフォルダには保存できません");
    // Without a reason the brackets go too.
    if (!reason.isEmpty())
        text += QStringLiteral("（") + reason + QStringLiteral("）");
    return text;
}

} // namespace tavlo
