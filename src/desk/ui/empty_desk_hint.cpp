#include "desk/ui/empty_desk_hint.h"

#include "desk/card_colours.h"
#include "desk/card_model.h"
#include "desk/desk_fonts.h"
#include "desk/desk_state.h"
#include "desk/desk_units.h"

namespace tavlo {

namespace {
constexpr int kWhiteText = 6;
} // namespace

EmptyDeskHint::EmptyDeskHint(QWidget *deskPanel, QWidget *surface, const CardModel &cards,
                             const DeskState &state)
    : QLabel(deskPanel), surface_(surface), cards_(cards), state_(state) {
    setObjectName(QStringLiteral("emptyDeskHint"));
    setText(QStringLiteral("カードがありません。右の「札」ボタンでカードを作ります。"));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, textColour(kWhiteText).value_or(QColor(Qt::white)));
    setPalette(pal);
    hide();
    // A card made, copied or taken over hides the hint at once; the last one gone shows it.
    connect(&cards, &CardModel::cardAdded, this, [this] { refresh(); });
    connect(&cards, &CardModel::cardRemoved, this, [this] { refresh(); });
    connect(&cards, &CardModel::cardsCleared, this, [this] { refresh(); });
}

void EmptyDeskHint::release() {
    if (holds_ > 0)
        --holds_;
    refresh();
}

void EmptyDeskHint::refresh() {
    const bool shown = holds_ == 0 && cards_.count() == 0 && state_.NOWX > 0 && state_.NOWY > 0;
    if (!shown) {
        hide();
        return;
    }
    place();
    show();
}

void EmptyDeskHint::place() {
    // The desk's text, as large against the desk's height as the toolbar's hints.
    QFont f(QString::fromUtf8(kDeskFont));
    f.setPointSize(qMax(1, roundHalfEven(static_cast<long double>(state_.NOWY) * 20 / 1080)));
    setFont(f);
    const QSize size = sizeHint().boundedTo(QSize(state_.NOWX, state_.NOWY));
    setGeometry(
        QRect(QPoint((state_.NOWX - size.width()) / 2, (state_.NOWY - size.height()) / 2), size));
    // Right above the surface: a list window or page and every card lie over it.
    const QObjectList &siblings = parentWidget()->children();
    const qsizetype at = siblings.indexOf(surface_);
    for (qsizetype i = at + 1; at >= 0 && i < siblings.size(); ++i) {
        auto *w = qobject_cast<QWidget *>(siblings.at(i));
        if (w && w != this) {
            stackUnder(w);
            return;
        }
    }
    raise();
}

} // namespace tavlo
