// tavlo: a full-screen card board for classrooms. main() creates every window once, hidden,
// the desk first, then runs the event loop; closing the desk ends the program.

#include "desk/app_context.h"
#include "app/command_line.h"
#include "app/folder_links.h"
#include "app/qt_translations.h"
#include "app/window_editors.h"
#include "authoring/ui/card_authoring.h"
#include "authoring/ui/card_editor.h"
#include "authoring/ui/colour_menus.h"
#include "authoring/ui/small_dialogs.h"
#include "background/ui/background_dialog.h"
#include "background/ui/desk_background_parts.h"
#include "background/ui/folder_chooser.h"
#include "background/ui/web_viewer.h"
#include "desk/desk_fonts.h"
#include "desk/ui/card_pointer.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "desk/ui/link_runner.h"
#include "desk/ui/return_window.h"
#include "desk/ui/splash_window.h"
#include "images/ui/capture_menu.h"
#include "images/ui/capture_window.h"
#include "images/ui/floating_window.h"
#include "images/ui/image_editor.h"
#include "images/ui/image_viewer.h"
#include "notes/ui/html_editor.h"
#include "notes/ui/note_editor.h"
#include "platform/qt/qt_platform.h"
#include "utilities/ui/desk_utilities.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QToolButton>

int main(int argc, char **argv) {
    // Read before any window exists: --help and --version need no display, a bad folder no desk.
    const tavlo::CommandLine commandLine = tavlo::readCommandLine(argc, argv);
    if (commandLine.action != tavlo::CommandLine::Action::Run)
        return tavlo::reportCommandLine(commandLine);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavlo"));
    QApplication::setOrganizationName(QStringLiteral("tavlo"));
    tavlo::installFontSubstitutes();
    tavlo::installQtTranslations(app);
    const QString home = commandLine.folder;

    tavlo::QtPlatform platform;
    tavlo::AppContext context;
    context.platform = platform.platform();
    tavlo::WindowEditors editors(*context.platform.shell);

    tavlo::DeskBackgroundParts deskBackground(context, editors);
    tavlo::DeskWindow desk(context, editors, deskBackground); // TForm1
    desk.setHomeFolder(home);
    tavlo::FloatingWindow floating(context); // TForm2
    // The link and ruby dialogs of the note editor and the simple HTML editor.
    tavlo::LinkDialog linkDialog(*context.platform.dialogs, &desk); // TForm15
    tavlo::RubyDialog rubyDialog(&desk);                            // TForm13
    tavlo::LinkAndRubyDialogs markupDialogs(linkDialog, rubyDialog);
    tavlo::NoteEditor noteEditor(context, desk, markupDialogs, &desk); // TForm4
    editors.joinNoteEditor(noteEditor);
    tavlo::WebViewer webViewer(context, desk, editors);         // TForm6
    tavlo::SplashWindow splash(*context.platform.clock);        // TForm11
    tavlo::ReturnWindow returnWindow;                           // TForm20
    tavlo::ImageViewer imageViewer(context, desk);              // TForm21
    tavlo::HtmlEditor htmlEditor(context, desk, markupDialogs); // TForm23
    editors.useHtmlEditor(htmlEditor);
    tavlo::FolderChooser folderChooser(context, desk); // TForm26
    // TForm19: the background settings dialog, over the desk's background layers.
    tavlo::BackgroundDialog backgroundDialog(context, desk, editors, deskBackground.layers());
    desk.connectWindows({floating, imageViewer, webViewer, backgroundDialog});
    tavlo::FolderChooserLinks folderLinks(folderChooser);
    // The floating window and the web viewer follow the card editor's colour buttons.
    tavlo::CardColourFollowers editorColours{floating, webViewer};
    tavlo::CardEditor cardEditor(context, desk, desk.cardFiles(), editors, folderLinks, imageViewer,
                                 editorColours, &desk); // TForm3
    editors.joinCardEditor(cardEditor);
    // The text-card window (TForm18) and the launcher window (TForm24).
    tavlo::CardAuthoring authoring(context, desk, editors, desk.cardFiles(),
                                   QCoreApplication::applicationFilePath());
    QObject::connect(desk.toolbar().SpeedButton4, &QToolButton::clicked, &authoring,
                     &tavlo::CardAuthoring::N36Click);
    QObject::connect(desk.toolbar().SpeedButton19, &QToolButton::clicked, &authoring,
                     &tavlo::CardAuthoring::SpeedButton19Click);
    QObject::connect(&desk, &tavlo::DeskWindow::deskSized, &authoring,
                     &tavlo::CardAuthoring::placeTextCardWindow);
    tavlo::CardColourMenus colourMenus(context, *desk.cardPointer().textColourMenu(),
                                       *desk.cardPointer().cardColourMenu());
    tavlo::DeskUtilities utilities(context, desk, desk); // CSV, folder report, notes, help
    desk.links().exportCsv = [&utilities] { utilities.exportCsv(); };
    // Capture, clip and the image editor; the editor shares the pen's line mode.
    tavlo::CaptureMenu captureMenu(context, desk);
    tavlo::CaptureWindow captureWindow(context, desk, captureMenu);                       // TForm16
    tavlo::ImageEditor imageEditor(context, desk, captureMenu, context.state.pen.PREFLG); // TForm25
    QObject::connect(desk.toolbar().SpeedButton23, &QToolButton::clicked, &captureMenu,
                     [&captureMenu] { captureMenu.popupLeftOf(QCursor::pos()); });
    QObject::connect(&desk, &tavlo::DeskWindow::captureRequested, &imageEditor,
                     &tavlo::ImageEditor::openOverCapture);
    QObject::connect(&desk, &tavlo::DeskWindow::captureWindowRequested, &captureWindow,
                     &tavlo::CaptureWindow::open);
    QObject::connect(&desk, &tavlo::DeskWindow::movedAside, &returnWindow,
                     &tavlo::ReturnWindow::showAtScreenCorner);
    QObject::connect(&returnWindow, &tavlo::ReturnWindow::closed, &desk,
                     &tavlo::DeskWindow::returnFromAside);

    splash.showFor(1500);
    QScreen *screen = QGuiApplication::primaryScreen();
    // The whole screen, not the area left by panels: the desk covers them as a presentation does.
    desk.start(screen ? screen->geometry() : QRect(0, 0, 1280, 720));
    return app.exec();
}
