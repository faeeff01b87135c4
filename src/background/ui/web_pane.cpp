/*
 * Puts one page from the web pages module inside a Qt object, or a message label when the module
 * gave none. The page calls back through two hooks, one before a navigation and one after a load,
 * and both come out as signals. Calls towards the page go through page_, which stays null without
 * the module, so they then do nothing or return an empty or false result. The constructor passes
 * no parent to QObject, so whoever makes the pane has to delete it.
 */
#include "background/ui/web_pane.h"

#include "background/web_addresses.h"
#include "desk/app_context.h"
#include "images/picture_files.h"
#include "platform/outside_programs.h"
#include "windows/desk_control.h"

#include <QLabel>

namespace tavlo {

WebPane::WebPane(AppContext &context, DeskControl &desk, SiblingHandOff handOff, QWidget *parent,
                 const WebPagesModule &module)
    : ctx_(context), desk_(desk), handOff_(handOff) {
    if (module.pages) {
        // The hooks call into the pane, which outlives the page: it deletes the page first.
        page_ = module.pages->makePage(
            parent, {.beforeNavigate =
                         [this](const QUrl &url, bool isMainFrame) {
                             return beforeNavigate(url, isMainFrame);
                         },
                     .loadFinished = [this](bool ok) { Q_EMIT loadFinished(ok); }});
        widget_ = page_->widget();
    } else {
        auto *message =
            new QLabel(QStringLiteral("ウェブページを表示できません。"
                                      "ページを表示する部品を読み込めませんでした。\n") +
                           module.problem,
                       parent);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        // The problem text can hold paths and library errors, so it must not be read as markup.
        message->setTextFormat(Qt::PlainText);
        message->setAutoFillBackground(true);
        widget_ = message;
    }
    widget_->setObjectName(QStringLiteral("WebBrowser1"));
}

WebPane::~WebPane() {
    // The Qt parent may have deleted the widget first; the QPointer is then null and this does
    // nothing.
    delete widget_.data();
}

void WebPane::load(const QUrl &url) {
    if (page_)
        page_->load(url);
}

QUrl WebPane::url() const {
    return page_ ? page_->url() : QUrl();
}

void WebPane::reload() {
    if (page_)
        page_->reload();
}

void WebPane::keepInStep(QAbstractButton *back, QAbstractButton *forward) {
    if (page_)
        page_->keepInStep(back, forward);
}

bool WebPane::goBack() {
    return page_ && page_->goBack();
}

bool WebPane::goForward() {
    return page_ && page_->goForward();
}

void WebPane::openOwnWindows() {
    if (page_)
        page_->openOwnWindows([this](const QUrl &url) { Q_EMIT ownWindowOpened(url); });
}

void WebPane::printPreview(QWidget *parent) {
    if (!page_)
        return;
    // A replacement preview gets the page's widget, and `parent` goes unused.
    if (preview_)
        preview_(page_->widget());
    else
        page_->printPreview(parent);
}

bool WebPane::beforeNavigate(const QUrl &url, bool isMainFrame) {
    const QString target = shownAddress(url);
    // Sent before the decision, so listeners also hear of a navigation that is then refused.
    Q_EMIT navigationRequested(target, isMainFrame);
    const QString extension = lowerExtension(url.path());
    if (!extension.contains(QLatin1String(".zmx")) && !extension.contains(QLatin1String(".zm2")))
        return true;
    const DeskState &st = ctx_.state;
    const QString folder = handOff_.fromHomeFolder ? st.KIJUNDIRBAK : st.KIJUNDIR;
    // Without a sibling program in the chosen folder the link is left to the page like any other.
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
