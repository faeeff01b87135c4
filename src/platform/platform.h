#pragma once
// Narrow interfaces over everything that leaves the process or depends on the machine.
// The program uses the Qt implementations (platform/qt/); tests use a recording fake that
// answers dialogs from a script and records every call.

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace tavlo {

enum class Sound { Information, Warning, Beep };

// Starting outside programs and the shell's open operation. Failures are not reported to the
// user; the return value only tells the caller whether the start was handed over.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a file, folder or web address with the desktop's default handler.
    virtual bool open(const QString &pathOrAddress) = 0;
    // Starts a program detached, arguments as a list (never through a shell).
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // Starts a program and waits until it ends, letting window events run meanwhile.
    virtual bool startAndWait(const QString &program, const QStringList &arguments,
                              const QString &workingFolder) = 0;
    // Full path of an executable found on PATH, or empty.
    virtual QString findExecutable(const QString &name) const = 0;
};

class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void play(Sound sound) = 0;
};

// A one-shot timer. The callback runs on the user-interface thread.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }

protected:
    void fire() {
        // A copy, so that a callback which destroys or re-arms its own timer stays valid.
        if (auto callback = callback_)
            callback();
    }

private:
    std::function<void()> callback_;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local time
    virtual std::unique_ptr<OneShotTimer> createTimer() = 0;
};

class Files {
public:
    virtual ~Files() = default;
    virtual QString desktopFolder() const = 0;
    virtual bool moveToTrash(const QString &path) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setImage(const QImage &image) = 0;
    virtual QImage image() const = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    // Pixels of the whole desktop in the given rectangle (screen coordinates).
    virtual QImage grab(int x, int y, int width, int height) = 0;
};

// The printer the set-up dialog settled on, in printer pixels.
struct PrinterPage {
    bool landscape = true;
    int scalePercent = 100; // 100 when the printer reports no scale
    int dpiX = 600;
    int dpiY = 600;
    int offsetX = 0; // the printable area's physical offset
    int offsetY = 0;
};

class Printer {
public:
    using Layout = std::function<QRect(const PrinterPage &page)>;
    virtual ~Printer() = default;
    // Presets landscape A4 and shows the printer set-up dialog; when it is accepted, prints one
    // page titled `title` with `image` stretched into the rectangle `layout` gives for the
    // chosen printer (coordinates from the printable area's corner). False when cancelled or
    // when printing failed.
    virtual bool printImage(QWidget *parent, const QString &title, const QImage &image,
                            const Layout &layout) = 0;
};

enum class Answer { Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // File dialogs return the chosen path, or empty when cancelled. A filter is either Qt's form
    // "画像 (*.jpg *.bmp);;すべて (*.*)" or the bar form "画像|*.jpg;*.bmp|すべて|*.*"
    // (see file_filter.h).
    virtual QString openFile(QWidget *parent, const QString &title, const QString &folder,
                             const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &title, const QString &folder,
                             const QString &suggestedName, const QString &filter) = 0;
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &folder) = 0;
    // An open dialog that proposes `suggestedName` and accepts a typed name that does not exist
    // (a proposed "no file" name); with `several`, more than one file may be chosen. The chosen
    // paths in the dialog's order, or none when cancelled.
    virtual QStringList openFiles(QWidget *parent, const QString &title, const QString &folder,
                                  const QString &suggestedName, const QString &filter,
                                  bool several) = 0;
    virtual Answer question(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question answered by one of `buttons` (the last one also answers Escape and the close
    // box): the index of the button chosen.
    virtual int choose(QWidget *parent, const QString &title, const QString &text,
                       const QStringList &buttons) = 0;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void error(QWidget *parent, const QString &title, const QString &text) = 0;
};

// All platform services in one place, handed to the windows through the context. Every service
// is always there: the program and the tests each hand in a whole set.
struct Platform {
    Shell &shell;
    Sounds &sounds;
    Clock &clock;
    Files &files;
    Clipboard &clipboard;
    Screen &screen;
    Dialogs &dialogs;
    Printer &printer;
};

} // namespace tavlo
