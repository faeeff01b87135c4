#pragma once
// A flat button with a left and a right meaning: the mouse button is taken when the button is
// pressed and acted on when it is released over the button.

#include <QToolButton>

#include <functional>

namespace tavlo {

class PressButton : public QToolButton {
public:
    PressButton(std::function<void(Qt::MouseButton)> released, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(Qt::MouseButton)> released_;
    Qt::MouseButton pressed_ = Qt::NoButton; // ML: which button went down
};

} // namespace tavlo
