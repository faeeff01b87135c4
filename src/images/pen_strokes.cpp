/*
 * Turns pointer events into line segments, paints them into a picture, and runs the pen menus and
 * colour erases. A window passes press, move and release to PenPointer, which knows whether a
 * stroke is running and leaves the geometry to PenStroke; drawPenSegment paints the segment that
 * comes back. PenState joins the parts: strokes keep their last point in it, and menu choices
 * change its colour, width and line mode. Captions do not follow it by themselves, so
 * setPenMenuCaptions has to run before a menu is shown.
 */
#include "images/pen_strokes.h"
#include "images/pixel_operations.h"

#include "windows/desk_control.h"
#include "images/bitmap.h"
#include "platform/outside_programs.h"

#include <QAction>
#include <QCoreApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tavlo {

namespace {

// Indexed by CPEN, so the order must match penColour: 2 is 黄 here and yellow there.
const char *const kColourNames[] = {"赤", "青", "黄", "白", "黒"};

// Values outside 0..4 become 0, red: -1 and 5 both do. The name lookup and the enum cast rely on
// this.
int clampedColour(int CPEN) {
    return CPEN >= 0 && CPEN <= 4 ? CPEN : 0;
}

// The items both menus begin with. Colour and Width values go into PenState; the line-mode item's
// 0 is not read, as applyPenChoice just flips PREFLG. Later lookups go by the object names, so
// these must stay in step with setPenMenuCaptions.
QList<PenMenuItem> penChoiceItems() {
    return {
        {PenAction::LineModeToggle, 0, "penLineMode", lineModeCaption(false)},
        {PenAction::Colour, 0, "penRed", QStringLiteral("赤ペン")},
        {PenAction::Colour, 1, "penBlue", QStringLiteral("青ペン")},
        {PenAction::Colour, 2, "penYellow", QStringLiteral("黄ペン")},
        {PenAction::Colour, 3, "penWhite", QStringLiteral("白ペン")},
        {PenAction::Colour, 4, "penBlack", QStringLiteral("黒ペン")},
        {PenAction::Width, kThickPenWidth, "penThick", QStringLiteral("太ペン")},
        {PenAction::Width, kThinPenWidth, "penThin", QStringLiteral("細ペン")},
        {PenAction::Width, kDefaultPenWidth, "penStandard", QStringLiteral("標準太さペン")},
    };
}

} // namespace

QColor penColour(int CPEN) {
    switch (clampedColour(CPEN)) {
    case 1:
        return QColor(0, 0, 255);
    case 2:
        return QColor(255, 255, 0);
    case 3:
        return QColor(255, 255, 255);
    case 4:
        return QColor(0, 0, 0);
    default:
        return QColor(255, 0, 0);
    }
}

// The cast holds only while PenColour numbers its colours in the order of CPEN.
PenColour penColourClass(int CPEN) {
    return static_cast<PenColour>(clampedColour(CPEN));
}

void PenStroke::press(QPoint at) {
    pen_.preX = at.x();
    pen_.preY = at.y();
}

// In curve mode each move yields the piece from the last point to `at`. In line mode it yields
// nothing, though `drawing` is still set, and release makes the line.
std::optional<QLine> PenStroke::move(QPoint at, bool leftDown, bool penOn, bool *drawing) {
    if (pen_.SPENS == 0)
        pen_.SPENS = kDefaultPenWidth;
    if (drawing)
        *drawing = penOn && leftDown;
    std::optional<QLine> segment;
    const QPoint from(pen_.preX, pen_.preY);
    // A segment of no length leaves no mark, as a line to the point it starts from does not.
    if (penOn && leftDown && !pen_.PREFLG && at != from)
        segment = QLine(from, at);
    // Curve mode advances the point even with the pen off or the button up, so the next piece
    // starts where the pointer last was. Line mode must keep the press point for release.
    if (!pen_.PREFLG)
        press(at);
    return segment;
}

