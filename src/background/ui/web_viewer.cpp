/*
 * Shows one page in a window of its own, under a bar of title labels and buttons. openPage()
 * stores the address in a hidden label, fits the window to the desk and loads the page through a
 * pane that is made on first need. Opening elsewhere, editing and printing with a name field work
 * from that stored address, not from the page reached by links. The name field print loads a
 * temporary page, and a timer then previews it and returns to the stored address, so whatever
 * closes the viewer also stops the timer.
 */
#include "background/ui/web_viewer.h"

#include "background/ui/web_pane.h"

#include "background/web_addresses.h"

#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "desk/desk_fonts.h"
#include "files/text_file.h"
#include "files/write_failure.h"
#include "windows/desk_control.h"
#include "windows/editors.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

constexpr int kBarHeight = 40;
constexpr int kViewerWidth = 1230;
// Text looked for in a page's source; whether it is there is passed on to the HTML editor.
const QString kNoteMarker = QStringLiteral("Kivrun_TEXT");

// The name line that follows the body tag of the print page.

bool isExistingFile(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Relative luminance as WCAG defines it: the sRGB channels are made linear, then weighted by how
// bright the eye finds them. Black gives 0 and white gives 1.
double luminance(const QColor &c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, and black with white gives 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The right-hand buttons sit 40 pixels apart: each shows its whole caption on a face of its
// own, wrapped and in the largest size that fits, so it reads on any window colour.
class CaptionButton : public QToolButton {
public:
    explicit CaptionButton(QWidget *parent) : QToolButton(parent) {}

    // Sizes the button and picks the caption's font.
    void fit(QSize size) {
        // The size comes first because captionFits() measures against the button's current
        // rectangle, and the caption must be set by then too. If no size from 15 down to 6 fits,
        // the loop ends with 6 pixels in the font and that is used.
        resize(size);
        QFont f(QString::fromUtf8(kDeskFont));
        f.setBold(true);
        for (int pixels = kLargest; pixels >= kSmallest; --pixels) {
            f.setPixelSize(pixels);
            if (captionFits(QFontMetrics(f)))
                break;
        }
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Text and icon are emptied so that the style draws just the panel; the caption is drawn
        // below, wrapped, on the button's own face.
        option.text.clear();
        option.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, option); // the panel under the mouse
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Button));
        p.drawRoundedRect(QRectF(face()), 5, 5);
        p.setPen(QColor(0, 0, 128));
        p.drawText(face(), Qt::AlignCenter | Qt::TextWordWrap, text());
    }

private:
    static constexpr int kLargest = 15;
    static constexpr int kSmallest = 6;

    // The face leaves 2 pixels free on each side, so a 38 by 38 button has 34 by 34 for its
    // caption.
    QRect face() const { return rect().adjusted(2, 2, -2, -2); }
    bool captionFits(const QFontMetrics &metrics) const {
        const QRect inside = face();
        // The wrapped text may need more room than the rectangle it is given, for example when one
        // word is wider than the face, so both width and height are compared.
        const QRect used = metrics.boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, text());
        return used.width() <= inside.width() && used.height() <= inside.height();
    }
};

} // namespace

WebViewer::WebViewer(AppContext &context, DeskControl &desk, Editors &editors)
    : QWidget(nullptr, Qt::Window), ctx_(context), desk_(desk), editors_(editors) {
    setObjectName(QStringLiteral("TForm6"));
    setAutoFillBackground(true);

    bar_ = new QFrame(this);
    bar_->setObjectName(QStringLiteral("Panel1"));
    bar_->setFrameShape(QFrame::StyledPanel);
    // The bar and the title labels are plain widgets without click signals; eventFilter() turns
    // their mouse events into actions.
    bar_->installEventFilter(this);
    // Escape closes the viewer as a click on its top bar does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &WebViewer::closeViewer);

    addressLabel_ = new QLabel(bar_);
    addressLabel_->setObjectName(QStringLiteral("Label1"));
    addressLabel_->hide();
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(bar_);
        // Index 0 to 5 becomes Label2 to Label7, which is why titleLabel() subtracts 2.
        label->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        label->setTextFormat(Qt::PlainText);
        label->installEventFilter(this);
        titles_[std::size_t(i)] = label;
    }

    auto button = [this](QToolButton *b, const QString &caption, const char *name,
                         void (WebViewer::*action)()) {
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(caption);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, action);
        return b;
    };
    back_ = button(new QToolButton(bar_), QStringLiteral("戻る"), "backButton", &WebViewer::goBack);
    forward_ = button(new QToolButton(bar_), QStringLiteral("進む"), "forwardButton",
                      &WebViewer::goForward);
    // Disabled until there is a pane, whose keepInStep() then takes over their state.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    back_->resize(60, 30);
    forward_->resize(60, 30);
    auto captioned = [&](const QString &caption, const char *name, void (WebViewer::*action)()) {
        auto *b = new CaptionButton(bar_);
        // The caption has to be set before fit() below, which measures it.
        button(b, caption, name, action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->fit(QSize(38, 38));
        return b;
    };
    elsewhere_ =
        captioned(QStringLiteral("他で開く"), "elsewhereButton", &WebViewer::openElsewhere);
    edit_ = captioned(QStringLiteral("編集"), "editButton", &WebViewer::edit);
    print_ = captioned(QStringLiteral("印刷"), "printButton", &WebViewer::printPreview);
    namePrint_ = captioned(QStringLiteral("名前欄を入れて印刷"), "namePrintButton",
                           &WebViewer::printWithNameField);

    printTimer_ = ctx_.platform.clock.createTimer();
    // Runs after printWithNameField() has loaded the temporary page. The preview returns only when
    // it is closed, so going back to the stored address cannot replace the page while it is being
    // previewed.
    printTimer_->setCallback([this] {
        printTimer_->stop();
        printPreview();
        navigate(address());
    });
    resize(kViewerWidth, 600);
}

