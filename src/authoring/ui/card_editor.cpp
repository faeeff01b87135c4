/*
 * The modal editor of one card: it applies texts, position, link, colours and picture to the card
 * model while they are edited, and writes the card file when the user saves. The card is whichever
 * one the shared PBAN names. Opening runs fill and then exec, whose show event runs SHOWING; that
 * takes the snapshot which cancelling and renaming put back. Closing goes through done, which
 * saves only if openMark_ is set and saveMark_ is 1, and keeps the editor open when a write fails.
 * filling_ and the counter F3FLG_ keep the editor's own filling of its controls from being taken
 * for the user's typing.
 */
#include "authoring/ui/card_editor.h"

#include "authoring/card_editing.h"
#include "background/html_copy.h"
#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "desk/card_files.h"
#include "desk/card_model.h"
#include "desk/input_hold.h"
#include "files/path_rules.h"
#include "files/text_file.h"
#include "files/write_failure.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/thumbnails.h"
#include "platform/outside_programs.h"
#include "windows/desk_control.h"
#include "windows/editors.h"
#include "windows/picture_windows.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

constexpr int kClientWidth = 731;
constexpr int kClientHeight = 540;

const QColor kMemoCream(0xFF, 0xFB, 0xF0);

// The relative luminance of a colour as the web's contrast rules weigh it.
double relativeLuminance(const QColor &c) {
    // Undoes the gamma curve of one channel (0 to 1): a straight line near black, a power curve
    // above it.
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// How well one colour reads on the other: 1 the same, 21 black on white.
double contrastRatio(const QColor &a, const QColor &b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21. Taking the
    // larger over the smaller makes the order of the arguments irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

const QStringList &CardEditor::helpLines() {
    static const QStringList lines = {
        QStringLiteral("[提示]画像>倍率  画像1&画像2&画像3  [背景]画像>BG　[DL]DL\\フォルダ名"),
        QStringLiteral("[分岐]フォルダ名\\ フォルダ名\\@  [戻る]<  [@に戻る]<@  [HOMEに戻る]<\\"),
        QStringLiteral("[スイッチ]ON:/+  OFF:/- clear:/* [ONで表示]/+ 字+/ [OFFで表示] /-字-/"),
        QStringLiteral("【大きさ】[上]>SH数 [下]>Sh数 [左]>Sw数 [右]>SW数(保存無しはSを除く)"),
        QStringLiteral("【移動】[上]>SU数 [下]>SD数 [左]>SL数 [右]>SR数(保存無しはSを除く)"),
    };
    return lines;
}

CardEditor::CardEditor(AppContext &context, DeskControl &desk, CardFiles &files, Editors &editors,
                       FolderLinkChooser &folders, PictureViewer &pictures,
                       CardColourFollower &colours, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      ctx_(context), desk_(desk), files_(files), editors_(editors), folders_(folders),
      pictures_(pictures), colours_(colours) {
    setObjectName(QStringLiteral("TForm3"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    build();
    // A card made while the editor holds its counter starts the count again, so that filling
    // the fields afterwards does not lay the new card out with the old texts.
    connect(&ctx_.cards, &CardModel::cardAdded, this, [this] { F3FLG_ = 0; });
}

CardEditor::~CardEditor() = default;

// Looked up at every call and not cached, because a renaming save moves PBAN to the new card while
// the editor is open.
int CardEditor::card() const {
    return ctx_.state.PBAN;
}

// ---- Opening -------------------------------------------------------------------------------

void CardEditor::setDialogFolder(const QString &folder) {
    // Both dialogs start from the same folder; after that each one follows the files chosen in it.
    pictureFolder_ = folder;
    linkFolder_ = folder;
}

void CardEditor::editCard(const CardEditRequest &request) {
    if (ctx_.state.BUSY)
        return;
    // The pause and the history step last until exec returns, so everything done in one opening of
    // the editor falls within them.
    const PollPause pause(desk_);
    // "保存・提案" renews the time stamp of the cards it writes; undoing writes those again.
    const DeskHistory::Recording step(ctx_.history, ChangeKind::Edit, Written::WhenStamped);
    // An editor still open on another card is closed as rejected first, before its controls are
    // filled for the new one.
    closeCardEditor();
    fill(request);
    // Centres the window by subtracting half its own size: with the owner's centre at (960, 540)
    // and rect().center() at (365, 269), the corner goes to (595, 271).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    else
        move(desk_.deskOnScreen().center() - rect().center());
    exec();
}

// Fills the controls and makes the request's card the editor's card, but shows nothing. No
// snapshot is taken here, since that happens in SHOWING.
void CardEditor::fillCardEditor(const CardEditRequest &request) {
    if (ctx_.state.BUSY)
        return;
    closeCardEditor();
    fill(request);
}

void CardEditor::closeCardEditor() {
    // openMark_ counts as well as visibility. After fillCardEditor alone both are false, and there
    // is nothing to close.
    if (openMark_ || isVisible())
        done(QDialog::Rejected);
}

void CardEditor::fillMemo(QPlainTextEdit *m, const QString &text) {
    // Setting a text counts as a change even when it is the same text, and it also drops the
    // memo's undo steps and cursor, so an equal text is left alone.
    if (m->toPlainText() != text)
        m->setPlainText(text);
}

void CardEditor::fill(const CardEditRequest &request) {
    // From 0, textMemoChanged lets two changes pass without touching the card.
    F3FLG_ = 0;
    // The dialogs start in the current folder again whenever the desk has changed folder.
    if (request.folder != deskFolder_) {
        deskFolder_ = request.folder;
        setDialogFolder(request.folder);
    }
    // Must come before the link field is filled: linkChanged stores the field in the card PBAN
    // names, and filling_ is not set yet.
    ctx_.state.PBAN = request.position;
    hintMemo_->setPlainText(request.memo);
    linkField_->setText(request.link);
    fillMemo(textMemo_, request.text);
    fillMemo(flashMemo_, request.flash);
    cardCode_ = request.cardColourCode;
    textCode_ = request.textColourCode;
    // Keeps positionFieldChanged from moving the card while only some of the four values are the
    // new ones.
    filling_ = true;
    const int values[] = {request.body.x(), request.body.y(), request.body.width(),
                          request.body.height()};
    for (int i = 0; i < 4; ++i)
        position_[std::size_t(i)]->setText(QString::number(values[i]));
    stampBox_->setChecked(request.stamp);
    (request.rectangle ? rectangleButton_ : ellipseButton_)->setChecked(true);
    filling_ = false;
}

void CardEditor::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // returns. Running SHOWING then would replace the snapshot with the card as already edited.
    if (!event->spontaneous())
        SHOWING();
}

void CardEditor::SHOWING() {
    DeskState &st = ctx_.state;
    // Leaves openMark_ down, so that closing an editor without a card saves nothing.
    if (!ctx_.cards.has(st.PBAN))
        return;
    const DeskCard &c = ctx_.cards.at(st.PBAN);
    // 1.
    setWindowTitle(st.KIJUNDIR + c.FN);
    openMark_ = true;
    // One change of the text memo may still pass unapplied; from the second on, typing reaches the
    // card.
    F3FLG_ = 1;
    pictureField_->clear();
    saveMark_ = 0;
    // 2.
    fillMemo(markMemo_, c.KS);
    filling_ = true;
    peelBox_->setChecked(peelBoxChecked(c.KAKU));
    filling_ = false;
    // 3. to 5.: the saved values, the picture, stamp and peel state as the card has them and
    // the rest as the opener filled the fields.
    const DeskCard &now = ctx_.cards.at(st.PBAN);
    cardNameField_->setText(editorCardName(now.FN));
    // fields() reads the controls, so the snapshot has to wait until the name, mark and opener's
    // values are in them. The picture field is still empty at this point, which does no harm
    // because the snapshot takes the picture from the card.
    snapshot_ = takeCardSnapshot(ctx_.cards, st.PBAN, fields());
    // 6.
    const QString picture = ZETTAI(now.S1, QString(), st.KIJUNDIR, st.KIJUNDIRBAK);
    if (!now.S1.isEmpty() && QFileInfo(picture).isFile()) {
        showPreview(picture);
        // The next picture dialog opens beside the card's picture. absolutePath ends without a
        // slash, so one is added.
        pictureFolder_ = QFileInfo(picture).absolutePath() + QLatin1Char('/');
        // The stored path, not the bare name: a picture kept in a sub-folder must still be
        // found when the editor saves or links to it.
        pictureField_->setText(now.S1);
    } else {
        showPreview(QString());
    }
    pictureFieldChanged();
    linkChanged();
    // 7.
    textMemo_->setFocus();
    // 8.
    cardCode_ = ctx_.cards.cardColourCode(st.PBAN);
    // From here the editor works with the card's own colour codes. The snapshot above already
    // holds the opener's, so this must not move before it.
    textCode_ = ctx_.cards.textColourCode(st.PBAN);
    colourPreview();
}

void CardEditor::showPreview(const QString &file) {
    if (file.isEmpty()) {
        picturePreview_->clear();
        return;
    }
    // A file that cannot be decoded leaves the preview empty, just as no file does.
    const DecodeResult decoded = loadPicture(file);
    if (decoded.ok())
        picturePreview_->setPixmap(QPixmap::fromImage(bitmapToQImage(decoded.bitmap)));
    else
        picturePreview_->clear();
}

void CardEditor::colourPreview() {
    // A code carries the value times 1000 plus a position, so 3002 means colour 3; only the value
    // matters for the preview.
    const int cardIndex = valueOfCode(cardCode_);
    const int textIndex = valueOfCode(textCode_);
    // An index without a colour of its own falls back to the system's base colour, and the ink
    // below to black.
    const QColor back = cardColour(cardIndex).value_or(palette().color(QPalette::Base));
    const QColor ink = textColour(textIndex).value_or(QColor(Qt::black));
    QPalette frame = pictureFrame_->palette();
    frame.setColor(QPalette::Window, back);
    pictureFrame_->setPalette(frame);
    // A transparent card leaves the frame unfilled, so the window's own colour shows through. The
    // contrast is therefore measured against that colour below.
    pictureFrame_->setAutoFillBackground(cardIndex != kTransparentCardColour);
    // "画像" lies on the frame: light on a dark frame, the usual ink on a light one.
    const QColor behind =
        cardIndex == kTransparentCardColour ? palette().color(QPalette::Window) : back;
    const QColor usual = palette().color(QPalette::ButtonText);
    QPalette caption = pictureButton_->palette();
    // White is taken only when it reads strictly better. On black, with a black usual ink, it wins
    // by 21 to 1; on white it loses by 1 to 21 and the usual ink stays.
    caption.setColor(QPalette::ButtonText,
                     contrastRatio(Qt::white, behind) > contrastRatio(usual, behind) ? Qt::white
                                                                                     : usual);
    pictureButton_->setPalette(caption);
    for (QPlainTextEdit *m : {textMemo_, flashMemo_}) {
        QPalette pal = m->palette();
        pal.setColor(QPalette::Base, back);
        pal.setColor(QPalette::Text, textIndex == 6 ? kMemoCream : ink);
        m->setPalette(pal);
    }
}

// ---- Live changes --------------------------------------------------------------------------

void CardEditor::textMemoChanged() {
    if (filling_)
        return;
    // The counter swallows changes until it reaches 2: two of them after fill, one after SHOWING.
    // What is swallowed still reaches the card with the next HENKOU, which reads all the fields.
    if (F3FLG_ < 2) {
        ++F3FLG_;
        return;
    }
    HENKOU(card());
}

// Reads the controls as they stand, including typing not yet applied to the card. The colours come
// from the two codes, as no control is read for them.
CardEditorFields CardEditor::fields() const {
    CardEditorFields f;
    f.cardName = cardNameField_->text();
    f.mark = markMemo_->toPlainText();
    f.text = textMemo_->toPlainText();
    f.memo = hintMemo_->toPlainText();
    f.flash = flashMemo_->toPlainText();
    f.link = linkField_->text();
    f.picture = pictureField_->text();
    f.stamp = stampBox_->isChecked();
    f.ellipse = ellipseButton_->isChecked();
    f.cardColourCode = cardCode_;
    f.textColourCode = textCode_;
    return f;
}

void CardEditor::HENKOU(int p) {
    // The qualifier is needed: inside the class, the member HENKOU hides the free function of the
    // same name.
    tavlo::HENKOU(ctx_.cards, p, fields());
}

void CardEditor::positionFieldChanged(int field) {
    if (filling_)
        return;
    const int p = card();
    if (!ctx_.cards.has(p))
        return;
    // Starts from the card's present body, so that one field changes one value and the other three
    // stay as the card has them.
    QRect body = ctx_.cards.at(p).body();
    const int current[] = {body.x(), body.y(), body.width(), body.height()};
    QLineEdit *edit = position_[std::size_t(field)];
    const std::optional<int> value = fieldInteger(edit->text());
    if (!value) {
        // Text that is no integer is replaced by the card's present value. The blocker keeps this
        // replacement from calling the handler again.
        const QSignalBlocker block(edit);
        edit->setText(QString::number(current[field]));
        return;
    }
    switch (field) {
    case 0:
        // moveLeft and moveTop keep the size; setLeft or setTop would stretch the body instead.
        body.moveLeft(*value);
        break;
    case 1:
        body.moveTop(*value);
        break;
    case 2:
        body.setWidth(*value);
        break;
    default:
        body.setHeight(*value);
        break;
    }
    ctx_.cards.setBody(p, body);
}

void CardEditor::linkChanged() {
    editLinkButton_->setEnabled(!linkField_->text().isEmpty());
    // While the editor fills its own controls the card's link is left alone; the button above
    // follows the field in any case.
    if (!filling_ && ctx_.cards.has(card()))
        ctx_.cards.setLink(card(), linkField_->text());
}

void CardEditor::pictureFieldChanged() {
    currentPictureButton_->setEnabled(!pictureField_->text().isEmpty());
}

void CardEditor::setCardColourIndex(int index) {
    cardCode_ = withColourIndex(cardCode_, index);
    // Must run before the transparent case below, which replaces the memo background set here.
    colourPreview();
    if (index == kTransparentCardColour) {
        // The memos show the system's light colour rather than the nominal grey.
        for (QPlainTextEdit *m : {textMemo_, flashMemo_}) {
            QPalette pal = m->palette();
            pal.setColor(QPalette::Base, palette().color(QPalette::Light));
            m->setPalette(pal);
        }
    }
    if (ctx_.cards.has(card()))
        ctx_.cards.setCardColour(card(), index);
    // The follower is told even when PBAN names no card.
    colours_.followCardColour(index);
}

void CardEditor::setTextColourIndex(int index) {
    // The code is only the editor's bookkeeping; the card and the follower get the plain index.
    textCode_ = withColourIndex(textCode_, index);
    colourPreview();
    if (ctx_.cards.has(card()))
        ctx_.cards.setTextColour(card(), index);
    colours_.followTextColour(index);
}

// ---- Pictures ------------------------------------------------------------------------------

bool CardEditor::reportFolderError(const QString &error) {
    ctx_.platform.dialogs.error(this, windowTitle(), error);
    return false;
}

void CardEditor::choosePicture() {
    const DeskState &st = ctx_.state;
    // "画像無し" is offered as the file name, so accepting the dialog as it stands asks for no
    // picture.
    const QStringList chosen = ctx_.platform.dialogs.openFiles(
        this, QStringLiteral("画像"), pictureFolder_, QStringLiteral("画像無し"),
        QString::fromUtf8(kPictureFilter), false);
    if (chosen.isEmpty())
        return;
    const QString file = chosen.first();
    const int p = card();
    // Takes the picture off the card and empties the field. With no file of that name, the else
    // branch below clears the preview too.
    if (fileNameOf(file) == QStringLiteral("画像無し")) {
        ctx_.cards.setPicture(p, QString(), QString());
        pictureField_->clear();
        setWindowTitle(QString());
    }
    if (QFileInfo(file).isFile()) {
        const QString name = fileNameOf(file);
        pictureFolder_ = QFileInfo(file).absolutePath() + QLatin1Char('/');
        pictureField_->setText(name);
        // The copy comes first because the thumbnail is made from the file in the current folder.
        // A failure returns here, before the card is given the new picture.
        const FileStepResult copied = copyChosenPicture(file, st.KIJUNDIR, cardNameField_->text());
        if (!copied.ok) {
            ctx_.platform.sounds.play(Sound::Warning);
            reportFolderError(copied.error);
            return;
        }
        NAILIMAGELOADMAKE(st.KIJUNDIR + name, st.KIJUNDIR);
        // Asked only after the thumbnail step, because without a thumbnail the card shows the
        // picture itself.
        const QString shown = cardPictureSource(st.KIJUNDIR, st.KIJUNDIR + name);
        showPreview(shown);
        ctx_.cards.setPicture(p, name, shown);
        pictureField_->setText(name);
        setWindowTitle(name);
        currentPictureButton_->setEnabled(true);
    } else {
        showPreview(QString());
        ctx_.cards.setPicture(p, QString(), QString());
    }
    // Also reached when the picture was taken away, so the card is laid out again in both cases.
    HENKOU(p);
}

void CardEditor::pictureFromClipboard() {
    const DeskState &st = ctx_.state;
    const QImage image = ctx_.platform.clipboard.image();
    // The image is null when the clipboard holds no picture; everything then stays as it was.
    if (image.isNull())
        return;
    picturePreview_->setPixmap(QPixmap::fromImage(image));
    // The file name comes from the card name and the sub-folder from the link and the card name,
    // all as typed, not as last saved.
    const CardEditorFields shown = fields();
    const QString name = clipPictureName(shown.cardName);
    pictureField_->setText(name);
    const FileStepResult saved =
        saveClipboardPicture(image, st.KIJUNDIR, name, clipFolderName(shown.link, shown.cardName));
    if (!saved.ok) {
        reportFolderError(saved.error);
        return;
    }
    // HENKOU passes on only the texts. The card takes the picture when saving, as
    // applyPictureOnSave reads the picture field.
    HENKOU(card());
}

void CardEditor::currentPictureAsLink() {
    const DeskState &st = ctx_.state;
    linkField_->setText(pictureField_->text());
    const QString picture = ZETTAI(pictureField_->text(), QString(), st.KIJUNDIR, st.KIJUNDIRBAK);
    // An open viewer changes to this picture; a closed one is not opened for it.
    if (pictures_.isOpen() && QFileInfo(picture).isFile())
        pictures_.showPictures({picture}, 1.0, card());
}

// ---- Links ---------------------------------------------------------------------------------

void CardEditor::folderLink() {
    // The trailing backslash marks a link to a folder: the card name "memo" gives "memo\".
    linkField_->setText(cardNameField_->text() + QLatin1Char('\\'));
}

void CardEditor::chooseFolderLink() {
    // The choice comes back through the callback, which holds this, so it must not be called once
    // the editor is gone.
    folders_.chooseFolderLink(linkField_->text(),
                              [this](const QString &link) { linkField_->setText(link); });
}

void CardEditor::chooseLinkFiles() {
    const DeskState &st = ctx_.state;
    const QStringList files =
        ctx_.platform.dialogs.openFiles(this, QStringLiteral("リンク"), linkFolder_, QString(),
                                        QString::fromUtf8(kLinkFilter), true);
    if (files.isEmpty())
        return;
    // Emptying the field first makes it change even when the same link comes out again.
    linkField_->clear();
    QList<WriteFailure> failures;
    // The link is set even when some files failed; the failures are told afterwards, together in
    // one message.
    linkField_->setText(linkFromChosenFiles(files, st.KIJUNDIR, st.KIJUNDIRBAK, &failures));
    if (!failures.isEmpty()) {
        ctx_.platform.sounds.play(Sound::Warning);
        reportFolderError(saveFailedText(failures));
    }
    if (QFileInfo(files.first()).isFile())
        linkFolder_ = QFileInfo(files.first()).absolutePath() + QLatin1Char('/');
}

void CardEditor::makeNote() {
    const DeskState &st = ctx_.state;
    const QString link = linkField_->text();
    QString text;
    const QString f = st.KIJUNDIR + toNativeSeparators(link);
    // An empty link would make f the folder itself. Without a file to read, the text stays empty
    // and the title is found from the link and the card's file name.
    if (!link.isEmpty() && QFileInfo(f).isFile())
        readTextFile(f, &text);
    const QString fileName = ctx_.cards.has(card()) ? ctx_.cards.at(card()).FN : QString();
    editors_.closeNoteEditor(); // it is opened anew on this card's note
    const QString title = noteTitleForCard(link, text, fileName);
    takeEditedPage(editors_.editHtml(ZETTAI(title, QString(), st.KIJUNDIR, st.KIJUNDIRBAK), true,
                                     HtmlEditOrigin::CardEditor),
                   true, QString());
}

void CardEditor::takeEditedPage(const QString &result, bool isNote, const QString &opened) {
    // A saved note becomes the link by its file name; the simple editor's page only when
    // "名付けて保存" gave it a new path, which becomes the link in full.
    if (result.isEmpty())
        return;
    // A note is linked by its bare name: a result of "D:/desk/note.html" becomes "note.html".
    if (isNote)
        linkField_->setText(fileNameOf(result));
    else if (result != opened)
        linkField_->setText(result);
}

void CardEditor::editLinkTarget() {
    const DeskState &st = ctx_.state;
    // The target is sorted into one kind first, and each kind has its own program or editor; an
    // unusable link ends as None.
    const LinkEditTarget target = linkEditTarget(linkField_->text(), st.KIJUNDIR, st.KIJUNDIRBAK);
    OutsidePrograms programs(ctx_.platform.shell, SystemSettings::load());
    switch (target.kind) {
    case LinkEditKind::None:
        return;
    case LinkEditKind::Sibling:
        programs.openProject(st.KIJUNDIR, target.file);
        desk_.TAKO();
        return;
    case LinkEditKind::Html: {
        editors_.closeNoteEditor(); // it is opened anew on this page
        QString text;
        readTextFile(target.file, &text);
        // The marker word in the page decides how it is edited and how it is linked afterwards: a
        // note by its file name, another page only if it was saved under a new path.
        const bool isNote = text.contains(QLatin1String("Kivrun_TEXT"));
        takeEditedPage(editors_.editHtml(target.file, isNote, HtmlEditOrigin::CardEditor), isNote,
                       target.file);
        return;
    }
    case LinkEditKind::Picture:
        programs.editPicture(target.file);
        desk_.TAKO();
        return;
    case LinkEditKind::Other:
        programs.open(target.file);
        return;
    }
}

// ---- Closing -------------------------------------------------------------------------------

void CardEditor::saveAndPropose() {
    // A second click on the button arrives while this save runs: dropped, not saved again.
    const InputHold hold;
    const DeskState &st = ctx_.state;
    // This mark is what makes done write the card; a close without it saves nothing.
    saveMark_ = 1;
    const QString folder = linkFolderToMake(linkField_->text(), st.KIJUNDIR);
    if (!folder.isEmpty()) {
        const FileStepResult made = makeFolder(folder);
        if (!made.ok) {
            // Taken back because the editor stays open: otherwise closing the window later would
            // still save.
            saveMark_ = 0;
            reportFolderError(made.error);
            return;
        }
    }
    // Peel state "3" is not written to the file: it is emptied before done saves the card.
    if (ctx_.cards.has(card()) && ctx_.cards.at(card()).KAKU == QLatin1String("3"))
        ctx_.cards.setPeelState(card(), QString());
    done(QDialog::Accepted);
}

void CardEditor::putBackAndClose() {
    // Goes to the snapshot's position and not to PBAN, so the card that was opened is the one put
    // back. MODOSU also clears saveMark_, which keeps done from saving.
    MODOSU(snapshot_.position);
    done(QDialog::Rejected);
}

// A plain rejection puts nothing back here: changes already applied stay on the card, unsaved.
// Only putBackAndClose restores the snapshot first.
void CardEditor::done(int result) {
    const bool wasOpen = openMark_;
    // Lowered before closing() runs, so that a nested call of done does not save a second time.
    openMark_ = false;
    if (wasOpen && saveMark_ == 1 && !closing()) {
        // Nothing is lost: the editor stays open with the change, which is also on the desk
        // as unsaved, for another try.
        openMark_ = true;
        saveMark_ = 0;
        return;
    }
    F3FLG_ = 0;
    picturePreview_->clear();
    saveMark_ = 0;
    QDialog::done(result);
}

// Brings the picture named in the field into the current folder and gives it to the card under its
// bare name. Returns the failure when the copy cannot be written, and nothing otherwise.
std::optional<WriteFailure> CardEditor::applyPictureOnSave() {
    const DeskState &st = ctx_.state;
    const int p = card();
    const QString f = ZETTAI(pictureField_->text(), QString(), st.KIJUNDIR, st.KIJUNDIRBAK);
    // An empty field or a missing file takes the picture off the card and does not count as a
    // failure.
    if (pictureField_->text().isEmpty() || !QFileInfo(f).isFile()) {
        ctx_.cards.setPicture(p, QString(), QString());
        return std::nullopt;
    }
    const QString name = fileNameOf(f);
    // A thumbnail that cannot be written is not told: the card then shows the picture itself.
    NAILIMAGELOADMAKE(f, st.KIJUNDIR);
    // Compared as directories, so a trailing slash makes no difference. A picture already in the
    // current folder must not be copied onto itself.
    if (QDir(QFileInfo(f).absolutePath()) != QDir(st.KIJUNDIR)) {
        QString reason;
        if (!copyFileReplacing(f, st.KIJUNDIR + name, &reason)) {
            // The field keeps naming the picture where it lies, for another try.
            return WriteFailure{st.KIJUNDIR + name, reason};
        }
    }
    pictureField_->setText(name);
    ctx_.cards.setPicture(p, name, cardPictureSource(st.KIJUNDIR, st.KIJUNDIR + name));
    setWindowTitle(name);
    currentPictureButton_->setEnabled(true);
    return std::nullopt;
}

// Saves under a new name by making a second card from the edited one, then putting the first back
// as the snapshot has it. Expects the typed texts to be in the card already, which closing() sees
// to.
void CardEditor::renameOnSave(const QString &name) {
    DeskState &st = ctx_.state;
    // A reference into the model: everything needed is copied into r before PanelMake can add a
    // card and move the stored ones.
    const DeskCard &c = ctx_.cards.at(st.PBAN);
    CardRecord r;
    // The new card lies 2 pixels right of and below the old one, so a card at (100, 80) gives one
    // at (102, 82) and both can be seen.
    r.X = c.X + 2;
    r.Y = c.Y + 2;
    r.XX = c.XX;
    r.YY = c.YY;
    // The colours the card had when the editor opened: the editor's colour buttons do not
    // reach the new card.
    r.P = valueOfCode(snapshot_.fields.cardColourCode);
    r.PT = valueOfCode(snapshot_.fields.textColourCode);
    r.STP = c.STP;
    r.R = c.R;
    // applyPictureOnSave has run by now and, unless its copy failed, has cut the field down to the
    // bare name.
    r.S1 = pictureField_->text();
    r.S2 = c.S2;
    r.S3 = c.S3;
    r.T = c.T;
    r.KF = c.KF;
    r.KS = c.KS;
    r.KAKU = c.KAKU;
    r.FN = name;
    r.FT = c.FT;
    files_.PanelMake(1, r);
    // A card of that name already on the desk was updated in place: it is the one to write.
    if (const int i = ctx_.cards.indexOfFile(name); i >= 0)
        st.PBAN = i;
    // PBAN may already name the new card, so the old one is reached through the snapshot. This
    // also fills the controls with the old texts.
    MODOSU(snapshot_.position);
    HENKOU(snapshot_.position);
}

bool CardEditor::closing() {
    DeskState &st = ctx_.state;
    // With no card there is nothing to write, and the editor may close.
    if (!ctx_.cards.has(st.PBAN))
        return true;
    // One pass for the picture, the renamed card and the card itself, so that what failed is
    // told once, in this window.
    CardFiles::SavePass pass(files_);
    QList<WriteFailure> failures;
    if (const std::optional<WriteFailure> copy = applyPictureOnSave())
        failures << *copy;
    // Applies the controls once more, so that a change the counter in textMemoChanged let pass is
    // saved too.
    HENKOU(st.PBAN);
    const QString name = savedCardFileName(cardNameField_->text(), ctx_.cards.at(st.PBAN).FN);
    cardNameField_->setText(name);
    // The name is compared after savedCardFileName has put it into its final form, so only a real
    // difference makes a second card.
    const bool renamed = name != ctx_.cards.at(st.PBAN).FN;
    // Read before renaming, because MODOSU overwrites the controls with the snapshot's texts.
    const CardEditorFields typed = fields();
    if (renamed)
        renameOnSave(name);
    bool written = false;
    // PBAN is read again here: after a renaming it names the new card, and that is the one
    // written.
    files_.PANELSAVE(st.PBAN, 2, &written);
    failures << pass.takeFailures();
    // Covers a write that failed without the pass listing it; the check keeps the same failure
    // from being told twice.
    if (!written && !failures.contains(files_.lastFailure()))
        failures << files_.lastFailure();
    if (failures.isEmpty())
        return true;
    // Renaming put the old card back and the fields with it: the editor goes on with the new
    // card, which holds what was typed.
    if (renamed) {
        // The order matters: SHOWING takes a snapshot of the new card and raises openMark_, then
        // the typed texts go back into the controls. Making them the snapshot's fields keeps a
        // later cancel from bringing back the old card's texts.
        SHOWING();
        showFields(typed);
        snapshot_.fields = typed;
    }
    ctx_.platform.sounds.play(Sound::Warning);
    ctx_.platform.dialogs.error(this, windowTitle(), saveFailedText(failures));
    // Makes done raise openMark_ again and leave the window open.
    return false;
}

void CardEditor::showFields(const CardEditorFields &f) {
    // Keeps the handlers from writing each field to the card as it is filled. The card name and
    // the picture field are left as they are.
    filling_ = true;
    ellipseButton_->setChecked(f.ellipse);
    rectangleButton_->setChecked(!f.ellipse);
    hintMemo_->setPlainText(f.memo);
    linkField_->setText(f.link);
    fillMemo(markMemo_, f.mark);
    fillMemo(textMemo_, f.text);
    fillMemo(flashMemo_, f.flash);
    stampBox_->setChecked(f.stamp);
    filling_ = false;
}

void CardEditor::MODOSU(int p) {
    const DeskState &st = ctx_.state;
    // Cleared before the check for a card, so that even without one the close that follows does
    // not save.
    saveMark_ = 0;
    if (!ctx_.cards.has(p))
        return;
    const CardSnapshot &s = snapshot_;
    // The fields first: filling them changes no card.
    showFields(s.fields);
    // The title names the picture only if its file was still there to be put back.
    if (restoreCardSnapshot(ctx_.cards, p, s, st.KIJUNDIR, st.KIJUNDIRBAK))
        setWindowTitle(s.picture);
    // showFields does not cover the colours, so the codes are put back here and the preview is
    // drawn from them.
    cardCode_ = s.fields.cardColourCode;
    textCode_ = s.fields.textColourCode;
    colourPreview();
}

} // namespace tavlo
