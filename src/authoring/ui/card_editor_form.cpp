// The card editor's controls as the window shows them: their places, captions, hints and
// object names, and what each one is connected to.

#include "authoring/ui/card_editor.h"

#include "authoring/card_editing.h"
#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "desk/card_model.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace tavlo {

namespace {

// Object names of the colour buttons, left to right.
constexpr const char *kCardColourButtons[] = {
    "SpeedButton20", "SpeedButton5",  "SpeedButton9",  "SpeedButton8",  "SpeedButton7",
    "SpeedButton27", "SpeedButton36", "SpeedButton6",  "SpeedButton26", "SpeedButton35",
    "SpeedButton37", "SpeedButton38", "SpeedButton39", "SpeedButton40", "SpeedButton41",
    "SpeedButton42", "SpeedButton43", "SpeedButton44", "SpeedButton28"};
constexpr const char *kTextColourButtons[] = {"SpeedButton14", "SpeedButton31", "SpeedButton32",
                                              "SpeedButton15", "SpeedButton16", "SpeedButton17",
                                              "SpeedButton18", "SpeedButton33", "SpeedButton19"};
constexpr const char *kPositionNames[] = {"Edit4", "Edit5", "Edit6", "Edit7"};
constexpr const char *kPositionCaptions[] = {"X位置", "Y位置", "幅", "縦"};

QLabel *label(QWidget *parent, const QString &text, const QRect &place) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    return l;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, const QRect &place) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setGeometry(place);
    return m;
}

QColor swatchColour(bool card, int index) {
    if (card)
        return cardColour(index).value_or(QColor(Qt::gray));
    return textColour(index).value_or(QColor(Qt::black));
}

} // namespace

QToolButton *CardEditor::button(const char *name, const QString &caption, const QRect &place,
                                const QString &hint) {
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setGeometry(place);
    if (!hint.isEmpty())
        b->setStatusTip(hint); // a descriptive hint, not shown as a tooltip
    return b;
}

void CardEditor::build() {
    buildTopStrip();
    buildMiddle();
    buildColourStrip();
    buildBottom();
}

void CardEditor::buildTopStrip() {
    label(this, QStringLiteral("カード名"), QRect(8, 4, 150, 16));
    Edit3_ = new QLineEdit(this);
    Edit3_->setObjectName(QStringLiteral("Edit3"));
    Edit3_->setGeometry(8, 22, 150, 24);

    for (int i = 0; i < 4; ++i) {
        label(this, QString::fromUtf8(kPositionCaptions[i]), QRect(166 + 54 * i, 4, 52, 16));
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(kPositionNames[i]));
        e->setGeometry(166 + 54 * i, 22, 50, 24);
        position_[std::size_t(i)] = e;
        connect(e, &QLineEdit::textChanged, this, [this, i] { positionFieldChanged(i); });
    }

    QLabel *textColours = label(this, QStringLiteral("文字色"), QRect(384, 4, 200, 16));
    textColours->setToolTip(QStringLiteral("文字１と文字２の色"));
    for (int i = 0; i < 9; ++i) {
        const int index = kEditorTextColours[std::size_t(i)];
        QToolButton *b =
            button(kTextColourButtons[i], QStringLiteral("あ"), QRect(384 + 22 * i, 22, 21, 24));
        b->setAutoRaise(false);
        b->setToolTip(QStringLiteral("文字１と文字２の色"));
        b->setStyleSheet(QStringLiteral("QToolButton{color:%1;background:#e8e8e8;font-weight:bold}")
                             .arg(swatchColour(false, index).name()));
        connect(b, &QToolButton::clicked, this, [this, index] { setTextColourIndex(index); });
    }

    QToolButton *rect = button("SpeedButton13", QStringLiteral("▭"), QRect(592, 4, 24, 20));
    RadioButton1_ = new QRadioButton(QStringLiteral("四角形"), this);
    RadioButton1_->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1_->setGeometry(620, 4, 100, 20);
    QToolButton *oval = button("SpeedButton23", QStringLiteral("◯"), QRect(592, 26, 24, 20));
    RadioButton2_ = new QRadioButton(QStringLiteral("楕円形"), this);
    RadioButton2_->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2_->setGeometry(620, 26, 100, 20);
    connect(rect, &QToolButton::clicked, RadioButton1_,
            [this] { RadioButton1_->setChecked(true); });
    connect(oval, &QToolButton::clicked, RadioButton2_,
            [this] { RadioButton2_->setChecked(true); });
    connect(RadioButton1_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_ && ctx_.cards.has(card()))
            ctx_.cards.setShape(card(), 1);
    });
    connect(RadioButton2_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_ && ctx_.cards.has(card()))
            ctx_.cards.setShape(card(), 0);
    });
}

