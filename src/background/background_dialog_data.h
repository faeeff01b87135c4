#pragma once
// What the background settings dialog decides without a window: its result codes and what the
// desk does for each, the buttons that set fixed window places, the list types, the memory that
// "閉じる" restores, and the file work of choosing a picture or a page and of "原画に戻す".

#include "background/background_settings_state.h"
#include "files/path_rules.h"
#include "files/write_failure.h"

#include <QList>
#include <QString>

#include <array>

namespace tavlo {

// The dialog's result code (the tag it carries). The desk sets 0 before opening, the dialog 99
// when it opens; the user's last action sets the rest.
namespace bgcode {
inline constexpr int kSaveAndPropose = 0; // "保存・提案"
inline constexpr int kPictureSet = 1;     // "画像を背景に設定" (done inside the dialog)
inline constexpr int kCopyScreen = 2;     // "画面をクリップボード"
inline constexpr int kClipOther = 3;      // "他をクリップ"
inline constexpr int kWeb = 6;            // "HPを無くす", "参照", the dialog's labels
inline constexpr int kList = 7;           // the list type buttons, "一覧を無くす"
inline constexpr int kClipPart = 8;       // "一部をクリップ"
inline constexpr int kNoPicture = 9;      // "背景無し"
inline constexpr int kNothing = 99;       // opening, "閉じる", "HTML作成", "HTML編集"
} // namespace bgcode

// What the desk does after the dialog closed, in this order.
struct BackgroundDeskActions {
    bool informationSound = false;
    bool saveSurface = false;     // KABEBACKSAVE mode 1
    bool removePicture = false;   // KABEBACKSAVE mode 3
    bool saveWeb = false;         // KABEWEBSAVE with the dialog's address
    bool makeList = false;        // KABEDIRMAKE
    bool loadWeb = false;         // KABEWEBLOAD with the dialog's address
    bool loadAll = false;         // KABELOAD
    bool redrawCards = false;     // every card drawn again over the new surface
    bool copyScreen = false;      // whole screen to the clipboard and a file, after 300 ms
    bool deskAboveScreen = false; // the desk moves up out of sight (top = -NOWY)
    bool captureWindow = false;   // the capture window opens
    bool operator==(const BackgroundDeskActions &) const = default;
};
BackgroundDeskActions deskActionsFor(int code);

// A button of the dialog that sets all four numbers of its group.
struct PositionPreset {
    QString caption;
    const char *objectName; // the with-ribbon web set adds "Ribbon" before "Button"
    int left, top, width, height;
};
// The web group's seven (one set shown without ribbon, one with: the same values; the second
// place is "中央" without ribbon and "全体" with it), and the list group's four.
const QList<PositionPreset> &webPositionPresets();
QString webPresetCaption(const PositionPreset &preset, bool ribbon);
const QList<PositionPreset> &listPositionPresets();

// Sets the group's four bars, boxes and its preview.
void applyWebPreset(BackgroundSettingsState &state, const PositionPreset &preset);
void applyListPreset(BackgroundSettingsState &state, const PositionPreset &preset);

// A list type button: the list name and the mask it sets.
struct ListType {
    QString caption;
    const char *objectName;
    QString listName;
    QString mask;
};
const QList<ListType> &listTypes(); // the last one, "一覧を無くす", empties both

// The ribbon button: flag 0 or less turns to 1, else to 0.
void toggleRibbon(BackgroundSettingsState &state);

// What the dialog remembers on opening and "閉じる" puts back: the eight bars and the ribbon.
struct BarMemory {
    std::array<int, 8> positions{}; // web left, top, width, height, list the same
    std::array<QString, 8> texts;   // their number boxes
    int ribbon = 1;
};
BarMemory rememberBars(const BackgroundSettingsState &state);
// Every bar and its number box go back to what they showed on opening (a box may show a number
// its bar cannot reach, as loaded from a settings file); the previews follow.
void restoreBars(BackgroundSettingsState &state, const BarMemory &memory);

// "画像を背景に設定" with an existing file: a picture from another folder is copied into
// `folder` (replacing); the chosen file is also copied to "_" + its name there, the clean copy.
struct PictureChoice {
    bool exists = false;    // the chosen file is a file
    QString fileName;       // T: KABEIMAGE afterwards
    QString picture;        // the picture in the folder, to fit into the surface
    QString chosenFolder;   // D, ending in "/": the next starting folder
    bool copiedIn = false;  // copied from another folder
    bool cleanCopy = false; // "_" + T written
    WriteFailure failure;   // the first copy that failed, and why; empty file when none did
};
PictureChoice takeBackgroundPicture(const QString &chosen, const QString &folder);

// "原画に戻す": the clean copy of the picture (KABEIMAGE made absolute) is copied over it.
// Returns the picture to load, or empty when it does not exist. A picture outside the folder is
// never overwritten. A failed copy fills `failure` (the picture then stays as it was).
QString restoreOriginalPicture(const QString &KABEIMAGE, const QString &folder, const QString &home,
                               WriteFailure *failure = nullptr);

// "参照": a page from another folder is copied into `folder` (replacing), an ".html" page with
// the pictures it names (BACKUP). Returns the file name the address box then holds.
struct PageChoice {
    QString fileName;
    QString chosenFolder; // ending in "/"
    bool copiedIn = false;
    QStringList picturesCopied;
    WriteFailure failure; // the first copy that failed, and why; empty file when none did
};
PageChoice takeWebPage(const QString &chosen, const QString &folder);

// "HTML編集" / "HTML作成": what to open for the address box's text.
struct HtmlEditPlan {
    enum class Kind { NoteEditor, Shell, NewNote } kind = Kind::NewNote;
    QString path;
};
// F = folder + the file name of the address text. A missing F (or "HTML作成", create) opens the
// note editor on folder + "NOTE.html" as the background's note. An existing F that is not an
// ".htm"/".html" page made by the note editor ("Kivrun_TEXT") is opened through the shell.
HtmlEditPlan planHtmlEdit(const QString &folder, const QString &addressText, bool create);

} // namespace tavlo
