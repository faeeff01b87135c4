/*
 * Creates the desk's buttons and keeps them in place over the desk. The constructor gives the
 * buttons their look but no final position; layout() works the positions out from the sizes and
 * folders in DeskState and has to run again when those change. The column runs down the right
 * edge, the folder button hangs on the left of the menu button, and the handle sits in the bottom
 * right corner. What a click does is left to the code that connects to the buttons.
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

// An empty glyph gives a button without an icon, for the two buttons that carry a text instead.
// The buttons take no focus, so a click leaves the keyboard focus where it was.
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

// Lengths are given for a desk 1080 high and scaled to the present height: 42 becomes 28 at a
// height of 720. The product is a long double, so the division drops no fraction before the
// rounding.
int scaled(int value, int nowY) {
    return roundHalfEven(static_cast<long double>(value) * nowY / 1080);
}

} // namespace

DeskToolbar::DeskToolbar(QWidget *desk) : QObject(desk), desk_(desk) {
    const QColor dark(32, 48, 96);
    folderButton =
        makeButton(desk, "SpeedButton5", QStringLiteral("フォルダを開く"), QString(), dark);
    folderButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    folderButton->setStyleSheet(QStringLiteral("QToolButton { color: yellow; font-weight: bold; "
                                               "background: transparent; border: none; }"));
    menuButton = makeButton(desk, "SpeedButton1", QStringLiteral("終了・メニュー"),
                            QStringLiteral("≡"), QColor(128, 0, 0));
    backButton = makeButton(desk, "SpeedButton7", QStringLiteral("左戻る/右HOME"),
                            QStringLiteral("←"), QColor(0, 128, 0), 60, 60);
    notesButton =
        makeButton(desk, "SpeedButton16", QStringLiteral("備考"), QStringLiteral("備"), dark);
    asideButton =
        makeButton(desk, "SpeedButton14", QStringLiteral("tavloの待避"), QStringLiteral("↑"), dark);
    rightClickButton =
        makeButton(desk, "SpeedButton8", QStringLiteral("1回、左クリックを右クリックとする"),
                   QStringLiteral("右"), dark);
    rightClickButton->setCheckable(true);
    backgroundButton =
        makeButton(desk, "SpeedButton6", QStringLiteral("背景の編集・提案、キャプチャー"),
                   QStringLiteral("背"), dark);
    cardsButton = makeButton(desk, "SpeedButton4", QStringLiteral("カードの編集・提案"),
                             QStringLiteral("札"), dark);
    eraseButton = makeButton(desk, "SpeedButton3", QStringLiteral("ペンの絵を消す"),
                             QStringLiteral("消"), dark);
    penButton =
        makeButton(desk, "SpeedButton2", QStringLiteral("画像に描く"), QStringLiteral("筆"), dark);
    launcherButton =
        makeButton(desk, "SpeedButton19", QStringLiteral("ランチャー"), QStringLiteral("起"), dark);
    presentAgainButton =
        makeButton(desk, "SpeedButton12", QStringLiteral("再提示"), QStringLiteral("↻"), dark);
    captureButton = makeButton(desk, "SpeedButton23", QStringLiteral("キャプチャー"),
                               QStringLiteral("写"), dark);

    // A widget of its own, so that its two buttons move and hide together.
    handle = new QWidget(desk);
    handle->setObjectName(QStringLiteral("Panel6"));
    handleCaptureButton = makeButton(handle, "SpeedButton10", QString(), QStringLiteral("◎"),
                                     QColor(0, 96, 96), kHandleWidth, 40);
    handleDragButton =
        makeButton(handle, "SpeedButton11", QStringLiteral("ドラッグ（右クリックでフィット）"),
                   QString(), dark, kHandleWidth, kButtonHeight);
    handleDragButton->setText(QStringLiteral("tavlo"));
    handleDragButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    handleDragButton->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: rgb(32,48,96); border: 1px solid gray; "
        "font-size: 10px; }"));
    handleDragButton->setCursor(Qt::SizeAllCursor);
    handleCaptureButton->move(0, 0);
    handleDragButton->move(0, handleCaptureButton->height());
    // With the sizes above the handle is 40 wide and 40 + 37 = 77 high.
    handle->resize(kHandleWidth, handleCaptureButton->height() + handleDragButton->height());
}

// layout() and setShown() both walk this list, so its order is the order on screen. A button left
// out needs lines of its own in both, as the folder button has.
QList<QToolButton *> DeskToolbar::column() const {
    return {menuButton,       backButton,       notesButton,        asideButton,
            rightClickButton, backgroundButton, cardsButton,        eraseButton,
            penButton,        launcherButton,   presentAgainButton, captureButton};
}

void DeskToolbar::layout(const DeskState &state) {
    const int right = state.ZETTAIX0 - kRightGap;
    int top = 8;
    for (QToolButton *b : column()) {
        // The menu button is 37 high, so the back button starts at 37 + 16 = 53; being 60 high, it
        // puts the next button at 53 + 60 + 8 = 121.
        if (b == backButton)
            top = menuButton->height() + 16;
        // The right edges line up, so the wider back button reaches further left.
        b->move(right - b->width(), top);
        b->raise();
        top += b->height() + 8;
    }

    // Cuts the home folder off by its length, so KIJUNDIR must begin with KIJUNDIRBAK. Home
    // "D:/a/" and folder "D:/a/b/" give "b/"; at home the caption is empty.
    const QString relative = state.KIJUNDIR.mid(state.KIJUNDIRBAK.size());
    folderButton->setText(relative);
    folderButton->setToolTip(relative + QStringLiteral("フォルダを開く"));
    QFont font = folderButton->font();
    // A point size has to be above 0, which a very low desk could otherwise miss.
    font.setPointSize(qMax(1, scaled(20, state.NOWY)));
    font.setBold(true);
    folderButton->setFont(font);
    // The width follows the number of characters: four of them on a desk 1080 high give 25 * 4 +
    // 40 = 140.
    folderButton->resize(scaled(25 * int(relative.size()) + 40, state.NOWY),
                         scaled(42, state.NOWY));
    // Reads the menu button's new x, so this has to come after the loop above.
    folderButton->move(menuButton->x() - folderButton->width(), 0);
    folderButton->raise();

    handle->move(right - handle->width(), state.ZETTAIY0 - handle->height());
    handle->raise();
}

// The back button is left alone because the desk window shows it by another rule: whether the
// folder is below home.
void DeskToolbar::setShown(bool shown) {
    for (QToolButton *b : column()) {
        if (b != backButton)
            b->setVisible(shown);
    }
    folderButton->setVisible(shown);
    handle->setVisible(shown);
}

void DeskToolbar::setHintSize(int points) {
    // This font belongs to the whole application, so hints of other windows change with it.
    QFont font = QToolTip::font();
    font.setPointSize(qMax(1, points));
    QToolTip::setFont(font);
}

} // namespace tavlo
