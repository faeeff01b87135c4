/*
 * Registers a Qt substitute for each desk font the system lacks, so fonts requested by name still
 * resolve.
 */
#include "desk/desk_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace tavlo {

void installFontSubstitutes() {
    const QStringList families = QFontDatabase::families();
    const struct {
        const char *original;
        const char *standIn;
    } pairs[] = {{kDeskFont, "IPAPGothic"}, {kFixedFont, "IPAGothic"}};
    for (const auto &p : pairs) {
        // The wide characters in these names need UTF-8; the substitutes are ASCII.
        const QString original = QString::fromUtf8(p.original);
        if (!families.contains(original))
            QFont::insertSubstitution(original, QString::fromLatin1(p.standIn));
    }
}

} // namespace tavlo
