/*
 * Draws a small picture in code and closes it by timer. The constructor ties the timer's callback
 * to close(), showFor() centres, shows and starts the timer, and paintEvent() redraws everything
 * from constants, so no image is kept between paints.
 */
#include "desk/ui/splash_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tavlo {

SplashWindow::SplashWindow(Clock &clock)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen),
      timer_(clock.createTimer()) {
    setObjectName(QStringLiteral("splash"));
    setFixedSize(253, 136);
    timer_->setCallback([this] { close(); });
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::showFor(int milliseconds) {
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Half the leftover space goes on each side, rounded down: on a 1920 x 1080 screen at 0,0
        // the corner is 833,472.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    show();
    raise();
    timer_->start(milliseconds);
}

void SplashWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 128));
    // A few cards in the desk's colours behind the name.
    const struct {
        QRect r;
        QColor c;
    } cards[] = {{QRect(14, 14, 60, 40), QColor(255, 255, 0)},
                 {QRect(84, 22, 60, 40), QColor(0, 255, 255)},
                 {QRect(154, 14, 84, 40), QColor(255, 0, 255)}};
    for (const auto &card : cards) {
        p.setPen(Qt::NoPen);
        p.setBrush(card.c);
        p.drawRoundedRect(card.r, 4, 4);
    }
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    // The cards were drawn with no pen, and text drawn that way would not appear.
    p.setPen(Qt::white);
    p.drawText(QRect(0, 60, width(), 56), Qt::AlignCenter, QStringLiteral("tavlo"));
    font.setPixelSize(12);
    font.setBold(false);
    // The painter holds its own copy of the font, so the smaller size counts only once set again.
    p.setFont(font);
    p.drawText(QRect(0, 112, width(), 20), Qt::AlignCenter, QStringLiteral("授業のカードボード"));
}

} // namespace tavlo
