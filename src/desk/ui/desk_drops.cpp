// Files dragged from a file manager onto the desk: local files are taken, at the point where
// they are dropped, for the card makers; anything else is refused while it is still dragged.

#include "desk/app_context.h"
#include "desk/ui/desk_window.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tavlo {

namespace {

QStringList droppedFiles(const QMimeData *mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace

void DeskWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (!ctx_.state.BUSY && !droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DeskWindow::dragMoveEvent(QDragMoveEvent *event) {
    if (!ctx_.state.BUSY && !droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DeskWindow::dropEvent(QDropEvent *event) {
    const QStringList paths = droppedFiles(event->mimeData());
    if (ctx_.state.BUSY || paths.isEmpty()) {
        event->ignore();
        return;
    }
    // The file manager waits for the drop to end: the cards are made after it has.
    event->acceptProposedAction();
    const QPoint at = deskPanel_->mapFrom(this, event->position().toPoint());
    QMetaObject::invokeMethod(
        this, [this, paths, at] { Q_EMIT filesDropped(paths, at); }, Qt::QueuedConnection);
}

} // namespace tavlo
