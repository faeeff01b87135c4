#include "authoring/ui/launcher_window.h"

#include "authoring/card_creation.h"
#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "files/path_rules.h"
#include "platform/outside_programs.h"
#include "windows/desk_control.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// The parent owns the button. NoFocus leaves the keyboard in the memo being edited when a button
// is pressed, and the Expanding policy lets the buttons fill their grid cells.
QToolButton *button(QWidget *parent, const char *name, const QString &caption, const char *hint) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(QString::fromUtf8(hint));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

} // namespace

LauncherWindow::LauncherWindow(AppContext &context, DeskControl &desk, CardMakers &makers)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      ctx_(context), desk_(desk), makers_(makers) {
    setObjectName(QStringLiteral("TForm24"));
    setModal(true);
    setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 10));

    chooseButton = button(this, launcher::kChoose, QStringLiteral("参照"), "");
    chooseButton->setToolTip(QString());
    fileField = new QLineEdit(this);
    fileField->setObjectName(QStringLiteral("Edit1"));
    fileField->setReadOnly(true);
    fileField->setToolTip(QStringLiteral("起動ファイル名、又はフォルダ名"));
    QFont big = fileField->font();
    big.setPixelSize(24);
    fileField->setFont(big);
    makeCardsButton =
        button(this, launcher::kMakeCards, QStringLiteral("起動カード"), "作成したカードから起動");
    startButton = button(this, launcher::kStart, QStringLiteral("起動　　　"), "ファイルを起動");
    importButton =
        button(this, launcher::kImport, QStringLiteral("インポート"), "作品フォルダに保存");
    siblingButton = button(this, launcher::kSibling, QStringLiteral("ZEMU"), "ゼムEXの起動");

    cardTextMemo = new QTextEdit(this);
    cardTextMemo->setObjectName(QStringLiteral("Memo1"));
    cardTextMemo->setToolTip(QStringLiteral("カードの文字"));
    cardTextMemo->setAcceptRichText(false);
    cardTextMemo->setFrameShape(QFrame::NoFrame);
    cardTextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardTextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardTextMemo->document()->setDocumentMargin(0);
    cardTextMemo->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    cardTextMemo->viewport()->installEventFilter(this);
    cardTextMemo->installEventFilter(this);
    hintMemo = new QTextEdit(this);
    hintMemo->setObjectName(QStringLiteral("Memo2"));
    hintMemo->setToolTip(QStringLiteral("ヒント"));
    hintMemo->setAcceptRichText(false);
    QFont memoFont = hintMemo->font();
    memoFont.setPixelSize(24);
    hintMemo->setFont(memoFont);

    // Upper panel: choosing and starting; lower panel: the card preview at its left edge.
    auto *upper = new QGridLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(2);
    upper->addWidget(chooseButton, 0, 0);
    upper->addWidget(fileField, 0, 1, 1, 3);
    upper->addWidget(makeCardsButton, 1, 0);
    upper->addWidget(startButton, 1, 1);
    upper->addWidget(importButton, 1, 2);
    upper->addWidget(siblingButton, 1, 3);
    auto *lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(2);
    lower->addWidget(cardTextMemo, 3);
    lower->addWidget(hintMemo, 2);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    rows->addLayout(upper, 1);
    rows->addLayout(lower, 1);
    setFixedSize(394, 190);

    setPreviewColour(10);
    connect(cardTextMemo, &QTextEdit::textChanged, this, &LauncherWindow::fitFont);
    connect(chooseButton, &QToolButton::clicked, this, &LauncherWindow::chooseFiles);
    connect(startButton, &QToolButton::clicked, this, &LauncherWindow::startFile);
    connect(siblingButton, &QToolButton::clicked, this, &LauncherWindow::startSibling);
    connect(makeCardsButton, &QToolButton::clicked, this, &LauncherWindow::makeLauncherCards);
    connect(importButton, &QToolButton::clicked, this, &LauncherWindow::importFiles);
}

// withFinalSlash matters beyond the title: SpeedButton2Click joins the file name directly to
// titleFolder_.
void LauncherWindow::setTitleFolder(const QString &folder) {
    titleFolder_ = withFinalSlash(folder);
    setWindowTitle(titleFolder_);
}

void LauncherWindow::setPreviewColour(int index) {
    previewColour_ = index;
    QPalette pal = cardTextMemo->palette();
    pal.setColor(QPalette::Base, cardColour(index).value_or(Qt::blue));
    pal.setColor(QPalette::Text, textColour(4).value_or(Qt::yellow));
    cardTextMemo->setPalette(pal);
    cardTextMemo->viewport()->setPalette(pal);
}

void LauncherWindow::fitFont() {
    QFont f = cardTextMemo->font();
    f.setPointSize(
        qMax(1, fittedFontSize(cardTextMemo->height(), typedLines(cardTextMemo->toPlainText()))));
    cardTextMemo->document()->setDefaultFont(f);
    cardTextMemo->setFont(f);
}

