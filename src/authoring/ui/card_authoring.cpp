/*
 * Runs card making as a loop: each pass shows the text-card window modally, reads the action it
 * closed with and hands that action to the card makers, the card editor or the desk. Nothing
 * starts while the desk is BUSY, and the poll is paused for a whole pass or for as long as the
 * launcher is open. The changes of a pass are recorded as one history step, whose kind follows
 * from the action. A text card that could not be written is remembered in cardNotSaved_ until the
 * next pass.
 */
#include "authoring/ui/card_authoring.h"

#include "authoring/card_creation.h"
#include "desk/app_context.h"
#include "desk/card_edit_request.h"
#include "desk/card_files.h"
#include "desk/input_hold.h"
#include "windows/desk_control.h"
#include "windows/editors.h"

#include <QTextEdit>

#include <utility>

namespace tavlo {

namespace {

// Holds the materialiser while the text-card window is open, however the opening ends.
class HoldCards {
public:
    explicit HoldCards(bool &flag) : flag_(flag) { flag_ = true; }
    // Clears the flag instead of restoring an earlier value, so two holds on the same flag must
    // not overlap.
    ~HoldCards() { flag_ = false; }
    HoldCards(const HoldCards &) = delete;
    HoldCards &operator=(const HoldCards &) = delete;

private:
    bool &flag_;
};

} // namespace

// launcher_ is handed makers_, so makers_ must stay declared before it in the class: members are
// built in the order of their declaration, whatever this list says.
CardAuthoring::CardAuthoring(AppContext &context, DeskControl &desk, Editors &editors,
                             CardFiles &files, const QString &programFile)
    : ctx_(context), desk_(desk), editors_(editors), files_(files),
      makers_(context.state, context.cards, files, desk, context.platform, programFile),
      textCards_(context), launcher_(context, desk, makers_) {}

void CardAuthoring::openTextCardWindow() {
    CARDMAKE();
    letPendingEventsRun();
}

void CardAuthoring::dropFiles(const QStringList &paths, QPoint at) {
    if (ctx_.state.BUSY)
        return;
    // Lives until the function returns, so all the cards of one drop belong to one step.
    const DeskHistory::Recording step(ctx_.history, ChangeKind::Make, Written::Plain);
    makers_.dropFiles(paths, at, launcher_.cardTextMemo->size());
}

void CardAuthoring::CARDMAKE() {
    if (ctx_.state.BUSY)
        return;
    while (cardMakingStep()) {
    }
}

bool CardAuthoring::cardMakingStep() {
    DeskState &st = ctx_.state;
    // Asked again on each pass, since the action before may have left the desk busy.
    if (st.BUSY)
        return false;
    const PollPause pause(desk_);
    // No sound of success right after a card that could not be saved.
    if (!std::exchange(cardNotSaved_, false))
        desk_.OTO();
    desk_.setRightClickMode(false);
    desk_.MSswitch(false);
    {
        // The inner braces end the hold before the action is carried out: the makers below need
        // the materialiser free.
        const HoldCards hold(st.KKFLG);
        editors_.closeCardEditor();
        textCards_.exec();
    }
    const int action = textCards_.action();
    // Built only now because its kind depends on the action; it covers everything down to the
    // return.
    const DeskHistory::Recording step(ctx_.history,
                                      action == TextCardWindow::DeleteListed ? ChangeKind::Delete
                                      : action == TextCardWindow::EditListed ? ChangeKind::Edit
                                                                             : ChangeKind::Make,
                                      action == TextCardWindow::EditListed ? Written::WhenStamped
                                                                           : Written::Plain);
    const QRect area = textCards_.textAreaOnScreen();
    const QPoint deskTopLeft = desk_.deskOnScreen().topLeft();
    // From screen to desk pixels: a text area at x 500 over a desk starting at x 100 gives X0 =
    // 400.
    const int X0 = area.x() - deskTopLeft.x();
    const int Y0 = area.y() - deskTopLeft.y();

    switch (action) {
    case TextCardWindow::TextCard:
    case TextCardWindow::BranchTextCard: {
        const bool branch = action == TextCardWindow::BranchTextCard;
        int p = -1;
        {
            // The card's write alone: the card editor opened below tells its own saves.
            const CardFiles::SavePass pass(files_);
            p = makers_.makeTextCard(textCards_.typedText(), textCards_.DDNAME(),
                                     textCards_.cardColour(), textCards_.textColour(),
                                     QRect(X0, Y0, area.width(), area.height()), branch);
            // Must be asked while the pass is still alive; the next pass reads the result.
            cardNotSaved_ = pass.failed();
        }
        // The editor takes the new card as its card; only the "編集" mark shows it.
        const bool show = !branch && textCards_.editMark();
        // The mark counts for one card, so it is taken off before the window opens again.
        if (show)
            textCards_.clearEditMark();
        if (ctx_.cards.has(p)) {
            CardEditRequest request = cardEditRequest(ctx_.cards, st.KIJUNDIR, p);
            request.flash.clear();
            request.stamp = false;
            request.rectangle = true;
            editors_.fillCardEditor(request);
            if (show)
                editors_.editCard(request);
        }
        break;
    }
    case TextCardWindow::EditListed:
        if (ctx_.cards.has(st.PBAN))
            editors_.editCard(cardEditRequest(ctx_.cards, st.KIJUNDIR, st.PBAN));
        break;
    case TextCardWindow::DeleteListed:
        desk_.SAKUJO(st.PBAN);
        break;
    case TextCardWindow::EnlargeCards:
        makers_.MAKEGCARD2(X0, Y0, scaledY(150, st.NOWY));
        break;
    case TextCardWindow::BranchCards:
        makers_.MAKEGCARD(X0, Y0, scaledY(100, st.NOWY));
        break;
    case TextCardWindow::BackgroundSwitchCards:
        makers_.MAKEGCARD3(X0, Y0, scaledY(100, st.NOWY));
        break;
    case TextCardWindow::ListCards:
        makers_.MAKEGCARD4(scaledY(40, st.NOWY), textCards_.listLink());
        break;
    default:
        // Closing the window without an action lands here and ends the loop in CARDMAKE.
        return false;
    }
    return true;
}

void CardAuthoring::openLauncher() {
    if (ctx_.state.BUSY)
        return;
    desk_.setRightClickMode(false);
    desk_.MSswitch(false);
    // Spans the whole exec, because the cards the launcher makes rely on the poll being off.
    const PollPause pause(desk_);
    launcher_.exec();
}

void CardAuthoring::placeTextCardWindow() {
    textCards_.placeFor(ctx_.state, desk_.deskOnScreen().topLeft());
}

} // namespace tavlo
