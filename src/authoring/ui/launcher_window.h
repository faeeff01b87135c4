#pragma once
// The launcher window (TForm24): chooses files, starts them or the sibling program, and turns
// them into launcher cards placed where its card preview lies over the desk.

#include "authoring/card_makers.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QTextEdit;
class QToolButton;

namespace tavlo {

struct AppContext;
class DeskControl;

// Object names of the launcher's buttons.
namespace launcher {
inline constexpr const char *kChoose = "SpeedButton3";
inline constexpr const char *kMakeCards = "SpeedButton2";
inline constexpr const char *kStart = "SpeedButton1";
inline constexpr const char *kImport = "SpeedButton5";
inline constexpr const char *kSibling = "SpeedButton4";
} // namespace launcher

inline const QString kLauncherDialogFilter = QStringLiteral(
    "すべて(*.*)|*.*|画像(*.JPEG;*.jpg;*.bmp;*.png)|*.jpeg;*.jpg;*.bmp;*.png|動画(*.avi;*.wmv)|*."
    "avi;*.wmv|ZEMU(*.zmx)|*.zmx");

class LauncherWindow : public QDialog {
    Q_OBJECT
public:
    LauncherWindow(AppContext &context, DeskControl &desk, CardMakers &makers);

    QString FNAME() const { return FNAME_; }
    // The folder the window shows in its title: the chosen file's, or the current folder.
    QString titleFolder() const { return titleFolder_; }
    // The card preview's colour index.
    int previewColour() const { return previewColour_; }

    void FormShow();
    void chooseFiles();       // SpeedButton3 参照
    void startFile();         // SpeedButton1 起動
    void startSibling();      // SpeedButton4 ZEMU
    void makeLauncherCards(); // SpeedButton2 起動カード
    void importFiles();       // SpeedButton5 インポート

    // SpeedButton3, SpeedButton2, SpeedButton1, SpeedButton5, SpeedButton4 (see launcher::).
    QToolButton *chooseButton, *makeCardsButton, *startButton, *importButton, *siblingButton;
    QLineEdit *fileField;    // Edit1
    QTextEdit *cardTextMemo; // Memo1: card text, in the card's colours
    QTextEdit *hintMemo;     // Memo2: memo

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fills the window for one chosen file, as "参照" does.
    void fillFor(const QString &path);
    void setTitleFolder(const QString &folder);
    void setPreviewColour(int index);
    void fitFont();

    AppContext &ctx_;
    DeskControl &desk_;
    CardMakers &makers_;
    QString FNAME_;
    QStringList chosen_; // every file chosen together
    QString titleFolder_;
    int previewColour_ = 10;
    DialogFolder dialogFolder_;
};
using TForm24 = LauncherWindow;

} // namespace tavlo
