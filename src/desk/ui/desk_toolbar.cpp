/*
 * Builds the desk's buttons and places them along the right edge, with the folder caption at the
 * top and the two-button handle at the bottom. The constructor only creates the widgets; they get
 * their places in layout(), which reads the client size, the desk height and the current folder
 * from DeskState and is run again whenever one of these changes. What a press does is wired up
 * outside. The back button is treated apart, because its visibility depends on the folder and not
 * on whether the toolbar is shown.
 */
#include "desk/ui/desk_toolbar.h"

#include "desk/desk_state.h"
#include "desk/desk_units.h"
#include "desk/glyph_icon.h"

#include <QToolButton>
#include <QToolTip>
#include <QWidget>

namespace tavlo {

namespace {

constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 37;
constexpr int kHandleWidth = 40;
constexpr int kRightGap = 2;

// The parent owns the button. With an empty glyph no icon is set, and the caller gives the button
// a text instead. The icon is 2 pixels smaller than the button each way, so a 40 x 37 button
// carries a 38 x 35 picture.
QToolButton *makeButton(QWidget *parent, const char *name, const QString &hint,
                        const QString &glyph, const QColor &colour, int w = kButtonWidth,
                        int h = kButtonHeight) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setToolTipDuration(3000);
    b->setAutoRaise(true); // flat
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->resize(w, h);
    if (!glyph.isEmpty()) {
        b->setIcon(glyphIcon(glyph, colour, Qt::white, w - 2, h - 2));
        b->setIconSize(QSize(w - 2, h - 2));
    }
    return b;
}

// Sizes are given for a desk 1080 high and shrink or grow with nowY: 20 at a height of 720 is
// 13.33 and becomes 13. The cast keeps the division from being done in integers.
int scaled(int value, int nowY) {
    return roundHalfEven(static_cast<long double>(value) * nowY / 1080);
}

} // namespace

DeskToolbar::DeskToolbar(QWidget *desk) : QObject(desk), desk_(desk) {
    const QColor dark(32, 48, 96);
    SpeedButton5 =
        makeButton(desk, "SpeedButton5", QStringLiteral("フォルダを開く"), QString(), dark);
    SpeedButton5->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton5->setStyleSheet(QStringLiteral("QToolButton { color: yellow; font-weight: bold; "
                                               "background: transparent; border: none; }"));
    SpeedButton1 = makeButton(desk, "SpeedButton1", QStringLiteral("終了・メニュー"),
                              QStringLiteral("≡"), QColor(128, 0, 0));
    SpeedButton7 = makeButton(desk, "SpeedButton7", QStringLiteral("左戻る/右HOME"),
                              QStringLiteral("←"), QColor(0, 128, 0), 60, 60);
    SpeedButton16 =
        makeButton(desk, "SpeedButton16", QStringLiteral("備考"), QStringLiteral("備"), dark);
    SpeedButton14 =
        makeButton(desk, "SpeedButton14", QStringLiteral("tavloの待避"), QStringLiteral("↑"), dark);
    SpeedButton8 =
        makeButton(desk, "SpeedButton8", QStringLiteral("1回、左クリックを右クリックとする"),
                   QStringLiteral("右"), dark);
    // A checkable button flips itself on every click, so the click handler has to set the checked
    // state again from the mode flag.
    SpeedButton8->setCheckable(true);
    SpeedButton6 =
        makeButton(desk, "SpeedButton6", QStringLiteral("背景の編集・提案、キャプチャー"),
                   QStringLiteral("背"), dark);
    SpeedButton4 = makeButton(desk, "SpeedButton4", QStringLiteral("カードの編集・提案"),
                              QStringLiteral("札"), dark);
    SpeedButton3 = makeButton(desk, "SpeedButton3", QStringLiteral("ペンの絵を消す"),
                              QStringLiteral("消"), dark);
    SpeedButton2 =
        makeButton(desk, "SpeedButton2", QStringLiteral("画像に描く"), QStringLiteral("筆"), dark);
    SpeedButton19 =
        makeButton(desk, "SpeedButton19", QStringLiteral("ランチャー"), QStringLiteral("起"), dark);
    SpeedButton12 =
        makeButton(desk, "SpeedButton12", QStringLiteral("再提示"), QStringLiteral("↻"), dark);
    SpeedButton23 = makeButton(desk, "SpeedButton23", QStringLiteral("キャプチャー"),
                               QStringLiteral("写"), dark);

    // Both handle buttons sit in one panel, so the desk can move the handle as a whole, also when
    // it shrinks to the handle.
    Panel6 = new QWidget(desk);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    SpeedButton10 = makeButton(Panel6, "SpeedButton10", QString(), QStringLiteral("◎"),
                               QColor(0, 96, 96), kHandleWidth, 40);
    SpeedButton11 =
        makeButton(Panel6, "SpeedButton11", QStringLiteral("ドラッグ（右クリックでフィット）"),
                   QString(), dark, kHandleWidth, kButtonHeight);
    SpeedButton11->setText(QStringLiteral("tavlo"));
    SpeedButton11->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton11->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: rgb(32,48,96); border: 1px solid gray; "
        "font-size: 10px; }"));
    SpeedButton11->setCursor(Qt::SizeAllCursor);
    SpeedButton10->move(0, 0);
    SpeedButton11->move(0, SpeedButton10->height());
    Panel6->resize(kHandleWidth, SpeedButton10->height() + SpeedButton11->height());
}

