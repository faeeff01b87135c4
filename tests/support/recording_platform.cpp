/*
 * Implements the fake machine that tests run windows against. The platform object owns one State,
 * which holds the recorded calls, the scripted answers, the settings and the fakes of the platform
 * interfaces; the fakes keep a reference to that State and have no other store. A call from the
 * code under test appends a line to the shared record, takes an answer from the front of a queue
 * where the dialog needs one, and returns at once without showing anything. Answers must therefore
 * be queued before the dialog is asked. Time is a counter in a registry shared with the timers,
 * and timer callbacks run inside advance(), on the caller's stack.
 */
#include "recording_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

namespace tavlo {

namespace {

// The words used in the calls() lines and in DialogCall::answer. Cancel leaves the switch and
// falls to the last return, so the function has a result on every path.
QString answerText(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return QStringLiteral("yes");
    case Answer::No:
        return QStringLiteral("no");
    case Answer::Cancel:
        break;
    }
    return QStringLiteral("cancel");
}

class FakeTimer;

// Shared by the clock and its timers, so that a timer destroyed after the platform is safe.
struct TimerRegistry {
    qint64 elapsed = 0;
    // Numbers the starts across all timers, so that timers with equal deadlines can be put in the
    // order they were started.
    quint64 nextSequence = 0;
    // Not owned: a timer adds itself when constructed and takes itself out when destroyed, so a
    // pointer found here refers to a living timer.
    std::vector<FakeTimer *> timers;
};

// A timer that fires only when advance() triggers it. It shares ownership of the registry, so its
// destructor still has a list to leave when the platform has gone first.
class FakeTimer : public OneShotTimer {
public:
    explicit FakeTimer(std::shared_ptr<TimerRegistry> registry) : registry_(std::move(registry)) {
        registry_->timers.push_back(this);
    }
    ~FakeTimer() override {
        auto &timers = registry_->timers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
    // Starting an active timer again replaces its deadline and moves it behind the others with the
    // same deadline. With elapsed at 200, start(300) sets the deadline 500; a second start(300) at
    // 400 moves it to 700. A negative delay counts as 0, so a deadline does not lie before the
    // time of its start.
    void start(int milliseconds) override {
        active_ = true;
        deadline_ = registry_->elapsed + std::max(0, milliseconds);
        sequence_ = registry_->nextSequence++;
    }
    // The old deadline and sequence stay behind, which is why nextDue() checks isActive() before
    // it looks at them.
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    qint64 deadline() const { return deadline_; }
    quint64 sequence() const { return sequence_; }
    // The callback may destroy this timer: nothing touches it afterwards.
    void trigger() {
        // Cleared before the callback, not after: a callback that calls start() again must leave
        // the timer active.
        active_ = false;
        fire();
    }

private:
    std::shared_ptr<TimerRegistry> registry_;
    bool active_ = false;
    qint64 deadline_ = 0;
    quint64 sequence_ = 0;
};

// The active timer to fire next among those with a deadline up to and including `until`, or null
// when there is none. The list is in order of construction, so the whole of it is searched. With
// deadlines 500 (sequence 4), 300 (sequence 7) and 300 (sequence 5), the last one is chosen.
FakeTimer *nextDue(const TimerRegistry &registry, qint64 until) {
    FakeTimer *next = nullptr;
    for (FakeTimer *timer : registry.timers) {
        if (!timer->isActive() || timer->deadline() > until)
            continue;
        if (!next || timer->deadline() < next->deadline() ||
            (timer->deadline() == next->deadline() && timer->sequence() < next->sequence()))
            next = timer;
    }
    return next;
}

} // namespace

// Everything the fakes share. They hold references to this object, so it must stay at one address;
// the platform keeps it on the heap and cannot be copied. The fakes' constructors only store the
// reference, so it does not matter that State is still being built when they receive it.
struct RecordingPlatform::State {
    QStringList calls;
    QList<ProgramStart> starts;
    QStringList opens;
    QList<Sound> soundsPlayed;
    QList<DialogCall> dialogs;
    int unscripted = 0;

