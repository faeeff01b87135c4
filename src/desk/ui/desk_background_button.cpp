// The desk's background button: the background settings dialog, then what the user chose there;
// the whole-screen copy it may start; and the desk taking the screen again before the
// background is saved.

#include "background/background_dialog_data.h"
#include "desk/app_context.h"
#include "desk/input_hold.h"
#include "desk/ui/card_views.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "windows/background_dialog_window.h"

#include <QFileInfo>
#include <QToolButton>

namespace tavlo {

void DeskWindow::openBackgroundDialog() {
    if (ctx_.state.BUSY)
        return;
    setRightClickMode(false);
    MSswitch(false);
    const PollPause pause(*this);
    tavlo::letPendingEventsRun();
    const int code = windows_->backgroundDialog.showModal(bgcode::kSaveAndPropose);
    actOnBackgroundResult(code);
    tavlo::letPendingEventsRun();
}

void DeskWindow::actOnBackgroundResult(int code) {
    const DeskState &st = ctx_.state;
    const BackgroundDeskActions actions = deskActionsFor(code);
    if (actions.informationSound)
        OTO();
    background_->applyDialogResult(code);
    if (actions.redrawCards) {
        for (int i = 0; i < views_->count(); ++i)
            if (CardView *view = views_->view(i))
                view->update();
    }
    if (actions.copyScreen)
        copyScreen();
    if (actions.deskAboveScreen) {
        leaveFullScreen();
        move(x(), -st.NOWY); // closing the capture window puts it back
    }
    if (actions.captureWindow)
        Q_EMIT captureWindowRequested();
}

void DeskWindow::fitToScreen() {
    const DeskState &st = ctx_.state;
    // A desk stowed to its handle or moved up out of sight stays where the user put it: the
    // change poll saves too, and must not pull it back over the program in front.
    if (y() < 0 || (st.ZETTAIY0 > 0 && height() < st.ZETTAIY0 / 2))
        return;
    const bool inPlace = (windowFlags() & Qt::FramelessWindowHint) && pos() == QPoint(0, 0) &&
                         (st.ZETTAIX0 <= 0 || size() == QSize(st.ZETTAIX0, st.ZETTAIY0));
    if (inPlace)
        return;
    applyWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    move(0, 0);
    if (st.ZETTAIX0 > 0)
        resize(st.ZETTAIX0, st.ZETTAIY0);
    resumeFullScreen();
}

} // namespace tavlo
