#pragma once
// The card editor (TForm3): every field of the current card, most of them shown on the desk at
// once. "保存・提案" writes the card file (a new name makes a new card beside the old one),
// "閉じる" puts the card back as it was, and the close box leaves the live changes unsaved.
// The card is read and changed only through the card model and the desk's card files.

#include "authoring/card_snapshot.h"
#include "files/write_failure.h"
#include "windows/card_colour_followers.h"
#include "windows/card_editor_route.h"
#include "windows/folder_link_chooser.h"

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace tavlo {

struct AppContext;
class CardFiles;
class DeskControl;
class Editors;
class PictureViewer;

class CardEditor : public QDialog, public CardEditorRoute {
    Q_OBJECT
public:
    // `colours`: the other windows that show the card's colours follow the colour buttons.
    CardEditor(AppContext &context, DeskControl &desk, CardFiles &files, Editors &editors,
               FolderLinkChooser &folders, PictureViewer &pictures, CardColourFollower &colours,
               QWidget *owner = nullptr);
    ~CardEditor() override;

    // The opener: nothing while the desk is busy; else closes an open editor, fills this one
    // from the card and shows it modally.
    void editCard(const CardEditRequest &request) override;
    // Closes an open editor and fills this one from the card, without showing it.
    void fillCardEditor(const CardEditRequest &request) override;
    void closeCardEditor() override;
    // The opener's filling without showing (F3FLG := 0 first).
    void fill(const CardEditRequest &request);
    bool isOpen() const { return openMark_; }
    int F3FLG() const { return F3FLG_; }
    // The editor's card and text colour codes.
    int cardColourCode() const { return cardCode_; }
    int textColourCode() const { return textCode_; }

    // The initial folders of the picture and link dialogs (the desk sets them on each change of
    // folder; choosing files moves them).
    void setDialogFolder(const QString &folder);

    // Buttons.
    void choosePicture();        // SpeedButton1, SpeedButton25
    void pictureFromClipboard(); // SpeedButton34
    void currentPictureAsLink(); // SpeedButton2
    void folderLink();           // SpeedButton30
    void chooseFolderLink();     // SpeedButton22
    void chooseLinkFiles();      // SpeedButton11
    void makeNote();             // SpeedButton24
    void editLinkTarget();       // SpeedButton12
    void saveAndPropose();       // SpeedButton3
    void putBackAndClose();      // SpeedButton4
    void setCardColourIndex(int index);
    void setTextColourIndex(int index);

    // HENKOU with the editor's fields for card p; MODOSU puts card p and the fields back.
    void HENKOU(int p);
    void MODOSU(int p);

    static constexpr const char *kPictureFilter = "画像|*.jpeg;*.jpg;*.bmp;*.png|すべて|*.*";
    static constexpr const char *kLinkFilter =
        "全て|*.*|動画・画像|*.avi;*.wmv;*.jpeg;*.jpg;*.bmp;*.gif;*.png|ゼム(ZEMU)|*.zmx;*.zma|"
        "HTML|*.html|pdf|*.pdf|パネル(TXT)|*.txt";
    static const QStringList &helpLines();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the note editor or the simple editor gave back after editing for this editor.
    void takeEditedPage(const QString &result, bool isNote, const QString &opened);
    void build();
    void buildTopStrip();
    void buildMiddle();
    void buildColourStrip();
    void buildBottom();
    QToolButton *button(const char *name, const QString &caption, const QRect &place,
                        const QString &hint = QString());

    void SHOWING();
    // Saves the card; false (told in a message box) when a file could not be written.
    bool closing();
    void textMemoChanged();
    void positionFieldChanged(int field);
    void linkChanged();
    void pictureFieldChanged();
    void showPreview(const QString &file);
    void colourPreview();
    // The picture copied into the folder: the copy that failed, if one did.
    std::optional<WriteFailure> applyPictureOnSave();
    void renameOnSave(const QString &name);
    bool reportFolderError(const QString &error);
    // Sets a memo's text as a fill does: a text left as it was raises no change.
    void fillMemo(QPlainTextEdit *memo, const QString &text);
    // The fields as the controls hold them, read in this one place.
    CardEditorFields fields() const;
    // Fills the fields without changing a card.
    void showFields(const CardEditorFields &f);
    int card() const; // PBAN

    AppContext &ctx_;
    DeskControl &desk_;
    CardFiles &files_;
    Editors &editors_;
    FolderLinkChooser &folders_;
    PictureViewer &pictures_;
    CardColourFollower &colours_;

    // Controls by role; each keeps its form name (Edit3, Memo2, ...) as its object name.
    QLineEdit *cardNameField_ = nullptr; // カード名
    std::array<QLineEdit *, 4> position_{};
    QRadioButton *rectangleButton_ = nullptr; // 四角形
    QRadioButton *ellipseButton_ = nullptr;   // 楕円形
    QPlainTextEdit *markMemo_ = nullptr;      // 文字 (mark)
    QPlainTextEdit *textMemo_ = nullptr;      // text
    QPlainTextEdit *hintMemo_ = nullptr;      // ヒント
    QPlainTextEdit *flashMemo_ = nullptr;     // フラッシュ文字
    QPlainTextEdit *helpMemo_ = nullptr;      // help
    QFrame *pictureFrame_ = nullptr;
    QToolButton *pictureButton_ = nullptr; // 画像, drawn on the frame
    QLabel *picturePreview_ = nullptr;     // the picture preview
    QLineEdit *pictureField_ = nullptr;
    QCheckBox *stampBox_ = nullptr;  // stamp
    QCheckBox *peelBox_ = nullptr;   // peel
    QLineEdit *linkField_ = nullptr; // リンク
    QToolButton *currentPictureButton_ = nullptr;
    QToolButton *editLinkButton_ = nullptr;
    QToolButton *closeButton_ = nullptr;

    QString pictureFolder_;
    QString linkFolder_;
    QString deskFolder_; // the folder the dialogs were last set to start in
    bool openMark_ = false;
    int saveMark_ = 0;
    int F3FLG_ = 0;
    bool filling_ = false; // the editor fills its own fields: no card changes

    // The card as it was when the editor opened (PBANBK, BAKG, bak01 ...).
    CardSnapshot snapshot_;
    int cardCode_ = 0;
    int textCode_ = 0;
};

using TForm3 = CardEditor;

} // namespace tavlo
