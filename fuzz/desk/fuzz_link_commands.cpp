// The link classifier: any link gives one command whose amount and zoom factor stay within
// their bounds, and a move or growth of any card on any desk stays within what the desk can
// show (or where the card already was).

#include "desk/link_commands.h"
#include "files/text_file.h"
#include "fuzz_check.h"

#include <climits>
#include <cmath>
#include <cstring>

using namespace tavlo;
using tavlo::fuzz::check;

namespace {

int intAt(const unsigned char *data) {
    int v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    // Six ints: the card's left, top, width, height and the desk's size; the rest is the link.
    constexpr size_t kHead = 6 * sizeof(int);
    if (size < kHead)
        return 0;
    const QString link = textFromFileBytes(fuzz::bytesOf(data + kHead, size - kHead));

    const LinkAction a = parseLink(link);
    check(a.amount >= 0 && a.amount <= kMaxLinkAmount, "amount within its bounds", link);
    check(a.amountValid || a.amount == 0, "an invalid amount is 0", link);

    const OpeningRequest o = parseOpening(link);
    check(std::isfinite(o.zoom) && o.zoom > 0.0 && o.zoom <= kMaxZoom, "zoom within its bounds",
          link);
    check(o.abandoned || !o.series.isEmpty(), "an opening names something", link);

    fileKindOf(link);
    const FolderLink f = folderLinkOf(link);
    check(f.name.size() <= link.size(), "a folder link only drops its mark", link);
    parseDesktopCopy(link);
    if (isSingleFolderName(link))
        check(!link.contains(QLatin1Char('/')) && !link.contains(QLatin1Char('\\')),
              "a single folder name holds no separator", link);

    const int x = intAt(data), y = intAt(data + 4), w = intAt(data + 8), h = intAt(data + 12);
    // A QRect whose right or bottom edge (x + w - 1) does not fit in an int is no card a desk
    // holds: it could not even be made.
    const auto fits = [](qint64 v) { return v >= INT_MIN && v <= INT_MAX; };
    if (w < 0 || h < 0 || !fits(qint64(x) + w) || !fits(qint64(x) + w - 1) ||
        !fits(qint64(y) + h) || !fits(qint64(y) + h - 1))
        return 0;
    const QSize desk(intAt(data + 16) & 0x3fff, intAt(data + 20) & 0x3fff);
    const QRect body(x, y, w, h);
    const QRect after = movedOrGrown(body, a, desk);
    const auto within = [](qint64 v, qint64 was, qint64 low, qint64 high) {
        return v >= std::min(low, was) && v <= std::max(high, was);
    };
    const QString detail = link + QStringLiteral(" on %1,%2 %3x%4 desk %5x%6")
                                      .arg(x)
                                      .arg(y)
                                      .arg(w)
                                      .arg(h)
                                      .arg(desk.width())
                                      .arg(desk.height());
    check(within(after.width(), w, 0, desk.width()), "width within the desk", detail);
    check(within(after.height(), h, 0, desk.height()), "height within the desk", detail);
    check(within(after.x(), x, -2 * desk.width(), 2 * desk.width()), "left within bounds", detail);
    check(within(after.y(), y, -2 * desk.height(), 2 * desk.height()), "top within bounds", detail);
    if (a.command != LinkCommand::Move && a.command != LinkCommand::Grow)
        check(after == body, "other commands leave the card", detail);
    return 0;
}
