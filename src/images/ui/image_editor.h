#pragma once
// The image editor (TForm25): a full-screen chalkboard over a capture of the whole screen. Chalk
// in five colours and an eraser on the chalk layer over the capture; a rectangle cut out of the
// picture floats as a piece that can be dragged, zoomed, rotated and mirrored, and is stamped
// back into the picture by the next colour button. Nothing is saved; "戻る" (or Escape) closes it.

#include "windows/desk_control.h"
#include "images/bitmap.h"
#include "images/chalk_board.h"
#include "images/pen_strokes.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;

namespace tavlo {

struct AppContext;
class CaptureMenu;

namespace imageeditor {
inline constexpr const char *kZoomIn = "actionZoomIn";
inline constexpr const char *kZoomOut = "actionZoomOut";
inline constexpr const char *kRotateRight = "actionRotateRight";
inline constexpr const char *kRotateLeft = "actionRotateLeft";
inline constexpr const char *kMirrorLeftRight = "actionMirrorLeftRight";
inline constexpr const char *kMirrorTopBottom = "actionMirrorTopBottom";
} // namespace imageeditor

class ImageEditor : public QWidget {
    Q_OBJECT
public:
    // `PREFLG` is the line mode the desk's pen uses: switching it here switches the pen's too.
    ImageEditor(AppContext &context, DeskControl &desk, CaptureMenu &capture, bool &PREFLG);
    ~ImageEditor() override;

    // The pointer rested on the handle's capture button: the whole screen is captured into the
    // capture and the chalk layer, the change poll pauses, and the editor shows modally with
    // its tool column at the right or the left edge.
    void openOverCapture(bool toolsOnRight);
    bool isOpen() const { return open_; }

    // The buttons of the tool column.
    void chooseChalk(Chalk chalk); // "赤" "青" "黄" "白" "黒", and the eraser
    void makeChalkTransparent();   // "透明化"
    void redisplay();              // "再表示"
    void toggleLineMode();         // "直線/曲線"
    void startCut();               // "切り取り"
    void cancelSelection();        // "選択解除"
    void clearPiece();             // "イメージクリア"
    void openCaptureMenu();        // "キャプチャー"
    void goBack();                 // "戻る"
    // The piece menu.
    void zoomPiece(bool enlarge);     // "拡大", "縮小"
    void rotatePiece(bool clockwise); // "右回転", "左回転"
    void mirrorPiece(bool leftRight); // "左右反転", "上下反転"

    const ChalkBoard &board() const { return board_; }
    const Bitmap &piece() const { return piece_; }
    bool pieceExists() const { return RFLG2_; }
    bool pieceShown() const;
    bool pieceTransparent() const { return pieceTransparent_; }
    bool cutMode() const { return RFLG_; }
    QWidget *canvas() const;
    QWidget *pieceView() const;
    QWidget *toolColumn() const { return column_; }
    QMenu *pieceMenu() const { return pieceMenu_; }
    QAction *pieceAction(const char *objectName) const;
    QToolButton *button(const char *objectName) const;
    QSpinBox *widthBox() const { return widthBox_; }
    QSpinBox *zoomBox() const { return zoomBox_; }
    QSpinBox *angleBox() const { return angleBox_; }
    QWidget *chalkIndicator() const { return indicator_; }

    static constexpr int kColumnWidth = 50;

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class Canvas;
    class PieceView;

    void buildColumn();
    void FormShow(bool toolsOnRight);
    void resetChalk();
    void showCutButton(const char *objectName);
    void showChalkColour();
    void showLineModeButton();
    void stamp();
    void pieceChanged();
    void chalkPress(QMouseEvent *event);
    void chalkMove(QMouseEvent *event);
    void chalkRelease(QMouseEvent *event);
    void piecePress(QMouseEvent *event);
    void pieceMove(QMouseEvent *event);
    bool outsideChalkBand(const QPoint &pos) const;

    AppContext &ctx_;
    DeskControl &desk_;
    CaptureMenu &capture_;
    bool &PREFLG_;
    ChalkBoard board_;
    std::unique_ptr<PollPause> pollPause_;
    bool open_ = false;

    Canvas *canvas_;
    PieceView *pieceView_;
    QWidget *column_;
    QWidget *indicator_;
    QSpinBox *widthBox_;
    QSpinBox *zoomBox_;
    QSpinBox *angleBox_;
    QLineEdit *focusSink_;
    QMenu *pieceMenu_;

    Bitmap piece_;
    bool pieceTransparent_ = false;
    bool RFLG_ = false;  // cut mode
    bool RFLG2_ = false; // a piece exists
    bool FDrag_ = false; // a selection drag
    QPoint DownPt_;
    QRect R_;
    QRect RBAK_;
    int RRX_ = 0;
    int RRY_ = 0;
    int XBAK_ = 0;
    int YBAK_ = 0;
    bool XYFLG_ = false;    // the piece is pressed or dragged
    std::optional<EveryMouseMove> stroking_; // the left press was a chalk press
    QPoint lineStart_;
    int preX_ = 0;
    int preY_ = 0;
};
using TForm25 = ImageEditor;

} // namespace tavlo