WebViewer::~WebViewer() = default;

// Const because webPage accessors are const, though the first call builds the pane with this
// window as parent of its widget. web_ is set before placeButtons() runs, since that is what gives
// the new page its geometry. The explicit show() is needed because a child added to a window
// already on screen stays hidden.
WebPane &WebViewer::pane() const {
    if (web_)
        return *web_;
    // Made on the first page: the web engine and its processes start only when one is needed.
    auto *self = const_cast<WebViewer *>(this);
    // Projects of the sibling program go to the one under the current folder, without a beep.
    web_ = std::make_unique<WebPane>(
        ctx_, desk_, WebPane::SiblingHandOff{.fromHomeFolder = false, .warn = false}, self);
    web_->keepInStep(back_, forward_);
    connect(web_.get(), &WebPane::loadFinished, self,
            [self](bool ok) { Q_EMIT self->pageLoaded(shownAddress(self->web_->url()), ok); });
    self->placeButtons();
    web_->widget()->show();
    return *web_;
}

// This makes the pane if there is none yet, so the replacement is in place before the first page
// is opened.
void WebViewer::setPrintPreview(std::function<void(QWidget *page)> preview) {
    pane().setPrintPreview(std::move(preview));
}

QString WebViewer::address() const {
    return addressLabel_->text();
}

void WebViewer::beep(Sound sound) {
    ctx_.platform.sounds.play(sound);
}

void WebViewer::stowDesk() {
    desk_.TAKO();
}

void WebViewer::openPage(const QString &absolutePathOrUrl) {
    const DeskState &st = ctx_.state;
    addressLabel_->setText(absolutePathOrUrl);
    setWindowTitle(absolutePathOrUrl);
    for (QLabel *label : titles_)
        label->clear();
    // Without a current card the window keeps the colours it had.
    if (ctx_.cards.has(st.PBAN))
        followCardColour(ctx_.cards.at(st.PBAN).P);
    // Leaves 50 pixels of the desk's height free but keeps at least 90 for the window: NOWY 1080
    // gives 1030, and NOWY 120 gives 90 instead of 70.
    resize(kViewerWidth, std::max(kBarHeight + 50, st.NOWY - 50));
    // Called directly because Qt holds back the resize event of a hidden window until it is shown,
    // and sends none when the size stays the same.
    placeButtons();
    open_ = true;
    navigate(absolutePathOrUrl);
    show();
    raise();
    activateWindow();
}

void WebViewer::followCardColour(int index) {
    // The title bar lets the window's colour through.
    if (const auto colour = cardColour(index)) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, *colour);
        setPalette(pal);
        // "戻る" and "進む" are drawn straight on the window colour: their text takes the usual
        // button text colour or white, whichever reads better on it.
        const QColor usual = QPalette().color(QPalette::Active, QPalette::ButtonText);
        const QColor white(Qt::white);
        // On a tie the usual colour wins.
        const QColor ink = contrast(usual, *colour) >= contrast(white, *colour) ? usual : white;
        QPalette own;
        // The disabled group is left out, so a button without history still looks greyed.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            own.setColor(group, QPalette::ButtonText, ink);
        back_->setPalette(own);
        forward_->setPalette(own);
    }
}

