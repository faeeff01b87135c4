#include "desk/desk_presenter.h"

#include "desk/card_files.h"
#include "desk/card_model.h"
#include "desk/desk_history.h"
#include "desk/desk_state.h"
#include "files/text_file.h"
#include "platform/platform.h"
#include "windows/desk_background.h"
#include "windows/desk_control.h"
#include "windows/editors.h"
#include "windows/page_viewer.h"
#include "windows/picture_windows.h"

namespace tavlo {

void PollPauses::stopPolling() {
    if (depth_++ == 0)
        poll_.stop();
}

void PollPauses::startPolling() {
    if (depth_ > 0)
        --depth_;
    if (depth_ == 0)
        poll_.start();
}

void PollPauses::halt() {
    poll_.stop();
}

DeskPresenter::DeskPresenter(DeskState &state, CardModel &cards, CardFiles &files,
                             DeskControl &desk, PresentingScreen &screen,
                             DeskBackground &background, PollPauses &pauses, FolderLeaving &leaving,
                             Editors &editors, FlashWindow &flash, PageViewer &pages, Clock &clock)
    : st_(state), cards_(cards), files_(files), desk_(desk), screen_(screen),
      background_(background), pauses_(pauses), leaving_(leaving), editors_(editors), flash_(flash),
      pages_(pages), clock_(clock) {}

void DeskPresenter::ALLCLEAR() {
    const Run run(screen_);
    // The background dialog's address, mask and list name go with the folder.
    background_.clearPathFields();
    pauses_.halt();
    flash_.cancel();
    editors_.closeCardEditor(); // its card goes with the desk
    // A note being edited goes with the folder, unsaved.
    editors_.closeNoteEditor();
    // A page opened from a card of this folder goes with the folder.
    if (pages_.isOpen())
        pages_.closeViewer();
    screen_.resetSurface(st_.NOWX, st_.NOWY);
    background_.forgetPicture();
    cards_.clear();
    st_.PBAN = 0;
    screen_.letPendingEventsRun();
}

void DeskPresenter::SAITEIJI() {
    const Run run(screen_);
    st_.NOWX = qMin(st_.NOWX, st_.ZETTAIX0);
    st_.NOWY = qMin(st_.NOWY, st_.ZETTAIY0);
    background_.refreshFileList();
    st_.BUSY = true;
    screen_.layoutToolbar();
    {
        const PollPause paused(pauses_);
        screen_.letPendingEventsRun();
        if (st_.SHOWFLG) {
            st_.XFLG = true;
            st_.SHOWFLG = false;
            screen_.showBackButton(st_.KIJUNDIR != st_.KIJUNDIRBAK);
            screen_.letPendingEventsRun();
            background_.KABELOAD();
            screen_.letPendingEventsRun();
            // What a crash left between writing a temporary file and renaming it.
            removeStaleTemporaryFiles(st_.KIJUNDIR, clock_.now());
            files_.PANELLOAD();
        }
    }
    st_.BUSY = false;
}

void DeskPresenter::presentAnew() {
    const Run run(screen_);
    ALLCLEAR();
    st_.SHOWFLG = true;
    SAITEIJI();
}

void DeskPresenter::leaveTo(const QString &folder) {
    leave(folder);
}

bool DeskPresenter::leave(const QString &folder) {
    const Run run(screen_);
    const PollPause pause(desk_);
    desk_.OTO();
    if (!leaving_.ZENBU2())
        return false;
    ALLCLEAR();
    st_.KIJUNDIR = folder;
    forgetHistory();
    st_.SHOWFLG = true;
    SAITEIJI();
    return true;
}

void DeskPresenter::forgetHistory() {
    if (history_)
        history_->clear();
}

void DeskPresenter::enterFolder(const QString &folder) {
    const Run run(screen_);
    const PollPause pause(desk_);
    if (!leaving_.ZENBU2())
        return;
    st_.history.append(st_.KIJUNDIR);
    ALLCLEAR();
    // The clean copy of the old background is forgotten; the surface takes the desk size.
    screen_.resetSurface(st_.NOWX, st_.NOWY);
    st_.KIJUNDIR = folder;
    forgetHistory();
    st_.SHOWFLG = true;
    SAITEIJI();
}

// The history changes only once the folder is left: a desk that stays keeps its way back.
void DeskPresenter::back() {
    const Run run(screen_);
    if (st_.history.isEmpty())
        leave(st_.KIJUNDIRBAK);
    else if (leave(st_.history.last()))
        st_.history.removeLast();
}

void DeskPresenter::home() {
    const Run run(screen_);
    if (!leave(st_.KIJUNDIRBAK))
        return;
    st_.history.clear();
    st_.DIRPOINT.clear();
}

void DeskPresenter::backToMark() {
    const Run run(screen_);
    const qsizetype mark = st_.history.lastIndexOf(st_.DIRPOINT);
    const QString target = mark >= 0 ? st_.history.at(mark) : st_.KIJUNDIRBAK;
    if (leave(target))
        st_.history.resize(qMax<qsizetype>(mark, 0));
}

void DeskPresenter::backOrHome(bool toHome) {
    const Run run(screen_);
    if (st_.BUSY)
        return;
    const PollPause paused(pauses_);
    desk_.OTO();
    if (toHome) {
        if (!leaving_.ZENBU2())
            return;
        ALLCLEAR();
        st_.history.clear();
        st_.DIRPOINT.clear();
        st_.KIJUNDIR = st_.KIJUNDIRBAK;
    } else {
        desk_.MSswitch(false);
        desk_.setRightClickMode(false);
        if (!leaving_.ZENBU2())
            return;
        ALLCLEAR();
        if (st_.history.isEmpty())
            st_.KIJUNDIR = st_.KIJUNDIRBAK;
        else
            st_.KIJUNDIR = st_.history.takeLast();
    }
    forgetHistory();
    st_.SHOWFLG = true;
    SAITEIJI();
}

void DeskPresenter::clearMarks() {
    const Run run(screen_);
    if (st_.BUSY)
        return;
    desk_.OTO2();
    // Marks read back from the card files would return at once: clear them there too, touching
    // nothing else of the files (moves made only on screen stay unsaved).
    for (int i = 0; i < cards_.count(); ++i)
        files_.clearStoredMark(i);
    presentAnew();
}

} // namespace tavlo
