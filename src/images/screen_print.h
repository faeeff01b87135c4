#pragma once
// Printing the screen: where the captured desk goes on the printed page.

#include "platform/platform.h"

#include <QRect>
#include <QSize>

namespace tavlo {

// The picture 20 mm from the page's corner, 264 mm wide on a landscape page (176 mm upright)
// and as high as its proportion asks, in printer pixels from the printable area's corner.
// Integer arithmetic in 64 bits, divisions truncating.
QRect screenPrintRect(QSize picture, const PrinterPage &page);

} // namespace tavlo
