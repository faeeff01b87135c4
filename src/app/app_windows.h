#pragma once
// The one place that builds every window and connects them: the desk first, then the windows
// that hand work to it or take work from it, in the order the program has always made them.
// main() builds it on the Qt platform; tests build the same on the recording platform.

#include "app/folder_links.h"
#include "app/window_editors.h"
#include "authoring/ui/card_authoring.h"
#include "authoring/ui/card_editor.h"
#include "authoring/ui/colour_menus.h"
#include "authoring/ui/small_dialogs.h"
#include "background/ui/background_dialog.h"
#include "background/ui/desk_background_parts.h"
#include "background/ui/folder_chooser.h"
#include "background/ui/web_viewer.h"
#include "desk/app_context.h"
#include "desk/ui/desk_window.h"
#include "desk/ui/return_window.h"
#include "desk/ui/splash_window.h"
#include "images/ui/capture_menu.h"
#include "images/ui/capture_window.h"
#include "images/ui/floating_window.h"
#include "images/ui/image_editor.h"
#include "images/ui/image_viewer.h"
#include "notes/ui/html_editor.h"
#include "notes/ui/note_editor.h"
#include "utilities/ui/desk_utilities.h"

#include <QRect>
#include <QString>

namespace tavlo {

class AppWindows {
public:
    // `home`: the home folder (empty: the folder of the running program). `programPath`: the
    // running program, which branch folders get a copy of. `editRoute`: where the desk and the
    // windows hand edits (none: the editor windows built here); a test may watch them there.
    AppWindows(const Platform &platform, const QString &home, const QString &programPath,
               Editors *editRoute = nullptr);
    ~AppWindows();
    AppWindows(const AppWindows &) = delete;
    AppWindows &operator=(const AppWindows &) = delete;

    // The splash for 1500 ms, then the desk over `screenArea`, full screen.
    void start(const QRect &screenArea);

    AppContext &context() { return context_; }
    DeskBackgroundParts &deskBackground() { return deskBackground_; }
    DeskWindow &desk() { return desk_; }
    FloatingWindow &floating() { return floating_; }
    NoteEditor &noteEditor() { return noteEditor_; }
    WebViewer &webViewer() { return webViewer_; }
    ReturnWindow &returnWindow() { return returnWindow_; }
    ImageViewer &imageViewer() { return imageViewer_; }
    HtmlEditor &htmlEditor() { return htmlEditor_; }
    FolderChooser &folderChooser() { return folderChooser_; }
    BackgroundDialog &backgroundDialog() { return backgroundDialog_; }
    CardEditor &cardEditor() { return cardEditor_; }
    CardAuthoring &authoring() { return authoring_; }
    CardColourMenus &colourMenus() { return colourMenus_; }
    DeskUtilities &utilities() { return utilities_; }
    CaptureMenu &captureMenu() { return captureMenu_; }
    CaptureWindow &captureWindow() { return captureWindow_; }
    ImageEditor &imageEditor() { return imageEditor_; }

private:
    AppContext context_;
    WindowEditors windowEditors_;
    Editors &editors_; // windowEditors_ unless a test watches the edits
    DeskBackgroundParts deskBackground_;
    DeskWindow desk_; // TForm1
    FloatingWindow floating_; // TForm2
    // The link and ruby dialogs of the note editor and the simple HTML editor.
    LinkDialog linkDialog_; // TForm15
    RubyDialog rubyDialog_; // TForm13
    LinkAndRubyDialogs markupDialogs_;
    NoteEditor noteEditor_;     // TForm4
    WebViewer webViewer_;       // TForm6
    SplashWindow splash_;       // TForm11
    ReturnWindow returnWindow_; // TForm20
    ImageViewer imageViewer_;   // TForm21
    HtmlEditor htmlEditor_;     // TForm23
    FolderChooser folderChooser_; // TForm26
    BackgroundDialog backgroundDialog_; // TForm19, over the desk's background layers
    // The desk's parts that hand work to the windows above, made as soon as these exist.
    struct DeskConnection {
        DeskConnection(DeskWindow &desk, const DeskWindows &windows) {
            desk.connectWindows(windows);
        }
    } deskConnection_;
    FolderChooserLinks folderLinks_;
    // The floating window and the web viewer follow the card editor's colour buttons.
    CardColourFollowers editorColours_;
    CardEditor cardEditor_; // TForm3
    CardAuthoring authoring_; // the text-card window (TForm18) and the launcher (TForm24)
    CardColourMenus colourMenus_;
    DeskUtilities utilities_; // CSV, folder report, notes, help
    // Capture, clip and the image editor; the editor shares the pen's line mode.
    CaptureMenu captureMenu_;
    CaptureWindow captureWindow_; // TForm16
    ImageEditor imageEditor_;     // TForm25
};

} // namespace tavlo
