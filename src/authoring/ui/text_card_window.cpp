#include "authoring/ui/text_card_window.h"

#include "desk/app_context.h"
#include "authoring/card_creation.h"
#include "desk/card_colours.h"
#include "desk/desk_units.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

struct ColourItem {
    const char *caption;
    int index;
};

// Menu order, as the teachers know it.
constexpr ColourItem kTextColours[] = {
    {"黒文字", 1}, {"紫文字", 8}, {"藤文字", 7}, {"赤文字", 2}, {"緑文字", 3},
    {"黄文字", 4}, {"青文字", 5}, {"水文字", 9}, {"白文字", 6},
};
constexpr ColourItem kCardColours[] = {
    {"白色カード", 1},    {"赤紫色カード", 2}, {"水色カード", 3},    {"黄色カード", 4},
    {"若葉色カード", 5},  {"黒色カード", 6},   {"灰色カード", 7},    {"銀色カード", 8},
    {"空色カード", 9},    {"青色カード", 10},  {"紺色カード", 11},   {"薄緑色カード", 12},
    {"青緑色カード", 13}, {"緑色カード", 14},  {"黄土色カード", 15}, {"茶色カード", 16},
    {"紫色カード", 17},   {"赤色カード", 18},  {"透明カード", 19},
};

QToolButton *button(QWidget *parent, const char *name, const char *caption, const char *hint) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TextCardWindow::TextCardWindow(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      ctx_(context) {
    setObjectName(QStringLiteral("TForm18"));
    setModal(true);
    setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAcceptRichText(false);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(0);
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->document()->setDefaultTextOption(centred);
    Memo1->setFixedHeight(kTopRowHeight);
    Memo1->setMinimumWidth(40);
    Memo1->viewport()->installEventFilter(this);
    Memo1->installEventFilter(this);

    SpeedButton5 = button(this, "SpeedButton5", "文字カード", "文字カードの作成");
    SpeedButton5->setFixedSize(56, kTopRowHeight);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    SpeedButton9 = button(this, "SpeedButton9", "一覧", "CSVファイルから文字カードを作成");
    Edit2 = new QLineEdit(QStringLiteral(">W10"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("一覧から作成時のリンク文字"));
    Edit2->setFixedWidth(44);
    SpeedButton1 = button(this, "SpeedButton1", "文字分岐", "文字カードから分岐");
    SpeedButton6 = button(this, "SpeedButton6", "画像拡大", "画像カードから画像拡大");
    SpeedButton7 = button(this, "SpeedButton7", "画像分岐", "画像カードから分岐");
    SpeedButton8 = button(this, "SpeedButton8", "背景切替", "背景画像を切り替え");
    SpeedButton2 = button(this, "SpeedButton2", "編集", "一覧の選択したカードを編集");
    SpeedButton3 = button(this, "SpeedButton3", "削除", "一覧の選択したファイルを削除");
    SpeedButton4 = button(this, "SpeedButton4", "色", "文字・カードの色");

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(Memo1, 1);
    top->addWidget(SpeedButton5);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton9), static_cast<QWidget *>(Edit2),
                       static_cast<QWidget *>(SpeedButton1), static_cast<QWidget *>(SpeedButton6),
                       static_cast<QWidget *>(SpeedButton7), static_cast<QWidget *>(SpeedButton8),
                       static_cast<QWidget *>(SpeedButton2), static_cast<QWidget *>(SpeedButton3),
                       static_cast<QWidget *>(SpeedButton4)})
        bottom->addWidget(w);
    // The bottom row shares whatever width the window has: it never widens the text area.
    for (QToolButton *b : {SpeedButton9, SpeedButton1, SpeedButton6, SpeedButton7, SpeedButton8,
                           SpeedButton2, SpeedButton3, SpeedButton4}) {
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumWidth(8);
    }
    Edit2->setMinimumWidth(8);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addLayout(top);
    rows->addWidget(ListBox1, 1);
    rows->addLayout(bottom);
    resize(445, 160);

    buildColourMenu();
    applyColours();
    fitFont();

    connect(Memo1, &QTextEdit::textChanged, this, [this] {
        ListBox1->clearSelection();
        ListBox1->setCurrentRow(-1);
        fitFont();
    });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        if (nameAccepted())
            finish(TextCard);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (nameAccepted())
            finish(BranchTextCard);
    });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { finish(ListCards); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { finish(EnlargeCards); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { finish(BranchCards); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { finish(BackgroundSwitchCards); });
    connect(SpeedButton2, &QToolButton::clicked, this, &TextCardWindow::editClicked);
    connect(SpeedButton3, &QToolButton::clicked, this, &TextCardWindow::deleteClicked);
    connect(SpeedButton4, &QToolButton::clicked, this,
            [this] { PopupMenu1->popup(QCursor::pos()); });
}

void TextCardWindow::buildColourMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *text = PopupMenu1->addMenu(QStringLiteral("文字色"));
    text->setObjectName(QStringLiteral("textColourMenu"));
    for (const ColourItem &item : kTextColours) {
        QAction *a = text->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QStringLiteral("textColour%1").arg(item.index));
        const int index = item.index;
        connect(a, &QAction::triggered, this, [this, index] {
            textColour_ = index;
            applyColours();
        });
    }
    QMenu *card = PopupMenu1->addMenu(QStringLiteral("カード色"));
    card->setObjectName(QStringLiteral("cardColourMenu"));
    for (const ColourItem &item : kCardColours) {
        QAction *a = card->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QStringLiteral("cardColour%1").arg(item.index));
        const int index = item.index;
        connect(a, &QAction::triggered, this, [this, index] {
            cardColour_ = index;
            applyColours();
        });
    }
}