// Curve mode returns nothing, because its moves have already drawn the stroke. A line-mode release
// at the press point does return a segment of no length, which drawPenSegment then drops.
std::optional<QLine> PenStroke::release(QPoint at, bool penOn) {
    if (!pen_.PREFLG || !penOn)
        return std::nullopt;
    if (pen_.SPENS == 0)
        pen_.SPENS = kDefaultPenWidth;
    const QLine segment(QPoint(pen_.preX, pen_.preY), at);
    press(at);
    return segment;
}

int EveryMouseMove::living_ = 0;
bool EveryMouseMove::merged_ = true;

// Only the step from 0 to 1 saves the setting. A second object would read the value already
// switched off, and the last destructor would then restore that instead of the real one.
EveryMouseMove::EveryMouseMove() {
    if (living_++ > 0)
        return;
    merged_ = QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

EveryMouseMove::~EveryMouseMove() {
    if (--living_ == 0)
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, merged_);
}

// Any press moves the stored point, but one that starts no stroke also ends a running one. A
// repeated starting press keeps the existing EveryMouseMove. PenStroke can be a temporary, since
// it holds just a reference to the PenState.
void PenPointer::press(QPoint at, bool startsStroke) {
    PenStroke(pen_).press(at);
    if (!startsStroke)
        everyMove_.reset();
    else if (!everyMove_)
        everyMove_.emplace();
}

std::optional<QLine> PenPointer::move(QPoint at, Qt::MouseButtons buttons, bool penOn,
                                      bool *drawing) {
    // Outside a stroke the button counts as up, so a drag that began with a press not allowed to
    // draw leaves no mark, yet the last point still follows in curve mode.
    return PenStroke(pen_).move(at, stroking() && (buttons & Qt::LeftButton), penOn, drawing);
}

std::optional<QLine> PenPointer::release(QPoint at, bool penOn) {
    if (!stroking())
        return std::nullopt;
    // Must come after the stroking() test, which reads this same optional. Merging of moves may
    // resume even when no segment results.
    everyMove_.reset();
    return PenStroke(pen_).release(at, penOn);
}

// Half the width plus two pixels on each side. Width 5 gives a margin of 4, so a segment from
// (10,10) to (20,10) gives x 6..24 and y 6..14.
QRect penSegmentBounds(const QLine &segment, int width) {
    const int margin = std::max(1, width) / 2 + 2;
    return QRect(segment.p1(), segment.p2())
        .normalized()
        .adjusted(-margin, -margin, margin, margin);
}

QRect drawPenSegment(QPainter &painter, const QLine &segment, const PenState &pen) {
    // A line to the point it starts from leaves no mark.
    if (segment.p1() == segment.p2())
        return QRect();
    // A stroke that ends without any move can arrive with width 0; the default stands in without
    // being stored.
    const int width = pen.SPENS > 0 ? pen.SPENS : kDefaultPenWidth;
    const QColor colour = penColour(pen.CPEN);
    // A painter that serves a whole stroke keeps its pen: no new pen for every segment.
    const QPen &current = painter.pen();
    if (current.color() != colour || current.width() != width || current.style() != Qt::SolidLine ||
        current.capStyle() != Qt::RoundCap || current.joinStyle() != Qt::RoundJoin)
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(segment);
    return penSegmentBounds(segment, width);
}

// Opens a painter for one segment. The bounds are cut to the picture, so a segment near the edge
// reports no pixels outside it.
QRect drawPenSegment(QImage &picture, const QLine &segment, const PenState &pen) {
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    return drawPenSegment(painter, segment, pen) & picture.rect();
}

