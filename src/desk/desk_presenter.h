#pragma once
// Presenting the current folder, emptying the desk and moving between folders: what the desk
// window, the link interpreter and the toolbar's back button share. Widget-free: the window is
// reached through PresentingScreen, which is also where pending window events are let run, so
// that every such point of presenting is one call here.

#include "desk/input_hold.h"
#include "windows/desk_control.h"

#include <QString>

namespace tavlo {

struct DeskState;
class CardFiles;
class CardModel;
class Clock;
class DeskHistory;
class DeskBackground;
class DeskPoll;
class Editors;
class FlashWindow;
class PageViewer;

// What presenting needs of the window that shows the desk.
class PresentingScreen {
public:
    virtual ~PresentingScreen() = default;
    // Lets pending window events run.
    virtual void letPendingEventsRun() = 0;
    // The drawing surface becomes plain navy, width x height (its clean copy forgotten).
    virtual void resetSurface(int width, int height) = 0;
    // The toolbar takes its places for the desk size and sets the folder caption.
    virtual void layoutToolbar() = 0;
    // The back button, shown only away from the home folder.
    virtual void showBackButton(bool shown) = 0;
    // A run of presenting (emptying the desk, presenting, moving between folders) starts and
    // ends. Runs nest; what the window shows of an empty folder waits for the outermost end, so
    // that it never shows between two folders with cards.
    virtual void presentingStarts() {}
    virtual void presentingEnds() {}
};

// The change poll's pauses, counted: the poll runs again when the outermost pause ends, so an
// operation inside another one cannot restart it under the outer one.
class PollPauses : public PollSwitch {
public:
    explicit PollPauses(DeskPoll &poll) : poll_(poll) {}
    void stopPolling() override;
    // Ends one pause; the last one (or one without a pause) starts the poll.
    void startPolling() override;
    // Stops the poll until the next pause ends: an emptied desk takes nothing over until its
    // folder is presented again.
    void halt();
    bool paused() const { return depth_ > 0; }

private:
    DeskPoll &poll_;
    int depth_ = 0;
};

// The save pass that precedes every change of folder (ZENBU2). False: the folder may not be
// left, since a change on screen could not be saved.
class FolderLeaving {
public:
    virtual ~FolderLeaving() = default;
    virtual bool ZENBU2() = 0;
};

// What the desk's parts ask of presenting and navigation.
class Presenting {
public:
    virtual ~Presenting() = default;
    // Empties the desk: cards, the background's picture, editors and page of the folder.
    virtual void ALLCLEAR() = 0;
    // Presents the current folder (when SHOWFLG is set: background and every card file).
    virtual void SAITEIJI() = 0;
    // ALLCLEAR, SHOWFLG on, SAITEIJI.
    virtual void presentAnew() = 0;
    // Leaves the current folder for `folder`, saved for leaving first.
    virtual void leaveTo(const QString &folder) = 0;
    // Enters `folder` (absolute, ends with "/", exists); the current one goes onto the history.
    virtual void enterFolder(const QString &folder) = 0;
    // The link commands "<", "<<<<" and "<@": back one folder, home, back to the marked folder.
    virtual void back() = 0;
    virtual void home() = 0;
    virtual void backToMark() = 0;
    // The toolbar's back button: the right button goes home, the left one back.
    virtual void backOrHome(bool toHome) = 0;
    // "全ての☆を消す": every card's mark goes, on screen and in its file.
    virtual void clearMarks() = 0;
};

class DeskPresenter : public Presenting {
public:
    DeskPresenter(DeskState &state, CardModel &cards, CardFiles &files, DeskControl &desk,
                  PresentingScreen &screen, DeskBackground &background, PollPauses &pauses,
                  FolderLeaving &leaving, Editors &editors, FlashWindow &flash, PageViewer &pages,
                  Clock &clock);

    void ALLCLEAR() override;
    void SAITEIJI() override;
    void presentAnew() override;
    void leaveTo(const QString &folder) override;
    void enterFolder(const QString &folder) override;
    void back() override;
    void home() override;
    void backToMark() override;
    void backOrHome(bool toHome) override;
    void clearMarks() override;

    // The undo history that leaving a folder empties.
    void setHistory(DeskHistory &history) { history_ = &history; }

private:
    void forgetHistory();

    // leaveTo; false when the cards could not be saved and the desk stayed.
    bool leave(const QString &folder);

    // One run of presenting for as long as it lives; input that arrives meanwhile is dropped.
    class Run {
    public:
        explicit Run(PresentingScreen &screen) : screen_(screen) { screen_.presentingStarts(); }
        ~Run() { screen_.presentingEnds(); }
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

    private:
        const InputHold hold_;
        PresentingScreen &screen_;
    };

    DeskState &st_;
    CardModel &cards_;
    CardFiles &files_;
    DeskControl &desk_;
    PresentingScreen &screen_;
    DeskBackground &background_;
    PollPauses &pauses_;
    FolderLeaving &leaving_;
    Editors &editors_;
    FlashWindow &flash_;
    PageViewer &pages_;
    Clock &clock_;
    DeskHistory *history_ = nullptr;
};

} // namespace tavlo
