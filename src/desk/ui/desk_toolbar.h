#pragma once
// The desk's right-hand toolbar, the folder button at the top and the handle at the bottom
// right. Buttons are children of the desk window, found by their object names.

#include <QList>
#include <QObject>
#include <QString>

class QToolButton;
class QWidget;

namespace tavlo {

struct DeskState;

class DeskToolbar : public QObject {
    Q_OBJECT
public:
    explicit DeskToolbar(QWidget *desk);

    QToolButton *SpeedButton5;  // folder: caption = folder relative to home
    QToolButton *SpeedButton1;  // 終了・メニュー
    QToolButton *SpeedButton7;  // back / home (60 x 60)
    QToolButton *SpeedButton16; // 備考
    QToolButton *SpeedButton14; // tavloの待避
    QToolButton *SpeedButton8;  // one-shot right-click mode
    QToolButton *SpeedButton6;  // background
    QToolButton *SpeedButton4;  // cards
    QToolButton *SpeedButton3;  // erase pen drawing
    QToolButton *SpeedButton2;  // pen
    QToolButton *SpeedButton19; // launcher
    QToolButton *SpeedButton12; // present again
    QToolButton *SpeedButton23; // capture
    QWidget *Panel6;            // the handle
    QToolButton *SpeedButton10; // handle: hover capture
    QToolButton *SpeedButton11; // handle: drag, right press fits

    // Buttons below the menu button, top to bottom, in toolbar order.
    QList<QToolButton *> column() const;

    // Places every button for the client area and desk size, and sets the folder caption.
    void layout(const DeskState &state);
    // Shows or hides the toolbar and the handle (not the back button).
    void setShown(bool shown);
    // Hint font size and hint duration follow the desk height.
    void setHintSize(int points);

private:
    QWidget *desk_;
};

} // namespace tavlo
