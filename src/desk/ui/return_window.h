#pragma once
// The small always-on-top window that brings the desk back after "tavloの待避" (TForm20).

#include <QDialog>

#include <functional>

class QToolButton;

namespace tavlo {

class ReturnWindow : public QDialog {
    Q_OBJECT
public:
    ReturnWindow();
    // Called whenever the window closes: puts the desk back.
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    QToolButton *button() const { return button_; }

protected:
    void done(int result) override;

private:
    QToolButton *button_;
    std::function<void()> onClose_;
};
using TForm20 = ReturnWindow;

} // namespace tavlo
