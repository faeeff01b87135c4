/*
 * Loads a note into doc_, spreads it over the window's fields, and gathers the fields back into
 * doc_ when the note is written or shown as source. Text lives in the fields while the user types,
 * whereas style, alignment and page-wide pictures go straight into doc_ at the press of a button,
 * so fieldsToDocument() has to run before doc_ is written out. After a load the order is
 * documentToFields(), then restore(), which sets buttons, alignment, picture and look from doc_.
 * focused_ marks the text field that formatting and insertions act on, and eventFilter() keeps it
 * current.
 */
#include "notes/ui/note_editor.h"

#include "desk/app_context.h"
#include "files/folder_copy.h"
#include "files/write_failure.h"
#include "notes/html_page.h"
#include "notes/ui/press_button.h"
#include "windows/desk_control.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

namespace tavlo {

namespace {

const QString kPictureFilter =
    QStringLiteral("画像ファイル|*.jpg;*.jpeg;*.bmp;*.gif;*png|JPEG画像ファイル|*.jpg;*.jpeg|"
                   "BMP画像ファイル|*.bmp|GIF画像ファイル|*.gif|PNG画像ファイル|*.png");
const QString kSaveFilter = QStringLiteral("HTML|*.htm*|全部|*.*");

// The model keeps line breaks as CR LF, the fields as LF.
QString toField(QString text) {
    // The pair goes first: "a\r\nb" becomes "a\nb". Were single CRs replaced first, the same text
    // would come out with an empty line between a and b.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Expects text with bare LFs, as toPlainText() gives it. Text that already had CR LF would end up
// with CR CR LF.
QString toModel(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

// Puts `inserted` in front of the field's selection, which stays selected after it.
void insertBeforeSelection(QPlainTextEdit *field, const QString &inserted) {
    QTextCursor cursor = field->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // setPosition() drops the selection, so insertText() adds the markup and replaces nothing.
    cursor.setPosition(start);
    cursor.insertText(inserted);
    // The old selection has moved by the length of the insertion: with 2 to 5 selected and 4
    // characters inserted, 6 to 9 is selected afterwards. Without a selection the cursor is left
    // just behind the inserted text.
    if (end > start) {
        cursor.setPosition(start + int(inserted.size()));
        cursor.setPosition(end + int(inserted.size()), QTextCursor::KeepAnchor);
    }
    field->setTextCursor(cursor);
}

// Aligns the whole field through the document's default option, since plain text carries no
// alignment of its own. The present option is read first so that its other settings, such as the
// wrap mode, survive.
void setJustify(QPlainTextEdit *field, Qt::Alignment align) {
    QTextOption option = field->document()->defaultTextOption();
    option.setAlignment(align);
    field->document()->setDefaultTextOption(option);
}

Qt::Alignment justifyOf(HeadingAlign align) {
    return align == HeadingAlign::Centre  ? Qt::AlignHCenter
           : align == HeadingAlign::Right ? Qt::AlignRight
                                          : Qt::AlignLeft;
}

// The back colour is set for both Base, which a text field paints behind its text, and Window. A
// new point size changes where lines wrap, so the heights have to be worked out again afterwards,
// as applyLook() does.
void colour(QWidget *field, int pointSize, const QColor &back, const QColor &text) {
    QFont font = field->font();
    font.setPointSize(pointSize);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Text, text);
    field->setPalette(palette);
}

// Lines as the field shows them: a long line wrapped at the field's edge counts as several, so
// that the field grows instead of hiding text.
int shownLines(const QPlainTextEdit *field) {
    int lines = 0;
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        // A block that has not been laid out yet reports no lines and counts as one. Three
        // paragraphs of which the second wraps into three lines give 1 + 3 + 1 = 5.
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    return qMax(1, lines);
}

} // namespace

NoteEditor::NoteEditor(AppContext &context, DeskControl &desk, MarkupDialogs &dialogs,
                       QWidget *parent)
    : QDialog(parent), ctx_(context), desk_(desk), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("htmlエディター"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    build();
}

NoteEditor::~NoteEditor() = default;

// --- Opening and closing ---

QString NoteEditor::edit(const QString &path, HtmlEditOrigin origin) {
    if (!prepare(path, origin))
        return {};
    exec();
    // The kind is valid only while the modal loop runs. path_ stays, and is returned after a
    // cancel too; only a successful save under another name changes it in the meantime.
    kind_ = 0;
    return path_;
}

bool NoteEditor::prepare(const QString &path, HtmlEditOrigin origin) {
    QString target = path;
    if (target.isEmpty()) {
        // The current card's note: its card file's name with the extension ".html".
        const DeskState &st = ctx_.state;
        // Without a current card, or with a card that has no file name, there is no note to
        // derive: a beep, and path_ and the fields stay as they were.
        if (!ctx_.cards.has(st.PBAN) || ctx_.cards.at(st.PBAN).FN.isEmpty()) {
            ctx_.platform.sounds.play(Sound::Beep);
            return false;
        }
        // Only the last extension is dropped: "a.b.txt" gives "a.b.html". The folder is joined
        // without a separator, so KIJUNDIR has to end with one.
        target = st.KIJUNDIR + QFileInfo(ctx_.cards.at(st.PBAN).FN).completeBaseName() +
                 QStringLiteral(".html");
    }
    path_ = target;
    setWindowTitle(path_);
    kind_ = static_cast<int>(origin);
    saved_ = false;

    const QRect desk = desk_.deskOnScreen();
    resize(1280, desk.height() > 0 ? desk.height() : height());

    // A failed read still lets the window open. The flag makes save() refuse afterwards, and it is
    // set anew at each prepare().
    openFailed_ = !openNote(doc_, path_);
    documentToFields();
    showQuizBlocks();

    sourceFlag_ = 0;
    sourceButton_->setToolTip(QStringLiteral("ソースの編集"));
    topBar_->setFixedHeight(26);
    views_->setCurrentIndex(0);

    // The memory of the previous note's picture goes before restore(), which passes pic_ on to
    // pictureRestore().
    forgetPictureMemory(pic_);
    for (QPlainTextEdit *field : {bigHeadingMemo_, smallHeadingMemo_, framedMemo_, textMemo_})
        setJustify(field, Qt::AlignLeft);
    restore();
    return true;
}

// Other origins get the path back even after a cancel. When prepare() finds no note, saved_ can
// still be left from an earlier run, but the result is empty then, so the card editor gets an
// empty string either way.
QString NoteEditor::editNote(const QString &path, HtmlEditOrigin origin) {
    const QString result = edit(path, origin);
    // The card editor takes the note as the card's link only when it was saved.
    if (origin == HtmlEditOrigin::CardEditor && !savedOnClose())
        return {};
    return result;
}

// reject() ends the modal loop in edit() by way of done(). With the window hidden there is no loop
// to end, and nothing happens.
void NoteEditor::closeEditor() {
    if (isVisible())
        reject();
}

// accept(), reject() and the window's own close button all arrive here. A save has already written
// doc_ by then, so resetting the picture values does not reach the file.
void NoteEditor::done(int result) {
    // However the editor closes, the picture it showed goes.
    picturePreview_->clear();
    pic_.natural = QSize();
    pic_.shownPath.clear();
    doc_.pictureTag = 0;
    doc_.GXTag = 0;
    focused_ = nullptr;
    QDialog::done(result);
}

// prepare() places the framed field before the window is shown, when framedArea_ may not have its
// final width, so it is placed again here.
void NoteEditor::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    placeFramedField();
}

// --- Fields and the model ---

void NoteEditor::documentToFields() {
    // Filling the text fields fires textChanged and so updateHeights(), which reads doc_.style;
    // the document has to be loaded completely before this runs.
    titleField_->setText(doc_.title);
    bigHeadingMemo_->setPlainText(toField(doc_.bigHeading));
    smallHeadingMemo_->setPlainText(toField(doc_.smallHeading));
    framedMemo_->setPlainText(toField(doc_.framedText));
    textMemo_->setPlainText(toField(doc_.textParagraph));
    pictureLinkField_->setText(doc_.pictureLink);
}

void NoteEditor::showQuizBlocks() {
    barPictureLinkButton_->setAutoRaise(!doc_.hadQuizBlocks);
}

// The reverse of documentToFields(). Heading tags, style and framed alignment are not collected
// here because their buttons write them to doc_ at once.
void NoteEditor::fieldsToDocument() {
    doc_.title = titleField_->text();
    doc_.bigHeading = toModel(bigHeadingMemo_->toPlainText());
    doc_.smallHeading = toModel(smallHeadingMemo_->toPlainText());
    doc_.framedText = toModel(framedMemo_->toPlainText());
    doc_.textParagraph = toModel(textMemo_->toPlainText());
    doc_.pictureLink = pictureLinkField_->text();
}

// True only when the file was written. On false the callers return before accept(), so the window
// stays open, and neither saved_ nor path_ changes.
bool NoteEditor::save(const QString &path) {
    if (openFailed_) {
        // The fields do not hold the note: writing them would replace it with an empty one.
        ctx_.platform.dialogs.error(this, QStringLiteral("htmlエディター"),
                                    QStringLiteral("ノートを読み込めなかったので保存しません: ") +
                                        path_);
        return false;
    }
    fieldsToDocument();
    QString reason;
    if (!MEMO_SAVE(doc_, path, &reason)) {
        tellSaveFailed(path, reason); // the window stays open with the note
        return false;
    }
    pictureLinkField_->setText(doc_.pictureLink);
    desk_.refreshFileList();
    return true;
}

void NoteEditor::tellSaveFailed(const QString &file, const QString &reason) {
    ctx_.platform.sounds.play(Sound::Warning);
    ctx_.platform.dialogs.error(this, QStringLiteral("htmlエディター"),
                                saveFailedText(file, reason));
}

// The message names the target, as that is the file that could not be written.
bool NoteEditor::copyChecked(const QString &from, const QString &to) {
    QString reason;
    if (copyFileReplacing(from, to, &reason))
        return true;
    tellSaveFailed(to, reason);
    return false;
}

void NoteEditor::saveAndClose() {
    if (!save(path_))
        return;
    // Set before accept(), because editNote() reads it as soon as the modal loop has ended.
    saved_ = true;
    accept();
}

void NoteEditor::saveAsAndClose() {
    const QFileInfo current(path_);
    const QString chosen =
        ctx_.platform.dialogs.saveFile(this, QStringLiteral("名付けて保存"), current.absolutePath(),
                                       current.fileName(), kSaveFilter);
    if (chosen.isEmpty())
        return;
    // A name without an extension gets one: "memo" becomes "memo.html", while "memo.txt" stays as
    // it is.
    QString target = chosen;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".html");
    if (!save(target))
        return;
    // The caption moves to the new path only after the write succeeded; after a failure a plain
    // save still goes to the old file.
    path_ = target;
    setWindowTitle(path_);
    saved_ = true;
    accept();
}

