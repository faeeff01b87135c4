#pragma once
// The background picture layer of the desk's current folder: the picture that wall.ini names,
// fitted into the drawing surface under the cards.

#include <QObject>
#include <QString>

class QImage;
class QWidget;

namespace tavlo {

struct AppContext;
class DeskControl;
class DrawingSurface;

class WallPictureLayer : public QObject {
    Q_OBJECT
public:
    // deskPanel: the desk's client panel that carries the surface; its cursor tells whether a
    // picture is shown.
    WallPictureLayer(AppContext &context, DeskControl &desk, QWidget *deskPanel,
                     DrawingSurface &surface);

    void WALLGLOAD();
    // Fits picture F into the drawing surface; a missing F gives the navy surface.
    void KABEIMAGELOAD(const QString &F);
    // Mode 1: save the drawing surface and record it; 3: no background picture; 4: record the
    // picture already in place.
    void KABEBACKSAVE(int mode);
    // ALLCLEAR: the picture names are forgotten, the surface stays as the desk left it.
    void forgetPicture();
    // The drawing surface's picture (the background as drawn on the desk).
    const QImage &surface() const;

    QString KABEIMAGE;                                // background picture as stored
    QString KABEIMG;                                  // full path last fitted
    QString KABEIMAGEOLDTIME = QStringLiteral("NIL"); // wall.ini time stamp taken over
    bool MSON2 = false; // the surface holds a loaded picture (or pen strokes)

Q_SIGNALS:
    // A save changed the folder's files.
    void folderFilesChanged();

private:
    void navyCleared();
    QString now() const;

    AppContext &ctx_;
    DeskControl &desk_;
    QWidget *deskPanel_;
    DrawingSurface &surface_;
};

} // namespace tavlo
