/*
 * Makes the desk window's background layers and then the poll that works on them, giving ownership
 * of both to the caller and keeping plain pointers behind layers() and poller(). makePoll casts
 * its background to BackgroundLayers, so it must be handed what makeBackground returned.
 */
#include "background/ui/desk_background_parts.h"

#include "background/ui/background_layers.h"
#include "background/ui/change_poller.h"

namespace tavlo {

std::unique_ptr<DeskBackground>
DeskBackgroundParts::makeBackground(DeskControl &desk, QWidget *deskPanel,
                                    DrawingSurface &drawingSurface) {
    auto layers =
        std::make_unique<BackgroundLayers>(ctx_, desk, editors_, deskPanel, drawingSurface);
    // Taken before the return gives the object away, and valid only while the caller keeps it.
    layers_ = layers.get();
    return layers;
}

std::unique_ptr<DeskPoll> DeskBackgroundParts::makePoll(QWidget &desk, CardFiles &files,
                                                        DeskBackground &background,
                                                        FlashWindow &flash, PageViewer &pages) {
    // The background was made by makeBackground above.
    auto poller = std::make_unique<ChangePoller>(
        desk, ctx_, files, static_cast<BackgroundLayers &>(background), flash, pages);
    poller_ = poller.get();
    return poller;
}

} // namespace tavlo
