/*
 * Shows a flash text in a modal window and reports back through a callback when it ends. showFlash
 * fills the labels, sizes and places the window, and stores the link in the window title. A left
 * release or the timer ends in finish, which hands the title to the callback; dismiss empties the
 * title first, so that the callback receives no link. The mouse events of the window, its panel
 * and its labels all pass through eventFilter, which handles dragging and closing.
 */
#include "images/ui/floating_window.h"

#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "desk/card_layout.h"
#include "desk/card_markup.h"
#include "desk/desk_fonts.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

const QColor kBlue(0, 0, 255);

// Qt reports the second press of a quick pair as a double click; without it that press would not
// be noted.
bool isPress(const QEvent *event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick;
}

} // namespace

FloatingWindow::FloatingWindow(AppContext &context)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ctx_(context) {
    setObjectName(QStringLiteral("TForm2"));
    setAutoFillBackground(true);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    for (int i = 0; i < 6; ++i)
        pieces_[std::size_t(i)] = newPieceLabel(QStringLiteral("piece%1").arg(i + 1));
    panel_->installEventFilter(this);
    installEventFilter(this);
    colours_.window = kBlue;
    colours_.panel = kBlue;
    applyColours();
    closeTimer_ = ctx_.platform.clock.createTimer();
    closeTimer_->setCallback([this] { finish(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Without this test Escape would sound the beep of dismiss even when no flash is open.
        if (open_)
            dismiss();
    });
}

FloatingWindow::~FloatingWindow() = default;

// Labels cover the panel, so each needs the filter for clicks and drags on the text to work. Plain
// text keeps characters such as < from being read as markup.
QLabel *FloatingWindow::newPieceLabel(const QString &name) {
    QLabel *label = new QLabel(panel_);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->installEventFilter(this);
    return label;
}

void FloatingWindow::applyColours() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours_.window);
    setPalette(pal);
    QPalette panelPal = panel_->palette();
    panelPal.setColor(QPalette::Window, colours_.panel);
    panel_->setPalette(panelPal);
    panel_->setAutoFillBackground(colours_.panelFilled);
}

void FloatingWindow::followCardColour(int index) {
    colours_ = floatingColoursFromEditor(index, colours_);
    applyColours();
}

void FloatingWindow::followTextColour(int index) {
    const auto colour = textColour(index);
    // An index without a colour leaves the text as it is. A colour set here lasts until the next
    // showFlash, which colours the labels itself.
    if (!colour)
        return;
    for (QLabel *label : pieces_) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, *colour);
        label->setPalette(pal);
    }
    for (QLabel *label : std::as_const(runLabels_)) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, *colour);
        label->setPalette(pal);
    }
}

void FloatingWindow::clearPieces() {
    for (QLabel *label : pieces_)
        label->clear();
    for (QLabel *label : std::as_const(runLabels_))
        label->clear();
}

