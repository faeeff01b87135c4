#pragma once
// A real desk window (offscreen) with the windows main() builds around it, on the recording
// platform. Every desk test starts from this one set of parts.

#include "desk/app_context.h"
#include "authoring/ui/card_authoring.h"
#include "background/ui/background_dialog.h"
#include "background/ui/background_layers.h"
#include "background/ui/change_poller.h"
#include "background/ui/desk_background_parts.h"
#include "background/ui/web_viewer.h"
#include "windows/editors.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "desk/ui/link_runner.h"
#include "images/ui/capture_menu.h"
#include "images/ui/capture_window.h"
#include "images/ui/floating_window.h"
#include "images/ui/image_editor.h"
#include "images/ui/image_viewer.h"
#include "support/recording_platform.h"
#include "support/test_files.h"
#include "utilities/ui/desk_utilities.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QToolButton>

#include <functional>
#include <memory>

namespace tavlo::testing {

// The editors' side of the hand-over: what the desk gave them. Their windows are built later;
// the desk's part is what is tested here.
struct RecordingEditors : Editors {
    struct Page {
        QString path;
        bool isNote = false;
        HtmlEditOrigin origin = HtmlEditOrigin::Plain;
        int noteEditorClosesBefore = 0; // how often the note editor was closed until then
    };
    QList<CardEditRequest> cards;
    QList<CardEditRequest> fills; // filled without being shown
    QList<Page> pages;
    int cardEditorCloses = 0;
    int noteEditorCloses = 0;
    std::function<void()> whileEditing; // runs while the card editor would be open
    // What the page editors give back, in order ("" for a note closed unsaved); the page's own
    // path when none is scripted.
    QStringList pageResults;

    void editCard(const CardEditRequest &request) override {
        cards << request;
        if (whileEditing)
            whileEditing();
    }
    void fillCardEditor(const CardEditRequest &request) override { fills << request; }
    void closeCardEditor() override { ++cardEditorCloses; }
    void closeNoteEditor() override { ++noteEditorCloses; }
    QString editHtml(const QString &path, bool isNote, HtmlEditOrigin origin) override {
        pages << Page{path, isNote, origin, noteEditorCloses};
        return pageResults.isEmpty() ? path : pageResults.takeFirst();
    }
};

// What windows tested without a desk window asked of the desk, in order.
struct DeskControlRecorder : DeskControl {
    QStringList calls;
    bool rightClick = false;
    void TAKO() override { calls << "TAKO"; }
    void OTO() override { calls << "OTO"; }
    void OTO2() override { calls << "OTO2"; }
    void MATHU(const QString &text, int) override { calls << "MATHU " + text; }
    void MSswitch(bool on) override { calls << (on ? "pen on" : "pen off"); }
    void setRightClickMode(bool on) override { rightClick = on; }
    bool rightClickMode() const override { return rightClick; }
    void stopPolling() override { calls << "stop polling"; }
    void startPolling() override { calls << "start polling"; }
    QRect deskOnScreen() const override { return QRect(0, 0, 1920, 1080); }
    void BBUNKI(const QString &D) override { calls << "enter " + D; }
    void refreshFileList() override { calls << "refresh file list"; }
    void SAKUJO(int p) override { calls << "delete " + QString::number(p); }
    void fitToScreen() override { calls << "fit to screen"; }
};

struct DeskParts {
    RecordingPlatform fake;
    AppContext ctx;
    RecordingEditors editors;
    DeskBackgroundParts deskBackground{ctx, editors};
    std::unique_ptr<DeskWindow> desk;
    std::unique_ptr<FloatingWindow> floating; // TForm2
    std::unique_ptr<WebViewer> webViewer;     // TForm6
    std::unique_ptr<ImageViewer> imageViewer; // TForm21
    // TForm19
    std::unique_ptr<BackgroundDialog> backgroundDialog;
    std::unique_ptr<DeskUtilities> utilities;
    std::unique_ptr<CardAuthoring> authoring; // TForm18, TForm24
    std::unique_ptr<CaptureMenu> captureMenu;
    std::unique_ptr<CaptureWindow> captureWindow; // TForm16
    std::unique_ptr<ImageEditor> imageEditor;     // TForm25

    DeskParts() {
        ctx.platform = fake.platform();
        desk = std::make_unique<DeskWindow>(ctx, editors, deskBackground);
        floating = std::make_unique<FloatingWindow>(ctx);
        webViewer = std::make_unique<WebViewer>(ctx, *desk, editors);
        imageViewer = std::make_unique<ImageViewer>(ctx, *desk);
        backgroundDialog = std::make_unique<BackgroundDialog>(ctx, *desk, editors, background());
        desk->connectWindows({*floating, *imageViewer, *webViewer, *backgroundDialog});
        // As main() builds and connects them.
        utilities = std::make_unique<DeskUtilities>(ctx, *desk, *desk);
        desk->links().exportCsv = [this] { utilities->exportCsv(); };
        // Branch folders get a copy of the running test program.
        authoring = std::make_unique<CardAuthoring>(ctx, *desk, editors, desk->cardFiles(),
                                                    QCoreApplication::applicationFilePath());
        QObject::connect(desk->toolbar().SpeedButton4, &QToolButton::clicked, authoring.get(),
                         &CardAuthoring::N36Click);
        QObject::connect(desk->toolbar().SpeedButton19, &QToolButton::clicked, authoring.get(),
                         &CardAuthoring::SpeedButton19Click);
        QObject::connect(desk.get(), &DeskWindow::deskSized, authoring.get(),
                         &CardAuthoring::placeTextCardWindow);
        captureMenu = std::make_unique<CaptureMenu>(ctx, *desk);
        captureWindow = std::make_unique<CaptureWindow>(ctx, *desk, *captureMenu);
        imageEditor = std::make_unique<ImageEditor>(ctx, *desk, *captureMenu, ctx.state.pen.PREFLG);
        QObject::connect(desk->toolbar().SpeedButton23, &QToolButton::clicked, captureMenu.get(),
                         [this] { captureMenu->popupLeftOf(QCursor::pos()); });
        QObject::connect(desk.get(), &DeskWindow::captureRequested, imageEditor.get(),
                         &ImageEditor::openOverCapture);
        QObject::connect(desk.get(), &DeskWindow::captureWindowRequested, captureWindow.get(),
                         &CaptureWindow::open);
    }
    ~DeskParts() {
        imageEditor.reset();
        captureWindow.reset();
        captureMenu.reset();
        authoring.reset();
        utilities.reset();
        desk.reset(); // its parts hold the other windows
        backgroundDialog.reset();
        imageViewer.reset();
        webViewer.reset();
        floating.reset();
    }
    DeskParts(const DeskParts &) = delete;
    DeskParts &operator=(const DeskParts &) = delete;

    // The desk's background layers and its change poll.
    BackgroundLayers &background() { return deskBackground.layers(); }
    ChangePoller &poller() { return deskBackground.poller(); }
    DeskState &st() { return ctx.state; }
    CardModel &cards() { return ctx.cards; }
};

} // namespace tavlo::testing