    QStringList executables;
    QSet<QString> failingPrograms;
    bool openFails = false;
    std::function<void(const ProgramStart &)> programAction;

    // One queue for each kind of answer: a scripted question answer is not used up by a choice,
    // file or printer dialog that comes first.
    std::deque<Answer> questionAnswers;
    std::deque<QString> choiceAnswers;
    // One entry for each dialog, not for each path: several paths for one dialog are a single
    // string joined by newlines.
    std::deque<QString> fileAnswers;
    std::deque<std::pair<bool, PrinterPage>> printAnswers;

    std::shared_ptr<TimerRegistry> timers = std::make_shared<TimerRegistry>();
    // The wall clock reads wallBase plus the fake time that has passed since wallBaseElapsed.
    QDateTime wallBase = QDateTime(QDate(2024, 4, 8), QTime(9, 0, 0));
    qint64 wallBaseElapsed = 0;

    QString desktopFolder = QStringLiteral("/nonexistent/tavlo-test-desktop");
    QStringList trashed;
    // Made when first needed. QTemporaryDir deletes its folder when destroyed, so the trashed
    // files last only as long as the platform.
    std::unique_ptr<QTemporaryDir> trash;
    bool trashFails = false;

    QImage clipboard;
    QImage screen;

    struct ShellFake : Shell {
        State &s;
        explicit ShellFake(State &state) : s(state) {}
        bool open(const QString &pathOrAddress) override {
            s.calls << QStringLiteral("open ") + pathOrAddress;
            s.opens << pathOrAddress;
            return !s.openFails;
        }
        // The common part of both kinds of start. The call is recorded before the failure check,
        // so a failed start is seen in calls() and starts() too, but does not run the program
        // action. The action runs before this returns, for a detached start as well.
        bool start(const ProgramStart &start, const QString &line) {
            s.calls << line;
            s.starts << start;
            if (s.failingPrograms.contains(start.program))
                return false;
            if (s.programAction)
                s.programAction(start);
            return true;
        }
        bool startDetached(const QString &program, const QStringList &arguments) override {
            // The line joins the words with spaces, so an argument with a space in it looks like
            // two there; starts() keeps the arguments apart.
            return start({program, arguments, QString(), false},
                         (QStringList{QStringLiteral("start"), program} + arguments).join(' '));
        }
        bool startAndWait(const QString &program, const QStringList &arguments,
                          const QString &workingFolder) override {
            return start({program, arguments, workingFolder, true},
                         (QStringList{QStringLiteral("start-and-wait"), program} + arguments +
                          QStringList{QStringLiteral("in"), workingFolder})
                             .join(' '));
        }
        QString findExecutable(const QString &name) const override {
            // Without this, an empty name would match a listed path that ends in a slash, as its
            // file name is empty.
            if (name.isEmpty())
                return QString();
            for (const QString &path : s.executables) {
                if (path == name || QFileInfo(path).fileName() == name)
                    return path;
            }
            return QString();
        }
    } shell{*this};

    struct SoundsFake : Sounds {
        State &s;
        explicit SoundsFake(State &state) : s(state) {}
        void play(Sound sound) override {
            // Indexed by the enum's number: the names must stay in the order of Sound's values,
            // with one for each.
            static const char *const names[] = {"information", "warning", "beep"};
            s.calls << QStringLiteral("sound ") + QLatin1String(names[int(sound)]);
            s.soundsPlayed << sound;
        }
    } soundsFake{*this};

    struct ClockFake : Clock {
        State &s;
        explicit ClockFake(State &state) : s(state) {}
        QDateTime now() const override {
            // If setNow() set 10:00:00 when elapsed was 5000, then after advance(300) this gives
            // 10:00:00 plus 5300 - 5000 = 300 ms.
            return s.wallBase.addMSecs(s.timers->elapsed - s.wallBaseElapsed);
        }
        std::unique_ptr<OneShotTimer> createTimer() override {
            return std::make_unique<FakeTimer>(s.timers);
        }
    } clock{*this};

    struct FilesFake : Files {
        State &s;
        explicit FilesFake(State &state) : s(state) {}
        QString desktopFolder() const override { return s.desktopFolder; }
        bool moveToTrash(const QString &path) override {
            s.calls << QStringLiteral("trash ") + path;
            const QFileInfo info(path);
            // exists() follows links and is false for a link whose target is gone; isSymLink()
            // lets such a link be trashed too.
            if (s.trashFails || path.isEmpty() || !(info.exists() || info.isSymLink()))
                return false;
            if (!s.trash)
                s.trash = std::make_unique<QTemporaryDir>();
            // The count of files trashed so far keeps equal names apart: /a/p.jpg becomes 0-p.jpg
            // and /b/p.jpg then becomes 1-p.jpg. The list grows only after a successful move and
            // is not emptied by clearCalls(), so a number in use does not come back.
            const QString target = QDir(s.trash->path())
                                       .filePath(QString::number(s.trashed.size()) +
                                                 QLatin1Char('-') + info.fileName());
            if (!QDir().rename(path, target))
                return false;
            s.trashed << path;
            return true;
        }
    } files{*this};

    struct ClipboardFake : Clipboard {
        State &s;
        explicit ClipboardFake(State &state) : s(state) {}
        void setImage(const QImage &image) override {
            s.calls << QStringLiteral("clipboard %1x%2").arg(image.width()).arg(image.height());
            s.clipboard = image;
        }
        QImage image() const override { return s.clipboard; }
    } clipboardFake{*this};

    struct ScreenFake : Screen {
        State &s;
        explicit ScreenFake(State &state) : s(state) {}
        QImage grab(int x, int y, int width, int height) override {
            s.calls << QStringLiteral("grab %1 %2 %3 %4").arg(x).arg(y).arg(width).arg(height);
            // An empty area is still recorded, but gives a null image.
            if (width <= 0 || height <= 0)
                return QImage();
            if (s.screen.isNull()) {
                QImage black(width, height, QImage::Format_RGB32);
                black.fill(Qt::black);
                return black;
            }
            // copy() gives an image of the size asked for even where the area reaches past the
            // screen image; the pixels outside are 0.
            return s.screen.copy(x, y, width, height);
        }
    } screenFake{*this};

    struct PrinterFake : Printer {
        State &s;
        explicit PrinterFake(State &state) : s(state) {}
        // Nothing is drawn: the test sees the rectangle that `layout` works out for the scripted
        // page. `layout` is called only when the dialog is accepted. These dialogs appear in
        // calls() and unscriptedDialogs(), but not in dialogs().
        bool printImage(QWidget *, const QString &title, const QImage &image,
                        const Layout &layout) override {
            QString line = QStringLiteral("print %1 %2x%3 -> ")
                               .arg(title)
                               .arg(image.width())
                               .arg(image.height());
            bool accepted = false;
            if (!s.printAnswers.empty()) {
                accepted = s.printAnswers.front().first;
                // A copy, because pop_front() destroys the entry before the page is used.
                const PrinterPage page = s.printAnswers.front().second;
                s.printAnswers.pop_front();
                if (accepted) {
                    // Right and bottom are written as left + width and top + height, since
                    // QRect::right() and bottom() are one less. A rectangle at 10, 20 of size 100
                    // x 50 gives "10 20 110 70".
                    const QRect r = layout(page);
                    line += QStringLiteral("%1 %2 %3 %4")
                                .arg(r.left())
                                .arg(r.top())
                                .arg(r.left() + r.width())
                                .arg(r.top() + r.height());
                }
            } else {
                ++s.unscripted;
                qWarning("RecordingPlatform: unscripted printer dialog");
            }
            if (!accepted)
                line += QStringLiteral("cancel");
            s.calls << line;
            return accepted;
        }
    } printerFake{*this};

