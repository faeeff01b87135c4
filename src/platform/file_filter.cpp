/*
 * Rewrites a bar-separated dialog filter by walking its parts in pairs, a name and then its
 * pattern list, and joining the finished entries with ";;".
 */
#include "platform/file_filter.h"

#include <QRegularExpression>
#include <QStringList>

namespace tavlo {

QString toQtFileFilter(const QString &filter) {
    if (filter.contains(QLatin1String(";;")) || !filter.contains(QLatin1Char('|')))
        return filter;
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Steps by two so that i is a name and i + 1 its patterns: "A|*.a; *.b|B" gives "A (*.a
    // *.b);;B (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size()) {
            for (const QString &pattern : parts[i + 1].split(separators, Qt::SkipEmptyParts)) {
                if (!pattern.trimmed().isEmpty())
                    patterns << pattern.trimmed();
            }
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        if (name.isEmpty() && i + 1 >= parts.size())
            continue; // a trailing "|" adds nothing
        entries << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace tavlo
