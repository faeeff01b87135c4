/*
 * Gives one button a left and a right action: the press records which mouse button went down, and
 * the release passes it to a single callback.
 */
#include "notes/ui/press_button.h"

#include <QMouseEvent>

namespace tavlo {

PressButton::PressButton(std::function<void(Qt::MouseButton)> released, QWidget *parent)
    : QToolButton(parent), released_(std::move(released)) {
    setFocusPolicy(Qt::NoFocus);
}

void PressButton::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button();
    if (pressed_ == Qt::LeftButton)
        QToolButton::mousePressEvent(event);
    else
        event->accept();
}

void PressButton::mouseReleaseEvent(QMouseEvent *event) {
    // Cleared before the callback runs, so no old press is left over.
    const Qt::MouseButton button = pressed_;
    pressed_ = Qt::NoButton;
    if (button == Qt::LeftButton) {
        // Let the button come up without its own click; the release below is the action.
        setDown(false);
        event->accept();
    } else {
        event->accept();
    }
    // Releasing outside the button cancels the action, and the middle button does nothing.
    if (isEnabled() && rect().contains(event->position().toPoint()) &&
        (button == Qt::LeftButton || button == Qt::RightButton))
        released_(button);
}

} // namespace tavlo
