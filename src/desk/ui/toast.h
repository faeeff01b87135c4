#pragma once
// The short message over the desk (MATHU): a silver sunken panel with one caption button,
// centred in the desk window, hiding itself after the given time.

#include "platform/platform.h"

#include <QFrame>

#include <memory>

class QPushButton;

namespace tavlo {

class Toast : public QFrame {
    Q_OBJECT
public:
    Toast(QWidget *desk, Clock &clock);
    ~Toast() override;
    // Shows `text` for `milliseconds`; a new toast replaces a showing one and restarts the time.
    void showText(const QString &text, int milliseconds);
    QString text() const;

private:
    QPushButton *caption_;
    std::unique_ptr<OneShotTimer> timer_;
};

} // namespace tavlo
