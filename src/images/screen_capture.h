#pragma once
// The rules of keeping what is on the screen: the clip selection and its 16:9 read-out, where a
// capture may be written, and what the capture paths ask of the desk window.

#include "images/bitmap.h"
#include "images/image_status.h"
#include "platform/platform.h"
#include "windows/capture_desk.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tavlo {

// The save dialog of captures: its filter and the extension a bare name gets.
inline constexpr const char *kCaptureSaveFilter = "JPEG|*.jpg;*.jpeg|BMP|*.bmp|PNG|*.png|全て(*.*)|*.*";
inline constexpr const char *kCaptureDefaultExtension = "jpg";

// The rectangle between the selection's start point and the pointer, whichever way it was
// dragged; its size is the distance between them.
QRect normalisedSelection(QPoint start, QPoint pointer);

// True when the selection is 16:9 as far as whole units go: height div 9 equals width div 16.
bool selectionIs16By9(QSize selection);

// How a capture is written, by the chosen name's lower-case extension.
enum class CaptureFileKind { None, Bmp, Jpeg, Png };
CaptureFileKind captureFileKind(const QString &path);

// The chosen name with the default extension added when it has none (as a save dialog does).
QString withCaptureExtension(const QString &path);

// Writes the capture: ".bmp" as a bitmap file, ".jpg"/".jpeg" as a JPEG of quality 100; any
// other extension writes nothing and answers Unsupported. `reason` as for savePicture.
ImageStatus saveCapture(const Bitmap &capture, const QString &path, QString *reason = nullptr);
// Asks for a name in `folder` (the save dialog "名前を付けて保存") and writes the capture there.
// A write that fails is told (the warning sound and a message box with the file and why) and
// the name is asked again, so the capture is never dropped by a failure. The path written, or
// empty when the dialog was cancelled or the name has a kind saveCapture does not write.
QString askAndSaveCapture(Platform &platform, QWidget *parent, const Bitmap &capture,
                          const QString &folder);

// A desk that lies partly off the screen (left or top below 0) is moved fully aside before a
// capture from the capture menu, so that only what it uncovered is captured.
bool deskPartlyOffScreen(const QRect &deskOnScreen);

// The image editor's tool column stands at the right edge when the desk's handle lies in the
// right half of the screen, else at the left edge.
bool toolColumnOnRight(int deskLeft, int handleLeft, int screenWidth);

} // namespace tavlo
