/*
 * Builds a 78 x 37 cyan tool window filled by one button. A click runs close(), which for a
 * visible dialog leads through reject() to done(), where closed() tells the listeners.
 */
#include "desk/ui/return_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "desk/glyph_icon.h"

#include <QToolButton>

namespace tavlo {

ReturnWindow::ReturnWindow()
    : QDialog(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("returnWindow"));
    setWindowTitle(QStringLiteral("tavlo に戻る"));
    setFixedSize(78, 37);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 255));
    setPalette(pal);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("returnButton"));
    button_->setAutoRaise(true);
    button_->setGeometry(0, 0, 78, 37);
    button_->setIcon(glyphIcon(QStringLiteral("↓tavlo"), QColor(0, 0, 128), Qt::white, 74, 33));
    button_->setIconSize(QSize(74, 33));
    connect(button_, &QToolButton::clicked, this, &QDialog::close);
}

// Every way of closing (the button, Escape, the window manager) ends here.
void ReturnWindow::done(int result) {
    QDialog::done(result);
    // Sent after the base call has hidden the window, so a directly connected slot finds it gone
    // from the screen.
    Q_EMIT closed();
}

void ReturnWindow::showAtScreenCorner() {
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside the area: from 1919 the left edge lands at 1781,
        // leaving 61 pixels free.
        move(area.right() - width() - 60, area.top() + 8);
    }
    show();
    raise();
}

} // namespace tavlo
