#pragma once
// A real desk window (offscreen) with every window the program builds around it, built and
// connected as the program does, on the recording platform. Every desk test starts from this
// one set of parts.

#include "app/app_windows.h"
#include "authoring/ui/card_authoring.h"
#include "background/ui/background_dialog.h"
#include "background/ui/background_layers.h"
#include "background/ui/change_poller.h"
#include "background/ui/desk_background_parts.h"
#include "background/ui/web_viewer.h"
#include "desk/app_context.h"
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
#include "windows/editors.h"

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
    void saveFailed(const QString &file, const QString &reason) override {
        calls << "saveFailed " + file + " (" + reason + ")";
    }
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

// A window built by the application's windows, reached as the tests reach an owned one.
template <typename T> class WindowRef {
public:
    explicit WindowRef(T &window) : window_(&window) {}
    T *get() const { return window_; }
    T *operator->() const { return window_; }
    T &operator*() const { return *window_; }

private:
    T *window_;
};

struct DeskParts {
    RecordingPlatform fake;
    RecordingEditors editors;
    // Every window as the program builds and connects them, on the recording platform; edits
    // go to the recording editors. Branch folders get a copy of the running test program.
    std::unique_ptr<AppWindows> app = std::make_unique<AppWindows>(
        fake.platform(), QString(), QCoreApplication::applicationFilePath(), &editors);
    AppContext &ctx = app->context();
    DeskBackgroundParts &deskBackground = app->deskBackground();
    WindowRef<DeskWindow> desk{app->desk()};
    WindowRef<FloatingWindow> floating{app->floating()};                   // TForm2
    WindowRef<WebViewer> webViewer{app->webViewer()};                      // TForm6
    WindowRef<ImageViewer> imageViewer{app->imageViewer()};                // TForm21
    WindowRef<BackgroundDialog> backgroundDialog{app->backgroundDialog()}; // TForm19
    WindowRef<DeskUtilities> utilities{app->utilities()};
    WindowRef<CardAuthoring> authoring{app->authoring()}; // TForm18, TForm24
    WindowRef<CaptureMenu> captureMenu{app->captureMenu()};
    WindowRef<CaptureWindow> captureWindow{app->captureWindow()}; // TForm16
    WindowRef<ImageEditor> imageEditor{app->imageEditor()};       // TForm25

    DeskParts() = default;
    DeskParts(const DeskParts &) = delete;
    DeskParts &operator=(const DeskParts &) = delete;

    // The desk's background layers and its change poll.
    BackgroundLayers &background() { return deskBackground.layers(); }
    ChangePoller &poller() { return deskBackground.poller(); }
    DeskState &st() { return ctx.state; }
    CardModel &cards() { return ctx.cards; }
};

} // namespace tavlo::testing
