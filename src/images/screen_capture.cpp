/*
 * Turns a dragged selection into a rectangle, takes a capture from a chosen name to a written
 * file, and answers small questions about desk position. In askAndSaveCapture the name first gets
 * its extension, then saveCapture checks the kind before savePicture writes. The functions share
 * no state.
 */
#include "images/screen_capture.h"

#include "files/write_failure.h"
#include "images/picture_files.h"

#include <cstdlib>

namespace tavlo {

QRect normalisedSelection(QPoint start, QPoint pointer) {
    const QPoint topLeft(qMin(start.x(), pointer.x()), qMin(start.y(), pointer.y()));
    return QRect(topLeft,
                 QSize(std::abs(pointer.x() - start.x()), std::abs(pointer.y() - start.y())));
}

bool selectionIs16By9(QSize selection) {
    // Both divisions truncate, so near misses pass: 170 x 98 gives 10 and 10. A selection under 9
    // high and 16 wide, even an empty one, gives 0 and 0 and passes too.
    return selection.height() / 9 == selection.width() / 16;
}

CaptureFileKind captureFileKind(const QString &path) {
    const QString ext = lowerExtension(path);
    if (ext == QLatin1String(".bmp"))
        return CaptureFileKind::Bmp;
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return CaptureFileKind::Jpeg;
    if (ext == QLatin1String(".png"))
        return CaptureFileKind::Png;
    return CaptureFileKind::None;
}

QString withCaptureExtension(const QString &path) {
    // An extension of any kind is kept, so "a.gif" goes on unchanged and is refused by
    // saveCapture.
    if (path.isEmpty() || !lowerExtension(path).isEmpty())
        return path;
    return path + QLatin1Char('.') + QLatin1String(kCaptureDefaultExtension);
}

ImageStatus saveCapture(const Bitmap &capture, const QString &path, QString *reason) {
    if (captureFileKind(path) == CaptureFileKind::None) {
        if (reason)
            *reason = QStringLiteral("この形式では保存できません");
        return ImageStatus::Unsupported;
    }
    return savePicture(capture, path, 100, reason);
}

QString askAndSaveCapture(Platform &platform, QWidget *parent, const Bitmap &capture,
                          const QString &folder) {
    // Only a cancelled dialog or a successful write leaves the loop; an unsupported kind asks
    // again as well.
    for (;;) {
        const QString chosen =
            platform.dialogs.saveFile(parent, QStringLiteral("名前を付けて保存"), folder, QString(),
                                      QString::fromUtf8(kCaptureSaveFilter));
        if (chosen.isEmpty())
            return {};
        const QString path = withCaptureExtension(chosen);
        QString reason;
        const ImageStatus status = saveCapture(capture, path, &reason);
        if (status == ImageStatus::Ok)
            return path;
        // A kind that cannot be written is told like a failed write, and the name asked again.
        platform.sounds.play(Sound::Warning);
        platform.dialogs.error(parent, QStringLiteral("名前を付けて保存"),
                               saveFailedText(path, reason));
    }
}

bool deskPartlyOffScreen(const QRect &deskOnScreen) {
    return deskOnScreen.left() < 0 || deskOnScreen.top() < 0;
}

bool toolColumnOnRight(int deskLeft, int handleLeft, int screenWidth) {
    // The exact middle counts as left: on a width of 1920, 960 gives false and 961 true.
    return deskLeft + handleLeft > screenWidth / 2;
}

} // namespace tavlo
