#pragma once
// The simple HTML editor: a page that the note editor did not make, as plain text in one large
// text area, with a column of buttons that wrap the selection in tags or insert a link or a
// picture, and the three closing buttons. What the user sees is what is written.

#include "notes/html_page.h"

#include <QDialog>

class QPlainTextEdit;

namespace tavlo {

struct AppContext;
class DeskControl;

// Object names of the editor's controls, by which tests and other windows find them.
namespace htmleditor {
inline constexpr const char *kText = "Memo1";
inline constexpr const char *kRed = "SpeedButton24";
inline constexpr const char *kBlue = "SpeedButton26";
inline constexpr const char *kUnderline = "SpeedButton25";
inline constexpr const char *kBold = "SpeedButton32";
inline constexpr const char *kBigger = "SpeedButton33";
inline constexpr const char *kSuperscript = "SpeedButton29";
inline constexpr const char *kSubscript = "SpeedButton30";
inline constexpr const char *kRuby = "SpeedButton31";
inline constexpr const char *kPicture = "SpeedButton34";
inline constexpr const char *kLink = "SpeedButton16";
inline constexpr const char *kSave = "BitBtn4";
inline constexpr const char *kSaveAs = "BitBtn1";
inline constexpr const char *kClose = "BitBtn2";
} // namespace htmleditor

class HtmlEditor : public QDialog, public PageEditor {
    Q_OBJECT
public:
    HtmlEditor(AppContext &ctx, DeskControl &desk, MarkupDialogs &dialogs,
               QWidget *parent = nullptr);

    // Shows the page modally (an empty path: the current card's note) and returns its path
    // afterwards: the path given, or the one "名付けて保存" wrote to. Who opened it does not
    // change what the editor does.
    QString editPage(const QString &path, HtmlEditOrigin origin) override;

    // Fills the editor without showing it: the caption and the text area (what editPage does
    // before it shows the window). False when an existing file cannot be read.
    bool openPage(const QString &path);
    QString pageText() const;

    void addRuby();        // SpeedButton31
    void insertLink();     // SpeedButton16
    void insertPicture();  // SpeedButton34
    void saveAndClose();   // BitBtn4: save over the page and close
    void saveAsAndClose(); // BitBtn1: save under a chosen name and close

private:
    void wrapSelection(PageWrap wrap);
    void insertBeforeSelection(const QString &markup);
    bool savePage(const QString &path);
    // A file not written: the warning sound and a message box with the file and why.
    void tellSaveFailed(const QString &file, const QString &reason);

    AppContext &ctx_;
    DeskControl &desk_;
    MarkupDialogs &dialogs_;
    QPlainTextEdit *textMemo_ = nullptr;
    QString pictureFolder_; // where the picture dialog starts next time
};

using TForm23 = HtmlEditor;

} // namespace tavlo
