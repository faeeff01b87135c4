#pragma once
// Desk-wide state: the current and home folders, the desk size and the mode flags. Owned by the
// context that AppWindows creates; every window reads and changes it.

#include "desk/card_record.h"
#include "desk/dialog_folder.h"
#include "desk/switches.h"
#include "images/pen_strokes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavlo {

struct DeskState {
    QString KIJUNDIR;    // current folder, ends with "/"
    QString KIJUNDIRBAK; // home folder, ends with "/"; never changes after start

    int PBAN = 0; // position of the current card; the cards themselves are the CardModel's

    bool BUSY = false;
    bool SHOWFLG = false;

    int ZETTAIX0 = 0; // client size of the desk window, taken at the first layout
    int ZETTAIY0 = 0;
    int NOWX = 0; // desk area in pixels, 16:9
    int NOWY = 0;

    bool RFLGK = false;  // one-shot right-click mode
    bool MSON = false;   // pen mode
    PenState pen;        // colour, width, line mode and stroke point, shared with the viewer
    bool XFLG = false;   // toolbar shown
    bool TAKOFL = false; // the program just moved the window: ignore the next resize once
    bool FBAK = false;   // dragging the desk by its handle
    int FXBAK = 0;
    int FYBAK = 0;
    bool T6FLG = false; // pointer rests on the handle's capture button
    bool KKFLG = false; // hold flag: no card is made

    // A left press on a card is active: dragging armed, the change poll waits (IMGPFLG).
    bool IMGPFLG = false;
    int PGKX = 0; // screen position of the last released card's top-left corner, where a
    int PGKY = 0; // picture shown smaller than the screen opens
    bool POM = false; // stamping armed

    SwitchCounters switches; // ST1, ST2
    QString BAKNAME;         // last card file name read or written
    QString panelSaveName;   // default name of the panel-saving dialog
    QStringList history;     // folders left by navigation, most recent last
    QString DIRPOINT;        // folder marked for "<@"
    // The desk's picture dialog: the picture card makers and the background settings dialog
    // start where the last of them chose a file.
    DialogFolder pictureDialog;
};

// Desk area for a client area of W x H: 16:9, limited by the height unless the window is at
// most 1921/1080 as wide as high.
struct DeskSize {
    int NOWX = 0;
    int NOWY = 0;
};
DeskSize deskSizeFor(int clientWidth, int clientHeight);

} // namespace tavlo
