#pragma once
// One web page pane, shared by the desk's web window and the web viewer: the page (made by the
// web pages module) asks before every navigation and hands projects of the sibling program
// (".zmx", ".zm2") to it instead of opening them, back and forward with buttons that follow the
// history, and the print preview of the page shown. Without the module the pane tells why in
// place of the page, and the rest of the window keeps working.

#include "background/ui/web_pages.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QWidget;

namespace tavlo {

struct AppContext;
class DeskControl;

class WebPane : public QObject {
    Q_OBJECT
public:
    // Where a pane looks for the sibling program, and whether it warns before starting it.
    struct SiblingHandOff {
        bool fromHomeFolder = true; // the home folder's ZEMU, else the current folder's
        bool warn = false;          // a warning beep before the start
    };

    // The pane's widget is a child of `parent`; it goes with the pane.
    WebPane(AppContext &context, DeskControl &desk, SiblingHandOff handOff, QWidget *parent,
            const WebPagesModule &module = sharedWebPages());
    ~WebPane() override;

    // The page, or the message that stands in for it (objectName "WebBrowser1").
    QWidget *widget() const { return widget_; }
    // The page; null when the module could not be loaded.
    WebPage *page() const { return page_; }

    void load(const QUrl &url);
    QUrl url() const;
    void reload();
    // The buttons are enabled while there is a page behind (back) or ahead (forward).
    void keepInStep(QAbstractButton *back, QAbstractButton *forward);
    // Back or forward in the history; false (and nothing happens) when there is no page there.
    bool goBack();
    bool goForward();
    // Pages may open windows of their own; the pane tells each one's address.
    void openOwnWindows();

    // The print preview of the page shown, over `parent`; it returns when the preview closes.
    void printPreview(QWidget *parent);
    // Replaces the preview (tests, so that no modal dialog opens); it is given the page's widget.
    void setPrintPreview(std::function<void(QWidget *page)> preview) {
        preview_ = std::move(preview);
    }

    // Before every navigation: false when a project of the sibling program was handed to it
    // (the desk then shrinks to its handle and the pane stays on its page).
    bool beforeNavigate(const QUrl &url, bool isMainFrame);

Q_SIGNALS:
    // Before every navigation, with the target as the address boxes show it.
    void navigationRequested(const QString &target, bool isMainFrame);
    // The top-level page finished loading.
    void loadFinished(bool ok);
    // A page opened a window of its own at this address.
    void ownWindowOpened(const QUrl &url);

private:
    AppContext &ctx_;
    DeskControl &desk_;
    SiblingHandOff handOff_;
    WebPage *page_ = nullptr;
    QPointer<QWidget> widget_;
    std::function<void(QWidget *)> preview_;
};

} // namespace tavlo