void TextCardWindow::applyColours() {
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, tavlo::cardColour(cardColour_).value_or(Qt::white));
    pal.setColor(QPalette::Text, tavlo::textColour(textColour_).value_or(Qt::black));
    Memo1->setPalette(pal);
    Memo1->viewport()->setPalette(pal);
}

void TextCardWindow::fitFont() {
    QFont f = Memo1->font();
    f.setPointSize(qMax(1, fittedFontSize(Memo1->height(), typedLines(typedText()))));
    Memo1->document()->setDefaultFont(f);
    Memo1->setFont(f);
}

QString TextCardWindow::typedText() const {
    return Memo1->toPlainText();
}

QString TextCardWindow::listLink() const {
    return Edit2->text();
}

void TextCardWindow::placeFor(const DeskState &state, const QPoint &deskTopLeft) {
    move(roundHalfEven(static_cast<long double>(state.NOWX) * 20 / 1920) - deskTopLeft.x(),
         state.NOWY / 2 - deskTopLeft.y());
}

void TextCardWindow::FormShow() {
    DeskState &st = ctx_.state;
    setWindowTitle(st.KIJUNDIR);
    action_ = None;
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(-1);
    {
        // The proposal replaces the text without counting as the user's typing.
        const QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(proposedCardName(st.KIJUNDIR));
    }
    fitFont();
    const CardModel &cards = ctx_.cards;
    if (st.PBAN < 0 || st.PBAN >= cards.count())
        st.PBAN = cards.count() > 0 ? qBound(0, st.PBAN, cards.count() - 1) : 0;
    ListBox1->clear();
    for (const DeskCard &c : cards.all()) {
        ListBox1->addItem(c.FN + QStringLiteral("  ( X=") + QString::number(c.X) +
                          QStringLiteral(" Y=") + QString::number(c.Y) + QStringLiteral(" W=") +
                          QString::number(c.XX) + QStringLiteral(" H=") + QString::number(c.YY) +
                          QStringLiteral(")") + QStringLiteral(" [") + c.T + QStringLiteral("]"));
    }
    ListBox1->setCurrentRow(-1);
    // The proposal is selected: typing replaces it, a press of "文字カード" takes it as it is.
    Memo1->selectAll();
    Memo1->setFocus();
}

void TextCardWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TextCardWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonPress) {
        ListBox1->clearSelection();
        ListBox1->setCurrentRow(-1);
        fitFont();
    } else if (watched == Memo1 && event->type() == QEvent::Resize) {
        fitFont();
    }
    return QDialog::eventFilter(watched, event);
}

bool TextCardWindow::nameAccepted() {
    const NameCheck check = checkCardName(typedText(), ctx_.state.KIJUNDIR);
    name_ = check.name;
    if (check.ok())
        return true;
    ctx_.platform.sounds->play(Sound::Beep);
    const QString message = nameCheckMessage(check);
    if (!message.isEmpty())
        ctx_.platform.dialogs->information(this, windowTitle(), message);
    return false;
}

void TextCardWindow::finish(int action) {
    action_ = action;
    accept();
}

void TextCardWindow::editClicked() {
    const int row = ListBox1->currentRow();
    if (row >= 0 && ListBox1->currentItem() && ListBox1->currentItem()->isSelected() &&
        row < ctx_.cards.count()) {
        ctx_.state.PBAN = row;
        finish(EditListed);
        return;
    }
    if (!nameAccepted())
        return;
    editMark_ = true;
    finish(TextCard);
}

void TextCardWindow::deleteClicked() {
    const int row = ListBox1->currentRow();
    if (row < 0 || !ListBox1->currentItem() || !ListBox1->currentItem()->isSelected() ||
        row >= ctx_.cards.count())
        return;
    ctx_.state.PBAN = row;
    finish(DeleteListed);
}

void TextCardWindow::done(int result) {
    // The new card takes the text area's place: remember it before the window goes.
    textArea_ = QRect(Memo1->mapToGlobal(QPoint(0, 0)), Memo1->size());
    QDialog::done(result);
}

} // namespace tavlo
