#include "desk/ui/desk_pens.h"

#include "background/wall_save.h"
#include "desk/app_context.h"
#include "desk/ui/desk_frame.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/picture_layer.h"
#include "windows/desk_control.h"
#include "windows/picture_windows.h"

#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace tavlo {

DeskPens::DeskPens(DeskControl &desk, DeskFrame &frame, QWidget &panel, AppContext &context,
                   PictureLayer &surface, DeskToolbar &toolbar, PenBackground &background,
                   PictureViewer &viewer)
    : QObject(&frame.frameWindow()), desk_(desk), frame_(frame), ctx_(context), surface_(surface),
      toolbar_(toolbar), background_(background), viewer_(viewer), pointer_(context.state.pen) {
    buildMenu();
    toolbar_.penButton->setCheckable(true); // pressed while the pen mode is on
    connect(toolbar_.penButton, &QToolButton::clicked, this, &DeskPens::togglePenMode);
    connect(toolbar_.eraseButton, &QToolButton::clicked, this, &DeskPens::eraseAllStrokes);
    // Moves without a button show and hide the toolbar; the bare panel shows it too.
    surface_.setMouseTracking(true);
    surface_.installEventFilter(this);
    panel.setMouseTracking(true);
    panel.installEventFilter(this);
}

DeskPens::~DeskPens() = default;

void DeskPens::buildMenu() {
    menu_ = new QMenu(&frame_.frameWindow());
    menu_->setObjectName(QStringLiteral("penMenu"));
    menu_->addActions(makePenMenuActions(deskPenMenuItems(), menu_, ctx_.state.pen, *this));
    connect(menu_, &QMenu::aboutToHide, this, [this] { menuPause_.reset(); });
}

QAction *DeskPens::action(const char *objectName) const {
    return penMenuAction(*menu_, objectName);
}

void DeskPens::updateCaptions() {
    const DeskState &st = ctx_.state;
    // The colour may have been chosen in the image viewer's menu: the caption tells the truth.
    setPenMenuCaptions(*menu_, st.pen.PREFLG, eraseColourCaption(st.pen.CPEN),
                       toolbar_.penButton->isChecked());
}

void DeskPens::penChosen(PenAction) {
    desk_.MSswitch(true);
    updateCaptions();
}

void DeskPens::runOwnItem(PenAction action) {
    if (action == PenAction::EraseAll)
        eraseAllStrokes();
    else if (action == PenAction::SaveAndPropose)
        background_.saveAndPropose();
    // EraseLast and Overwrite are the image viewer's own items.
}

void DeskPens::togglePenMode() {
    DeskState &st = ctx_.state;
    // A click while busy changes nothing; turning the pen off this way keeps the strokes, and
    // the picture of an empty desk.
    if (!switchPenMode(desk_, st.BUSY, st.MSON))
        toolbar_.penButton->setChecked(st.MSON);
}

void DeskPens::eraseAllStrokes() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    desk_.OTO();
    desk_.setRightClickMode(false);
    desk_.MSswitch(false);
    if (viewer_.isOpen()) {
        viewer_.reloadPicture();
        return;
    }
    const QString picture = background_.picturePath();
    if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
        surface_.image() = surface_.cleanCopy().copy();
        surface_.update();
    } else {
        surface_.resetNavy(st.NOWX, st.NOWY);
    }
}

void DeskPens::RedNil() {
    // Where no picture was loaded the clean copy is the navy of an empty desk.
    QImage erased =
        colourErasedFromClean(surface_.image(), surface_.cleanCopy(), ctx_.state.pen.CPEN);
    if (erased.isNull())
        return;
    surface_.image() = std::move(erased);
    surface_.update();
    toolbar_.rightClickButton->setEnabled(true);
}

void DeskPens::restoreOriginal() {
    const DeskState &st = ctx_.state;
    desk_.setRightClickMode(false);
    desk_.MSswitch(false);
    const QString picture = background_.picturePath();
    QString reason;
    if (!picture.isEmpty() && !restoreCleanCopy(picture, &reason) && !reason.isEmpty()) {
        // The drawing stays on the surface: the file still holds it, not the original.
        desk_.saveFailed(picture, reason);
        return;
    }
    if (!picture.isEmpty() && QFileInfo(picture).isFile())
        background_.load(picture);
    else
        surface_.resetNavy(st.NOWX, st.NOWY);
}

void DeskPens::openOutside(bool viewer) {
    if (ctx_.state.BUSY)
        return;
    QString picture = background_.loadedPath();
    if (picture.isEmpty() || !QFileInfo(picture).isFile()) {
        // Nothing on disk yet: the drawing becomes the background first.
        background_.saveAndPropose();
        picture = background_.picturePath();
    }
    desk_.OTO2();
    openPictureOutside(ctx_.platform.shell, picture, viewer);
    desk_.TAKO();
}

bool DeskPens::press(Qt::MouseButton button, QPoint at) {
    DeskState &st = ctx_.state;
    pointer_.press(at, button == Qt::LeftButton && !st.RFLGK);
    surface_.endStroke();
    if (st.BUSY)
        return false;
    if (button != Qt::RightButton && !st.RFLGK)
        return false; // a left press may place a card copy: the saving part sees it next
    menuPause_.emplace(desk_);
    desk_.setRightClickMode(false);
    updateCaptions();
    const QPoint global = surface_.mapToGlobal(at);
    menu_->popup(global);
    Q_EMIT penMenuOpened(global);
    return true;
}

void DeskPens::move(QPoint at, Qt::MouseButtons buttons) {
    DeskState &st = ctx_.state;
    showToolbarFor(surface_.mapTo(&frame_.frameWindow(), at).x());
    bool drawing = false;
    const auto segment = pointer_.move(at, buttons, st.MSON, &drawing);
    if (drawing)
        background_.markDrawn();
    if (segment)
        surface_.drawSegment(*segment, st.pen);
}

void DeskPens::release(QPoint at) {
    DeskState &st = ctx_.state;
    if (!pointer_.stroking())
        return;
    if (const auto segment = pointer_.release(at, st.MSON)) {
        background_.markDrawn();
        surface_.drawSegment(*segment, st.pen);
    }
    surface_.endStroke();
}

void DeskPens::showToolbarFor(int x) {
    DeskState &st = ctx_.state;
    const bool wanted = toolbarWanted(x, toolbar_.handle->width(), st.ZETTAIX0);
    if (wanted != st.XFLG)
        frame_.XSHOW(wanted);
}

bool DeskPens::eventFilter(QObject *watched, QEvent *event) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (watched != &surface_) {
        // The bare panel around the surface: only the toolbar's edges.
        if (event->type() == QEvent::MouseMove)
            showToolbarFor(static_cast<QWidget *>(watched)
                               ->mapTo(&frame_.frameWindow(), mouse->position().toPoint())
                               .x());
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The pen menu takes the press; a left press goes on to the card copy.
        return press(mouse->button(), mouse->position().toPoint());
    case QEvent::MouseMove:
        move(mouse->position().toPoint(), mouse->buttons());
        return true;
    case QEvent::MouseButtonRelease:
        release(mouse->position().toPoint());
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavlo
