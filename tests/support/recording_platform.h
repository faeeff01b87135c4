#pragma once
// The platform for tests: records every call that would leave the machine, answers dialogs
// from a script, and keeps a fake clock whose timers fire only when the test advances time.
//
//   RecordingPlatform fake;
//   fake.setExecutables({"/usr/bin/eog"});
//   fake.answerQuestion(Answer::Yes);
//   SomeWindow window(fake.platform());
//   ...
//   QCOMPARE(fake.calls(), QStringList({"sound warning", "start /usr/bin/eog --fullscreen
//   /p.jpg"})); fake.advance(300); // fires the timers due within the next 300 ms, in deadline
//   order
//
// Lines of calls():
//   "open <path or address>"                  Shell::open, exactly as passed
//   "start <program> <arguments…>"           Shell::startDetached (words joined by spaces)
//   "start-and-wait <program> <arguments…> in <folder>"
//   "sound information" / "sound warning" / "sound beep"
//   "trash <path>"                            Files::moveToTrash
//   "clipboard <width>x<height>"              Clipboard::setImage
//   "grab <x> <y> <width> <height>"           Screen::grab
//   "openFile <title> -> <path or cancel>", likewise "saveFile", "chooseFolder", "openFiles"
//   "question <title>: <text> -> yes|no|cancel"
//   "choose <title>: <text> [<button>|<button>…] -> <button chosen>"
//   "print <title> <width>x<height> -> <left> <top> <right> <bottom>" (or "-> cancel")
//   "information <title>: <text>", "error <title>: <text>"
// Queries (now, findExecutable, desktopFolder, the clipboard's image) and timers are not lines;
// the timers are seen through activeTimers() and msUntilNextTimer().

#include "platform/platform.h"

#include <QList>

#include <functional>
#include <memory>

namespace tavlo {

class RecordingPlatform {
public:
    struct ProgramStart {
        QString program;
        QStringList arguments;
        QString workingFolder; // only for waiting starts
        bool waited = false;
    };
    struct DialogCall {
        QString kind; // "openFile", "saveFile", "chooseFolder", "question", "choose",
                      // "information", "error"
        QString title;
        QString text;
        QString folder;
        QString suggestedName;
        QString filter;
        QString answer;      // the path, "yes", "no", "cancel", the button chosen, or empty
        QStringList buttons; // a choose() dialog's buttons
        bool scripted = false;
    };

    RecordingPlatform();
    ~RecordingPlatform();
    RecordingPlatform(const RecordingPlatform &) = delete;
    RecordingPlatform &operator=(const RecordingPlatform &) = delete;

    // Pointers into this object: valid while it lives. Timers it made may outlive it.
    Platform platform();

    // --- What happened, in order.
    QStringList calls() const;
    void clearCalls();
    QList<ProgramStart> starts() const;
    QStringList opens() const;
    QList<Sound> sounds() const;
    QList<DialogCall> dialogs() const;
    // Dialogs asked with no scripted answer left (they got cancel or empty).
    int unscriptedDialogs() const;

    // --- Shell.
    // The executables on the fake PATH, as full paths. findExecutable(name) answers the first
    // whose file name is `name`, or `name` itself when it is one of these full paths.
    void setExecutables(const QStringList &fullPaths);
    void addExecutable(const QString &fullPath);
    // Starts of `program` (as passed) fail: recorded, then false returned.
    void setStartFails(const QString &program, bool fails = true);
    void setOpenFails(bool fails);
    // Runs after each successful start is recorded, as if the program were running: for a
    // waiting start, before the call returns (e.g. to change the file the paint program edits).
    void setProgramAction(std::function<void(const ProgramStart &)> action);

    // --- Dialogs. Answers are used in order; file dialogs share one queue.
    void answerQuestion(Answer answer);
    // The button a choose() dialog is answered with, by its caption; unscripted, the last
    // button (as Escape would) is chosen.
    void answerChoice(const QString &button);
    void answerFile(const QString &path); // an empty path answers "cancel"
    // Several files for one dialog that allows several (openFiles; in the calls line they are
    // joined by " ; ").
    void answerFiles(const QStringList &paths);
    // The printer set-up dialog: accepted with `page` as the chosen printer, or cancelled.
    void answerPrint(bool accept, const PrinterPage &page = PrinterPage());
    int pendingAnswers() const;

    // --- Clock. Starts at 2024-04-08 09:00:00 local time.
    QDateTime now() const;
    void setNow(const QDateTime &now); // the wall clock only; timers keep their deadlines
    // Moves time on by `milliseconds` (0 runs what is already due), firing each timer due
    // within the span at its deadline, earliest first (equal deadlines in order of start),
    // including timers that callbacks start or restart within the span.
    void advance(int milliseconds);
    qint64 elapsed() const; // milliseconds advanced since construction
    int activeTimers() const;
    qint64 msUntilNextTimer() const; // -1 when no timer is active

    // --- Files.
    void setDesktopFolder(const QString &folder); // default: a folder that does not exist
    // Trashed files and folders are moved into a folder the fake owns.
    QStringList trashed() const; // the original paths
    QString trashFolder() const;
    void setTrashFails(bool fails);

    // --- Clipboard and screen.
    QImage clipboardImage() const;
    void setClipboardImage(const QImage &image); // not recorded: what another program copied
    // The desktop's pixels that grab() copies from; unset, grab() gives black pixels.
    void setScreenImage(const QImage &image);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tavlo
