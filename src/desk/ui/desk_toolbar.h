#pragma once
// The desk's right-hand toolbar, the folder button at the top and the handle at the bottom
// right. Buttons are children of the desk window, found by their object names (the names in
// the comments below).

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

    QToolButton *folderButton;        // SpeedButton5: folder: caption = folder relative to home
    QToolButton *menuButton;          // SpeedButton1: 終了・メニュー
    QToolButton *backButton;          // SpeedButton7: back / home (60 x 60)
    QToolButton *notesButton;         // SpeedButton16: 備考
    QToolButton *asideButton;         // SpeedButton14: tavloの待避
    QToolButton *rightClickButton;    // SpeedButton8: one-shot right-click mode
    QToolButton *backgroundButton;    // SpeedButton6: background
    QToolButton *cardsButton;         // SpeedButton4: cards
    QToolButton *eraseButton;         // SpeedButton3: erase pen drawing
    QToolButton *penButton;           // SpeedButton2: pen
    QToolButton *launcherButton;      // SpeedButton19: launcher
    QToolButton *presentAgainButton;  // SpeedButton12: present again
    QToolButton *captureButton;       // SpeedButton23: capture
    QWidget *handle;                  // Panel6: the handle
    QToolButton *handleCaptureButton; // SpeedButton10: handle: hover capture
    QToolButton *handleDragButton;    // SpeedButton11: handle: drag, right press fits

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
