/*
 * Edits the source of an HTML page as plain text in a modal window. editPage loads the page
 * through openPage, runs the dialog and returns the window title, which doubles as the path of the
 * current page: saving, the first picture folder and the caller's result all read it, so it must
 * not be used for any other caption. The format buttons change the text around the selection, and
 * the two save buttons close the window only after the page has been written.
 */
#include "notes/ui/html_editor.h"

#include "desk/app_context.h"
#include "files/text_file.h"
#include "windows/desk_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

constexpr int kButtonWidth = 80;
constexpr int kFormatButtonWidth = 150;
constexpr int kButtonHeight = 40;
constexpr int kEditorWidth = 1280;

// Text of the document as it is: QTextDocument::toPlainText would turn no-break spaces into
// plain ones, and a page must come back as it was written.
QString rawText(const QString &documentText) {
    QString text = documentText;
    // Qt separates paragraphs with U+2029 in both the raw document text and a cursor's selected
    // text. Both have to pass through here before they are saved or wrapped in markup.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

// The context, the desk and the dialogs are kept by reference and have to outlive the editor.
HtmlEditor::HtmlEditor(AppContext &ctx, DeskControl &desk, MarkupDialogs &dialogs, QWidget *parent)
    // Over the desk, which may stay on top itself.
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(ctx), desk_(desk), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TForm23"));
    setModal(true);

    textMemo_ = new QPlainTextEdit(this);
    textMemo_->setObjectName(QString::fromLatin1(htmleditor::kText));
    textMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(16);
    textMemo_->setFont(font);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    // Captions as the note editor's buttons of the same name show them, in a column as wide
    // as the note editor's, so that the longest caption fits.
    auto addButton = [&](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFixedSize(kFormatButtonWidth, kButtonHeight);
        b->setText(caption);
        b->setToolTip(caption);
        b->setFocusPolicy(Qt::NoFocus); // the selection stays in the text area
        column->addWidget(b);
        return b;
    };
    struct Wrap {
        const char *name;
        const char *caption;
        PageWrap wrap;
    };
    const Wrap wraps[] = {
        {htmleditor::kRed, "選択文字を赤色", PageWrap::Red},
        {htmleditor::kBlue, "選択文字を青色", PageWrap::Blue},
        {htmleditor::kUnderline, "選択文字に下線", PageWrap::Underline},
        {htmleditor::kBold, "選択文字を太字", PageWrap::Bold},
        {htmleditor::kBigger, "選択文字を大きく", PageWrap::Bigger},
        {htmleditor::kSuperscript, "上付き", PageWrap::Superscript},
        {htmleditor::kSubscript, "下付き", PageWrap::Subscript},
    };
    for (const Wrap &w : wraps) {
        QToolButton *b = addButton(w.name, QString::fromUtf8(w.caption));
        // The lambda runs long after the local table is gone, so it captures a copy of the value
        // and not the loop's reference.
        const PageWrap wrap = w.wrap;
        connect(b, &QToolButton::clicked, this, [this, wrap] { wrapSelection(wrap); });
    }
    connect(addButton(htmleditor::kRuby, QStringLiteral("ルビ")), &QToolButton::clicked, this,
            &HtmlEditor::addRuby);
    connect(addButton(htmleditor::kPicture, QStringLiteral("画像の挿入")), &QToolButton::clicked,
            this, &HtmlEditor::insertPicture);
    connect(addButton(htmleditor::kLink, QStringLiteral("リンクの挿入")), &QToolButton::clicked,
            this, &HtmlEditor::insertLink);
    column->addStretch(1);

    auto addClosing = [&](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // Push buttons in a QDialog are auto-default unless told otherwise, and the Enter key
        // could then trigger one of the closing buttons.
        b->setAutoDefault(false);
        b->setFixedSize(kButtonWidth, kButtonHeight);
        column->addWidget(b);
        return b;
    };
    connect(addClosing(htmleditor::kSave, QStringLiteral("上書き保存 　"),
                       QStringLiteral("上書き保存して終了")),
            &QPushButton::clicked, this, &HtmlEditor::saveAndClose);
    connect(addClosing(htmleditor::kSaveAs, QStringLiteral("名付けて保存"),
                       QStringLiteral("メニューで保存して終了")),
            &QPushButton::clicked, this, &HtmlEditor::saveAsAndClose);
    // Closes without asking; changes since the last save are dropped, as the tooltip says.
    connect(addClosing(htmleditor::kClose, QStringLiteral("閉じる"),
                       QStringLiteral("保存しないで終了")),
            &QPushButton::clicked, this, &HtmlEditor::reject);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(textMemo_, 1);
    layout->addLayout(column);
}

// An empty path stands for the note of the current card, if there is one. The result is false only
// when an existing file cannot be read; a missing file counts as a new page and opens with an
// empty text area.
bool HtmlEditor::openPage(const QString &path) {
    QString page = path;
    if (page.isEmpty() && ctx_.cards.has(ctx_.state.PBAN))
        page = cardNotePath(ctx_.state.KIJUNDIR, ctx_.cards.at(ctx_.state.PBAN).FN);
    // Set before the file is looked at, so that a page which does not exist yet already has its
    // save target.
    setWindowTitle(page);
    textMemo_->clear();
    if (!QFileInfo::exists(page))
        return true;
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly)) {
        // Shown empty, the page would be emptied by the next save.
        ctx_.platform.dialogs.error(this, QStringLiteral("tavlo"),
                                    QStringLiteral("ファイルを開けません。\n") +
                                        QDir::toNativeSeparators(page) + QLatin1Char('\n') +
                                        file.errorString());
        return false;
    }
    textMemo_->setPlainText(textFromFileBytes(file.readAll()));
    textMemo_->moveCursor(QTextCursor::Start);
    return true;
}