// The erase and pen-mode captions are starting values for red and pen off; setPenMenuCaptions
// replaces them.
QList<PenMenuItem> deskPenMenuItems() {
    QList<PenMenuItem> items = penChoiceItems();
    items << PenMenuItem{PenAction::EraseColour, 0, "penEraseColour", eraseColourCaption(0)}
          << PenMenuItem{PenAction::EraseAll, 0, "penEraseAll", QStringLiteral("ペンの絵を消す")}
          << PenMenuItem{PenAction::RestoreOriginal, 0, "penRestore", QStringLiteral("原画に戻す")}
          << PenMenuItem{PenAction::SaveAndPropose, 0, "penSaveAndPropose",
                         QStringLiteral("保存・提案")}
          << PenMenuItem{PenAction::Edit, 0, "penEdit", QStringLiteral("編集")}
          << PenMenuItem{PenAction::View, 0, "penView", QStringLiteral("ビュアー")}
          << PenMenuItem{PenAction::PenModeToggle, 0, "penMode", penModeCaption(false)};
    return items;
}

QList<PenMenuItem> viewerPenMenuItems() {
    QList<PenMenuItem> items = penChoiceItems();
    items << PenMenuItem{PenAction::EraseColour, 0, "penEraseColour",
                         viewerEraseCaptionBeforeChoice()}
          << PenMenuItem{PenAction::EraseLast, 0, "penEraseLast",
                         QStringLiteral("直前のペンの絵を消す")}
          << PenMenuItem{PenAction::RestoreOriginal, 0, "penRestore", QStringLiteral("原画に戻す")}
          << PenMenuItem{PenAction::Overwrite, 0, "penOverwrite", QStringLiteral("上書き保存")}
          << PenMenuItem{PenAction::Edit, 0, "penEdit", QStringLiteral("編集")}
          << PenMenuItem{PenAction::View, 0, "penView", QStringLiteral("ビュアー")}
          << PenMenuItem{PenAction::PenModeToggle, 0, "penMode", penModeCaption(false)};
    return items;
}

QString lineModeCaption(bool PREFLG) {
    return PREFLG ? QStringLiteral("曲線～描画") : QStringLiteral("ドラッグ間－描画");
}

QString eraseColourCaption(int CPEN) {
    return QStringLiteral("画面の%1色を消す")
        .arg(QString::fromUtf8(kColourNames[clampedColour(CPEN)]));
}

QString viewerEraseCaptionBeforeChoice() {
    return QStringLiteral("画面の〇色を消す");
}

QString penModeCaption(bool drawButtonPressed) {
    return drawButtonPressed ? QStringLiteral("線画解除") : QStringLiteral("線画");
}

// Width is stored unchecked: 0 means not chosen, and the next move then sets the default. Actions
// that are no pen choice leave the pen as it is.
void applyPenChoice(PenState &pen, PenAction action, int value) {
    switch (action) {
    case PenAction::LineModeToggle:
        pen.PREFLG = !pen.PREFLG;
        break;
    case PenAction::Colour:
        pen.CPEN = clampedColour(value);
        break;
    case PenAction::Width:
        pen.SPENS = value;
        break;
    default:
        break;
    }
}

// Each PenAction has its case and there is no default, so a new action needs a case here or its
// item does nothing.
void runPenMenuItem(const PenMenuItem &item, PenState &pen, PenMenuTarget &target) {
    switch (item.action) {
    case PenAction::LineModeToggle:
    case PenAction::Colour:
    case PenAction::Width:
        applyPenChoice(pen, item.action, item.value);
        target.penChosen(item.action);
        break;
    case PenAction::EraseColour:
        target.RedNil();
        break;
    case PenAction::RestoreOriginal:
        target.restoreOriginal();
        break;
    case PenAction::Edit:
        target.openOutside(false);
        break;
    case PenAction::View:
        target.openOutside(true);
        break;
    case PenAction::PenModeToggle:
        target.togglePen();
        break;
    case PenAction::EraseAll:
    case PenAction::EraseLast:
    case PenAction::SaveAndPropose:
    case PenAction::Overwrite:
        target.runOwnItem(item.action);
        break;
    }
}

