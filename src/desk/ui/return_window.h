#pragma once
// The small always-on-top window that brings the desk back after "tavloの待避" (TForm20).

#include <QDialog>

class QToolButton;

namespace tavlo {

class ReturnWindow : public QDialog {
    Q_OBJECT
public:
    ReturnWindow();
    // Shows the window near the top right of the screen, above everything.
    void showAtScreenCorner();
    QToolButton *button() const { return button_; }

Q_SIGNALS:
    // The window closed, however: the desk comes back.
    void closed();

protected:
    void done(int result) override;

private:
    QToolButton *button_;
};
using TForm20 = ReturnWindow;

} // namespace tavlo
