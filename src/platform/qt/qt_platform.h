#pragma once
// The platform services as the running program uses them, on Qt (and libcanberra for sounds
// where the build found it). Create one QtPlatform after the QApplication and keep it for the
// whole run.

#include "platform/platform.h"

#include <memory>

class QPrinter;

namespace tavlo {

class QtShell : public Shell {
public:
    bool open(const QString &pathOrAddress) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    bool startAndWait(const QString &program, const QStringList &arguments,
                      const QString &workingFolder) override;
    QString findExecutable(const QString &name) const override;
};

// The freedesktop sound theme through libcanberra; the window system's beep when libcanberra
// is missing, cannot reach a sound device or lacks the sound. Never blocks.
class QtSounds : public Sounds {
public:
    QtSounds();
    ~QtSounds() override;
    QtSounds(const QtSounds &) = delete;
    QtSounds &operator=(const QtSounds &) = delete;
    void play(Sound sound) override;

private:
    struct Canberra;
    std::unique_ptr<Canberra> canberra_;
};

class QtClock : public Clock {
public:
    QDateTime now() const override;
    std::unique_ptr<OneShotTimer> createTimer() override;
};

class QtFiles : public Files {
public:
    QString desktopFolder() const override;
    bool moveToTrash(const QString &path) override;
};

class QtClipboard : public Clipboard {
public:
    void setImage(const QImage &image) override;
    QImage image() const override;
};

class QtScreen : public Screen {
public:
    QImage grab(int x, int y, int width, int height) override;
};

class QtPrinter : public Printer {
public:
    bool printImage(QWidget *parent, const QString &title, const QImage &image,
                    const Layout &layout) override;

    // The steps of printImage around the set-up dialog: the preset before it, what the chosen
    // printer's page is in the layout's terms, and the one page printed on it.
    static void presetLandscapeA4(QPrinter &printer);
    static PrinterPage pageOf(const QPrinter &printer);
    static bool printOn(QPrinter &printer, const QString &title, const QImage &image,
                        const Layout &layout);
};

class QtDialogs : public Dialogs {
public:
    QString openFile(QWidget *parent, const QString &title, const QString &folder,
                     const QString &filter) override;
    QString saveFile(QWidget *parent, const QString &title, const QString &folder,
                     const QString &suggestedName, const QString &filter) override;
    QString chooseFolder(QWidget *parent, const QString &title, const QString &folder) override;
    QStringList openFiles(QWidget *parent, const QString &title, const QString &folder,
                          const QString &suggestedName, const QString &filter,
                          bool several) override;
    Answer question(QWidget *parent, const QString &title, const QString &text) override;
    int choose(QWidget *parent, const QString &title, const QString &text,
               const QStringList &buttons) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void error(QWidget *parent, const QString &title, const QString &text) override;
};

class QtPlatform {
public:
    QtPlatform();
    QtPlatform(const QtPlatform &) = delete;
    QtPlatform &operator=(const QtPlatform &) = delete;

    // Pointers into this object: valid while it lives.
    Platform platform();

    QtShell &shell() { return shell_; }
    QtSounds &sounds() { return sounds_; }
    QtClock &clock() { return clock_; }
    QtFiles &files() { return files_; }
    QtClipboard &clipboard() { return clipboard_; }
    QtScreen &screen() { return screen_; }
    QtDialogs &dialogs() { return dialogs_; }
    QtPrinter &printer() { return printer_; }

private:
    QtShell shell_;
    QtSounds sounds_;
    QtClock clock_;
    QtFiles files_;
    QtClipboard clipboard_;
    QtScreen screen_;
    QtDialogs dialogs_;
    QtPrinter printer_;
};

} // namespace tavlo
