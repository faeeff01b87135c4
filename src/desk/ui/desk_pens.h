#pragma once
// The pens on the desk: strokes drawn into the drawing surface under the cards, the pen menu on
// a right press there, the toolbar's draw and erase buttons, the colour erase, erasing all
// strokes, going back to the original picture, saving the drawing as the background, and the
// outside paint program and picture viewer. The toolbar also shows itself near the desk's
// edges. The stroke rules themselves are plain functions (images/pen_strokes.h).

#include "images/pen_strokes.h"
#include "windows/desk_control.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace tavlo {

struct AppContext;
class DeskFrame;
class DeskToolbar;
class PictureLayer;
class PictureViewer;

// What the pens need of the background layers.
class PenBackground {
public:
    virtual ~PenBackground() = default;
    // MSON2: the drawing surface holds strokes now (a picture sets it as it loads).
    virtual void markDrawn() = 0;
    // The background picture as stored (KABEIMAGE) made absolute; empty when there is none.
    virtual QString picturePath() const = 0;
    // The picture last fitted into the surface (KABEIMG), absolute; empty when none.
    virtual QString loadedPath() const = 0;
    // Fits picture F into the surface (KABEIMAGELOAD).
    virtual void load(const QString &F) = 0;
    // "保存・提案": the surface written over the background picture and wall.ini stamped anew
    // (KABEBACKSAVE mode 1).
    virtual void saveAndPropose() = 0;
};

class DeskPens : public QObject, private PenMenuTarget {
    Q_OBJECT
public:
    // `panel`: the desk's client panel around the drawing surface.
    DeskPens(DeskControl &desk, DeskFrame &frame, QWidget &panel, AppContext &context,
             PictureLayer &surface, DeskToolbar &toolbar, PenBackground &background,
             PictureViewer &viewer);
    ~DeskPens() override;

    // The draw button "画像に描く" and the item "線画"/"線画解除": pen mode on or off.
    void togglePenMode();
    // "ペンの絵を消す": every stroke goes (the viewer's, while it is open).
    void eraseAllStrokes();
    // The erase item: the strokes of the current colour go (RedNil).
    void RedNil() override;
    // "原画に戻す": the picture as it was when it was set as background.
    void restoreOriginal() override;
    // "編集" and "ビュアー": the background picture in the paint program or the picture viewer.
    void openOutside(bool viewer) override;

    // The pointer on the drawing surface, in its coordinates. A press that opens the pen menu
    // is taken (true); any other goes on to the card copy.
    bool press(Qt::MouseButton button, QPoint at);
    void move(QPoint at, Qt::MouseButtons buttons);
    void release(QPoint at);

    QMenu *penMenu() const { return menu_; }
    // A pen menu item by its object name (images/pen_strokes.h lists them).
    QAction *action(const char *objectName) const;

Q_SIGNALS:
    // The pen menu was opened at this global position.
    void penMenuOpened(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void penChosen(PenAction action) override;
    void togglePen() override { togglePenMode(); }
    void runOwnItem(PenAction action) override;
    void updateCaptions();
    void showToolbarFor(int x);

    DeskControl &desk_;
    DeskFrame &frame_;
    AppContext &ctx_;
    PictureLayer &surface_;
    DeskToolbar &toolbar_;
    PenBackground &background_;
    PictureViewer &viewer_;
    QMenu *menu_ = nullptr;
    PenPointer pointer_;
    std::optional<PollPause> menuPause_; // the change poll rests while the menu is open
};

} // namespace tavlo
