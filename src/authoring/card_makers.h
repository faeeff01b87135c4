#pragma once
// Making new cards in the current folder: the text card and the branch text card typed in the
// text-card window, the bulk makers from pictures (enlarge, branch, background switch) and from
// a list file, and the launcher's cards. Every card is made through the materialiser with its
// save flag, so it reaches its card file at once.

#include "desk/dialog_folder.h"

#include <QPoint>
#include <QRect>
#include <QString>

namespace tavlo {

struct DeskState;
struct Platform;
class CardFiles;
struct WallSettings;
class CardModel;
class DeskControl;

// The picture dialog's and the list dialog's filters.
inline const QString kPictureDialogFilter =
    QStringLiteral("画像 (*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png|全て(*.*)|*.*");
inline const QString kListDialogFilter = QStringLiteral("CSV|*.csv|TXT|*.txt|すべて|*.*");

class CardMakers {
public:
    // `programFile`: the running program's own executable, copied into every branch folder.
    CardMakers(DeskState &state, CardModel &cards, CardFiles &files, DeskControl &desk,
               const Platform &platform, QString programFile);

    // A text card (branch: its memo and link lead to the folder of its name) with the typed
    // text, named `name`, at `body` (desk pixels). Returns its position, or -1.
    int makeTextCard(const QString &text, const QString &name, int cardColour, int textColour,
                     const QRect &body, bool branch);

    // Branch cards from pictures: each with a new folder that shows it as its background.
    void MAKEGCARD(int XX, int YY, int N);
    // Enlarge cards from pictures.
    void MAKEGCARD2(int XX, int YY, int N);
    // Background-switch cards from pictures.
    void MAKEGCARD3(int XX, int YY, int N);
    // List cards from the lines of a text or CSV file, linking to `listLink`.
    void MAKEGCARD4(int N, const QString &listLink);

    // One launcher card for path F at (X, Y), width x height. The poll stays off: the launcher
    // that calls this starts it again when it closes.
    void MAKEBGCARD(const QString &F, const QString &text, const QString &memo, int X, int Y,
                    int width, int height);

    // Files dropped on the desk at `at` (desk pixels): pictures make enlarge cards in rows from
    // there, as "画像拡大" makes them; the other files make launcher cards of `launcherCard`'s
    // size in the launcher's columns, below the pictures, as "起動カード" does. Folders make
    // none; with nothing to make, a beep.
    void dropFiles(const QStringList &paths, QPoint at, QSize launcherCard);

    // Brings file F into the panel as a work: a folder named after it (without extension) in
    // the current folder, holding a copy of F under its own name (an HTML page with the
    // pictures it names). The caller keeps the poll off. False when nothing was copied.
    bool importFile(const QString &F);

    // The desk's picture dialog, which the background settings dialog shares.
    const DialogFolder &pictureDialog() const;
    const DialogFolder &listDialog() const { return listDialog_; }

private:
    enum class PictureMaker { Enlarge, Branch, BackgroundSwitch };
    void pictureRun(PictureMaker maker, int XX, int YY, int N);
    // The cards of the chosen files from (XX, YY); the top of a row below the last card.
    int pictureCards(PictureMaker maker, const QStringList &chosen, int XX, int YY, int N);
    // The branch maker's folder; false (after the error message) when it cannot be made.
    bool makeFolder(const QString &folder);
    void ioError(const QString &path);
    // A copy or the folder's wall.ini written, or the failure told on the desk.
    bool copyChecked(const QString &from, const QString &to);
    // The pictures an HTML page names, copied beside its copy `to`; a failed one is told.
    void copyPagePictures(const QString &page, const QString &to);
    void writeWallSettings(const QString &folder, const WallSettings &wall);
    QString now() const;
    void beep();

    DeskState &state_;
    CardModel &cards_;
    CardFiles &files_;
    DeskControl &desk_;
    const Platform &platform_;
    QString programFile_;
    DialogFolder listDialog_;
};

} // namespace tavlo
