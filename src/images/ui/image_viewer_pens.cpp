// The image viewer's pens and its menu: strokes drawn into the picture's own pixels, the colour
// erase from the left neighbour, reloading, the clean copy, writing the picture back, and the
// outside programs.

#include "background/wall_save.h"
#include "desk/app_context.h"
#include "files/write_failure.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/ui/image_viewer.h"
#include "images/ui/viewer_picture.h"
#include "windows/desk_control.h"

#include <QFileInfo>
#include <QMenu>

namespace tavlo {

void ImageViewer::buildPenMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("viewerPenMenu"));
    menu_->addActions(makePenMenuActions(viewerPenMenuItems(), menu_, ctx_.state.pen, *this));
}

QAction *ImageViewer::penAction(const char *objectName) const {
    return penMenuAction(*menu_, objectName);
}

void ImageViewer::openPenMenu(const QPoint &globalPos) {
    const DeskState &st = ctx_.state;
    setPenMenuCaptions(*menu_, st.pen.PREFLG,
                       colourChosen_ ? eraseColourCaption(st.pen.CPEN)
                                     : viewerEraseCaptionBeforeChoice(),
                       st.MSON);
    // A kind that cannot be written back is not offered for it.
    penAction("penOverwrite")->setEnabled(!current_.isEmpty() && isViewerWritable(current_));
    menu_->popup(globalPos);
    Q_EMIT menuRequested(globalPos);
}

void ImageViewer::penChosen(PenAction action) {
    if (action == PenAction::Colour)
        colourChosen_ = true;
    desk_.MSswitch(true);
    picture_->setCursor(Qt::ArrowCursor);
}

void ImageViewer::runOwnItem(PenAction action) {
    if (action == PenAction::EraseLast)
        reloadPicture();
    else if (action == PenAction::Overwrite)
        overwrite();
    // EraseAll and SaveAndPropose are the desk's own items.
}

void ImageViewer::togglePen() {
    DeskState &st = ctx_.state;
    if (switchPenMode(desk_, st.BUSY, st.MSON))
        picture_->setCursor(st.MSON ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void ImageViewer::reloadPicture() {
    if (!current_.isEmpty() && QFileInfo(current_).isFile())
        showFile(current_);
}

void ImageViewer::RedNil() {
    QImage erased = colourErasedFromLeft(picture_->image(), ctx_.state.pen.CPEN);
    if (!erased.isNull())
        picture_->setImage(std::move(erased));
}

void ImageViewer::restoreOriginal() {
    if (current_.isEmpty())
        return;
    QString reason;
    if (restoreCleanCopy(current_, &reason)) {
        if (isViewerPicture(current_))
            showFile(current_);
    } else if (!reason.isEmpty()) {
        tellSaveFailed(reason); // the picture on screen stays as it is
    }
}

void ImageViewer::tellSaveFailed(const QString &reason) {
    ctx_.platform.sounds.play(Sound::Warning);
    ctx_.platform.dialogs.error(this, windowTitle(), saveFailedText(current_, reason));
}

void ImageViewer::overwrite() {
    // Only the kinds the viewer reads are written back; errors leave the file as it was.
    if (current_.isEmpty() || !isViewerWritable(current_))
        return;
    const Bitmap picture = bitmapFromQImage(picture_->image());
    QString reason;
    if (!picture.isNull() && savePicture(picture, current_, 100, &reason) != ImageStatus::Ok)
        tellSaveFailed(reason); // the drawing stays on screen for another try
}

void ImageViewer::openOutside(bool viewer) {
    if (current_.isEmpty())
        return;
    if (viewer && ctx_.state.BUSY)
        return;
    openPictureOutside(ctx_.platform.shell, current_, viewer);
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
    pointer_.press(at, left);
}

void ImageViewer::penMove(QPoint at, Qt::MouseButtons buttons) {
    DeskState &st = ctx_.state;
    if (const auto segment = pointer_.move(at, buttons, st.MSON))
        drawSegment(*segment);
}

void ImageViewer::penRelease(QPoint at) {
    DeskState &st = ctx_.state;
    if (const auto segment = pointer_.release(at, st.MSON))
        drawSegment(*segment);
}

void ImageViewer::drawSegment(const QLine &segment) {
    if (picture_->image().isNull())
        return;
    picture_->updatePixels(drawPenSegment(picture_->image(), segment, ctx_.state.pen));
}

} // namespace tavlo