QList<QToolButton *> DeskToolbar::column() const {
    return {SpeedButton1, SpeedButton7, SpeedButton16, SpeedButton14, SpeedButton8,  SpeedButton6,
            SpeedButton4, SpeedButton3, SpeedButton2,  SpeedButton19, SpeedButton12, SpeedButton23};
}

void DeskToolbar::layout(const DeskState &state) {
    const int right = state.ZETTAIX0 - kRightGap;
    int top = 8;
    for (QToolButton *b : column()) {
        // With a menu button 37 high this gives 53; the 60 high back button then puts the next one
        // at 53 + 60 + 8 = 121.
        if (b == SpeedButton7)
            top = SpeedButton1->height() + 16;
        b->move(right - b->width(), top);
        b->raise();
        top += b->height() + 8;
    }

    // The current folder is expected to begin with the home folder, so cutting off the home's
    // length leaves the part below it, and an empty caption at home.
    const QString relative = state.KIJUNDIR.mid(state.KIJUNDIRBAK.size());
    SpeedButton5->setText(relative);
    SpeedButton5->setToolTip(relative + QStringLiteral("フォルダを開く"));
    QFont font = SpeedButton5->font();
    font.setPointSize(qMax(1, scaled(20, state.NOWY)));
    font.setBold(true);
    SpeedButton5->setFont(font);
    // Each character gets 25 pixels plus 40 for the margins. Five characters make 165 x 42 on a
    // desk 1080 high and 110 x 28 at 720.
    SpeedButton5->resize(scaled(25 * int(relative.size()) + 40, state.NOWY),
                         scaled(42, state.NOWY));
    // The folder button ends where the menu button begins, so the column must be placed first.
    SpeedButton5->move(SpeedButton1->x() - SpeedButton5->width(), 0);
    SpeedButton5->raise();

    Panel6->move(right - Panel6->width(), state.ZETTAIY0 - Panel6->height());
    Panel6->raise();
}

void DeskToolbar::setShown(bool shown) {
    for (QToolButton *b : column()) {
        // The caller decides on the back button, which has no use in the home folder.
        if (b != SpeedButton7)
            b->setVisible(shown);
    }
    SpeedButton5->setVisible(shown);
    Panel6->setVisible(shown);
}

// The tooltip font is shared by the whole application, so this changes hints outside the toolbar
// too.
void DeskToolbar::setHintSize(int points) {
    QFont font = QToolTip::font();
    font.setPointSize(qMax(1, points));
    QToolTip::setFont(font);
}

} // namespace tavlo
