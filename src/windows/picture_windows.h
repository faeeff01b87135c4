#pragma once
// The picture windows the desk hands work to, without knowing the windows: the floating
// window that shows a pressed card's flash text, and the picture viewer.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavlo {

// A flash text to show over the desk.
struct FlashRequest {
    QString text;       // the flash text, switch sections resolved
    int cardColour = 0; // P
    int textColour = 0; // PT
    QString link;       // carried in the caption while shown
    QPoint at;          // preferred top-left on the screen (the release point)
    QRect desk;         // the desk window on the screen, which the window stays inside
    int deskWidth = 0;  // NOWX: the line-counting box's width
    int deskHeight = 0; // NOWY: font sizes scale with it
};

class FlashWindow {
public:
    using Closed = std::function<void(const QString &caption)>;
    virtual ~FlashWindow() = default;
    // Shows the flash text; `closed` runs once when the window closes, with the link to run, or
    // empty when the user cancelled it.
    virtual void showFlash(const FlashRequest &flash, Closed closed) = 0;
    // Empties the shown text pieces.
    virtual void clearPieces() = 0;
    // Closes the window without letting the link run (the desk is emptied or the card goes).
    virtual void cancel() = 0;
};

class PictureViewer {
public:
    virtual ~PictureViewer() = default;
    // Shows one picture, or several as a flip-book; `zoom` and the card that opened it decide
    // where it shows.
    virtual void showPictures(const QStringList &absolutePaths, double zoom, int cardPosition) = 0;
    virtual bool isOpen() const = 0;
    // The series being shown, as given to showPictures.
    virtual const QStringList &pictures() const = 0;
    virtual void closeViewer() = 0;
    // Reloads the shown picture from its file: every stroke drawn on it since goes.
    virtual void reloadPicture() = 0;
};

} // namespace tavlo