void CardEditor::buildMiddle() {
    label(this, QStringLiteral("文字"), QRect(8, 54, 90, 16));
    Memo5_ = memo(this, "Memo5", QRect(8, 72, 90, 210));
    Memo2_ = memo(this, "Memo2", QRect(104, 54, 400, 228));
    QFont big = Memo2_->font();
    big.setPointSize(16);
    Memo2_->setFont(big);
    connect(Memo5_, &QPlainTextEdit::textChanged, this, &CardEditor::textMemoChanged);
    connect(Memo2_, &QPlainTextEdit::textChanged, this, &CardEditor::textMemoChanged);

    pictureFrame_ = new QFrame(this);
    pictureFrame_->setObjectName(QStringLiteral("pictureFrame"));
    pictureFrame_->setGeometry(512, 54, 130, 110);
    pictureFrame_->setAutoFillBackground(true);
    Image1_ = new QLabel(pictureFrame_);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setGeometry(4, 4, 122, 102);
    Image1_->setScaledContents(true);
    QToolButton *pick = button("SpeedButton1", QStringLiteral("画像"), QRect(512, 54, 40, 20),
                               QStringLiteral("画像の読み込み"));
    pick->raise();
    connect(pick, &QToolButton::clicked, this, &CardEditor::choosePicture);

    Edit8_ = new QLineEdit(this);
    Edit8_->setObjectName(QStringLiteral("Edit8"));
    Edit8_->setGeometry(512, 168, 210, 24);
    connect(Edit8_, &QLineEdit::textChanged, this, &CardEditor::pictureFieldChanged);
    connect(button("SpeedButton25", QStringLiteral("参照"), QRect(648, 54, 74, 26),
                   QStringLiteral("ファイルを選んで画像を設定")),
            &QToolButton::clicked, this, &CardEditor::choosePicture);
    connect(button("SpeedButton34", QStringLiteral("クリップ"), QRect(648, 84, 74, 26),
                   QStringLiteral("クリップボードの画像を設定")),
            &QToolButton::clicked, this, &CardEditor::pictureFromClipboard);

    CheckBox1_ = new QCheckBox(this);
    CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1_->setGeometry(512, 200, 20, 24);
    QToolButton *stamp =
        button("SpeedButton10", QStringLiteral("🖃 スタンプ"), QRect(534, 200, 100, 24));
    stamp->setToolTip(QStringLiteral("スタンプ"));
    CheckBox1_->setToolTip(QStringLiteral("スタンプ"));
    connect(stamp, &QToolButton::clicked, CheckBox1_, [this] { CheckBox1_->toggle(); });
    connect(CheckBox1_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            ctx_.cards.setStamp(card(), on ? 1 : 0);
    });

    CheckBox2_ = new QCheckBox(this);
    CheckBox2_->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2_->setGeometry(512, 228, 20, 24);
    QToolButton *peel =
        button("SpeedButton29", QStringLiteral("◩ ペロリ"), QRect(534, 228, 100, 24));
    peel->setToolTip(QStringLiteral("ペロリ"));
    CheckBox2_->setToolTip(QStringLiteral("ペロリ"));
    connect(peel, &QToolButton::clicked, CheckBox2_, [this] { CheckBox2_->toggle(); });
    connect(CheckBox2_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            ctx_.cards.setPeelState(card(), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void CardEditor::buildColourStrip() {
    QLabel *cardColours = label(this, QStringLiteral("カード色"), QRect(8, 290, 60, 24));
    cardColours->setToolTip(QStringLiteral("ポスターの色"));
    for (int i = 0; i < 19; ++i) {
        const int index = kEditorCardColours[std::size_t(i)];
        QToolButton *b = button(kCardColourButtons[i], QString(), QRect(70 + 24 * i, 288, 22, 26));
        b->setAutoRaise(false);
        b->setToolTip(QStringLiteral("ポスターの色"));
        b->setStyleSheet(
            index == kTransparentCardColour
                ? QStringLiteral("QToolButton{background:transparent;border:1px dashed #808080}")
                : QStringLiteral("QToolButton{background:%1;border:1px solid #606060}")
                      .arg(swatchColour(true, index).name()));
        connect(b, &QToolButton::clicked, this, [this, index] { setCardColourIndex(index); });
    }
}

void CardEditor::buildBottom() {
    label(this, QStringLiteral("ヒント"), QRect(8, 320, 200, 16));
    Memo1_ = memo(this, "Memo1", QRect(8, 338, 352, 80));
    label(this, QStringLiteral("フラッシュ文字"), QRect(370, 320, 200, 16));
    Memo3_ = memo(this, "Memo3", QRect(370, 338, 352, 80));

    label(this, QStringLiteral("リンク"), QRect(8, 426, 40, 24));
    Edit2_ = new QLineEdit(this);
    Edit2_->setObjectName(QStringLiteral("Edit2"));
    Edit2_->setGeometry(50, 426, 672, 24);
    connect(Edit2_, &QLineEdit::textChanged, this, &CardEditor::linkChanged);

    Memo4_ = memo(this, "Memo4", QRect(8, 454, 478, 82));
    Memo4_->setReadOnly(true);
    QFont small = Memo4_->font();
    small.setPointSize(8);
    Memo4_->setFont(small);
    Memo4_->setPlainText(helpLines().join(QLatin1Char('\n')));

    const int x1 = 492, x2 = 608, w = 114, h = 20;
    SpeedButton2_ = button("SpeedButton2", QStringLiteral("今の画像"), QRect(x1, 454, w, h),
                           QStringLiteral("カード名と同じ画像を拡大表示　>倍率"));
    connect(SpeedButton2_, &QToolButton::clicked, this, &CardEditor::currentPictureAsLink);
    connect(button("SpeedButton11", QStringLiteral("ファイル参照"), QRect(x2, 454, w, h),
                   QStringLiteral("リンクするファイルをダイアログで選ぶ")),
            &QToolButton::clicked, this, &CardEditor::chooseLinkFiles);
    connect(button("SpeedButton30", QStringLiteral("フォルダ"), QRect(x1, 476, w, h),
                   QStringLiteral("カード名と同じ名前のフォルダへ移動")),
            &QToolButton::clicked, this, &CardEditor::folderLink);
    connect(button("SpeedButton22", QStringLiteral("フォルダ参照"), QRect(x2, 476, w, h),
                   QStringLiteral("フォルダを選んで移動")),
            &QToolButton::clicked, this, &CardEditor::chooseFolderLink);
    connect(button("SpeedButton24", QStringLiteral("HTML作成"), QRect(x1, 498, w, h),
                   QStringLiteral("HTMLファイルを作ってリンクで開く")),
            &QToolButton::clicked, this, &CardEditor::makeNote);
    SpeedButton12_ = button("SpeedButton12", QStringLiteral("編集"), QRect(x2, 498, w, h),
                            QStringLiteral("リンクするファイルをエディターで編集"));
    connect(SpeedButton12_, &QToolButton::clicked, this, &CardEditor::editLinkTarget);

    QToolButton *save = button("SpeedButton3", QStringLiteral("保存・提案"), QRect(x1, 518, w, h));
    save->setStyleSheet(QStringLiteral("QToolButton{color:#ff0000;font-weight:bold}"));
    connect(save, &QToolButton::clicked, this, &CardEditor::saveAndPropose);
    SpeedButton4_ = button("SpeedButton4", QStringLiteral("閉じる"), QRect(x2, 518, w, h));
    SpeedButton4_->setStyleSheet(QStringLiteral("QToolButton{color:#0000ff;font-weight:bold}"));
    connect(SpeedButton4_, &QToolButton::clicked, this, &CardEditor::putBackAndClose);
}

} // namespace tavlo
