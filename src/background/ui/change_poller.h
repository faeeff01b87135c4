#pragma once
// The desk's change poll (Timer2): every 2000 ms after the previous tick has finished, take
// over what other PCs saved into the current folder: the background settings files (KOUSHIN),
// card files added and removed (PANELLOADCHK) and cards saved again (PANELLOADCHKT).
//
// A tick reads the folder on a worker thread, so a slow shared folder does not freeze the desk,
// and applies what changed on the user-interface thread. The read looks at the folder's own
// entry first and lists the folder only when it changed or may hide a change; a listing opens
// only the files that changed since, and a read of an unchanged folder looks at a few files'
// entries in turn, for a file rewritten in place (folder_read_cache.h: about a minute for a
// lesson of up to 57 cards, 17 minutes for 1000); what it hands on is the whole folder as a full
// read would give it. Timer2 stays stopped from the tick's start until its changes are applied.
// Every operation that changes the card lists or opens a modal window stops the poll (stop(),
// start() afterwards); a tick whose read started before such a stop applies nothing.
//
// Observation: with the environment variable TAVLO_OBSERVE_FILE naming a file, the desk writes
// its card list and background state there (JSON, replaced atomically) after every tick. Only
// tests use it; a user never sees it.

#include "background/change_poll.h"
#include "background/folder_read_cache.h"
#include "windows/desk_background.h"
#include "platform/platform.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QThread;
class QWidget;

namespace tavlo {

struct AppContext;
class BackgroundLayers;
class CardFiles;
class FlashWindow;
class PageViewer;

class ChangePoller : public QObject, public DeskPoll {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 2000;
    // How long closing waits for a folder read in progress before leaving without it.
    static constexpr int kExitWaitMs = 2000;

    // `desk` is the desk window, whose closing ends the poll for good.
    ChangePoller(QWidget &desk, AppContext &context, CardFiles &files, BackgroundLayers &background,
                 FlashWindow &flash, PageViewer &pages);
    ~ChangePoller() override;

    // An operation begins: Timer2 stops, and a tick in progress applies nothing more.
    void stop() override;
    // The operation has ended (or a folder was presented): Timer2 runs again. Inside a tick
    // the tick restarts it when it ends, so ticks never overlap.
    void start() override;
    // Exiting the desk: the poll never runs again.
    void stopForGood();

    bool running() const { return wanted_; }
    bool timerActive() const { return pollTimer_->isActive(); }
    bool tickInProgress() const { return ticking_; }
    int ticks() const { return ticks_; }
    // What the folder read of the last finished tick did (files listed and opened).
    FolderReadStats lastRead() const { return lastRead_; }

    // One tick now, as if Timer2 had fired (the read runs on the worker thread).
    void tick();

    // The file the observation is written to (TAVLO_OBSERVE_FILE at construction).
    QString observeFile() const { return observeFile_; }
    void setObserveFile(const QString &path) { observeFile_ = path; }
    // The observation as written after each tick.
    QByteArray observation() const;

Q_SIGNALS:
    // A tick has ended (applied, skipped or interrupted) and Timer2 is running again.
    void tickFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const FolderSnapshot &snapshot, quint64 generation);
    // The three passes over one snapshot of the folder, in the tick's order. Each returns
    // false when the tick was interrupted (an operation stopped the poll while events ran).
    bool KOUSHIN(const FolderSnapshot &snapshot);
    bool PANELLOADCHK(const FolderSnapshot &snapshot);
    bool PANELLOADCHKT(const FolderSnapshot &snapshot);
    void finishTick();
    bool interrupted() const { return applying_ != generation_; }
    // Whether the desk is in the middle of something a take-over must not disturb.
    bool deskOccupied() const;
    // Removes card p from the desk without touching any file.
    void removeCard(int p);

    QWidget &desk_;
    AppContext &ctx_;
    CardFiles &files_;
    BackgroundLayers &background_;
    FlashWindow &flash_;
    PageViewer &pages_;
    std::unique_ptr<OneShotTimer> pollTimer_;
    QPointer<QThread> worker_;
    // Used by one worker at a time; shared so that a worker left behind on exit keeps it.
    std::shared_ptr<FolderReadCache> reads_;
    FolderReadStats lastRead_;
    // The folder and card revision after the last tick whose card passes found nothing to
    // take over; a tick that read nothing new on an unchanged desk skips those passes.
    struct Settled {
        QString folder;
        quint64 revision = 0;
    };
    std::optional<Settled> settled_;
    quint64 generation_ = 0; // bumped by every stop()
    quint64 applying_ = 0;   // generation of the tick being applied
    bool wanted_ = false;
    bool ticking_ = false;
    bool forGood_ = false;
    int ticks_ = 0;
    QString observeFile_;
};

} // namespace tavlo
