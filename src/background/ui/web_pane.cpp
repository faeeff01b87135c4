#include "background/ui/web_pane.h"

#include "background/web_addresses.h"
#include "desk/app_context.h"
#include "images/picture_files.h"
#include "platform/outside_programs.h"
#include "windows/desk_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QEventLoop>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace tavlo {

namespace {

// The pane's page: asks the pane before every navigation.
class WebPanePage : public QWebEnginePage {
public:
    WebPanePage(WebPane &pane) : QWebEnginePage(&pane), pane_(pane) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
        return pane_.beforeNavigate(url, isMainFrame);
    }

private:
    WebPane &pane_;
};

void showPrintPreview(QWebEngineView *view, QWidget *parent) {
    QPrintPreviewDialog preview(parent);
    preview.setObjectName(QStringLiteral("webPrintPreview"));
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, view, [view](QPrinter *printer) {
            // The page prints asynchronously; the preview needs the pages before it
            // returns. A page that never reports back must not hold the desk
            // forever.
            QEventLoop wait;
            auto done =
                QObject::connect(view, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
            QTimer::singleShot(60000, &wait, &QEventLoop::quit);
            view->print(printer);
            wait.exec();
            QObject::disconnect(done);
        });
    preview.exec();
}

} // namespace

void drawWebPagesInSoftware() {
    // Once: the scene graph takes its renderer when its first window is made.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

WebPane::WebPane(AppContext &context, DeskControl &desk, SiblingHandOff handOff, QWidget *parent)
    : QWebEngineView(parent), ctx_(context), desk_(desk), handOff_(handOff) {
    setObjectName(QStringLiteral("WebBrowser1"));
    setPage(new WebPanePage(*this));
}

void WebPane::keepInStep(QAbstractButton *back, QAbstractButton *forward) {
    for (auto [action, button] :
         {std::pair{QWebEnginePage::Back, back}, std::pair{QWebEnginePage::Forward, forward}}) {
        QAction *a = page()->action(action);
        QAbstractButton *b = button;
        b->setEnabled(a->isEnabled());
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    }
}

bool WebPane::goBack() {
    if (!history()->canGoBack())
        return false;
    back();
    return true;
}

bool WebPane::goForward() {
    if (!history()->canGoForward())
        return false;
    forward();
    return true;
}

void WebPane::printPreview(QWidget *parent) {
    if (preview_)
        preview_(this);
    else
        showPrintPreview(this, parent);
}

bool WebPane::beforeNavigate(const QUrl &url, bool isMainFrame) {
    const QString target = shownAddress(url);
    Q_EMIT navigationRequested(target, isMainFrame);
    const QString extension = lowerExtension(url.path());
    if (!extension.contains(QLatin1String(".zmx")) && !extension.contains(QLatin1String(".zm2")))
        return true;
    const DeskState &st = ctx_.state;
    const QString folder = handOff_.fromHomeFolder ? st.KIJUNDIRBAK : st.KIJUNDIR;
    if (siblingProgram(folder).isEmpty())
        return true;
    if (handOff_.warn)
        ctx_.platform.sounds.play(Sound::Warning);
    // Only the shell is used to start the sibling program; no program settings apply.
    OutsidePrograms(ctx_.platform.shell, SystemSettings()).startSibling(folder, target);
    desk_.TAKO();
    return false;
}

} // namespace tavlo