void NoteEditor::toggleSourceView() {
    if (sourceFlag_ == 0) {
        fieldsToDocument();
        Edit_SAVE(doc_);
        pictureLinkField_->setText(doc_.pictureLink);
        sourceMemo_->setPlainText(toField(doc_.sourceText));
        sourceButton_->setToolTip(QStringLiteral("戻る"));
        views_->setCurrentIndex(1);
        sourceFlag_ = 1;
        return;
    }
    doc_.sourceText = toModel(sourceMemo_->toPlainText());
    Edit_LOAD(doc_, path_);
    documentToFields();
    showQuizBlocks();
    sourceButton_->setToolTip(QStringLiteral("ソースの編集"));
    topBar_->setFixedHeight(26);
    views_->setCurrentIndex(0);
    sourceFlag_ = 0;
    // Last, because alignment, picture and look come from the values of doc_ that the edited
    // source may have changed.
    restore();
}

// Empties text only; style, alignment and picture stay. pictureLinkText has no field here and is
// cleared in doc_ directly, while the emptied fields reach doc_ at the next fieldsToDocument().
void NoteEditor::clearAllText() {
    titleField_->clear();
    pictureLinkField_->clear();
    doc_.pictureLinkText.clear();
    for (QPlainTextEdit *field : {bigHeadingMemo_, smallHeadingMemo_, framedMemo_, textMemo_})
        field->clear();
}

