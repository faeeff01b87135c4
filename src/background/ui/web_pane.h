#pragma once
// One web page pane, shared by the desk's web window and the web viewer: the browser view
// whose page asks before every navigation and hands projects of the sibling program (".zmx",
// ".zm2") to it instead of opening them, back and forward with buttons that follow the
// history, and the print preview of the page shown.

#include <QWebEngineView>

#include <functional>

class QAbstractButton;

namespace tavlo {

struct AppContext;
class DeskControl;

// Web pages are drawn by Qt Quick's software renderer into the windows' raster backing stores,
// so that a page on the desk never puts the desk's window on GL composition (every repaint of
// the desk would then go through GL), and pages show on displays without GL. Called before the
// first page is made.
void drawWebPagesInSoftware();

class WebPane : public QWebEngineView {
    Q_OBJECT
public:
    // Where a pane looks for the sibling program, and whether it warns before starting it.
    struct SiblingHandOff {
        bool fromHomeFolder = true; // the home folder's ZEMU, else the current folder's
        bool warn = false;          // a warning beep before the start
    };

    WebPane(AppContext &context, DeskControl &desk, SiblingHandOff handOff, QWidget *parent);

    // The buttons are enabled while there is a page behind (back) or ahead (forward).
    void keepInStep(QAbstractButton *back, QAbstractButton *forward);
    // Back or forward in the history; false (and nothing happens) when there is no page there.
    bool goBack();
    bool goForward();

    // The print preview of the page shown, over `parent`; it returns when the preview closes.
    void printPreview(QWidget *parent);
    // Replaces the preview (tests, so that no modal dialog opens).
    void setPrintPreview(std::function<void(QWebEngineView *)> preview) {
        preview_ = std::move(preview);
    }

    // Before every navigation: false when a project of the sibling program was handed to it
    // (the desk then shrinks to its handle and the pane stays on its page).
    bool beforeNavigate(const QUrl &url, bool isMainFrame);

Q_SIGNALS:
    // Before every navigation, with the target as the address boxes show it.
    void navigationRequested(const QString &target, bool isMainFrame);

private:
    AppContext &ctx_;
    DeskControl &desk_;
    SiblingHandOff handOff_;
    std::function<void(QWebEngineView *)> preview_;
};

} // namespace tavlo
