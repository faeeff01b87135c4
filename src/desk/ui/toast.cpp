#include "desk/ui/toast.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace tavlo {

namespace {
constexpr int kToastHeight = 44;
}

Toast::Toast(QWidget *desk, Clock &clock) : QFrame(desk), timer_(clock.createTimer()) {
    setObjectName(QStringLiteral("toast"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    caption_ = new QPushButton(this);
    caption_->setObjectName(QStringLiteral("toastCaption"));
    caption_->setFlat(true);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(16);
    caption_->setFont(font);
    caption_->setPalette(pal);
    layout->addWidget(caption_);
    hide();
    timer_->setCallback([this] { hide(); });
}

Toast::~Toast() = default;

void Toast::showText(const QString &text, int milliseconds) {
    caption_->setText(text);
    // 16 pixels a character is narrower than a full-width glyph at 16 points: the panel takes
    // at least what its caption needs for the text measured with its font.
    const int w = std::max(16 * int(text.size()), sizeHint().width());
    QWidget *desk = parentWidget();
    resize(w, kToastHeight);
    move(desk->width() / 2 - w / 2, desk->height() / 2 - kToastHeight / 2);
    show();
    raise();
    timer_->start(milliseconds);
}

QString Toast::text() const {
    return caption_->text();
}

} // namespace tavlo