void FloatingWindow::showFlash(const FlashRequest &flash, Closed closed) {
    // The earlier flash is dropped without calling its callback, so its link does not run.
    if (open_)
        cancel();
    const MarkupPieces texts = splitCardText(flash.text);
    CardLayoutInput in;
    in.texts = texts;
    in.deskHeight = flash.deskHeight;
    in.options = CardLayoutOptions::forFloatingWindow(flash.deskHeight);
    const CardTextLayout layout = layoutCardText(in);
    const QString pieceTexts[6] = {texts.L1, texts.L2, texts.L3, texts.L4, texts.L5, texts.L6};
    const QColor textColor = textColour(flash.textColour).value_or(QColor(Qt::black));
    for (int i = 0; i < 6; ++i) {
        QLabel *label = pieces_[std::size_t(i)];
        label->setText(pieceTexts[i]);
        label->setFont(pieceFont(in.fontFamily, layout.pieces[std::size_t(i)].pointSize));
        label->setGeometry(layout.pieces[std::size_t(i)].rect());
        label->setVisible(!pieceTexts[i].isEmpty());
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, textColor);
        label->setPalette(pal);
    }
    // A flash text held as runs: one label each, placed as the card places them.
    while (runLabels_.size() < texts.runs.size())
        runLabels_.append(newPieceLabel(QStringLiteral("run%1").arg(runLabels_.size() + 1)));
    for (int i = 0; i < runLabels_.size(); ++i) {
        QLabel *label = runLabels_.at(i);
        // Labels are kept from longer texts: if five exist and this text has three runs, the last
        // two are emptied and hidden, or old text would remain.
        const bool used = i < texts.runs.size() && i < layout.runs.size();
        label->setText(used ? texts.runs.at(i).text : QString());
        label->setVisible(used && !texts.runs.at(i).text.isEmpty());
        if (!used)
            continue;
        label->setFont(pieceFont(in.fontFamily, layout.runs.at(i).pointSize));
        label->setGeometry(layout.runs.at(i).rect());
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, textColor);
        label->setPalette(pal);
    }

    const int w = layout.textWidth + 10;
    // The height follows the line count on the desk, not the layout: two lines give 240. The panel
    // leaves 2 pixels on each side, where the window colour shows as a frame.
    const int h = 120 * deskLineCount(flash.text, flash.deskWidth);
    colours_ = floatingColoursFor(flash.cardColour, colours_);
    applyColours();
    resize(w, h);
    panel_->setGeometry(2, 2, qMax(0, w - 4), qMax(0, h - 4));

    // Kept inside the desk: a window that would cross the desk's right or bottom edge ends
    // there, and never starts left of or above the desk.
    int left = flash.at.x();
    int top = flash.at.y();
    if (flash.desk.isValid()) {
        // With a desk from 0 to 1000 and a window 300 wide, a wish for 850 becomes 700. A window
        // 1200 wide would give -200, which the outer qMax raises to 0. The edge is left plus width
        // because QRect::right() is one less.
        left = qMax(flash.desk.left(), qMin(left, flash.desk.left() + flash.desk.width() - w));
        top = qMax(flash.desk.top(), qMin(top, flash.desk.top() + flash.desk.height() - h));
    }
    move(left, top);

    ctx_.platform.sounds.play(Sound::Information);
    // The title is more than a caption: finish reads it back as the link to run.
    setWindowTitle(flash.link);
    closed_ = std::move(closed);
    pressed_ = rightPress_ = dragging_ = false;
    open_ = true;
    closeTimer_->start(5000);
    // Modal without a nested event loop: the desk takes no input until the window closes,
    // and the caller goes on in `closed`.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
}

void FloatingWindow::cancel() {
    if (!open_)
        return;
    setWindowTitle(QString());
    // The callback is dropped before finish, so unlike dismiss, this does not tell the caller that
    // the window closed.
    closed_ = nullptr;
    finish();
}

void FloatingWindow::dismiss() {
    ctx_.platform.sounds.play(Sound::Beep);
    setWindowTitle(QString()); // the card's link does not run
    finish();
}

void FloatingWindow::finish() {
    if (!open_)
        return;
    // Cleared first, so that a second call, from the timer or from the callback itself, returns at
    // once.
    open_ = false;
    dragging_ = pressed_ = false;
    closeTimer_->stop();
    hide();
    // closed_ is emptied before the call, so the callback may start another showFlash without its
    // new callback being lost.
    if (Closed closed = std::exchange(closed_, nullptr))
        closed(windowTitle());
}

bool FloatingWindow::eventFilter(QObject *watched, QEvent *event) {
    const bool ours = watched == this || watched == panel_ ||
                      (std::find(pieces_.begin(), pieces_.end(), watched) != pieces_.end() ||
                       runLabels_.contains(static_cast<QLabel *>(watched)));
    if (!ours)
        return QWidget::eventFilter(watched, event);
    // The pointer is used only in the branches that have checked for a mouse event; other types
    // also come through here.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (isPress(event)) {
        pressed_ = true;
        rightPress_ = mouse->button() == Qt::RightButton;
        // Each button other than the right one counts as the left one, for dragging and for
        // closing.
        dragging_ = !rightPress_;
        dragFrom_ = mouse->globalPosition().toPoint();
        // The event is consumed: a label's press left over would travel on to the panel and the
        // window and meet this filter again.
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        // The window's own frame does not drag; the panel and the labels on it do.
        if (dragging_ && watched != this) {
            const QPoint now = mouse->globalPosition().toPoint();
            // Global positions are needed because the window moves under the pointer, which
            // changes local ones. From 500 to 512 the window moves 12, and the next step counts
            // from 512.
            move(pos() + (now - dragFrom_));
            dragFrom_ = now;
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        dragging_ = false;
        // The timer may have closed the window while the button was held; the late release then
        // does nothing.
        if (!open_)
            return true;
        // The button was noted at the press. A left release finishes the flash after a drag as
        // well as after a plain click.
        if (pressed_ && rightPress_)
            dismiss();
        else if (watched == panel_ || pressed_)
            finish();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlo
