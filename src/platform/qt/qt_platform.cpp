/*
 * Carries out the platform services with Qt: starting programs, playing sounds, running timers,
 * using the trash and clipboard, grabbing the screen, asking the user and printing. The service
 * classes do not call one another; QtPlatform owns one of each, and platform() hands them out
 * together. Between calls only the sound service remembers anything that changes its next answer.
 * Dialogs and startAndWait() run a nested event loop, so other events of the program are handled
 * while their caller waits.
 */
#include "platform/qt/qt_platform.h"

#include "platform/file_filter.h"
#include "platform/outside_programs.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#ifdef TAVLO_HAVE_CANBERRA
#include <canberra.h>
#endif

#include <algorithm>

namespace tavlo {

// --- Shell -------------------------------------------------------------------------------------

bool QtShell::open(const QString &pathOrAddress) {
    if (pathOrAddress.isEmpty())
        return false;
    return QDesktopServices::openUrl(shellUrl(pathOrAddress));
}

bool QtShell::startDetached(const QString &program, const QStringList &arguments) {
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

// Waits in an event loop of its own, so windows keep repainting and the caller may be entered
// again before this returns. True means only that the program started: its exit code, or a crash
// later on, is not reported.
bool QtShell::startAndWait(const QString &program, const QStringList &arguments,
                           const QString &workingFolder) {
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // No pipes: a program that writes much output must not stall on a full pipe nobody reads.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // A program that reads its input meets the end of it at once instead of waiting for typing
    // that never comes.
    process.setStandardInputFile(QProcess::nullDevice());

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Not every error ends the process, so the loop is left only when it is no longer running. A
    // crash also emits finished; the second quit() does no harm.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError) {
        if (process.state() == QProcess::NotRunning)
            loop.quit();
    });
    process.start();
    // Waits without a time limit. A program that cannot be started at all leaves here, before the
    // loop is entered.
    if (!process.waitForStarted(-1))
        return false;
    // If the process has already ended, its quit() came before exec() and is lost; entering the
    // loop then would wait forever.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return true;
}

QString QtShell::findExecutable(const QString &name) const {
    if (name.isEmpty())
        return QString();
    return QStandardPaths::findExecutable(name);
}

// --- Sounds ------------------------------------------------------------------------------------

struct QtSounds::Canberra {
#ifdef TAVLO_HAVE_CANBERRA
    // Null until get() opens it and again after a failed opening; owned by this struct.
    ca_context *context = nullptr;
    // Tells "could not be opened" from "not opened yet", since the context is null in both cases.
    bool unavailable = false;
    // A sound that failed once (no device, or missing from the theme) beeps from then on, so
    // that a machine without sound neither retries nor fills the log at every action.
    bool failed[3] = {false, false, false};

    // Opened at the first sound, once: a machine without a sound device fails here quickly and
    // beeps from then on.
    ca_context *get() {
        if (context || unavailable)
            return context;
        if (ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            unavailable = true;
            return nullptr;
        }
        // The closing nullptr ends the variadic property list. The result is ignored because the
        // name is not needed to play a sound.
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "tavlo", nullptr);
        if (ca_context_open(context) != CA_SUCCESS) {
            // A context that was created but could not be opened must still be freed; clearing the
            // pointer afterwards keeps the destructor from freeing it twice.
            ca_context_destroy(context);
            context = nullptr;
            unavailable = true;
        }
        return context;
    }

    ~Canberra() {
        if (context)
            ca_context_destroy(context);
    }
#endif
};

QtSounds::QtSounds() : canberra_(std::make_unique<Canberra>()) {}

// Defined here, where Canberra is a complete type: the unique_ptr cannot delete it from the
// header, which only declares it.
QtSounds::~QtSounds() = default;

void QtSounds::play(Sound sound) {
#ifdef TAVLO_HAVE_CANBERRA
    const char *eventId = "bell";
    if (sound == Sound::Information)
        eventId = "dialog-information";
    else if (sound == Sound::Warning)
        eventId = "dialog-warning";
    // A reference, so that setting it below is remembered for the next call. The number of the
    // Sound is the index, so the array needs an entry for each value of that enum.
    bool &failed = canberra_->failed[int(sound)];
    if (ca_context *context = failed ? nullptr : canberra_->get()) {
        // Plays asynchronously; the call returns at once.
        const int result = ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId, nullptr);
        // Disabled means that event sounds are switched off: the sound stays silent instead of
        // beeping, and is not marked as failed, so it plays again once they are switched on.
        if (result == CA_SUCCESS || result == CA_ERROR_DISABLED)
            return;
        failed = true;
    }
#else
    Q_UNUSED(sound);
#endif
    // Reached when the build has no libcanberra, when no context could be opened, and when this
    // sound fails now or has failed before.
    QApplication::beep();
}

// --- Clock -------------------------------------------------------------------------------------

