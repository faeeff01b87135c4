// The image viewer's pens and its menu: strokes drawn into the picture's own pixels, the colour
// erase from the left neighbour, reloading, the clean copy, writing the picture back, and the
// outside programs.

#include "app/app_context.h"
#include "desk/desk_control.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/pixel_operations.h"
#include "images/ui/image_viewer.h"
#include "images/ui/viewer_picture.h"
#include "platform/outside_programs.h"

#include <QFileInfo>
#include <QMenu>

namespace tavlo {

void ImageViewer::buildPenMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("viewerPenMenu"));
    for (const PenMenuItem &item : viewerPenMenuItems()) {
        QAction *a = menu_->addAction(item.caption);
        a->setObjectName(QString::fromLatin1(item.objectName));
        connect(a, &QAction::triggered, this, [this, item] { runPenItem(item); });
    }
}

QAction *ImageViewer::penAction(const char *objectName) const {
    return menu_->findChild<QAction *>(QString::fromLatin1(objectName));
}

void ImageViewer::openPenMenu(const QPoint &globalPos) {
    const DeskState &st = ctx_.state;
    penAction("penLineMode")->setText(lineModeCaption(st.pen.PREFLG));
    penAction("penEraseColour")
        ->setText(colourChosen_ ? eraseColourCaption(st.pen.CPEN)
                                : viewerEraseCaptionBeforeChoice());
    penAction("penMode")->setText(penModeCaption(st.MSON));
    menu_->popup(globalPos);
    Q_EMIT menuRequested(globalPos);
}

void ImageViewer::runPenItem(const PenMenuItem &item) {
    DeskState &st = ctx_.state;
    switch (item.action) {
    case PenAction::LineModeToggle:
    case PenAction::Colour:
    case PenAction::Width:
        applyPenChoice(st.pen, item.action, item.value);
        if (item.action == PenAction::Colour)
            colourChosen_ = true;
        desk_.MSswitch(true);
        picture_->setCursor(Qt::ArrowCursor);
        break;
    case PenAction::EraseColour:
        RedNil();
        break;
    case PenAction::EraseLast:
        reloadPicture();
        break;
    case PenAction::RestoreOriginal:
        restoreOriginal();
        break;
    case PenAction::Overwrite:
        overwrite();
        break;
    case PenAction::Edit:
        openOutside(false);
        break;
    case PenAction::View:
        openOutside(true);
        break;
    case PenAction::PenModeToggle:
        togglePen();
        break;
    case PenAction::EraseAll:
    case PenAction::SaveAndPropose:
        break; // the desk's own items
    }
}

void ImageViewer::togglePen() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    desk_.OTO();
    desk_.setRightClickMode(false);
    desk_.MSswitch(!st.MSON);
    picture_->setCursor(st.MSON ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void ImageViewer::reloadPicture() {
    if (!current_.isEmpty() && QFileInfo(current_).isFile())
        showFile(current_);
}

void ImageViewer::RedNil() {
    Bitmap picture = bitmapFromQImage(picture_->image());
    if (picture.isNull())
        return;
    eraseColourFromLeft(picture, penColourClass(ctx_.state.pen.CPEN));
    picture_->setImage(bitmapToQImage(picture).convertToFormat(QImage::Format_RGB32));
}

void ImageViewer::restoreOriginal() {
    if (current_.isEmpty())
        return;
    if (restoreCleanCopy(current_) && isViewerPicture(current_))
        showFile(current_);
}

void ImageViewer::overwrite() {
    // Only the kinds the viewer reads are written back; errors leave the file as it was.
    if (current_.isEmpty() || !isViewerPicture(current_))
        return;
    const Bitmap picture = bitmapFromQImage(picture_->image());
    if (!picture.isNull())
        savePicture(picture, current_, 100);
}

void ImageViewer::openOutside(bool viewer) {
    if (current_.isEmpty())
        return;
    OutsidePrograms programs(*ctx_.platform.shell, SystemSettings::load());
    if (viewer) {
        if (ctx_.state.BUSY)
            return;
        programs.viewPicture(current_);
    } else {
        programs.editPicture(current_);
    }
    desk_.TAKO();
}

QPoint ImageViewer::toPicture(QObject *from, QPoint at) const {
    const DeskState &st = ctx_.state;
    if (from != picture_)
        at = picture_->mapFrom(static_cast<QWidget *>(from), at);
    // The picture shown is the one drawn into: a flip-book's pictures may differ in size.
    return viewerToPicture(at, picture_->size(), picture_->image().size(), QSize(st.NOWX, st.NOWY));
}

void ImageViewer::penPress(QPoint at, bool left) {
    PenStroke(ctx_.state.pen).press(at);
    leftPress_ = left;
}

void ImageViewer::penMove(QPoint at, Qt::MouseButtons buttons) {
    DeskState &st = ctx_.state;
    const bool leftDown = leftPress_ && (buttons & Qt::LeftButton);
    if (const auto segment = PenStroke(st.pen).move(at, leftDown, st.MSON))
        drawSegment(*segment);
}

void ImageViewer::penRelease(QPoint at) {
    DeskState &st = ctx_.state;
    if (!leftPress_)
        return;
    leftPress_ = false;
    if (const auto segment = PenStroke(st.pen).release(at, st.MSON))
        drawSegment(*segment);
}

void ImageViewer::drawSegment(const QLine &segment) {
    if (picture_->image().isNull())
        return;
    picture_->updatePixels(drawPenSegment(picture_->image(), segment, ctx_.state.pen));
}

} // namespace tavlo
