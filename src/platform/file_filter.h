#pragma once
// File-dialog filters in the two forms the windows use.

#include <QString>

namespace tavlo {

// Turns the bar form "画像|*.jpeg;*.jpg|すべて|*.*" (name and patterns alternating, patterns
// separated by ";" or ",") into Qt's form "画像 (*.jpeg *.jpg);;すべて (*.*)". A filter that
// already uses ";;" or has no "|" is returned unchanged. A trailing name without patterns
// matches every file.
QString toQtFileFilter(const QString &filter);

} // namespace tavlo
