#include "authoring/ui/launcher_window.h"

#include "desk/app_context.h"
#include "authoring/card_creation.h"
#include "desk/card_colours.h"
#include "windows/desk_control.h"
#include "files/path_rules.h"
#include "platform/outside_programs.h"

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

    SpeedButton3 = button(this, launcher::kChoose, QStringLiteral("参照"), "");
    SpeedButton3->setToolTip(QString());
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setToolTip(QStringLiteral("起動ファイル名、又はフォルダ名"));
    QFont big = Edit1->font();
    big.setPixelSize(24);
    Edit1->setFont(big);
    SpeedButton2 =
        button(this, launcher::kMakeCards, QStringLiteral("起動カード"), "作成したカードから起動");
    SpeedButton1 = button(this, launcher::kStart, QStringLiteral("起動　　　"), "ファイルを起動");
    SpeedButton5 =
        button(this, launcher::kImport, QStringLiteral("インポート"), "作品フォルダに保存");
    SpeedButton4 = button(this, launcher::kSibling, QStringLiteral("ZEMU"), "ゼムEXの起動");

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("カードの文字"));
    Memo1->setAcceptRichText(false);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(0);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    Memo1->viewport()->installEventFilter(this);
    Memo1->installEventFilter(this);
    Memo2 = new QTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setToolTip(QStringLiteral("ヒント"));
    Memo2->setAcceptRichText(false);
    QFont memoFont = Memo2->font();
    memoFont.setPixelSize(24);
    Memo2->setFont(memoFont);

    // Upper panel: choosing and starting; lower panel: the card preview at its left edge.
    auto *upper = new QGridLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(2);
    upper->addWidget(SpeedButton3, 0, 0);
    upper->addWidget(Edit1, 0, 1, 1, 3);
    upper->addWidget(SpeedButton2, 1, 0);
    upper->addWidget(SpeedButton1, 1, 1);
    upper->addWidget(SpeedButton5, 1, 2);
    upper->addWidget(SpeedButton4, 1, 3);
    auto *lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(2);
    lower->addWidget(Memo1, 3);
    lower->addWidget(Memo2, 2);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    rows->addLayout(upper, 1);
    rows->addLayout(lower, 1);
    setFixedSize(394, 190);

    setPreviewColour(10);
    connect(Memo1, &QTextEdit::textChanged, this, &LauncherWindow::fitFont);
    connect(SpeedButton3, &QToolButton::clicked, this, &LauncherWindow::SpeedButton3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &LauncherWindow::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &LauncherWindow::SpeedButton4Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &LauncherWindow::SpeedButton2Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &LauncherWindow::SpeedButton5Click);
}

void LauncherWindow::setTitleFolder(const QString &folder) {
    titleFolder_ = withFinalSlash(folder);
    setWindowTitle(titleFolder_);
}

void LauncherWindow::setPreviewColour(int index) {
    previewColour_ = index;
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, cardColour(index).value_or(Qt::blue));
    pal.setColor(QPalette::Text, textColour(4).value_or(Qt::yellow));
    Memo1->setPalette(pal);
    Memo1->viewport()->setPalette(pal);
}

void LauncherWindow::fitFont() {
    QFont f = Memo1->font();
    f.setPointSize(qMax(1, fittedFontSize(Memo1->height(), typedLines(Memo1->toPlainText()))));
    Memo1->document()->setDefaultFont(f);
    Memo1->setFont(f);
}

bool LauncherWindow::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == Memo1->viewport() && event->type() == QEvent::MouseButtonPress) ||
        (watched == Memo1 && event->type() == QEvent::Resize))
        fitFont();
    return QDialog::eventFilter(watched, event);
}

void LauncherWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void LauncherWindow::FormShow() {
    Edit1->clear();
    FNAME_.clear();
    chosen_.clear();
    setTitleFolder(ctx_.state.KIJUNDIR);
    SpeedButton4->setEnabled(!siblingProgram(ctx_.state.KIJUNDIRBAK).isEmpty());
    // Centred on the desk.
    const QRect deskArea = desk_.deskOnScreen();
    move(deskArea.center() - QPoint(width() / 2, height() / 2));
}

void LauncherWindow::fillFor(const QString &path) {
    FNAME_ = path;
    const QString name = fileNameOf(path);
    Edit1->setText(name);
    setTitleFolder(QFileInfo(path).absolutePath());
    Memo1->setPlainText(baseNameOf(path));
    Memo2->setPlainText(name);
    setPreviewColour(launcherPreviewColour(path));
    if (isCardPicture(path))
        Memo2->setPlainText(Memo1->toPlainText() + QLatin1Char('\\'));
}

void LauncherWindow::SpeedButton3Click() {
    chosen_.clear();
    const QStringList files =
        ctx_.platform.dialogs->openFiles(this, QString(), dialogFolder_.folder(ctx_.state.KIJUNDIR),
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

void LauncherWindow::SpeedButton1Click() {
    if (FNAME_.isEmpty()) {
        ctx_.platform.sounds->play(Sound::Beep);
        return;
    }
    desk_.OTO();
    OutsidePrograms programs(*ctx_.platform.shell, {});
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

void LauncherWindow::SpeedButton4Click() {
    const QString home = ctx_.state.KIJUNDIRBAK;
    if (siblingProgram(home).isEmpty())
        return;
    OutsidePrograms(*ctx_.platform.shell, {}).startSibling(home);
    desk_.TAKO();
}

void LauncherWindow::SpeedButton2Click() {
    const QRect deskArea = desk_.deskOnScreen();
    const QPoint origin = Memo1->mapToGlobal(QPoint(0, 0)) - deskArea.topLeft();
    const int w = Memo1->width();
    const int h = Memo1->height();
    if (chosen_.size() >= 2) {
        const LauncherGrid grid{origin, w, h, deskArea.width(), deskArea.height()};
        if (!grid.fits(int(chosen_.size()))) {
            ctx_.platform.sounds->play(Sound::Beep);
            desk_.MATHU(QStringLiteral("---　入りきりません　---"), 2000);
            return;
        }
        const QStringList files = chosen_;
        const QList<QPoint> places = grid.places(int(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            fillFor(files[i]);
            makers_.MAKEBGCARD(files[i], Memo1->toPlainText(), Memo2->toPlainText(), places[i].x(),
                               places[i].y(), w, h);
        }
        chosen_.clear();
        FNAME_.clear();
        return;
    }
    if (Memo1->toPlainText().isEmpty()) {
        ctx_.platform.sounds->play(Sound::Beep);
        return;
    }
    const QString name = launcherSafeName(Edit1->text());
    Edit1->setText(name);
    if (name.isEmpty()) {
        ctx_.platform.sounds->play(Sound::Beep);
        return;
    }
    makers_.MAKEBGCARD(titleFolder_ + name, Memo1->toPlainText(), Memo2->toPlainText(), origin.x(),
                       origin.y(), w, h);
    chosen_.clear();
    FNAME_.clear();
}

void LauncherWindow::SpeedButton5Click() {
    if (FNAME_.isEmpty()) {
        ctx_.platform.sounds->play(Sound::Beep);
        return;
    }
    if (makers_.importFile(FNAME_))
        desk_.OTO();
    else
        ctx_.platform.sounds->play(Sound::Beep);
}

} // namespace tavlo
