#pragma once
// What the background subsystem builds for the desk window: its background layers and its
// change poll. AppWindows owns one and hands it to the desk; tests reach the concrete parts here.

#include "windows/desk_background.h"

namespace tavlo {

struct AppContext;
class BackgroundLayers;
class ChangePoller;
class Editors;

class DeskBackgroundParts : public DeskBackgroundMaker {
public:
    DeskBackgroundParts(AppContext &context, Editors &editors) : ctx_(context), editors_(editors) {}

    std::unique_ptr<DeskBackground> makeBackground(DeskControl &desk, QWidget *deskPanel,
                                                   DrawingSurface &drawingSurface) override;
    std::unique_ptr<DeskPoll> makePoll(QWidget &desk, CardFiles &files, DeskBackground &background,
                                       FlashWindow &flash, PageViewer &pages) override;

    // The parts made last; the desk window that asked for them owns them.
    BackgroundLayers &layers() const { return *layers_; }
    ChangePoller &poller() const { return *poller_; }

private:
    AppContext &ctx_;
    Editors &editors_;
    BackgroundLayers *layers_ = nullptr;
    ChangePoller *poller_ = nullptr;
};

} // namespace tavlo