// The item is captured by value, so the list may be a temporary. The pen and target are captured
// by reference and must outlive the connections, which end with `menu`. Being a child of the menu
// gives ownership only; the returned list is for placing the actions.
QList<QAction *> makePenMenuActions(const QList<PenMenuItem> &items, QObject *menu, PenState &pen,
                                    PenMenuTarget &target) {
    QList<QAction *> actions;
    for (const PenMenuItem &item : items) {
        auto *a = new QAction(item.caption, menu);
        a->setObjectName(QString::fromLatin1(item.objectName));
        QObject::connect(a, &QAction::triggered, menu,
                         [&pen, &target, item] { runPenMenuItem(item, pen, target); });
        actions << a;
    }
    return actions;
}

// Gives null when no child has that name.
QAction *penMenuAction(const QObject &menu, const char *objectName) {
    return menu.findChild<QAction *>(QString::fromLatin1(objectName));
}

// The results are used unchecked, so the menu must hold all three actions; both item lists here
// include them.
void setPenMenuCaptions(const QObject &menu, bool PREFLG, const QString &eraseCaption,
                        bool penModeOn) {
    penMenuAction(menu, "penLineMode")->setText(lineModeCaption(PREFLG));
    penMenuAction(menu, "penEraseColour")->setText(eraseCaption);
    penMenuAction(menu, "penMode")->setText(penModeCaption(penModeOn));
}

// `penOn` is the present state, and the opposite is what gets set. The busy test comes first so
// that a refusal makes no sound and leaves the right-click mode alone.
bool switchPenMode(DeskControl &desk, bool busy, bool penOn) {
    if (busy)
        return false;
    desk.OTO();
    desk.setRightClickMode(false);
    desk.MSswitch(!penOn);
    return true;
}

namespace {

// The erases work on 24-bit bitmaps; the windows show 32-bit pictures.
template <typename Erase> QImage erasedThroughBitmap(const QImage &picture, Erase erase) {
    // The erase works on this converted copy, so `picture` stays unchanged.
    Bitmap bitmap = bitmapFromQImage(picture);
    if (bitmap.isNull())
        return QImage();
    erase(bitmap);
    return bitmapToQImage(bitmap).convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage colourErasedFromClean(const QImage &picture, const QImage &clean, int CPEN) {
    const Bitmap cleanBitmap = bitmapFromQImage(clean);
    return erasedThroughBitmap(picture, [&](Bitmap &bitmap) {
        eraseColourFromClean(bitmap, cleanBitmap, penColourClass(CPEN));
    });
}

QImage colourErasedFromLeft(const QImage &picture, int CPEN) {
    return erasedThroughBitmap(
        picture, [&](Bitmap &bitmap) { eraseColourFromLeft(bitmap, penColourClass(CPEN)); });
}

// The settings are loaded on each call, not kept between calls.
void openPictureOutside(Shell &shell, const QString &picture, bool viewer) {
    OutsidePrograms programs(shell, SystemSettings::load());
    if (viewer)
        programs.viewPicture(picture);
    else
        programs.editPicture(picture);
}

// Each axis scales by itself: x 101 in a view 300 wide, over a picture 1000 wide, gives 101000 /
// 300 = 336.
QPoint viewerToPicture(QPoint at, QSize shown, QSize picture, QSize fallback) {
    if (shown.width() == 0)
        shown = fallback;
    const auto map = [](int v, int own, int shownLength) {
        // The fallback is chosen by width alone, so a zero height can still arrive; the coordinate
        // then passes through instead of dividing by zero.
        if (shownLength <= 0)
            return v;
        // The product is taken in 64 bits, since position times picture length can exceed an int.
        return static_cast<int>(static_cast<qint64>(v) * own / shownLength);
    };
    return QPoint(map(at.x(), picture.width(), shown.width()),
                  map(at.y(), picture.height(), shown.height()));
}

// Both limits are strict. With a handle of 30 and a client width of 1000, x shows the toolbar up
// to 29 and from 941 on.
bool toolbarWanted(int x, int handleWidth, int deskClientWidth) {
    return x > deskClientWidth - 2 * handleWidth || x < handleWidth;
}

} // namespace tavlo
