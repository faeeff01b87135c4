#pragma once
// The one object through which the windows meet: the desk state, the platform services and a
// pointer to each window, created once in main() and handed to every window.

#include "desk/card_model.h"
#include "desk/desk_state.h"
#include "platform/platform.h"

namespace tavlo {

class DeskWindow;
class SplashWindow;
class ReturnWindow;
class FloatingWindow;
class WebViewer;
class ImageViewer;
class FolderChooser;

struct AppContext {
    DeskState state;
    CardModel cards{state}; // the cards of the current folder
    Platform platform;

    DeskWindow *desk = nullptr;             // TForm1
    FloatingWindow *floating = nullptr;     // TForm2
    SplashWindow *splash = nullptr;         // TForm11
    ReturnWindow *returnWindow = nullptr;   // TForm20
    WebViewer *webViewer = nullptr;         // TForm6
    ImageViewer *imageViewer = nullptr;     // TForm21
    FolderChooser *folderChooser = nullptr; // TForm26
};

} // namespace tavlo
