#pragma once
// The clip window (TForm14, "名前を付けて保存"): the frozen screen full screen, a rectangle
// chosen with the mouse goes to the clipboard and, through the save dialog, into a picture file.
// The small read-out shows the selection's width and height and turns blue at 16:9. A right
// press, Escape or the "×" at the top-right corner closes it without copying anything.

#include "platform/platform.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class QToolButton;

namespace tavlo {

struct AppContext;

class ClipWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClipWindow(AppContext &context);
    ~ClipWindow() override;

    // Shows `frozen` full screen, modally, with the read-out red at the top-left corner.
    void showFrozen(const QImage &frozen);
    bool isOpen() const { return open_; }

    const QImage &frozen() const { return frozen_; }
    QRect selection() const { return R_; }
    bool selecting() const { return FDrag_; }
    QWidget *readOut() const { return readOut_; }
    QColor readOutColour() const;
    QLabel *widthLabel() const { return widthLabel_; }
    QLabel *heightLabel() const { return heightLabel_; }
    QToolButton *closeButton() const { return closeButton_; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setReadOutColour(const QColor &colour);
    void showSize(const QSize &size);

    AppContext &ctx_;
    QWidget *readOut_;
    QLabel *widthLabel_;
    QLabel *heightLabel_;
    QToolButton *closeButton_;
    QImage frozen_;
    bool open_ = false;
    bool FDrag_ = false;
    QPoint DownPt_;
    QRect R_;
    bool rectShown_ = false;
};
using TForm14 = ClipWindow;

} // namespace tavlo
