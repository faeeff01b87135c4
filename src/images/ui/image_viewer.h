#pragma once
// The image viewer (TForm21): the picture a card links to, scaled to the desk, in an
// always-on-top window; a list of pictures plays as a quick flip-book (700 ms each, 3000 ms
// for the last, then the viewer closes). A left click closes the viewer, or during a flip-book
// skips the next picture; Escape and the "×" at its top-right corner close it too. The desk's
// pens draw into the picture's own pixels, and a right click opens the viewer's pen menu.

#include "images/bitmap.h"
#include "images/image_viewer_layout.h"
#include "images/pen_strokes.h"
#include "platform/platform.h"
#include "windows/picture_windows.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace tavlo {

// The kinds of picture the viewer loads: ".bmp", ".jpeg", ".jpg", ".png" and ".gif".
bool isViewerPicture(const QString &path);
// The kinds it writes back: all of them but ".gif".
bool isViewerWritable(const QString &path);

struct AppContext;
class DeskControl;

// The pictures shown stretched over the viewer's panel.
class ViewerPicture;

class ImageViewer : public QWidget, public PictureViewer, private PenMenuTarget {
    Q_OBJECT
public:
    ImageViewer(AppContext &context, DeskControl &desk);
    ~ImageViewer() override;

    // Shows one picture, or several as a flip-book, laid out for the first picture. `zoom`
    // below 1.0 places the viewer at the pressed card's screen position (PGKX, PGKY), else at
    // 0,0 (as far as it fits). `cardPosition` is the card that opened it.
    void showPictures(const QStringList &absolutePaths, double zoom, int cardPosition) override;
    bool isOpen() const override { return open_; }
    int cardPosition() const { return cardPosition_; }
    void closeViewer() override;

    // The series being shown, as given to showPictures.
    const QStringList &pictures() const override { return series_; }
    // The pictures still to come in the flip-book (GALL without the "&"s).
    const QStringList &remaining() const { return GALL_; }
    bool flipBookRunning() const { return TFLG_; }
    // The file of the picture shown, empty before the first load.
    const QString &currentPicture() const { return current_; }
    const QImage &shownImage() const;
    // The keys of a presentation remote: the next or previous picture of the series, the
    // flip-book going on from there; nothing past either end.
    void showNextPicture();
    void showPreviousPicture();

    // Loads a ".bmp", ".jpeg", ".jpg", ".png" or ".gif" file into the viewer; other kinds change
    // nothing, a missing file stops the flip-book.
    void GLOAD(const QString &path);

    QWidget *picturePanel() const { return panel_; }
    QToolButton *closeButton() const { return closeButton_; }
    QWidget *pictureView() const;

    // --- The pens and the viewer's menu.
    // "直前のペンの絵を消す" (and the desk's "ペンの絵を消す" while the viewer is open).
    void reloadPicture() override;
    // The erase item: every stroke of the current colour takes the colour to its left.
    void RedNil() override;
    // "原画に戻す": the clean copy "_" + name copied over the picture file and shown.
    void restoreOriginal() override;
    // "上書き保存": the shown picture written over its file (".bmp", ".png", or JPEG of
    // quality 100).
    void overwrite();
    // A write of the shown picture that failed: the warning sound and a message box.
    void tellSaveFailed(const QString &reason);
    // "編集" and "ビュアー": the picture in the paint program or the full-screen viewer.
    void openOutside(bool viewer) override;
    // "線画"/"線画解除": the pen mode on or off, as the desk's draw button.
    void togglePen() override;
    QMenu *penMenu() const { return menu_; }
    // A menu item by its object name (images/pen_strokes.h lists them).
    QAction *penAction(const char *objectName) const;

Q_SIGNALS:
    // A right click (or the one-shot right-click mode) on the picture: the viewer's menu opens
    // at this global position.
    void menuRequested(const QPoint &globalPos);
    // The viewer closed, however it closed.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool showFile(const QString &path);
    void buildPenMenu();
    void penChosen(PenAction action) override;
    void runOwnItem(PenAction action) override;
    void openPenMenu(const QPoint &globalPos);
    // A point of `from` (the window, the panel or the picture) in the picture's own pixels.
    QPoint toPicture(QObject *from, QPoint at) const;
    void penPress(QPoint at, bool left);
    void penMove(QPoint at, Qt::MouseButtons buttons);
    void penRelease(QPoint at);
    void drawSegment(const QLine &segment);
    void layOut(double zoom, const QPoint &preferred);
    void tick();
    void showSeriesPicture(int index);
    void buildKeys();
    void placeCloseButton();
    void finish();

    AppContext &ctx_;
    DeskControl &desk_;
    QWidget *panel_;
    ViewerPicture *picture_;
    QToolButton *closeButton_;
    std::unique_ptr<OneShotTimer> flipTimer_;
    QStringList series_;
    QStringList GALL_;
    QString current_;
    int XXX_ = 0;
    int YYY_ = 0;
    int cardPosition_ = -1;
    int shownIndex_ = 0; // the picture of the series last loaded
    bool TFLG_ = false;
    bool open_ = false;
    bool dragging_ = false;   // F2IMGPFLG
    bool rightPress_ = false; // the last press was a right press
    QPoint dragFrom_;         // global pointer position of the last drag step
    QMenu *menu_ = nullptr;
    PenPointer pointer_;
    bool colourChosen_ = false; // the erase item names a colour once one is chosen here
};
using TForm21 = ImageViewer;

} // namespace tavlo
