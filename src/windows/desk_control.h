#pragma once
// What the other windows may ask of the desk window, without knowing the window: stowing it,
// its sounds and toast, the pen and one-shot right-click modes, the change poll, and where
// it lies on the screen. The desk window implements it; AppWindows hands it to the windows that
// need it.

#include <QRect>
#include <QString>

namespace tavlo {

// The change poll as an operation pauses it: stopped while an operation changes cards or a
// modal window is open. Pauses nest: the poll runs again when the outermost one ends.
class PollSwitch {
public:
    virtual ~PollSwitch() = default;
    virtual void stopPolling() = 0;
    virtual void startPolling() = 0;
};

class DeskControl : public PollSwitch {
public:
    // Shrinks the desk to its handle while another program or window takes over (TAKO).
    virtual void TAKO() = 0;
    // The information and warning sounds, and the toast (OTO, OTO2, MATHU).
    virtual void OTO() = 0;
    virtual void OTO2() = 0;
    virtual void MATHU(const QString &text, int milliseconds) = 0;
    // A file another window or layer could not write: told with the desk's own failed saves,
    // once for a whole save pass (the warning sound and the toast with the file and why).
    virtual void saveFailed(const QString &file, const QString &reason) = 0;
    // Pen mode on or off (MSswitch).
    virtual void MSswitch(bool on) = 0;
    // The one-shot right-click mode (RFLGK). Its toolbar button always shows the mode: only
    // this call changes it.
    virtual void setRightClickMode(bool on) = 0;
    virtual bool rightClickMode() const = 0;
    // The desk window's place on the screen.
    virtual QRect deskOnScreen() const = 0;
    // Enters sub-folder D of the current folder (BBUNKI; D ends with a separator).
    virtual void BBUNKI(const QString &D) = 0;
    // The list window shows the current folder's files anew (a file was written there).
    virtual void refreshFileList() = 0;
    // Deletes card p, its card file going to the trash; later cards move down one position
    // (SAKUJO).
    virtual void SAKUJO(int p) = 0;
    // Borderless over the whole screen again, as before the background is saved; a desk
    // stowed or moved aside stays where the user put it.
    virtual void fitToScreen() = 0;
};

// Object names of the desk menu's items, by which other windows find them.
namespace deskmenu {
inline constexpr const char *kHelp = "actionHelp";
inline constexpr const char *kFolderStructure = "actionFolderStructure";
inline constexpr const char *kCopyToMyDesk = "actionCopyToMyDesk";
inline constexpr const char *kExportCsv = "actionExportCsv";
inline constexpr const char *kPrintScreen = "actionPrintScreen";
inline constexpr const char *kUndo = "actionUndo";
inline constexpr const char *kRedo = "actionRedo";
} // namespace deskmenu

// Stops the change poll for as long as it lives, however the scope is left.
class PollPause {
public:
    explicit PollPause(PollSwitch &poll) : poll_(poll) { poll_.stopPolling(); }
    ~PollPause() { poll_.startPolling(); }
    PollPause(const PollPause &) = delete;
    PollPause &operator=(const PollPause &) = delete;

private:
    PollSwitch &poll_;
};

} // namespace tavlo
