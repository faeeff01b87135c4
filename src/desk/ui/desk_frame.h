#pragma once
// What the desk's own parts (card pointer, saving, link interpreter, pens) ask of the window
// that holds them, beyond what any window may ask of the desk (DeskControl).

class QWidget;

namespace tavlo {

class DeskFrame {
public:
    virtual ~DeskFrame() = default;
    // The window the parts' menus and dialogs open over.
    virtual QWidget &frameWindow() = 0;
    // The toolbar shown or hidden (XSHOW).
    virtual void XSHOW(bool shown) = 0;
    // "画面を印刷[>PRN]".
    virtual void printScreen() = 0;
    // Closes the desk, which ends the program.
    virtual void closeDesk() = 0;
};

} // namespace tavlo