bool LauncherWindow::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == cardTextMemo->viewport() && event->type() == QEvent::MouseButtonPress) ||
        (watched == cardTextMemo && event->type() == QEvent::Resize))
        fitFont();
    return QDialog::eventFilter(watched, event);
}

void LauncherWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void LauncherWindow::FormShow() {
    fileField->clear();
    FNAME_.clear();
    chosen_.clear();
    setTitleFolder(ctx_.state.KIJUNDIR);
    siblingButton->setEnabled(!siblingProgram(ctx_.state.KIJUNDIRBAK).isEmpty());
    // Centred on the desk.
    const QRect deskArea = desk_.deskOnScreen();
    move(deskArea.center() - QPoint(width() / 2, height() / 2));
}

void LauncherWindow::fillFor(const QString &path) {
    FNAME_ = path;
    const QString name = fileNameOf(path);
    fileField->setText(name);
    setTitleFolder(QFileInfo(path).absolutePath());
    cardTextMemo->setPlainText(baseNameOf(path));
    hintMemo->setPlainText(name);
    setPreviewColour(launcherPreviewColour(path));
    if (isCardPicture(path))
        hintMemo->setPlainText(cardTextMemo->toPlainText() + QLatin1Char('\\'));
}

void LauncherWindow::chooseFiles() {
    chosen_.clear();
    const QStringList files =
        ctx_.platform.dialogs.openFiles(this, QString(), dialogFolder_.folder(ctx_.state.KIJUNDIR),
                                        QString(), kLauncherDialogFilter, true);
    for (const QString &file : files) {
        if (!QFileInfo(file).isFile())
            break;
        chosen_ << file;
        fillFor(file);
    }
    if (!FNAME_.isEmpty() && QFileInfo(FNAME_).isFile())
        dialogFolder_.chose(ctx_.state.KIJUNDIR, FNAME_);
}

void LauncherWindow::startFile() {
    if (FNAME_.isEmpty()) {
        ctx_.platform.sounds.play(Sound::Beep);
        return;
    }
    desk_.OTO();
    OutsidePrograms programs(ctx_.platform.shell, {});
    const QString home = ctx_.state.KIJUNDIRBAK;
    if (lowerExtension(FNAME_) == QLatin1String(".zmx") && !siblingProgram(home).isEmpty()) {
        desk_.MATHU(QStringLiteral("ゼムEXを起動・・・"), 4000);
        programs.startSibling(home, FNAME_);
    } else {
        desk_.MATHU(fileNameOf(FNAME_) + QStringLiteral("を起動・・・"), 4000);
        programs.open(FNAME_);
    }
    desk_.TAKO();
}

void LauncherWindow::startSibling() {
    const QString home = ctx_.state.KIJUNDIRBAK;
    if (siblingProgram(home).isEmpty())
        return;
    OutsidePrograms(ctx_.platform.shell, {}).startSibling(home);
    desk_.TAKO();
}

void LauncherWindow::makeLauncherCards() {
    const QRect deskArea = desk_.deskOnScreen();
    const QPoint origin = cardTextMemo->mapToGlobal(QPoint(0, 0)) - deskArea.topLeft();
    const int w = cardTextMemo->width();
    const int h = cardTextMemo->height();
    const DeskHistory::Recording step(ctx_.history, ChangeKind::Make, Written::Plain);
    if (chosen_.size() >= 2) {
        const LauncherGrid grid{origin, w, h, deskArea.width(), deskArea.height()};
        if (!grid.fits(int(chosen_.size()))) {
            ctx_.platform.sounds.play(Sound::Beep);
            desk_.MATHU(QStringLiteral("---　入りきりません　---"), 2000);
            return;
        }
        const QStringList files = chosen_;
        const QList<QPoint> places = grid.places(int(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            fillFor(files[i]);
            makers_.MAKEBGCARD(files[i], cardTextMemo->toPlainText(), hintMemo->toPlainText(),
                               places[i].x(), places[i].y(), w, h);
        }
        chosen_.clear();
        FNAME_.clear();
        return;
    }
    if (cardTextMemo->toPlainText().isEmpty()) {
        ctx_.platform.sounds.play(Sound::Beep);
        return;
    }
    const QString name = launcherSafeName(fileField->text());
    fileField->setText(name);
    if (name.isEmpty()) {
        ctx_.platform.sounds.play(Sound::Beep);
        return;
    }
    makers_.MAKEBGCARD(titleFolder_ + name, cardTextMemo->toPlainText(), hintMemo->toPlainText(),
                       origin.x(), origin.y(), w, h);
    chosen_.clear();
    FNAME_.clear();
}

void LauncherWindow::importFiles() {
    if (FNAME_.isEmpty()) {
        ctx_.platform.sounds.play(Sound::Beep);
        return;
    }
    if (makers_.importFile(FNAME_))
        desk_.OTO();
    else
        ctx_.platform.sounds.play(Sound::Beep);
}

} // namespace tavlo
