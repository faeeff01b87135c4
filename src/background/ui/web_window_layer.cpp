/*
 * Runs the web page that lies on the desk's panel and the ribbon of buttons and address box
 * beneath it. WEBLOAD reads the folder's settings file and hands the address to KABEWEBLOAD, which
 * makes, places and fills the web window, or hides it when there is no address; KABEWEBSAVE writes
 * or removes that file. Navigation comes back from the pane as signals that update the address
 * box, and on a finished load the shared settings as well. The ribbon takes its position from the
 * page, so the page has to be placed first.
 */
#include "background/ui/web_window_layer.h"

#include "background/html_copy.h"
#include "background/settings_files.h"
#include "background/ui/background_windows.h"
#include "background/ui/save_failure.h"
#include "background/ui/web_pane.h"
#include "background/web_addresses.h"
#include "desk/app_context.h"
#include "desk/card_format.h"
#include "desk/desk_units.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "images/picture_files.h"
#include "windows/desk_control.h"
#include "windows/editors.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tavlo {

namespace {

const QString kNoteMarker = QStringLiteral("Kivrun_TEXT");

// The file name at the end of a path or address ("/" and "\\" both separate).
QString lastPart(const QString &text) {
    // With no separator both searches give -1 and the whole text is returned. "a/b.htm" gives
    // "b.htm", and a text ending in a separator gives an empty string.
    const qsizetype cut =
        std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(cut + 1);
}

bool fileExists(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

WebWindowLayer::WebWindowLayer(AppContext &context, DeskControl &desk, Editors &editors,
                               QWidget *deskPanel, const DrawingSurface &surface,
                               BackgroundSettingsState &settings)
    : ctx_(context), desk_(desk), editors_(editors), deskPanel_(deskPanel), surface_(surface),
      settings_(settings), system_(SystemSettings::load()) {
    // The ribbon: navigation buttons and the desk's address box, under the web window.
    ribbon_ = new QFrame(deskPanel_);
    ribbon_->setObjectName(QStringLiteral("Panel3"));
    ribbon_->setAutoFillBackground(true);
    ribbon_->setFrameShape(QFrame::StyledPanel);
    // Silver with black captions, as the desk's other panels: the navy of the desk behind it
    // would leave black captions unreadable.
    QPalette ribbonPalette = ribbon_->palette();
    // Both roles are set because the panel paints with Window and the tool buttons with Button.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        ribbonPalette.setColor(role, QColor(192, 192, 192));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
        ribbonPalette.setColor(role, Qt::black);
        // The call above sets the colour for all groups, disabled included, so the grey must come
        // after it.
        ribbonPalette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    }
    ribbon_->setPalette(ribbonPalette);
    auto *row = new QHBoxLayout(ribbon_);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // Adds each button to the row as it is made, so the order of the calls below is the order from
    // left to right.
    auto button = [this, row](const QString &caption, const char *name,
                              void (WebWindowLayer::*action)()) {
        auto *b = new QToolButton(ribbon_);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    back_ = button(QStringLiteral("戻る"), "backButton", &WebWindowLayer::goBack);
    forward_ = button(QStringLiteral("進む"), "forwardButton", &WebWindowLayer::goForward);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    addressBox_ = new QLineEdit(ribbon_);
    addressBox_->setObjectName(QStringLiteral("Edit2"));
    // The stretch of 1 gives the address box the width that the buttons leave over.
    row->addWidget(addressBox_, 1);
    button(QStringLiteral("開く"), "openButton", &WebWindowLayer::openTyped);
    button(QStringLiteral("再表示"), "reloadButton", &WebWindowLayer::reload);
    button(QStringLiteral("他で起動"), "elsewhereButton", &WebWindowLayer::openElsewhere);
    button(QStringLiteral("編集"), "editButton", &WebWindowLayer::edit);
    button(QStringLiteral("印刷"), "printButton", &WebWindowLayer::print);
    QToolButton *helpButton = button(QStringLiteral("?"), "helpButton", &WebWindowLayer::help);
    helpButton->setToolTip(system_.helpPageAddress);
    // Hidden until applyRibbon() finds a web window on show to put it under.
    ribbon_->hide();
    placeAboveSurface(deskPanel_, surface_, ribbon_);
}

WebWindowLayer::~WebWindowLayer() {
    // The windows live on the desk's panel but belong to the layer: the page calls back into
    // this object before each navigation.
    delete web_;
    // Goes after the pane, whose page was given the ribbon's back and forward buttons to keep in
    // step.
    delete ribbon_;
}

QString WebWindowLayer::now() const {
    return timeStamp(ctx_.platform.clock.now());
}

void WebWindowLayer::sound(Sound kind) {
    ctx_.platform.sounds.play(kind);
}

void WebWindowLayer::stowDesk() {
    desk_.TAKO();
}

// Makes the pane once and connects its signals before anything is loaded, so that the first
// navigation is already reported. The page starts hidden; placeWebWindow() gives it its place and
// shows it.
void WebWindowLayer::ensureWebWindow() {
    if (web_)
        return;
    // Projects of the sibling program go to the one under the home folder, after a warning.
    web_ = new WebPane(ctx_, desk_, {.fromHomeFolder = true, .warn = true}, deskPanel_);
    // Pages may open windows of their own, as in the browser the lessons were made for; the
    // address boxes show each one's address.
    web_->openOwnWindows();
    connect(web_, &WebPane::ownWindowOpened, this,
            [this](const QUrl &url) { showAddress(shownAddress(url)); });
    QWidget *page = web_->widget();
    page->hide();
    placeAboveSurface(deskPanel_, surface_, page);
    web_->keepInStep(back_, forward_);
    // Before each navigation the desk's address box shows the target.
    connect(web_, &WebPane::navigationRequested, this,
            [this](const QString &target, bool mainFrame) {
                // Frames inside a page also navigate, and their targets must not replace the
                // page's address. The stored address waits until the load has finished.
                if (mainFrame)
                    addressBox_->setText(target);
            });
    connect(web_, &WebPane::loadFinished, this, [this](bool ok) {
        // Asks the pane where it ended up, since a redirect can lead away from the address first
        // requested.
        const QString address = shownAddress(web_->url());
        showAddress(address);
        Q_EMIT webPageLoaded(address, ok);
    });
}

// Keeps the box and the stored address equal; use it instead of setting the box alone when the
// address should count as the current one.
void WebWindowLayer::showAddress(const QString &address) {
    addressBox_->setText(address);
    settings_.web.address = address;
}

void WebWindowLayer::hideWebWindow() {
    if (web_) {
        QWidget *page = web_->widget();
        // Besides being hidden, the page is moved up by the desk's height, out of its area. The
        // pane itself is kept for the next address.
        page->move(page->x(), -ctx_.state.NOWY);
        page->hide();
    }
    ribbon_->hide();
    webShown_ = false;
    opened_.clear();
}

// Needs the pane to exist already, so ensureWebWindow() must come first.
void WebWindowLayer::placeWebWindow() {
    const DeskState &st = ctx_.state;
    web_->widget()->setGeometry(settings_.webRect(st.NOWX, st.NOWY));
    web_->widget()->show();
    webShown_ = true;
}

void WebWindowLayer::applyRibbon() {
    // The setting alone is not enough: without a visible page there is nothing to lie under.
    if (!settings_.ribbonShown() || !web_ || !webShown_) {
        ribbon_->hide();
        return;
    }
    const DeskState &st = ctx_.state;
    const QRect r = web_->widget()->geometry();
    // The height follows the desk's height through toDesk(), but does not go below 26 pixels.
    const int height = qMax(26, toDesk(36, st.NOWY, 1080));
    ribbon_->setGeometry(r.left(), r.top() + r.height(), r.width(), height);
    ribbon_->show();
}

void WebWindowLayer::WEBLOAD() {
    const DeskState &st = ctx_.state;
    const QString path = st.KIJUNDIR + kHtmlSettingsFile;
    // No settings file means that this folder has no web page, so one left from another folder
    // must go.
    if (!QFileInfo::exists(path)) {
        addressBox_->clear();
        hideWebWindow();
        return;
    }
    QString text;
    readTextFile(path, &text);
    const HtmlSettings html = readHtmlSettings(text);
    // When the text holds no usable settings, the ones in memory stay and their address is loaded
    // again below.
    if (html.found) {
        settings_.takeHtml(html);
        WEBOLDTIME = html.timeStamp;
    }
    applyRibbon();
    KABEWEBLOAD(settings_.web.address);
}

// Finds out what the address means, in this order: a file in the current folder, an absolute path
// to a file elsewhere, a full address, and otherwise a blank page. The window is placed before
// loading, and the address finally shown is stored at the end.
void WebWindowLayer::KABEWEBLOAD(const QString &address) {
    const DeskState &st = ctx_.state;
    // The copy is needed: WEBLOAD passes a reference to the stored address itself, which is
    // cleared a few lines down.
    QString A = address;
    // Just these two spellings stand for the home page; "Home" is treated as a file name.
    if (A == QLatin1String("home") || A == QLatin1String("HOME"))
        A = system_.webHomePage;
    settings_.web.address.clear();
    if (A.isEmpty()) {
        addressBox_->clear();
        hideWebWindow();
        return;
    }
    ensureWebWindow();
    placeWebWindow();
    applyRibbon();

    QString shown = A;
    const bool isAddress = A.contains(QStringLiteral(":/"));
    const QString local = isAddress ? A : toNativeSeparators(A);
    if (!isAddress && fileExists(st.KIJUNDIR + local)) {
        shown = st.KIJUNDIR + local;
        openInBrowser(QUrl::fromLocalFile(shown));
    } else if (!isAddress && QFileInfo(local).isAbsolute() && fileExists(local)) {
        // A page elsewhere is copied into the folder (with its pictures) and shown from there,
        // so that every desk sharing the folder finds it.
        shown = st.KIJUNDIR + QFileInfo(local).fileName();
        // A path that already points into the current folder is not copied onto itself: with
        // folder "/desk/", "/desk/a.htm" gives the same path again.
        if (QFileInfo(local).absoluteFilePath() != shown) {
            const HtmlCopyResult copied = HTMLCOPY(local, shown);
            // A failure and the page's own copy are judged apart, so a failure is told to the user
            // even when the page was copied and can be shown from the folder.
            if (!copied.failure.file.isEmpty())
                tellSaveFailed(desk_, copied.failure);
            if (!copied.pageCopied)
                shown = QFileInfo(local).absoluteFilePath(); // shown from where it lies
        }
        openInBrowser(QUrl::fromLocalFile(shown));
    } else if (isAddress) {
        openInBrowser(QUrl(A));
    } else {
        openInBrowser(QUrl(QStringLiteral("about:blank")));
    }
    // Puts back the stored address cleared above. After a copy this is the path in the folder, not
    // the one asked for.
    showAddress(shown);
}

void WebWindowLayer::openInBrowser(const QUrl &url) {
    ensureWebWindow();
    // Noted before load(), which can call back into this object while it runs.
    opened_ = shownAddress(url);
    web_->load(url);
}

void WebWindowLayer::KABEWEBSAVE(const QString &address) {
    const DeskState &st = ctx_.state;
    const QString stored = webAddressToStore(address);
    const QString path = st.KIJUNDIR + kHtmlSettingsFile;
    // An address that is not to be stored removes the file, so the next WEBLOAD hides the web
    // window.
    if (!webAddressIsStored(stored)) {
        QFile file(path);
        // The second exists() keeps quiet when the file vanished in the meantime, for example
        // through another desk sharing the folder: it is gone, as wanted.
        if (file.exists() && !file.remove() && file.exists())
            tellSaveFailed(desk_, {path, file.errorString()});
        addressBox_->clear();
    } else {
        QString reason;
        if (!writeTextLines(path, {htmlSettingsLine(settings_.htmlSettings(stored, now()))},
                            &reason))
            tellSaveFailed(desk_, {path, reason});
    }
    // Sent after a failed write or removal too.
    Q_EMIT folderFilesChanged();
}

void WebWindowLayer::goBack() {
    if (!web_ || !web_->goBack())
        sound(Sound::Beep);
}

void WebWindowLayer::goForward() {
    if (!web_ || !web_->goForward())
        sound(Sound::Beep);
}

void WebWindowLayer::openTyped() {
    const DeskState &st = ctx_.state;
    const QString text = addressBox_->text().trimmed();
    // Stored even when empty, in which case the page on show stays as it is.
    settings_.web.address = text;
    if (text.isEmpty())
        return;
    openInBrowser(typedAddressUrl(text, st.KIJUNDIR));
}

void WebWindowLayer::reload() {
    if (web_)
        web_->reload();
}

void WebWindowLayer::openElsewhere() {
    sound(Sound::Warning);
    // Takes the text as it stands in the box, including one typed but not yet opened.
    ctx_.platform.shell.open(addressBox_->text());
    stowDesk();
}

void WebWindowLayer::edit() {
    const DeskState &st = ctx_.state;
    const QString text = addressBox_->text();
    const QString F = st.KIJUNDIR + lastPart(text);
    auto openOutside = [this](const QString &what) {
        sound(Sound::Warning);
        ctx_.platform.shell.open(what);
        stowDesk();
    };
    // An address ending in a separator has no file name, and F would then be the folder itself.
    if (lastPart(text).isEmpty() || !fileExists(F)) {
        openOutside(text);
        return;
    }
    const QString extension = lowerExtension(F);
    // The test by contents lets ".html" through as well as ".htm".
    if (!extension.contains(QLatin1String(".htm"))) {
        openOutside(F);
        return;
    }
    QString page;
    readTextFile(F, &page);
    const bool isNote = page.contains(kNoteMarker);
    if (isNote)
        sound(Sound::Information);
    // The text that the editor returns decides what the web window shows next.
    editorClosed(editors_.editHtml(F, isNote, HtmlEditOrigin::WebWindow));
}

// An empty caption clears the box and leaves the page alone. A path needs fromLocalFile(), because
// a URL made straight from "/desk/b.htm" would have no scheme.
void WebWindowLayer::editorClosed(const QString &caption) {
    addressBox_->setText(caption);
    if (!caption.isEmpty())
        openInBrowser(QFileInfo(caption).isAbsolute() ? QUrl::fromLocalFile(caption)
                                                      : QUrl(caption));
}

void WebWindowLayer::print() {
    if (web_)
        web_->printPreview(deskPanel_);
}

void WebWindowLayer::help() {
    const DeskState &st = ctx_.state;
    const QString local = st.KIJUNDIR + QStringLiteral("HELP/index.html");
    // The folder's own help page comes first. Without it, the message appears only if folders were
    // searched for help; otherwise the help address is opened.
    if (!fileExists(local) && !system_.helpFoldersSearched.isEmpty()) {
        // No help page anywhere: tell the user rather than show a blank page.
        ctx_.platform.dialogs.error(deskPanel_, QStringLiteral("tavlo"),
                                    system_.missingHelpMessage());
        return;
    }
    openInBrowser(fileExists(local) ? QUrl::fromLocalFile(local) : QUrl(system_.helpPageAddress));
}

// Looks for the exact caption among the ribbon's buttons and gives null when none has it, so
// callers have to check.
QToolButton *WebWindowLayer::ribbonButton(const QString &caption) const {
    for (QToolButton *b : ribbon_->findChildren<QToolButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// For use after the desk's size has changed. A visible page gets its new rectangle before the
// ribbon is fitted to it.
void WebWindowLayer::layout() {
    const DeskState &st = ctx_.state;
    if (webShown_ && web_) {
        web_->widget()->setGeometry(settings_.webRect(st.NOWX, st.NOWY));
        applyRibbon();
    } else if (web_) {
        // A hidden page is parked again by the new height, since the old distance may no longer
        // clear a taller desk.
        web_->widget()->move(web_->widget()->x(), -st.NOWY);
    }
}

} // namespace tavlo