namespace {

class QtOneShotTimer : public OneShotTimer {
public:
    QtOneShotTimer() {
        timer_.setSingleShot(true);
        // The connection belongs to timer_, a member, so it ends with this object and the captured
        // pointer is not used after it.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { fire(); });
    }
    // A negative delay counts as 0 and fires as soon as the event loop gets to it: -250 becomes 0.
    // Starting a running timer begins its wait anew.
    void start(int milliseconds) override { timer_.start(std::max(0, milliseconds)); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

QDateTime QtClock::now() const {
    return QDateTime::currentDateTime();
}

// The caller owns the timer; destroying it cancels a shot still pending.
std::unique_ptr<OneShotTimer> QtClock::createTimer() {
    return std::make_unique<QtOneShotTimer>();
}

// --- Files -------------------------------------------------------------------------------------

QString QtFiles::desktopFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool QtFiles::moveToTrash(const QString &path) {
    if (path.isEmpty())
        return false;
    // Nothing is deleted as a substitute: when the move fails the caller gets false.
    return QFile::moveToTrash(path);
}

// --- Clipboard and screen ----------------------------------------------------------------------

void QtClipboard::setImage(const QImage &image) {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image);
}

QImage QtClipboard::image() const {
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        return clipboard->image();
    // A null image also comes back when the clipboard holds something other than an image, so the
    // caller cannot tell the two cases apart.
    return QImage();
}

QImage QtScreen::grab(int x, int y, int width, int height) {
    QScreen *screen = QGuiApplication::primaryScreen();
    // grabWindow() takes a negative size as "up to the edge of the screen", so such sizes are
    // refused here.
    if (!screen || width <= 0 || height <= 0)
        return QImage();
    return screen->grabWindow(0, x, y, width, height).toImage();
}

// --- Dialogs -----------------------------------------------------------------------------------

void QtPrinter::presetLandscapeA4(QPrinter &printer) {
    // Set before the dialog is built, so these are starting values that the user can still change
    // there.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

PrinterPage QtPrinter::pageOf(const QPrinter &printer) {
    PrinterPage page;
    page.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    page.scalePercent = 100; // Qt's printers report no scale of their own
    page.dpiX = printer.logicalDpiX();
    page.dpiY = printer.logicalDpiY();
    // Both rectangles are taken at the same resolution, so their difference is the unprintable
    // margin in printer dots. At 600 dpi with a left margin of half an inch, printable.left() is
    // 300 and paper.left() is 0, giving an offsetX of 300.
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    page.offsetX = printable.left() - paper.left();
    page.offsetY = printable.top() - paper.top();
    return page;
}

bool QtPrinter::printOn(QPrinter &printer, const QString &title, const QImage &image,
                        const Layout &layout) {
    printer.setDocName(title);
    const QRect target = layout(pageOf(printer));
    QPainter painter;
    // Fails when the printer cannot start a document; nothing has been drawn by then.
    if (!painter.begin(&printer))
        return false;
    // Stretched pixel for pixel, without smoothing: text on the captured screen stays sharp.
    painter.drawImage(target, image);
    return painter.end(); // the document ends whatever happened while drawing
}

// False stands for a cancelled dialog as well as for a failed print; the caller cannot tell which.
bool QtPrinter::printImage(QWidget *parent, const QString &title, const QImage &image,
                           const Layout &layout) {
    QPrinter printer(QPrinter::HighResolution);
    presetLandscapeA4(printer);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The page is measured only now, after the dialog, because the user may have picked another
    // printer, paper or orientation.
    return printOn(printer, title, image, layout);
}

QString QtDialogs::openFile(QWidget *parent, const QString &title, const QString &folder,
                            const QString &filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, toQtFileFilter(filter));
}

QStringList QtDialogs::openFiles(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &suggestedName, const QString &filter,
                                 bool several) {
    QFileDialog dialog(parent, title, folder, toQtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist, so with several false the result may
    // name a file that is not there yet. ExistingFiles refuses such names.
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    if (!suggestedName.isEmpty())
        dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogs::saveFile(QWidget *parent, const QString &title, const QString &folder,
                            const QString &suggestedName, const QString &filter) {
    QString start = suggestedName;
    // Folder "/lessons/a" with name "card.csv" starts at "/lessons/a/card.csv"; without a name the
    // dialog opens in the folder, and without a folder the name stands alone.
    if (!folder.isEmpty())
        start = suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
    return QFileDialog::getSaveFileName(parent, title, start, toQtFileFilter(filter));
}

QString QtDialogs::chooseFolder(QWidget *parent, const QString &title, const QString &folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

Answer QtDialogs::question(QWidget *parent, const QString &title, const QString &text) {
    // Qt takes a lone No button as the escape button, so closing the box or pressing Escape
    // answers No.
    switch (QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

// Returns the position of the chosen caption in buttons. Enter picks the first and Escape or
// closing the window the last, so callers must put the harmless way out last: of three captions,
// Enter gives 0 and Escape 2.
int QtDialogs::choose(QWidget *parent, const QString &title, const QString &text,
                      const QStringList &buttons) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton *> added;
    for (const QString &caption : buttons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    // Without buttons of ours QMessageBox would show an OK of its own, which has no position to
    // return; -1 comes back without showing the box.
    if (added.isEmpty())
        return -1;
    box.setDefaultButton(added.first());
    box.setEscapeButton(added.last());
    box.exec();
    // indexOf() gives -1 when no button of ours was clicked; that counts as the last one, like
    // Escape.
    const qsizetype chosen = added.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return int(chosen >= 0 ? chosen : added.size() - 1);
}

void QtDialogs::information(QWidget *parent, const QString &title, const QString &text) {
    QMessageBox::information(parent, title, text);
}

void QtDialogs::error(QWidget *parent, const QString &title, const QString &text) {
    QMessageBox::critical(parent, title, text);
}

// --- All ---------------------------------------------------------------------------------------

QtPlatform::QtPlatform() = default;

Platform QtPlatform::platform() {
    // The order of the arguments must match the one Platform expects.
    return Platform{shell_, sounds_, clock_, files_, clipboard_, screen_, dialogs_, printer_};
}

} // namespace tavlo