void WebViewer::followTextColour(int index) {
    const auto colour = textColour(index);
    if (!colour)
        return;
    for (QLabel *label : titles_) {
        // Starts from the label's own palette so that its other colours stay.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, *colour);
        label->setPalette(pal);
    }
}

// The stored address is not touched here, so a temporary page can be loaded and the viewer can
// still find its way back. An empty text loads nothing and makes no pane.
void WebViewer::navigate(const QString &absolutePathOrUrl) {
    if (!absolutePathOrUrl.isEmpty())
        pane().load(pageUrl(absolutePathOrUrl));
}

void WebViewer::closeViewer() {
    // A print still waiting would otherwise open its preview for a viewer that is already hidden.
    printTimer_->stop();
    open_ = false;
    hide();
}

// Closing from the window frame does not pass through closeViewer(), so the timer and the open
// flag are settled here as well.
void WebViewer::closeEvent(QCloseEvent *event) {
    printTimer_->stop();
    open_ = false;
    QWidget::closeEvent(event);
}

void WebViewer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

// With a width of 1230, back sits at 535 to 595 and forward starts at 635, 20 pixels either side
// of the middle. The captioned buttons start at 1050, 1090, 1130 and 1170; being 38 wide, they
// leave gaps of 2 pixels.
void WebViewer::placeButtons() {
    const int w = width();
    bar_->setGeometry(0, 0, w, kBarHeight);
    // Tests web_ rather than calling pane(), so that sizing the window does not start the web
    // engine.
    if (web_)
        web_->widget()->setGeometry(0, kBarHeight, w, std::max(0, height() - kBarHeight));
    const int top = (kBarHeight - back_->height()) / 2;
    back_->move(w / 2 - back_->width() - 20, top);
    forward_->move(w / 2 + 20, top);
    const int buttonTop = (kBarHeight - elsewhere_->height()) / 2;
    elsewhere_->move(w - 180, buttonTop);
    edit_->move(w - 140, buttonTop);
    print_->move(w - 100, buttonTop);
    namePrint_->move(w - 60, buttonTop);
}

bool WebViewer::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    // The top bar itself and the first title label close the viewer; the other labels take
    // their clicks so that they do not reach the bar.
    if (type == QEvent::MouseButtonRelease && (watched == bar_ || watched == titles_[0]))
        closeViewer();
    return true;
}

void WebViewer::goBack() {
    // A viewer that has no pane yet counts as having no history, so this closes it without making
    // one.
    if (!web_ || !web_->goBack())
        closeViewer();
}

void WebViewer::goForward() {
    if (!web_ || !web_->goForward())
        beep(Sound::Beep);
}

bool WebViewer::beforeNavigate(const QUrl &url) {
    return pane().beforeNavigate(url, true);
}

void WebViewer::openElsewhere() {
    const QString target = address();
    if (!target.isEmpty())
        ctx_.platform.shell.open(isExistingFile(target) ? QStringLiteral("file://") + target
                                                        : target);
    stowDesk();
}

// A web address is not an existing file, so it ends in the error message too. Callers use the text
// only when this returns true.
bool WebViewer::readAddressFile(QString *text) {
    const QString path = address();
    if (isExistingFile(path) && readTextFile(path, text))
        return true;
    ctx_.platform.dialogs.error(this, QStringLiteral("tavlo"),
                                QStringLiteral("ファイルを開けません: ") + path);
    return false;
}

void WebViewer::edit() {
    // The viewer closes before the file is read, so it stays closed even when reading fails.
    closeViewer();
    QString text;
    if (!readAddressFile(&text))
        return;
    // Set only once the text is read, and cleared as soon as editHtml() returns.
    editorKind_ = 6;
    editors_.editHtml(address(), text.contains(kNoteMarker), HtmlEditOrigin::WebViewer);
    editorKind_ = 0;
}

void WebViewer::printPreview() {
    pane().printPreview(this);
}

void WebViewer::printWithNameField() {
    QString page;
    if (!readAddressFile(&page))
        return;
    // The name is joined straight on, so the folder text has to bring its own closing separator.
    const QString printPage = ctx_.state.KIJUNDIR + QLatin1String(kPrintPageName);
    QString reason;
    if (!writeTextLines(printPage, textLines(nameFieldPage(page)), &reason)) {
        ctx_.platform.sounds.play(Sound::Warning);
        ctx_.platform.dialogs.error(this, windowTitle(), saveFailedText(printPage, reason));
        return; // an old print page left there must not be printed instead
    }
    navigate(printPage);
    // The page gets a fixed 3 seconds to load before its preview; the load signal plays no part in
    // this.
    printTimer_->start(3000);
}

} // namespace tavlo