    struct DialogsFake : Dialogs {
        State &s;
        explicit DialogsFake(State &state) : s(state) {}
        // Completes and records a file or folder dialog whose kind, title and other inputs the
        // caller has filled in. With no answer queued, call.answer stays empty, which callers read
        // as cancelled; `scripted` tells that apart from an empty answer that was queued.
        QString fileDialog(DialogCall call) {
            if (!s.fileAnswers.empty()) {
                call.scripted = true;
                call.answer = s.fileAnswers.front();
                s.fileAnswers.pop_front();
            } else {
                ++s.unscripted;
                qWarning("RecordingPlatform: unscripted %s dialog \"%s\"", qPrintable(call.kind),
                         qPrintable(call.title));
            }
            // Only this copy is changed for the one-line record. The returned answer keeps its
            // newlines, because openFiles() splits it at them.
            QString shown = call.answer;
            shown.replace(QLatin1Char('\n'), QLatin1String(" ; "));
            s.calls << call.kind + QLatin1Char(' ') + call.title + QStringLiteral(" -> ") +
                           (shown.isEmpty() ? QStringLiteral("cancel") : shown);
            s.dialogs << call;
            return call.answer;
        }
        QString openFile(QWidget *, const QString &title, const QString &folder,
                         const QString &filter) override {
            DialogCall call;
            call.kind = QStringLiteral("openFile");
            call.title = title;
            call.folder = folder;
            call.filter = filter;
            return fileDialog(call);
        }
        QString saveFile(QWidget *, const QString &title, const QString &folder,
                         const QString &suggestedName, const QString &filter) override {
            DialogCall call;
            call.kind = QStringLiteral("saveFile");
            call.title = title;
            call.folder = folder;
            call.suggestedName = suggestedName;
            call.filter = filter;
            return fileDialog(call);
        }
        QStringList openFiles(QWidget *, const QString &title, const QString &folder,
                              const QString &suggestedName, const QString &filter,
                              bool several) override {
            DialogCall call;
            // A dialog for a single file is recorded under the same kind as openFile(), so tests
            // see no difference between the two.
            call.kind = several ? QStringLiteral("openFiles") : QStringLiteral("openFile");
            call.title = title;
            call.folder = folder;
            call.suggestedName = suggestedName;
            call.filter = filter;
            const QString answer = fileDialog(call);
            // Splitting an empty string would give a list with one empty path instead of an empty
            // list.
            return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'));
        }
        QString chooseFolder(QWidget *, const QString &title, const QString &folder) override {
            DialogCall call;
            call.kind = QStringLiteral("chooseFolder");
            call.title = title;
            call.folder = folder;
            return fileDialog(call);
        }
        Answer question(QWidget *, const QString &title, const QString &text) override {
            DialogCall call;
            call.kind = QStringLiteral("question");
            call.title = title;
            call.text = text;
            // Stands when nothing is scripted.
            Answer answer = Answer::Cancel;
            if (!s.questionAnswers.empty()) {
                call.scripted = true;
                answer = s.questionAnswers.front();
                s.questionAnswers.pop_front();
            } else {
                ++s.unscripted;
                qWarning("RecordingPlatform: unscripted question \"%s\"", qPrintable(text));
            }
            call.answer = answerText(answer);
            s.calls << QStringLiteral("question ") + title + QStringLiteral(": ") + text +
                           QStringLiteral(" -> ") + call.answer;
            s.dialogs << call;
            return answer;
        }
        int choose(QWidget *, const QString &title, const QString &text,
                   const QStringList &buttons) override {
            DialogCall call;
            call.kind = QStringLiteral("choose");
            call.title = title;
            call.text = text;
            call.buttons = buttons;
            // The last button is the answer when none is scripted. With no buttons at all this is
            // -1, and value() below then gives an empty caption.
            qsizetype chosen = buttons.size() - 1;
            if (!s.choiceAnswers.empty()) {
                call.scripted = true;
                const QString wanted = s.choiceAnswers.front();
                s.choiceAnswers.pop_front();
                // The caption must match exactly. An unknown one is used up all the same, warns
                // and falls back to the last button; the dialog still counts as scripted, so
                // unscriptedDialogs() does not show it.
                chosen = buttons.indexOf(wanted);
                if (chosen < 0) {
                    qWarning("RecordingPlatform: no button \"%s\"", qPrintable(wanted));
                    chosen = buttons.size() - 1;
                }
            } else {
                ++s.unscripted;
                qWarning("RecordingPlatform: unscripted choice \"%s\"", qPrintable(text));
            }
            call.answer = buttons.value(chosen);
            s.calls << QStringLiteral("choose ") + title + QStringLiteral(": ") + text +
                           QStringLiteral(" [") + buttons.join(QLatin1Char('|')) +
                           QStringLiteral("] -> ") + call.answer;
            s.dialogs << call;
            return int(chosen);
        }
        // Records a dialog that only informs. It is marked as scripted so that a test looking for
        // unanswered dialogs does not find it.
        void message(const QString &kind, const QString &title, const QString &text) {
            DialogCall call;
            call.kind = kind;
            call.title = title;
            call.text = text;
            call.scripted = true; // needs no answer
            s.calls << kind + QLatin1Char(' ') + title + QStringLiteral(": ") + text;
            s.dialogs << call;
        }
        void information(QWidget *, const QString &title, const QString &text) override {
            message(QStringLiteral("information"), title, text);
        }
        void error(QWidget *, const QString &title, const QString &text) override {
            message(QStringLiteral("error"), title, text);
        }
    } dialogs_{*this};
};

RecordingPlatform::RecordingPlatform() : state_(std::make_unique<State>()) {}

RecordingPlatform::~RecordingPlatform() = default;

// Each call makes a new Platform over the same fakes, so windows given separate ones still write
// to one record and share one clock.
Platform RecordingPlatform::platform() {
    return Platform{state_->shell,    state_->soundsFake,    state_->clock,
                    state_->files,    state_->clipboardFake, state_->screenFake,
                    state_->dialogs_, state_->printerFake};
}

QStringList RecordingPlatform::calls() const {
    return state_->calls;
}

// Forgets what was recorded, for a test that checks one step at a time. Queued answers, settings,
// the clock, the clipboard and the list of trashed files stay as they are.
void RecordingPlatform::clearCalls() {
    state_->calls.clear();
    state_->starts.clear();
    state_->opens.clear();
    state_->soundsPlayed.clear();
    state_->dialogs.clear();
    state_->unscripted = 0;
}

QList<RecordingPlatform::ProgramStart> RecordingPlatform::starts() const {
    return state_->starts;
}

QStringList RecordingPlatform::opens() const {
    return state_->opens;
}

QList<Sound> RecordingPlatform::sounds() const {
    return state_->soundsPlayed;
}

QList<RecordingPlatform::DialogCall> RecordingPlatform::dialogs() const {
    return state_->dialogs;
}

int RecordingPlatform::unscriptedDialogs() const {
    return state_->unscripted;
}

void RecordingPlatform::setExecutables(const QStringList &fullPaths) {
    state_->executables = fullPaths;
}

void RecordingPlatform::addExecutable(const QString &fullPath) {
    state_->executables << fullPath;
}

// The name is compared with the program exactly as the code under test passes it: setting "eog"
// does not make "/usr/bin/eog" fail.
void RecordingPlatform::setStartFails(const QString &program, bool fails) {
    if (fails)
        state_->failingPrograms.insert(program);
    else
        state_->failingPrograms.remove(program);
}

void RecordingPlatform::setOpenFails(bool fails) {
    state_->openFails = fails;
}

// An empty function turns the action off.
void RecordingPlatform::setProgramAction(std::function<void(const ProgramStart &)> action) {
    state_->programAction = std::move(action);
}

void RecordingPlatform::answerPrint(bool accept, const PrinterPage &page) {
    state_->printAnswers.emplace_back(accept, page);
}

void RecordingPlatform::answerQuestion(Answer answer) {
    state_->questionAnswers.push_back(answer);
}

void RecordingPlatform::answerChoice(const QString &button) {
    state_->choiceAnswers.push_back(button);
}

void RecordingPlatform::answerFile(const QString &path) {
    state_->fileAnswers.push_back(path);
}

// An empty list joins to an empty string, which answers the dialog with cancel.
void RecordingPlatform::answerFiles(const QStringList &paths) {
    state_->fileAnswers.push_back(paths.join(QLatin1Char('\n')));
}

// Counts answers for dialogs, so answerFiles() with three paths adds one. A value above 0 at the
// end of a test means that an expected dialog was not asked.
int RecordingPlatform::pendingAnswers() const {
    return int(state_->questionAnswers.size() + state_->choiceAnswers.size() +
               state_->fileAnswers.size() + state_->printAnswers.size());
}

QDateTime RecordingPlatform::now() const {
    return state_->clock.now();
}

// Moves the base of both parts together, so now() gives exactly this time until the next
// advance(). The elapsed time, on which deadlines rest, is not touched.
void RecordingPlatform::setNow(const QDateTime &now) {
    state_->wallBase = now;
    state_->wallBaseElapsed = state_->timers->elapsed;
}

// Steps from deadline to deadline instead of jumping to the end. For a timer that restarts itself
// for 100 ms, advance(250) from 0 fires at 100 and at 200, ends at 250 and leaves the next
// deadline at 300.
void RecordingPlatform::advance(int milliseconds) {
    // Held here too: a callback may destroy the last timer, never the registry.
    const std::shared_ptr<TimerRegistry> registry = state_->timers;
    const qint64 until = registry->elapsed + std::max(0, milliseconds);
    int fired = 0;
    // Searched afresh each time, because a callback may start, stop, create or destroy timers.
    while (FakeTimer *timer = nextDue(*registry, until)) {
        // Set before the callback runs, so that now() reads the deadline's time and a start()
        // inside it counts from there, not from the end of the span.
        registry->elapsed = timer->deadline();
        // A callback that restarts its timer with 0 ms stays due at the same time and would keep
        // this loop going for ever; after a million firings in one call the test is aborted with a
        // message instead.
        if (++fired > 1000000)
            qFatal("RecordingPlatform::advance: timers keep restarting without time passing");
        timer->trigger();
    }
    // Covers the rest of the span after the last firing, or the whole of it when no timer was due.
    registry->elapsed = until;
}

qint64 RecordingPlatform::elapsed() const {
    return state_->timers->elapsed;
}

int RecordingPlatform::activeTimers() const {
    const auto &timers = state_->timers->timers;
    return int(std::count_if(timers.begin(), timers.end(),
                             [](const FakeTimer *timer) { return timer->isActive(); }));
}

qint64 RecordingPlatform::msUntilNextTimer() const {
    // With the largest limit every active timer counts as due, so this finds the earliest one
    // however far away it is.
    const FakeTimer *next = nextDue(*state_->timers, std::numeric_limits<qint64>::max());
    return next ? next->deadline() - state_->timers->elapsed : -1;
}

void RecordingPlatform::setDesktopFolder(const QString &folder) {
    state_->desktopFolder = folder;
}

QStringList RecordingPlatform::trashed() const {
    return state_->trashed;
}

// Makes the folder when nothing has been trashed yet, so there is a path to look in either way. A
// later moveToTrash() uses the same folder.
QString RecordingPlatform::trashFolder() const {
    if (!state_->trash)
        state_->trash = std::make_unique<QTemporaryDir>();
    return state_->trash->path();
}

void RecordingPlatform::setTrashFails(bool fails) {
    state_->trashFails = fails;
}

QImage RecordingPlatform::clipboardImage() const {
    return state_->clipboard;
}

void RecordingPlatform::setClipboardImage(const QImage &image) {
    state_->clipboard = image;
}

void RecordingPlatform::setScreenImage(const QImage &image) {
    state_->screen = image;
}

} // namespace tavlo
