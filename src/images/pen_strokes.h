#pragma once
// The pens of the desk and of the image viewer, without a window: the pen's colour, width and
// mode, the segments a stroke leaves as the pointer moves, drawing one segment into a picture,
// the pen menus' items and captions, and mapping a point of the viewer onto the picture's own
// pixels. Both windows feed pointer events in and draw what comes out.

#include <QColor>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QAction;
class QObject;

namespace tavlo {

enum class PenColour; // images/pixel_operations.h
class DeskControl;
class Shell;

// The pen shared by the desk and the image viewer.
struct PenState {
    int CPEN = 0;        // colour: 0 red, 1 blue, 2 yellow, 3 white, 4 black
    int SPENS = 0;       // width in pixels; 0 = not chosen yet, 5 at the first move
    bool PREFLG = false; // line mode: a straight line from press to release; off = curves
    int preX = 0;        // last point of the stroke
    int preY = 0;
};

inline constexpr int kDefaultPenWidth = 5;
inline constexpr int kThickPenWidth = 20;
inline constexpr int kThinPenWidth = 2;

// The pen colour `CPEN` stands for (out of range counts as red) and the colour class whose
// strokes the colour erase removes.
QColor penColour(int CPEN);
PenColour penColourClass(int CPEN);

// Feeds one stroke's pointer events, returning the segment each event draws, if any.
class PenStroke {
public:
    explicit PenStroke(PenState &pen) : pen_(pen) {}

    // Press: the press point starts the stroke.
    void press(QPoint at);
    // Pointer move to `at`; draws only while `penOn` and the left button is down. Sets the
    // width to its default when none was chosen, and `drawing` when the move drew into the
    // picture (with the left button down, even in line mode).
    std::optional<QLine> move(QPoint at, bool leftDown, bool penOn, bool *drawing = nullptr);
    // Release at `at` after a left press: in line mode with the pen on, the straight line from
    // the press point.
    std::optional<QLine> release(QPoint at, bool penOn);

private:
    PenState &pen_;
};

// While it lives, every mouse position the hand passes through reaches the program: Qt merges
// mouse moves that queue up while the program is busy, which turns a fast stroke into straight
// chords. Outside strokes the merging stays as it was. Several may live at once.
class EveryMouseMove {
public:
    EveryMouseMove();
    ~EveryMouseMove();
    EveryMouseMove(const EveryMouseMove &) = delete;
    EveryMouseMove &operator=(const EveryMouseMove &) = delete;

private:
    static int living_;
    static bool merged_; // the setting before the first one
};

// One window's strokes: a stroke runs from a left press that may draw to its release, and only
// such a stroke draws; every mouse move counts while it runs.
class PenPointer {
public:
    explicit PenPointer(PenState &pen) : pen_(pen) {}