// --- Restore, styles and alignment ---

void NoteEditor::restore() {
    for (auto *b : h1Buttons_)
        b->setChecked(false);
    for (auto *b : h2Buttons_)
        b->setChecked(false);
    for (auto *b : framedButtons_)
        b->setChecked(false);
    for (auto *b : layoutButtons_)
        b->setChecked(false);
    titleField_->setFocus();

    const HeadingAlign h1 = headingAlignOf(doc_.ETAGH1);
    h1Buttons_[static_cast<int>(h1)]->setChecked(true);
    setJustify(bigHeadingMemo_, justifyOf(h1));
    const HeadingAlign h2 = headingAlignOf(doc_.ETAGH2);
    h2Buttons_[static_cast<int>(h2)]->setChecked(true);
    setJustify(smallHeadingMemo_, justifyOf(h2));

    framed_ = framedAlignOf(doc_);
    framedButtons_[static_cast<int>(framed_)]->setChecked(true);
    const Qt::Alignment text = framed_ == FramedAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    setJustify(framedMemo_, text);
    setJustify(textMemo_, text);
    placeFramedField();

    pictureRestore(doc_, pic_);
    showPicture();
    // Comes last as it ends in updateHeights(), which has to measure with the fonts of the note's
    // style.
    applyLook();
}

