#pragma once
// The capture windows cover the whole screen over everything else, modally but without a
// nested event loop, so that the caller goes on from a signal when they close.

#include <QWidget>

namespace tavlo {

inline void showModalFullScreen(QWidget &window) {
    window.setWindowModality(Qt::ApplicationModal);
    window.setWindowState(Qt::WindowFullScreen);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace tavlo