    // A press at `at`; `startsStroke` for a left press that may draw.
    void press(QPoint at, bool startsStroke);
    // A move with `buttons` held: the segment it draws, if any (PenStroke::move).
    std::optional<QLine> move(QPoint at, Qt::MouseButtons buttons, bool penOn,
                              bool *drawing = nullptr);
    // True from a left press that may draw until its release.
    bool stroking() const { return everyMove_.has_value(); }
    // The release ends the stroke: the segment it draws, if any (PenStroke::release).
    std::optional<QLine> release(QPoint at, bool penOn);
    // The window went away before the release: the stroke ends without drawing.
    void cancel() { everyMove_.reset(); }

private:
    PenState &pen_;
    std::optional<EveryMouseMove> everyMove_; // while a stroke runs
};

// Draws one segment with the pen's colour and width (solid, copy mode, round ends, no
// smoothing: the colour erase finds every pixel of it) and returns the rectangle of the picture
// it may have changed.
QRect drawPenSegment(QImage &picture, const QLine &segment, const PenState &pen);
// The same with a painter already open on the picture (in copy mode), for a whole stroke.
QRect drawPenSegment(QPainter &painter, const QLine &segment, const PenState &pen);
// The rectangle a segment of `width` may change.
QRect penSegmentBounds(const QLine &segment, int width);

// The pen menus' items, in menu order. The desk's and the viewer's menus share the pen
// choices and differ in what they erase and keep.
enum class PenAction {
    LineModeToggle,
    Colour, // value: CPEN
    Width,  // value: SPENS
    EraseColour,
    EraseAll,  // desk: "ペンの絵を消す"
    EraseLast, // viewer: "直前のペンの絵を消す"
    RestoreOriginal,
    SaveAndPropose, // desk: "保存・提案"
    Overwrite,      // viewer: "上書き保存"
    Edit,
    View,
    PenModeToggle
};

struct PenMenuItem {
    PenAction action;
    int value = 0;
    const char *objectName;
    QString caption; // the caption the menu starts with
};

QList<PenMenuItem> deskPenMenuItems();
QList<PenMenuItem> viewerPenMenuItems();

// Captions that follow the state: the line-mode item names the mode it switches to, the erase
// item the colour it erases, the last item whether it turns the pen on or off.
QString lineModeCaption(bool PREFLG);
QString eraseColourCaption(int CPEN);
QString viewerEraseCaptionBeforeChoice();
QString penModeCaption(bool drawButtonPressed);

// What a pen menu's colour or width item does to the pen; the line-mode toggle flips PREFLG.
void applyPenChoice(PenState &pen, PenAction action, int value);

// What a window with a pen menu does for its items.
class PenMenuTarget {
public:
    virtual ~PenMenuTarget() = default;
    // A line-mode, colour or width item has just changed the pen.
    virtual void penChosen(PenAction action) = 0;
    // The erase item: the strokes of the current colour go (RedNil).
    virtual void RedNil() = 0;
    // "原画に戻す".
    virtual void restoreOriginal() = 0;
    // "編集" and "ビュアー".
    virtual void openOutside(bool viewer) = 0;
    // "線画"/"線画解除".
    virtual void togglePen() = 0;
    // The items only one of the menus holds: EraseAll, EraseLast, SaveAndPropose, Overwrite.
    virtual void runOwnItem(PenAction action) = 0;
};

// Runs a pen menu's item: a pen choice changes the pen first, then tells the target.
void runPenMenuItem(const PenMenuItem &item, PenState &pen, PenMenuTarget &target);
// The menu's actions, children of `menu`, named by the items' object names, each running its
// item on `target` when triggered.
QList<QAction *> makePenMenuActions(const QList<PenMenuItem> &items, QObject *menu, PenState &pen,
                                    PenMenuTarget &target);
// A pen menu's action by its object name.
QAction *penMenuAction(const QObject &menu, const char *objectName);
// The captions that follow the state, set as the menu opens.
void setPenMenuCaptions(const QObject &menu, bool PREFLG, const QString &eraseCaption,
                        bool penModeOn);

// The draw button and "線画"/"線画解除": the pen mode switched with the information sound, the
// one-shot right-click mode ended. Refused (false) while the desk is busy.
bool switchPenMode(DeskControl &desk, bool busy, bool penOn);

// The colour erases on a shown picture (images/pixel_operations.h): the desk's from the clean
// copy, the viewer's from the left neighbour. A null picture gives a null image.
QImage colourErasedFromClean(const QImage &picture, const QImage &clean, int CPEN);
QImage colourErasedFromLeft(const QImage &picture, int CPEN);

// "編集" and "ビュアー": the picture in the paint program or the picture viewer (system settings).
void openPictureOutside(Shell &shell, const QString &picture, bool viewer);

// A point of the viewer, shown stretched to `shown`, in the picture's own pixels (integer
// arithmetic, truncating). When nothing is shown (width 0) `fallback`, the desk's size, stands
// in for the shown size.
QPoint viewerToPicture(QPoint at, QSize shown, QSize picture, QSize fallback);

// The toolbar shows near the desk's left and right edges: left of the handle's width, or
// within twice that width of the right edge of the desk window's client area.
bool toolbarWanted(int x, int handleWidth, int deskClientWidth);

} // namespace tavlo
