#pragma once
// The product picture shown centred and on top for a moment at start (TForm11).

#include "platform/platform.h"

#include <QWidget>

#include <memory>

namespace tavlo {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(Clock &clock);
    ~SplashWindow() override;
    // Shows the splash centred on the primary screen and closes it after `milliseconds`.
    void showFor(int milliseconds);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::unique_ptr<OneShotTimer> timer_;
};
using TForm11 = SplashWindow;

} // namespace tavlo
