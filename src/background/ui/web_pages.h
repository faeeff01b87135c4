#pragma once
// Web pages without the web engine in the program: the engine's libraries (and Qt Quick, which
// draws them) take tens of milliseconds to bind when a program starts, and most lessons show no
// page. The pages are made by a module of their own (web_engine/), loaded when the first page is
// wanted; the program sees them only through these interfaces.

#include <QString>

#include <functional>

class QAbstractButton;
class QUrl;
class QWidget;

namespace tavlo {

// What a page asks of the window that holds it.
struct WebPageHooks {
    // Before every navigation: false keeps the page where it is.
    std::function<bool(const QUrl &url, bool isMainFrame)> beforeNavigate;
    // The top-level page finished loading.
    std::function<void(bool ok)> loadFinished;
};

// One page: a widget of the module's, owned by its Qt parent.
class WebPage {
public:
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual void reload() = 0;
    // Back or forward in the history; false (and nothing happens) when there is no page there.
    virtual bool goBack() = 0;
    virtual bool goForward() = 0;
    // The buttons are enabled while there is a page behind (back) or ahead (forward).
    virtual void keepInStep(QAbstractButton *back, QAbstractButton *forward) = 0;
    // The print preview of the page shown, over `parent`; it returns when the preview closes.
    virtual void printPreview(QWidget *parent) = 0;
    // Pages may open windows of their own (each a window of the module's); `opened` is told the
    // address of each.
    virtual void openOwnWindows(std::function<void(const QUrl &)> opened) = 0;

protected:
    ~WebPage() = default; // deleted with its widget
};

class WebPages {
public:
    virtual WebPage *makePage(QWidget *parent, WebPageHooks hooks) = 0;

protected:
    ~WebPages() = default; // the module's, for the life of the program
};

// Raised whenever the interfaces above change, so that a module of another build is refused.
inline constexpr int kWebPagesVersion = 1;
// The module's one entry point: its pages, or null for another version.
using WebPagesEntry = WebPages *(*)(int version);
inline constexpr const char *kWebPagesEntryName = "tavlo_web_pages";
inline constexpr const char *kWebPagesModuleName = "libtavlo_web_pages.so";

struct WebPagesModule {
    WebPages *pages = nullptr; // null when the module could not be loaded
    QString problem;           // why, for the user
};

// Loads the module from the first of `folders` that holds it.
WebPagesModule loadWebPages(const QStringList &folders);
// The folders the program looks in: where an installed program keeps its private libraries
// (../lib/<machine>/tavlo), beside the program (a build folder), and the folder this program
// was built in.
QStringList webPagesFolders();
// The module of this program, loaded on the first call (the web engine's libraries come in then).
const WebPagesModule &sharedWebPages();

} // namespace tavlo
