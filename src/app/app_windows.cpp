/*
 * Builds the whole set of windows as members of one object and wires them together. The windows
 * share one context and one route to the editors, both passed in at construction, and many also
 * take the desk itself. Requests raised by the desk travel as Qt signals to the objects that serve
 * them, and closing signals travel back so the desk can be restored. Construction does all the
 * wiring; start() then shows the splash and starts the desk.
 */
#include "app/app_windows.h"

#include <QApplication>
#include <QCursor>

namespace tavlo {

// C++ initialises members in the order the class declares them, whatever the order of this list.
// Keep the declarations in step with it: later members call into earlier ones while being built,
// as with desk_.cardFiles(), desk_.textColourMenu() and deskBackground_.layers(). A non-null
// editRoute takes the place of windowEditors_ for everything handed editors_.
AppWindows::AppWindows(const Platform &platform, const QString &home, const QString &programPath,
                       Editors *editRoute)
    : context_(platform), windowEditors_(context_.platform.shell),
      editors_(editRoute ? *editRoute : windowEditors_), deskBackground_(context_, editors_),
      desk_(context_, editors_, deskBackground_), floating_(context_),
      linkDialog_(context_.platform.dialogs, &desk_), rubyDialog_(&desk_),
      markupDialogs_(linkDialog_, rubyDialog_),
      noteEditor_(context_, desk_, markupDialogs_, &desk_), webViewer_(context_, desk_, editors_),
      splash_(context_.platform.clock), imageViewer_(context_, desk_),
      htmlEditor_(context_, desk_, markupDialogs_), folderChooser_(context_, desk_),
      backgroundDialog_(context_, desk_, editors_, deskBackground_.layers()),
      deskConnection_(desk_, {floating_, imageViewer_, webViewer_, backgroundDialog_}),
      folderLinks_(folderChooser_), editorColours_{floating_, webViewer_},
      cardEditor_(context_, desk_, desk_.cardFiles(), editors_, folderLinks_, imageViewer_,
                  editorColours_, &desk_),
      authoring_(context_, desk_, editors_, desk_.cardFiles(), programPath),
      colourMenus_(context_, *desk_.textColourMenu(), *desk_.cardColourMenu()),
      utilities_(context_, desk_, desk_), captureMenu_(context_, desk_),
      captureWindow_(context_, desk_, captureMenu_),
      imageEditor_(context_, desk_, captureMenu_, context_.state.pen.PREFLG) {
    desk_.setHomeFolder(home);
    // These editors need the desk, and the desk needs an editor route, so windowEditors_ is built
    // first with only the shell and given its editors here, once they exist.
    windowEditors_.joinNoteEditor(noteEditor_);
    windowEditors_.useHtmlEditor(htmlEditor_);
    windowEditors_.joinCardEditor(cardEditor_);

    QObject::connect(&desk_, &DeskWindow::textCardWindowRequested, &authoring_,
                     &CardAuthoring::openTextCardWindow);
    QObject::connect(&desk_, &DeskWindow::filesDropped, &authoring_, &CardAuthoring::dropFiles);
    QObject::connect(&desk_, &DeskWindow::launcherRequested, &authoring_,
                     &CardAuthoring::openLauncher);
    QObject::connect(&desk_, &DeskWindow::notesMenuRequested, &utilities_,
                     &DeskUtilities::openNotesMenu);
    QObject::connect(&desk_, &DeskWindow::deskSized, &authoring_,
                     &CardAuthoring::placeTextCardWindow);
    QObject::connect(&desk_, &DeskWindow::captureMenuRequested, &captureMenu_,
                     &CaptureMenu::popupLeftOf);
    QObject::connect(&desk_, &DeskWindow::captureRequested, &imageEditor_,
                     &ImageEditor::openOverCapture);
    QObject::connect(&desk_, &DeskWindow::captureWindowRequested, &captureWindow_,
                     &CaptureWindow::open);
    QObject::connect(&desk_, &DeskWindow::movedAside, &returnWindow_,
                     &ReturnWindow::showAtScreenCorner);
    // Completes the round trip begun by movedAside: closing the return window brings the desk
    // back.
    QObject::connect(&returnWindow_, &ReturnWindow::closed, &desk_, &DeskWindow::returnFromAside);
    // However a window that covers the desk closes, the desk is back whole and in front; a clip
    // taken over the image editor leaves the editor in front until it closes.
    QObject::connect(&imageViewer_, &ImageViewer::closed, &desk_, [this] {
        if (!QApplication::activeModalWidget()) // a dialog open over the desk stays in front
            desk_.putDeskBack();
    });
    QObject::connect(&imageEditor_, &ImageEditor::closed, &desk_, &DeskWindow::putDeskBack);
    QObject::connect(&captureMenu_, &CaptureMenu::clipClosed, &desk_, [this] {
        // With the editor open nothing happens here; its own closed signal, connected above, puts
        // the desk back later.
        if (!imageEditor_.isOpen())
            desk_.putDeskBack();
    });
}

AppWindows::~AppWindows() = default;

// The constructor has already made the connections, so signals the desk emits while starting find
// their receivers.
void AppWindows::start(const QRect &screenArea) {
    splash_.showFor(1500);
    desk_.start(screenArea);
}

} // namespace tavlo
