#pragma once
// The text-card window (TForm18): a strip whose top row looks like the card to be made, the list
// of the panel's cards, and the buttons of the makers. It decides nothing itself: it checks the
// typed name, records what was asked for and closes; the card making carries it out and opens
// the window again.

#include "desk/card_model.h"

#include <QDialog>
#include <QRect>

class QListWidget;
class QLineEdit;
class QMenu;
class QTextEdit;
class QToolButton;

namespace tavlo {

struct AppContext;
struct DeskState;

class TextCardWindow : public QDialog {
    Q_OBJECT
public:
    // What the window was closed for (its action code).
    enum Action {
        None = 0,
        TextCard = 1,
        EditListed = 2,
        DeleteListed = 3,
        BranchTextCard = 4,
        EnlargeCards = 5,
        BranchCards = 6,
        BackgroundSwitchCards = 7,
        ListCards = 8,
    };
    static constexpr int kTopRowHeight = 58;

    explicit TextCardWindow(AppContext &context);

    int action() const { return action_; }
    // The "編集" mark: the card editor follows the text card.
    bool editMark() const { return editMark_; }
    void clearEditMark() { editMark_ = false; }
    QString typedText() const;
    QString DDNAME() const { return name_; }
    int textColour() const { return textColour_; }
    int cardColour() const { return cardColour_; }
    QString listLink() const;
    // The card the typed text makes, as the text area shows it (no place on the desk yet).
    CardRecord cardAsTyped() const;
    // Where the text area was on the screen when the window closed.
    QRect textAreaOnScreen() const { return textArea_; }

    // Follows the desk's size: the screen place the desk gives the window.
    void placeFor(const DeskState &state, const QPoint &deskTopLeft);
    // Fills the window for an opening: title, proposed name, current card, card list.
    void FormShow();

    // The controls; each keeps its form name as its object name.
    QTextEdit *textField;        // Memo1
    QListWidget *cardList;       // ListBox1
    QLineEdit *listLinkField;    // Edit2
    QMenu *colourMenu;           // PopupMenu1
    QToolButton *textCardButton, // SpeedButton5
        *listCardsButton,        // SpeedButton9
        *branchTextCardButton,   // SpeedButton1
        *enlargeCardsButton,     // SpeedButton6
        *branchCardsButton,      // SpeedButton7
        *backgroundSwitchButton, // SpeedButton8
        *editButton,             // SpeedButton2
        *deleteButton,           // SpeedButton3
        *colourButton;           // SpeedButton4

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildColourMenu();
    CardFace previewFace() const;
    void fitFont();
    void applyColours();
    // Checks the typed name; refusals beep (and tell why) and keep the window open.
    bool nameAccepted();
    void finish(int action);
    void editClicked();
    void deleteClicked();

    AppContext &ctx_;
    int action_ = None;
    bool editMark_ = false;
    QString name_;
    int textColour_ = 4;  // yellow
    int cardColour_ = 11; // navy
    QRect textArea_;
};
using TForm18 = TextCardWindow;

} // namespace tavlo
