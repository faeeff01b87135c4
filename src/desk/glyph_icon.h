#pragma once
// Button pictures drawn from a glyph, so the toolbar needs no image files.

#include <QColor>
#include <QIcon>
#include <QString>

namespace tavlo {

QIcon glyphIcon(const QString &glyph, const QColor &background, const QColor &foreground, int width,
                int height);

} // namespace tavlo
