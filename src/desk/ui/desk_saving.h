#pragma once
// The desk's save passes and the card operations that write or delete card files: saving
// everything, saving for leaving a folder (stamped copies go with their files), saving before
// closing, closing with or without saving, copying and stamping cards, deleting a card, and
// handing a card to the card editor.

#include "desk/card_record.h"
#include "desk/desk_presenter.h"
#include "windows/editors.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace tavlo {

struct AppContext;
class CardFiles;
class CardModel;
class DeskBackground;
class DeskControl;
class DeskFrame;
class FlashWindow;
class PageViewer;

struct TrashedFile;

// The toast that tells where a deleted card's file went; `home` is the lesson's top folder.
QString trashToast(const TrashedFile &trashed, const QString &home);

class DeskSaving : public QObject, public FolderLeaving {
    Q_OBJECT
public:
    // Presses on the free desk, `panel` and its drawing `surface`, place stamped copies.
    DeskSaving(DeskControl &desk, DeskFrame &frame, QWidget &panel, QWidget &surface,
               AppContext &context, CardModel &cards, CardFiles &files, DeskBackground &background,
               Editors &editors, FlashWindow &flash, PageViewer &pages);
    ~DeskSaving() override;

    // "すべて保存": the background (mode 1), then every card as it is on screen.
    void ZENBU();
    // Before every change of folder: peel and moved cards read back from their files, every
    // card written, stamped copies deleted with their files. False when a card could not be
    // saved in a folder that takes files: the desk then stays.
    bool ZENBU2() override;
    // Before closing: every card written, folded peel cards as open ones. False when a card
    // could not be saved (or the desk is busy).
    bool OWARI();
    // "保存しないで終了[<<<]": close without saving.
    void closeWithoutSaving();
    // "保存して終了[<<]": save all and close; the desk stays when saving fails.
    void saveAndClose();

    // Makes a copy of card b at (x, y), w x h, stamp flag des, written at once.
    void PCOPY(int b, int x, int y, int w, int h, int des);
    // "カードのコピー": a copy of the current card 10 pixels right and down.
    void copyCurrentCard();
    // A left press on the free desk while stamping is armed: a stamped copy at `deskPoint`.
    void stampAt(const QPoint &deskPoint);
    // Deletes card p and its card file; later cards move down one position. False (the card
    // stays, the failure told) when the file cannot be deleted.
    bool SAKUJO(int p);
    // "削除の実行": the current card's file goes to the trash (the desktop's, else the lesson
    // folder's); a file that cannot be moved is told, and the card stays.
    void deleteCurrentCard();
    // A card the user deletes: its file to the trash, as "削除の実行" does for the current one.
    void deleteCard(int p);
    // "カードの編集": hands the current card to the card editor.
    void editCurrentCard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Re-reads card i from its card file if it is a peel card or was moved by a link command.
    void rereadIfChanged(int i);
    // Takes card p off the desk, with the windows that showed it.
    void dropCard(int p);

    DeskControl &desk_;
    DeskFrame &frame_;
    QWidget &panel_;
    AppContext &ctx_;
    CardModel &cards_;
    CardFiles &files_;
    DeskBackground &background_;
    Editors &editors_;
    FlashWindow &flash_;
    PageViewer &pages_;
};

} // namespace tavlo
