#pragma once
// The floating window (TForm2): a pressed card's flash text shown large over the desk before
// the card's link runs. Borderless, always on top and modal while shown; a left click or five
// seconds close it and let the link run, a right click closes it and cancels the link. It can
// be dragged with the left button.

#include "desk/floating_colours.h"
#include "platform/platform.h"
#include "windows/card_colour_followers.h"
#include "windows/picture_windows.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;

namespace tavlo {

struct AppContext;

class FloatingWindow : public QWidget, public FlashWindow, public CardColourFollower {
    Q_OBJECT
public:
    explicit FloatingWindow(AppContext &context);
    ~FloatingWindow() override;

    // Fills, sizes and places the window, plays the information sound, starts the close timer
    // and shows it modally. `closed` runs once when it closes, with the caption: the link to
    // run, or empty after a right click.
    void showFlash(const FlashRequest &flash, Closed closed) override;
    // Empties the six text pieces.
    void clearPieces() override;
    // Closes the window without letting the link run (the desk is emptied or the card goes).
    void cancel() override;
    bool isOpen() const { return open_; }
    // The card editor's colour buttons: the panel takes the card colour, the six text pieces
    // the text colour.
    void followCardColour(int index) override;
    void followTextColour(int index) override;

    QWidget *panel() const { return panel_; }
    QLabel *piece(int i) const { return pieces_.at(std::size_t(i)); }
    // The labels of a flash text held as runs, in order (only the first ones are in use).
    const QList<QLabel *> &runLabels() const { return runLabels_; }
    const FloatingColours &colours() const { return colours_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColours();
    QLabel *newPieceLabel(const QString &name);
    void finish();
    // Closes the window as a right click does: the card's link does not run.
    void dismiss();

    AppContext &ctx_;
    QWidget *panel_;
    std::array<QLabel *, 6> pieces_{};
    QList<QLabel *> runLabels_; // grown to the longest text held as runs shown so far
    std::unique_ptr<OneShotTimer> closeTimer_;
    FloatingColours colours_;
    Closed closed_;
    bool open_ = false;
    bool pressed_ = false;    // a press in the window preceded the release
    bool rightPress_ = false; // the last press was a right press
    bool dragging_ = false;
    QPoint dragFrom_; // global pointer position of the last drag step
};
using TForm2 = FloatingWindow;

} // namespace tavlo
