// The module that makes the program's web pages with Qt WebEngine. It is the only code that
// links the web engine, so that the program binds the engine's libraries only when it loads
// this module for its first page.

#include "background/ui/web_pages.h"

#include <QAbstractButton>
#include <QAction>
#include <QEventLoop>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tavlo {

namespace {

// Asks the hooks before every navigation.
class HookedPage : public QWebEnginePage {
public:
    HookedPage(const WebPageHooks &hooks, QObject *parent)
        : QWebEnginePage(parent), hooks_(hooks) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
        return !hooks_.beforeNavigate || hooks_.beforeNavigate(url, isMainFrame);
    }

private:
    const WebPageHooks &hooks_;
};

class EnginePage : public QWebEngineView, public WebPage {
public:
    EnginePage(QWidget *parent, WebPageHooks hooks)
        : QWebEngineView(parent), hooks_(std::move(hooks)) {
        setPage(new HookedPage(hooks_, this));
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (hooks_.loadFinished)
                hooks_.loadFinished(ok);
        });
    }

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { QWebEngineView::load(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    void reload() override { QWebEngineView::reload(); }

    bool goBack() override {
        if (!history()->canGoBack())
            return false;
        back();
        return true;
    }

    bool goForward() override {
        if (!history()->canGoForward())
            return false;
        forward();
        return true;
    }

    void keepInStep(QAbstractButton *back, QAbstractButton *forward) override {
        for (auto [action, button] :
             {std::pair{QWebEnginePage::Back, back}, std::pair{QWebEnginePage::Forward, forward}}) {
            QAction *a = page()->action(action);
            QAbstractButton *b = button;
            b->setEnabled(a->isEnabled());
            connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        }
    }

    void printPreview(QWidget *parent) override {
        QPrintPreviewDialog preview(parent);
        preview.setObjectName(QStringLiteral("webPrintPreview"));
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) {
            // The page prints asynchronously; the preview needs the pages before it returns.
            // A page that never reports back must not hold the desk forever.
            QEventLoop wait;
            auto done = connect(this, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
            QTimer::singleShot(60000, &wait, &QEventLoop::quit);
            print(printer);
            wait.exec();
            disconnect(done);
        });
        preview.exec();
    }

    void openOwnWindows(std::function<void(const QUrl &)> opened) override {
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        connect(page(), &QWebEnginePage::newWindowRequested, this,
                [opened = std::move(opened)](QWebEngineNewWindowRequest &request) {
                    if (opened)
                        opened(request.requestedUrl());
                    auto *window = new QWebEngineView();
                    window->setAttribute(Qt::WA_DeleteOnClose);
                    window->setObjectName(QStringLiteral("webNewWindow"));
                    window->resize(1024, 768);
                    request.openIn(window->page());
                    window->show();
                });
    }

private:
    WebPageHooks hooks_;
};

class EnginePages : public WebPages {
public:
    WebPage *makePage(QWidget *parent, WebPageHooks hooks) override {
        return new EnginePage(parent, std::move(hooks));
    }
};

} // namespace

} // namespace tavlo

extern "C" Q_DECL_EXPORT tavlo::WebPages *tavlo_web_pages(int version) {
    if (version != tavlo::kWebPagesVersion)
        return nullptr;
    // Web pages are drawn by Qt Quick's software renderer into the windows' raster backing
    // stores, so that a page on the desk never puts the desk's window on GL composition (every
    // repaint of the desk would then go through GL), and pages show on displays without GL. The
    // scene graph takes its renderer when its first window is made: before the first page.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static tavlo::EnginePages pages;
    return &pages;
}
