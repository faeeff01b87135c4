#include "background/ui/wall_picture_layer.h"

#include "background/background_fitting.h"
#include "background/settings_files.h"
#include "background/ui/save_failure.h"
#include "background/wall_save.h"
#include "desk/app_context.h"
#include "desk/card_format.h"
#include "desk/input_hold.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/resampling.h"
#include "windows/desk_control.h"
#include "windows/drawing_surface.h"

#include <QFileInfo>
#include <QPainter>
#include <QWidget>

namespace tavlo {

namespace {

const QColor kNavyColour(0, 0, 128);

bool fileExists(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

WallPictureLayer::WallPictureLayer(AppContext &context, DeskControl &desk, QWidget *deskPanel,
                                   DrawingSurface &surface)
    : ctx_(context), desk_(desk), deskPanel_(deskPanel), surface_(surface) {}

QString WallPictureLayer::now() const {
    return timeStamp(ctx_.platform.clock.now());
}

void WallPictureLayer::navyCleared() {
    const DeskState &st = ctx_.state;
    surface_.resetNavy(st.NOWX, st.NOWY);
    letPendingEventsRun();
}

void WallPictureLayer::WALLGLOAD() {
    const DeskState &st = ctx_.state;
    KABEIMAGEOLDTIME = QStringLiteral("0000");
    const QString path = st.KIJUNDIR + kWallSettingsFile;
    if (!QFileInfo::exists(path)) {
        KABEIMAGEOLDTIME = QStringLiteral("NIL");
        // The surface keeps its content, only its size follows the desk.
        const QSize size(qMax(1, st.NOWX), qMax(1, st.NOWY));
        for (QImage *image : {&surface_.image(), &surface_.cleanCopy()}) {
            if (image->size() == size)
                continue;
            QImage sized(size, QImage::Format_RGB32);
            sized.fill(kNavyColour);
            if (!image->isNull())
                QPainter(&sized).drawImage(0, 0, *image);
            *image = sized;
        }
        surface_.placeSurface(size);
        surface_.repaintSurface();
        return;
    }
    QString text;
    readTextFile(path, &text);
    const WallSettings wall = readWallSettings(text);
    if (wall.found) {
        if (!wall.picture.isEmpty())
            KABEIMAGE = wall.picture;
        KABEIMAGEOLDTIME = wall.timeStamp;
    }
    const QString picture = ZETTAI(KABEIMAGE, QString(), st.KIJUNDIR, st.KIJUNDIRBAK);
    if (!KABEIMAGE.isEmpty() && fileExists(picture)) {
        KABEIMAGELOAD(picture);
        deskPanel_->setCursor(Qt::ArrowCursor);
    } else {
        deskPanel_->setCursor(Qt::PointingHandCursor);
    }
    QPalette pal = deskPanel_->palette();
    pal.setColor(QPalette::Window, kNavyColour);
    deskPanel_->setPalette(pal);
}

void WallPictureLayer::KABEIMAGELOAD(const QString &F) {
    const DeskState &st = ctx_.state;
    if (!fileExists(F)) {
        navyCleared();
        return;
    }
    KABEIMG = F;
    const QString extension = lowerExtension(F);
    if (extension != QLatin1String(".bmp") && extension != QLatin1String(".jpeg") &&
        extension != QLatin1String(".jpg") && extension != QLatin1String(".gif") &&
        extension != QLatin1String(".png"))
        return;
    KABEIMAGE = F;
    // Centring uses the surface as it was before this load.
    const QSize surface = surface_.surfaceSize();
    surface_.resetNavy(st.NOWX, st.NOWY);
    DecodeResult decoded = loadPicture(F);
    if (!decoded.ok()) {
        surface_.repaintSurface();
        return;
    }
    MSON2 = true;
    const QRect target = fitBackgroundPicture(decoded.bitmap.width(), decoded.bitmap.height(),
                                              st.NOWX, st.NOWY, surface.width(), surface.height());
    {
        const Bitmap resized =
            BitmapResize_Bicubic(decoded.bitmap, target.width(), target.height());
        decoded.bitmap = Bitmap();
        if (!resized.isNull()) {
            // The clean copy is taken again below: let go of it, so that the painter draws into
            // the surface where it is instead of into a fresh copy of the whole screen.
            surface_.cleanCopy() = QImage();
            QPainter painter(&surface_.image());
            painter.drawImage(target.topLeft(), bitmapView(resized));
        }
    }
    // Shared with the surface until a stroke writes to it (a painter detaches it).
    surface_.cleanCopy() = surface_.image();
    surface_.repaintSurface();
}

void WallPictureLayer::KABEBACKSAVE(int mode) {
    DeskState &st = ctx_.state;
    desk_.fitToScreen();
    letPendingEventsRun();
    if (mode == 3) {
        navyCleared();
        QString reason;
        if (removeWallSettings(st.KIJUNDIR, &reason)) {
            KABEIMAGEOLDTIME = QStringLiteral("NIL");
        } else {
            // The time stamp stays, so the poll does not bring the picture back over the navy.
            tellSaveFailed(desk_, {st.KIJUNDIR + kWallSettingsFile, reason});
        }
    } else if (mode == 1 || mode == 4) {
        const QString nameStamp = now();
        const WallSaveResult saved =
            saveWallFiles(mode == 1 ? &surface_.image() : nullptr, KABEIMAGE, st.KIJUNDIR,
                          st.KIJUNDIRBAK, nameStamp, now());
        KABEIMAGE = saved.KABEIMAGE;
        if (saved.failed()) {
            // The drawing stays on the surface for the next save.
            tellSaveFailed(desk_, saved.failure);
        } else {
            st.BAKNAME = saved.wallIniPath;
            st.panelSaveName = saved.wallIniPath;
            // This desk's own poll must not take its own save over again.
            KABEIMAGEOLDTIME = saved.timeStamp;
        }
    }
    Q_EMIT folderFilesChanged();
}

const QImage &WallPictureLayer::surface() const {
    // A stroke being drawn ends first, as for every reader of the picture.
    return surface_.image();
}

// Drops the paths and the flag only; the surface's pixels and KABEIMAGEOLDTIME stay as they are.
void WallPictureLayer::forgetPicture() {
    KABEIMAGE.clear();
    KABEIMG.clear();
    MSON2 = false;
}

} // namespace tavlo
