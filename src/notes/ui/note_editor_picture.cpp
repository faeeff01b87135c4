// The note editor's picture: layouts, the picture and paint buttons, the picture link, sizing.

#include "desk/app_context.h"
#include "notes/ui/note_editor.h"
#include "notes/ui/press_button.h"
#include "platform/outside_programs.h"
#include "windows/desk_control.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace tavlo {

namespace {

// Button handlers here change the note's picture state, held in doc_ and pic_, and then redraw
// with showPicture or restore. showPicture copies that state into the widgets and decides nothing
// about the note itself. Because it also writes doc_.pictureLink back into the link field, the
// layout, picture and paint buttons first save the field's text to doc_, or a typed link would be
// lost. Files are trashed, created or edited before the matching redraw.
const QString kLinkFilter = QStringLiteral(
    "全ファイル|*.*|HTML|*.html|ZEMU|*.zmx|画像|*.jpeg,*.jpg,*.gif,*.bmp|動画|*.mvi,*.wmv");

// Undoes setFixedWidth and setFixedHeight, which pin both the minimum and the maximum of their
// side.
void unfix(QWidget *widget) {
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

void NoteEditor::showPicture() {
    // Negative frame sizes count as 0, since a widget cannot have a negative fixed size.
    const int width = qMax(0, doc_.pictureFrameWidth);
    const int height = qMax(0, doc_.pictureFrameHeight);
    if (!pic_.shownPath.isEmpty())
        picturePreview_->setPixmap(QPixmap(pic_.shownPath));
    else
        picturePreview_->clear();
    picturePreview_->setFixedSize(width, height);
    Gname_->setText(doc_.Gname);
    Gname_->adjustSize();
    GX_->setText(doc_.GX);
    GY_->setText(doc_.GY);
    {
        // setValue emits valueChanged when the value differs; blocking it keeps a redraw from
        // passing for a scroll by the user.
        const QSignalBlocker blocker(pictureWidthBar_);
        pictureWidthBar_->setValue(pic_.scroll);
    }
    pictureLinkField_->setText(doc_.pictureLink);

    // Each layout pins only one side, so the previous pin must go first. After a centred picture
    // 200 high, a left one 300 wide would otherwise stay 200 high as well.
    unfix(pictureArea_);
    // The cast is unchecked: pictureArea_ must have a QBoxLayout.
    auto *pictureLayout = static_cast<QBoxLayout *>(pictureArea_->layout());
    const bool picture = pic_.layout != kTextOnly;
    pictureArea_->setVisible(picture);
    tablePanel_->setVisible(pic_.tableLayout);
    if (picture) {
        if (pic_.layout == kCentre) {
            contentLayout_->setDirection(QBoxLayout::TopToBottom);
            pictureArea_->setFixedHeight(height);
            pictureLayout->setAlignment(picturePreview_, Qt::AlignHCenter | Qt::AlignTop);
        } else {
            // Any layout other than text-only, centre and left ends up with the picture on the
            // right.
            contentLayout_->setDirection(pic_.layout == kLeft ? QBoxLayout::LeftToRight
                                                              : QBoxLayout::RightToLeft);
            pictureArea_->setFixedWidth(width);
            pictureLayout->setAlignment(picturePreview_, Qt::AlignLeft | Qt::AlignTop);
        }
    }
    // A button's index is its layout value, so the order of layoutButtons_ must follow the layout
    // constants. In the table layout none is checked.
    for (int i = 0; i < int(layoutButtons_.size()); ++i)
        layoutButtons_[i]->setChecked(!pic_.tableLayout && i == pic_.layout);
    const bool table = pic_.tableLayout;
    for (PressButton *b : pictureButtons_)
        b->setEnabled(pic_.buttonsEnabled && !table);
    pictureWidthBar_->setEnabled(pic_.buttonsEnabled && !table);
}

// A right click empties three text fields and leaves the picture and layout alone.
void NoteEditor::textOnlyButton(Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        bigHeadingMemo_->clear();
        smallHeadingMemo_->clear();
        textMemo_->clear();
        return;
    }
    doc_.pictureLink = pictureLinkField_->text();
    textOnlyLayout(doc_, pic_);
    showPicture();
}

void NoteEditor::layoutButton(int layout) {
    doc_.pictureLink = pictureLinkField_->text();
    applyLayout(doc_, pic_, layout);
    showPicture();
}

void NoteEditor::scrollTo(int position) {
    scrollPicture(doc_, pic_, position);
    showPicture();
}

void NoteEditor::pictureButton(Qt::MouseButton button) {
    doc_.pictureLink = pictureLinkField_->text();
    const QString file = notePicturePath(doc_);
    // A right click with no picture file on disk falls through to choosing one, just like a left
    // click.
    if (button == Qt::RightButton && !file.isEmpty() && QFileInfo(file).isFile()) {
        // Into the recycle bin, after the user agreed.
        const bool agreed =
            ctx_.platform.dialogs.question(
                this, QStringLiteral("htmlエディター"),
                doc_.Gname + QStringLiteral(" をごみ箱に移しますか？")) == Answer::Yes;
        // If the user declines or the move fails, the note keeps its picture, so it never drops a
        // file that is still there.
        if (!agreed || !gomi(ctx_.platform.files, file))
            return;
        clearPicture(doc_, pic_);
        doc_.GXTag = 0;
        frameForLayout(doc_, pic_);
        doc_.pictureLink.clear();
        doc_.pictureLinkText.clear();
        showPicture();
        return;
    }
    const QString chosen = askPicture();
    if (chosen.isEmpty()) {
        restore();
        return;
    }
    pictureFolder_ = QFileInfo(chosen).absolutePath();
    WriteFailure failure;
    // A failure is reported only when it names a file; otherwise the editor is just restored.
    if (!takePicture(doc_, pic_, chosen, &failure) && !failure.file.isEmpty())
        tellSaveFailed(failure.file, failure.reason);
    restore();
}

void NoteEditor::paintButton(Qt::MouseButton button) {
    doc_.pictureLink = pictureLinkField_->text();
    const QString folder = noteFolderOf(doc_);
    if (folder.isEmpty())
        return;
    // A right click, or a note without a picture name, starts a drawing under the name derived
    // from path_. Otherwise the current picture is edited.
    if (button == Qt::RightButton || doc_.Gname.isEmpty()) {
        const QString name = drawingPictureName(path_);
        const QString edited =
            CHIKAN(doc_.pictureContent, QStringLiteral("src=\"") + name + QLatin1Char('"'));
        // An empty result from CHIKAN leaves the content as it was.
        if (!edited.isEmpty())
            doc_.pictureContent = edited;
        doc_.Gname = name;
        const QString old = folder + QLatin1Char('/') + name;
        // The answer does not matter: a drawing that stays is opened as it is.
        if (QFileInfo(old).isFile() &&
            ctx_.platform.dialogs.question(this, QStringLiteral("htmlエディター"),
                                           name + QStringLiteral(" をごみ箱に移しますか？")) ==
                Answer::Yes)
            gomi(ctx_.platform.files, old);
    }
    const QString name = doc_.Gname;
    const QString drawing = folder + QLatin1Char('/') + name;
    if (!QFileInfo(drawing).isFile()) {
        // A new drawing takes its size from the picture frame, so a text-only note is switched to
        // the centred layout first. The name is set again afterwards so that the note refers to
        // the file created below.
        if (pic_.layout == kTextOnly) {
            applyLayout(doc_, pic_, kCentre);
            doc_.Gname = name;
        }
        QString reason;
        // Only a failure with a reason stops here; without one the paint program is still started,
        // and the file check after it decides what is shown.
        if (!createDrawing(drawing, QSize(doc_.pictureFrameWidth, doc_.pictureFrameHeight),
                           &reason) &&
            !reason.isEmpty()) {
            tellSaveFailed(drawing, reason);
            showPicture();
            return;
        }
    }
    // Window events keep running during the wait, so the editor is disabled to keep the note from
    // being changed meanwhile.
    setEnabled(false);
    OutsidePrograms(ctx_.platform.shell, SystemSettings::load()).editPictureAndWait(drawing);
    setEnabled(true);
    // The drawing is looked up again because it may be gone once the wait ends; its size is taken
    // only if it exists.
    if (QFileInfo(drawing).isFile()) {
        doc_.GXTag = 0;
        sizePicture(doc_, pic_, drawing);
        restore();
    } else {
        showPicture();
    }
}

void NoteEditor::pictureLinkButton(Qt::MouseButton button) {
    // Right clicks work in two steps: while any text is selected, the first only drops the
    // selections, and the next one clears the link.
    if (button == Qt::RightButton) {
        bool anySelection = false;
        for (QPlainTextEdit *field : {bigHeadingMemo_, smallHeadingMemo_, framedMemo_, textMemo_})
            anySelection = anySelection || field->textCursor().hasSelection();
        if (anySelection) {
            for (QPlainTextEdit *field :
                 {bigHeadingMemo_, smallHeadingMemo_, framedMemo_, textMemo_}) {
                // textCursor returns a copy, so the change shows only after setTextCursor.
                QTextCursor cursor = field->textCursor();
                cursor.clearSelection();
                field->setTextCursor(cursor);
            }
            return;
        }
        pictureLinkField_->clear();
        doc_.pictureLink.clear();
        doc_.pictureLinkText.clear();
        return;
    }
    const QString chosen =
        ctx_.platform.dialogs.openFile(this, QStringLiteral("リンク"), linkFolder_, kLinkFilter);
    if (chosen.isEmpty())
        return;
    linkFolder_ = QFileInfo(chosen).absolutePath();
    // The link is made relative to the note's folder, and the same string serves as its text,
    // replacing any earlier one.
    const QString link = linkRelativeTo(noteFolderOf(doc_), chosen);
    doc_.pictureLink = link;
    doc_.pictureLinkText = link;
    pictureLinkField_->setText(link);
}

void NoteEditor::pictureDoubleClick() {
    const QString file = notePicturePath(doc_);
    if (file.isEmpty())
        return;
    // Default settings are enough here, as the file goes to the shell and not to a configured
    // program.
    OutsidePrograms(ctx_.platform.shell, {}).open(file);
    desk_.TAKO();
}

} // namespace tavlo