// framedMemo_ is in no layout, so its position is computed here. With an area 800 wide and WAKU
// 500, x is 0 for Left, 150 for Centre and 300 for FrameRight. An area narrower than WAKU limits
// the field to its own width, which keeps x from going negative.
void NoteEditor::placeFramedField() {
    const int width = framedArea_->width();
    const int height = framedArea_->height();
    const int waku = qMin(doc_.WAKU, width);
    int x = 0;
    if (framed_ == FramedAlign::Centre)
        x = (width - waku) / 2;
    else if (framed_ == FramedAlign::FrameRight)
        x = width - waku;
    framedMemo_->setGeometry(x, 0, waku, height);
}

void NoteEditor::chooseStyle(int style) {
    doc_.style = style;
    applyLook();
}

void NoteEditor::showStyleButtons() {
    // Starts at 1 because entry 0 is null. A click on the button that is already pressed releases
    // it, and this loop presses it again. A style outside 1 to 4 leaves all four released.
    for (int s = 1; s <= 4; ++s)
        styleButtons_[s]->setChecked(s == doc_.style);
}

void NoteEditor::applyLook() {
    const NoteLook look = noteLook(doc_.style);
    colour(bigHeadingMemo_, look.bigSize, look.bigBack, look.bigText);
    colour(smallHeadingMemo_, look.smallSize, look.smallBack, look.smallText);
    colour(framedMemo_, look.textSize, look.textBack, look.textText);
    colour(textMemo_, look.textSize, look.textBack, look.textText);
    QPalette palette = divider_->palette();
    palette.setColor(QPalette::Window, look.divider);
    divider_->setPalette(palette);
    showStyleButtons();
    updateHeights();
}

// Runs at each text change and after a resize. Setting a height can itself cause a resize event
// and one more queued call, but the chain ends once the heights no longer change.
void NoteEditor::updateHeights() {
    // The fields send their signals here as soon as each is made, when the later ones are still
    // null.
    if (!bigHeadingMemo_ || !smallHeadingMemo_ || !framedMemo_ || !framedArea_)
        return;
    bigHeadingMemo_->setFixedHeight(bigHeadingHeight(shownLines(bigHeadingMemo_)));
    smallHeadingMemo_->setFixedHeight(smallHeadingHeight(shownLines(smallHeadingMemo_)));
    // The area gets the height, not the field in it: the area's resize event calls
    // placeFramedField(), which stretches the field to match.
    framedArea_->setFixedHeight(
        framedTextHeight(shownLines(framedMemo_), noteLook(doc_.style).POINT2));
}

// Level 1 is the big heading, and any other value means the small one. The tag goes into doc_
// right away, so a save needs nothing more from the buttons.
void NoteEditor::alignHeading(int level, HeadingAlign align) {
    auto &buttons = level == 1 ? h1Buttons_ : h2Buttons_;
    for (int i = 0; i < 3; ++i)
        buttons[i]->setChecked(i == static_cast<int>(align));
    setJustify(level == 1 ? bigHeadingMemo_ : smallHeadingMemo_, justifyOf(align));
    (level == 1 ? doc_.ETAGH1 : doc_.ETAGH2) = headingTag(level, align);
}

void NoteEditor::alignFramed(FramedAlign align) {
    framed_ = align;
    for (int i = 0; i < 3; ++i)
        framedButtons_[i]->setChecked(i == static_cast<int>(align));
    // FrameRight moves only the frame to the right; its text stays left-aligned, like the unframed
    // text.
    const Qt::Alignment text = align == FramedAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    setJustify(framedMemo_, text);
    setJustify(textMemo_, text);
    setFramedAlign(doc_, align);
    placeFramedField();
}

// --- Formatting and insertions ---

void NoteEditor::replaceSelection(QPlainTextEdit *field, const QString &text) {
    QTextCursor cursor = field->textCursor();
    // Replaces the selection in one step. Nothing is selected afterwards, so a second format needs
    // a new selection.
    cursor.insertText(text);
    field->setTextCursor(cursor);
}