QString HtmlEditor::pageText() const {
    return rawText(textMemo_->document()->toRawText());
}

// When the page cannot be opened, no window appears and the path comes back as it was passed in.
QString HtmlEditor::editPage(const QString &path, HtmlEditOrigin) {
    if (!openPage(path))
        return path;
    resize(kEditorWidth, desk_.deskOnScreen().height());
    textMemo_->setFocus();
    // Other desks' saves are taken over once the page is closed, not under the open window.
    const PollPause pause(desk_);
    // Blocks until the window closes. Its result code is not needed: the title still names the
    // opened page after closing or a plain save, and the new one after saving under another name.
    exec();
    return windowTitle();
}

void HtmlEditor::wrapSelection(PageWrap wrap) {
    QTextCursor cursor = textMemo_->textCursor();
    if (!cursor.hasSelection())
        return;
    // insertText replaces the selection. textCursor() returned a copy, so the changed cursor has
    // to be handed back; it then stands behind the inserted markup with nothing selected.
    cursor.insertText(wrappedSelection(wrap, rawText(cursor.selectedText())));
    textMemo_->setTextCursor(cursor);
}

// Puts markup in front of the selection and keeps the same text selected. Without a selection the
// cursor ends up behind the markup. Empty markup changes nothing, so callers can pass on an empty
// result unchecked.
void HtmlEditor::insertBeforeSelection(const QString &markup) {
    if (markup.isEmpty())
        return;
    const QTextCursor selection = textMemo_->textCursor();
    // Anchor and position are kept apart to preserve the direction of the selection. With anchor
    // 4, position 2 and three characters inserted at 2, they become 7 and 5.
    const int anchor = selection.anchor();
    const int position = selection.position();
    const int start = selection.selectionStart();
    QTextCursor insert(textMemo_->document());
    insert.setPosition(start);
    insert.insertText(markup);
    // The selection moves along with the text it covers.
    const int shift = insert.position() - start;
    QTextCursor kept(textMemo_->document());
    kept.setPosition(anchor + shift);
    kept.setPosition(position + shift, QTextCursor::KeepAnchor);
    textMemo_->setTextCursor(kept);
}

void HtmlEditor::addRuby() {
    QTextCursor cursor = textMemo_->textCursor();
    if (!cursor.hasSelection())
        return;
    const QString text = rawText(cursor.selectedText());
    // The reading is asked for while the selection is still untouched; if no markup comes out of
    // it, the text stays as it is.
    const QString ruby = rubyMarkup(text, dialogs_.askReading(this, text));
    if (ruby.isEmpty())
        return;
    cursor.insertText(ruby);
    textMemo_->setTextCursor(cursor);
}

void HtmlEditor::insertLink() {
    insertBeforeSelection(linkMarkup(dialogs_.askLink(this)));
}

void HtmlEditor::insertPicture() {
    // Starts in the page's own folder until a picture has been chosen, then in the folder of the
    // last one.
    const QString folder =
        pictureFolder_.isEmpty() ? QFileInfo(windowTitle()).absolutePath() : pictureFolder_;
    const QString picture = ctx_.platform.dialogs.openFile(
        this, QStringLiteral("画像の挿入"), folder,
        QStringLiteral("画像ファイル|*.jpg;*.jpeg;*.bmp;*.gif;*png|JPEG画像ファイル|*.jpg;*.jpeg|"
                       "BMP画像ファイル|*.bmp|GIF画像ファイル|*.gif|PNG画像ファイル|*.png"));
    if (picture.isEmpty())
        return;
    pictureFolder_ = QFileInfo(picture).absolutePath();
    const QSize size = pictureSize(picture);
    // A file whose picture size cannot be determined is refused with a beep, before anything is
    // copied beside the page.
    if (!size.isValid()) {
        ctx_.platform.sounds.play(Sound::Beep);
        return;
    }
    WriteFailure failure;
    const QString name = copyPictureBeside(picture, windowTitle(), &failure);
    // Success is told by an empty failure.file, not by the returned name.
    if (!failure.file.isEmpty()) {
        // A picture that is not beside the page would show as a broken one.
        tellSaveFailed(failure.file, failure.reason);
        return;
    }
    insertBeforeSelection(pictureMarkup(name, size));
}

// savePageText reports success as an empty text. On failure the user is told here, so callers only
// have to keep the window open.
bool HtmlEditor::savePage(const QString &path) {
    const QString error = savePageText(path, pageText());
    if (error.isEmpty())
        return true;
    tellSaveFailed(QDir::toNativeSeparators(path), error); // the page stays in the window
    return false;
}

void HtmlEditor::tellSaveFailed(const QString &file, const QString &reason) {
    ctx_.platform.sounds.play(Sound::Warning);
    ctx_.platform.dialogs.error(this, QStringLiteral("tavlo"), saveFailedText(file, reason));
}

void HtmlEditor::saveAndClose() {
    if (savePage(windowTitle()))
        accept();
}

// Suggests the current folder and file name. With no name chosen or a failed write, the window
// stays open and the title keeps naming the former page.
void HtmlEditor::saveAsAndClose() {
    const QFileInfo current(windowTitle());
    const QString chosen = withHtmlExtension(
        ctx_.platform.dialogs.saveFile(this, QStringLiteral("名付けて保存"), current.absolutePath(),
                                       current.fileName(), QStringLiteral("HTML|*.htm*|全部|*.*")));
    if (chosen.isEmpty())
        return;
    // The caption names the new page only once it is written: the caller reads it back as the
    // page to show and to link to.
    if (!savePage(chosen))
        return;
    setWindowTitle(chosen);
    accept();
}

} // namespace tavlo
