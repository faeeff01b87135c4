#pragma once
// The note editor (TForm4): a note split into its fields (title, big and small heading, framed
// text, one picture beside the unframed text), four page styles, alignment and formatting
// buttons, the picture's layouts, and a source view of the whole rebuilt note. The document
// model (notes/note_document.h) splits and rebuilds the file; this window shows its fields.

#include "notes/note_document.h"
#include "notes/note_formatting.h"
#include "notes/note_picture.h"
#include "windows/editors.h"
#include "windows/note_editor_route.h"

#include <QDialog>

#include <array>
#include <optional>

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QStackedWidget;
class QToolButton;
class QPushButton;

namespace tavlo {

struct AppContext;
class DeskControl;
class MarkupDialogs;
class PressButton;

class NoteEditor : public QDialog, public NoteEditorRoute {
    Q_OBJECT
public:
    NoteEditor(AppContext &context, DeskControl &desk, MarkupDialogs &dialogs,
               QWidget *parent = nullptr);
    ~NoteEditor() override;

    // Shows the editor modally on the note at `path` (empty: the current card's note) as kind
    // `origin`, and returns its caption afterwards (the path it was last saved to or opened
    // on). Empty when there is no note to open.
    QString edit(const QString &path, HtmlEditOrigin origin);
    // Everything edit() does before the modal loop: the caption, the kind, the note read into
    // the fields. False when there is no note to open.
    bool prepare(const QString &path, HtmlEditOrigin origin);
    // Closes with Cancel, writing nothing, if the editor is open.
    void closeEditor();
    // As the edit router asks: edit(), with the card editor's unsaved note giving nothing back.
    QString editNote(const QString &path, HtmlEditOrigin origin) override;
    void closeNoteEditor() override { closeEditor(); }

    QString caption() const { return path_; }
    int kind() const { return kind_; }
    bool savedOnClose() const { return saved_; }
    bool sourceView() const { return sourceFlag_ == 1; }
    // The model behind the fields, current as of the last load or save.
    const NoteDocument &document() const { return doc_; }
    const NotePicture &picture() const { return pic_; }
    // The fields' text put into the model (what a save would write).
    void fieldsToDocument();

    // Buttons.
    void saveAndClose();     // BitBtn4 上書き保存
    void saveAsAndClose();   // BitBtn1 名付けて保存
    void toggleSourceView(); // SpeedButton28: source view and back
    void clearAllText();     // SpeedButton27 DEL
    void chooseStyle(int style);
    void alignHeading(int level, HeadingAlign align);
    void alignFramed(FramedAlign align);
    void format(InlineFormat format);
    void ruby();
    void insertLink();
    void insertPicture();
    void titlePicture();
    void backgroundPicture();
    // Buttons with a left and a right meaning.
    void textOnlyButton(Qt::MouseButton button);    // SpeedButton3
    void layoutButton(int layout);                  // SpeedButton11, 10, 12
    void pictureButton(Qt::MouseButton button);     // SpeedButton1
    void paintButton(Qt::MouseButton button);       // SpeedButton2
    void pictureLinkButton(Qt::MouseButton button); // SpeedButton37, SpeedButton17
    void pictureDoubleClick();                      // Image1
    void scrollTo(int position);                    // ScrollBar1

    // The text field marked as focused (Memo4, Memo5, Memo1 or Memo2), or null.
    QPlainTextEdit *focusedField() const { return focused_; }

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *buildTopBar();
    QWidget *buildFields();
    QWidget *buildPictureBar();
    QWidget *buildButtonPanel();
    QToolButton *button(const char *name, const QString &caption, const QString &hint);

    void documentToFields();
    // The bottom bar's picture link button is drawn raised when the loaded text carried quiz
    // blocks and flat when it did not.
    void showQuizBlocks();
    // The restore after a load: alignment buttons, picture and layout, look and heights.
    void restore();
    void showPicture();
    void placeFramedField();
    void applyLook();
    void updateHeights();
    void showStyleButtons();
    bool save(const QString &path);
    // A file not written: the warning sound and a message box with the file and why.
    void tellSaveFailed(const QString &file, const QString &reason);
    // A picture copied beside the note, or the failure told; false then.
    bool copyChecked(const QString &from, const QString &to);
    void replaceSelection(QPlainTextEdit *field, const QString &text);
    QString askPicture();
    // Asks for a picture for the whole page and copies it into the folder as "_" + its name
    // (leading underscores dropped); returns that name, empty when none was chosen, nothing
    // when the copy failed (told).
    std::optional<QString> pageWidePicture();

    AppContext &ctx_;
    DeskControl &desk_;
    MarkupDialogs &dialogs_;
    NoteDocument doc_;
    NotePicture pic_;
    QString path_;
    int kind_ = 0;
    bool saved_ = false;
    bool openFailed_ = false;
    int sourceFlag_ = 0;
    FramedAlign framed_ = FramedAlign::Left;
    QString pictureFolder_; // the picture dialogs start where the last picture was
    QString linkFolder_;    // the picture link's file dialog likewise

    QStackedWidget *views_ = nullptr;
    QWidget *topBar_ = nullptr;
    QLineEdit *titleField_ = nullptr;            // Edit1
    QLineEdit *pictureLinkField_ = nullptr;      // Edit2
    QPlainTextEdit *bigHeadingMemo_ = nullptr;   // Memo4
    QPlainTextEdit *smallHeadingMemo_ = nullptr; // Memo5
    QPlainTextEdit *framedMemo_ = nullptr;       // Memo1
    QPlainTextEdit *textMemo_ = nullptr;         // Memo2
    QPlainTextEdit *sourceMemo_ = nullptr;       // Memo82
    QPlainTextEdit *focused_ = nullptr;
    QFrame *divider_ = nullptr;
    QWidget *framedArea_ = nullptr;
    QWidget *contentArea_ = nullptr;
    QBoxLayout *contentLayout_ = nullptr;
    QWidget *pictureArea_ = nullptr;
    QWidget *tablePanel_ = nullptr;
    QLabel *picturePreview_ = nullptr; // Image1
    QLabel *Gname_ = nullptr;
    QLineEdit *GX_ = nullptr;
    QLineEdit *GY_ = nullptr;
    QScrollBar *pictureWidthBar_ = nullptr;         // ScrollBar1
    QToolButton *sourceButton_ = nullptr;           // SpeedButton28
    std::array<QToolButton *, 5> styleButtons_{};   // index = style number (0 unused)
    std::array<QToolButton *, 3> h1Buttons_{};      // SpeedButton4..6
    std::array<QToolButton *, 3> h2Buttons_{};      // SpeedButton7..9
    std::array<QToolButton *, 3> framedButtons_{};  // SpeedButton19..21
    std::array<PressButton *, 4> layoutButtons_{};  // SpeedButton3, 11, 10, 12 by layout
    std::array<PressButton *, 3> pictureButtons_{}; // SpeedButton1, 2, 37
    PressButton *barPictureLinkButton_ = nullptr;   // SpeedButton17
};
using TForm4 = NoteEditor;

} // namespace tavlo