void NoteEditor::format(InlineFormat kind) {
    if (!focused_ || !focused_->textCursor().hasSelection())
        return;
    QString selection = focused_->textCursor().selectedText();
    // Qt returns line breaks in a selection as U+2029; they are turned back into LF before the
    // text is wrapped in markup.
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    replaceSelection(focused_, formatSelection(kind, selection));
}

void NoteEditor::ruby() {
    if (!focused_ || !focused_->textCursor().hasSelection())
        return;
    // Kept in a local variable because focused_ can change while the dialog is open.
    QPlainTextEdit *field = focused_;
    QString selection = field->textCursor().selectedText();
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QString reading = dialogs_.askReading(this, selection);
    if (reading.isEmpty())
        return;
    replaceSelection(field, rubySelection(selection, reading));
}

// Unlike format() and ruby(), this works without a selection and inserts at the cursor.
void NoteEditor::insertLink() {
    if (!focused_)
        return;
    QPlainTextEdit *field = focused_;
    const QString inserted = linkInsertion(dialogs_.askLink(this));
    if (inserted.isEmpty())
        return;
    insertBeforeSelection(field, inserted);
}

QString NoteEditor::askPicture() {
    return ctx_.platform.dialogs.openFile(this, QStringLiteral("画像"), pictureFolder_,
                                          kPictureFilter);
}

void NoteEditor::insertPicture() {
    if (!focused_)
        return;
    QPlainTextEdit *field = focused_;
    const QString chosen = askPicture();
    if (chosen.isEmpty())
        return;
    pictureFolder_ = QFileInfo(chosen).absolutePath();
    const QFileInfo source(chosen);
    // A picture that is not beside the note would show as a broken one.
    if (!copyChecked(chosen, noteFolderOf(doc_) + QLatin1Char('/') + source.fileName()))
        return;
    // Reads the size without decoding the whole picture. For a file that cannot be read as a
    // picture the size is invalid, and it is passed on like that.
    const QSize natural = QImageReader(chosen).size();
    insertBeforeSelection(field, pictureInsertion(source.fileName(), natural));
}

std::optional<QString> NoteEditor::pageWidePicture() {
    const QString chosen = askPicture();
    if (chosen.isEmpty())
        return QString(); // none chosen: no such picture on the page
    // For a chosen "__sky.jpg" the name is "sky.jpg" and the copy is "_sky.jpg", so picking a file
    // that already has the prefix does not pile up underscores.
    const QString name = withoutLeadingUnderscores(QFileInfo(chosen).fileName());
    if (!copyChecked(chosen, ctx_.state.KIJUNDIR + QLatin1Char('_') + name))
        return std::nullopt; // the page keeps the picture it had
    return name;
}

void NoteEditor::titlePicture() {
    // The test is for a value, not for text: a cancelled dialog gives an empty name, which still
    // gets in and rewrites the header without a picture. Only a failed copy leaves the header as
    // it was.
    if (const std::optional<QString> picture = pageWidePicture())
        doc_.HEDDA = headerWithTitlePicture(doc_.HEDDA, *picture);
}

void NoteEditor::backgroundPicture() {
    if (const std::optional<QString> picture = pageWidePicture())
        doc_.BODYS = bodyWithBackground(*picture);
}

// --- Focus marking and the framed area ---

bool NoteEditor::eventFilter(QObject *watched, QEvent *event) {
    // The buttons made by button() take no focus, so pressing one causes no FocusOut and the field
    // stays marked.
    if (event->type() == QEvent::FocusIn) {
        for (QPlainTextEdit *field : {bigHeadingMemo_, smallHeadingMemo_, framedMemo_, textMemo_})
            if (watched == field)
                focused_ = field;
    } else if (event->type() == QEvent::FocusOut) {
        // Another control of this window took the focus; a dialog or another window does not
        // unmark the field.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched == focused_ && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
            focused_ = nullptr;
    } else if (watched == framedArea_ && event->type() == QEvent::Resize) {
        // The framed field is in no layout and would otherwise keep its old width and height.
        placeFramedField();
    } else if ((watched == bigHeadingMemo_ || watched == smallHeadingMemo_ ||
                watched == framedMemo_) &&
               event->type() == QEvent::Resize) {
        // A new width wraps the lines anew once the field has laid them out.
        QMetaObject::invokeMethod(this, &NoteEditor::updateHeights, Qt::QueuedConnection);
    } else if (watched == picturePreview_ && event->type() == QEvent::MouseButtonDblClick) {
        pictureDoubleClick();
        // The double click is used up here and does not go on to the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavlo
