// The card editor's controls as the window shows them: their places, captions, hints and
// object names, and what each one is connected to.

#include "authoring/ui/card_editor.h"

#include "authoring/card_editing.h"
#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "desk/card_model.h"
#include "desk/desk_fonts.h"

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
// Paired by position with kEditorTextColours in buildTopStrip: entry i names the button that sets
// colour kEditorTextColours[i]. The loop there runs to a fixed 9, so this list, that table and the
// loop bound have to change together.
constexpr const char *kTextColourButtons[] = {"SpeedButton14", "SpeedButton31", "SpeedButton32",
                                              "SpeedButton15", "SpeedButton16", "SpeedButton17",
                                              "SpeedButton18", "SpeedButton33", "SpeedButton19"};
// The text colour index of white.
constexpr int kWhiteTextColour = 6;
// The position in this list is also the index into position_ and the number handed to
// positionFieldChanged, so X, Y, width and height must keep this order here, in the captions and
// in that handler.
constexpr const char *kPositionNames[] = {"Edit4", "Edit5", "Edit6", "Edit7"};
constexpr const char *kPositionCaptions[] = {"X位置", "Y位置", "幅", "縦"};

// The parent owns the label, so callers may drop the result; it is returned for the few that add a
// tooltip.
QLabel *label(QWidget *parent, const QString &text, const QRect &place) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    return l;
}

// Lines are not wrapped, so a row on screen ends only where the text has a line break; longer
// lines scroll sideways.
QPlainTextEdit *memo(QWidget *parent, const char *name, const QRect &place) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setGeometry(place);
    return m;
}

// An index the colour tables do not know still gives a drawable colour: gray for a card, black for
// text. The transparent card colour is handled by the caller and does not come through here.
QColor swatchColour(bool card, int index) {
    if (card)
        return cardColour(index).value_or(QColor(Qt::gray));
    return textColour(index).value_or(QColor(Qt::black));
}

} // namespace

// Makes a flat button owned by the dialog. It connects nothing: each caller wires the click
// itself, and the colour strips turn the flat look off again so that their faces stay visible.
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

// Qt's default tab order follows the order in which widgets are created, so reordering these
// calls, or the controls inside them, changes how the Tab key walks the form. No control's value
// is set after its signal is connected, so no change handler runs while the form is still half
// built.
void CardEditor::build() {
    buildTopStrip();
    buildMiddle();
    buildColourStrip();
    buildBottom();
}

void CardEditor::buildTopStrip() {
    label(this, QStringLiteral("カード名"), QRect(8, 4, 150, 16));
    // The name has no change handler here, unlike the position fields below, so typing a name does
    // not touch the card by itself.
    cardNameField_ = new QLineEdit(this);
    cardNameField_->setObjectName(QStringLiteral("Edit3"));
    cardNameField_->setGeometry(8, 22, 150, 24);

    // The fields are 54 apart and 50 wide: the last one, i = 3, starts at 166 + 162 = 328 and ends
    // at 378, just before the text colours at 384.
    for (int i = 0; i < 4; ++i) {
        label(this, QString::fromUtf8(kPositionCaptions[i]), QRect(166 + 54 * i, 4, 52, 16));
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(kPositionNames[i]));
        e->setGeometry(166 + 54 * i, 22, 50, 24);
        position_[std::size_t(i)] = e;
        // i is captured by value because the loop variable is gone by the time the signal arrives.
        // textChanged also fires when code sets the text, so a fill reaches this handler just as
        // typing does.
        connect(e, &QLineEdit::textChanged, this, [this, i] { positionFieldChanged(i); });
    }

    QLabel *textColours = label(this, QStringLiteral("文字色"), QRect(384, 4, 200, 16));
    textColours->setToolTip(QStringLiteral("文字１と文字２の色"));
    // Nine buttons at a step of 22 end at 384 + 176 + 21 = 581, which leaves the shape buttons at
    // 592 clear.
    for (int i = 0; i < 9; ++i) {
        const int index = kEditorTextColours[std::size_t(i)];
        QToolButton *b =
            button(kTextColourButtons[i], QStringLiteral("あ"), QRect(384 + 22 * i, 22, 21, 24));
        b->setAutoRaise(false);
        b->setToolTip(QStringLiteral("文字１と文字２の色"));
        // White would vanish on the light face the others share: it gets a dark one.
        b->setStyleSheet(QStringLiteral("QToolButton{color:%1;background:%2;font-weight:bold}")
                             .arg(swatchColour(false, index).name(),
                                  index == kWhiteTextColour ? QStringLiteral("#404040")
                                                            : QStringLiteral("#e8e8e8")));
        // The click passes the colour index from the table, not the button's place in the row; the
        // two may differ.
        connect(b, &QToolButton::clicked, this, [this, index] { setTextColourIndex(index); });
    }

    QToolButton *rect = button("SpeedButton13", QStringLiteral("▭"), QRect(592, 4, 24, 20));
    rectangleButton_ = new QRadioButton(QStringLiteral("四角形"), this);
    rectangleButton_->setObjectName(QStringLiteral("RadioButton1"));
    rectangleButton_->setGeometry(620, 4, 100, 20);
    QToolButton *oval = button("SpeedButton23", QStringLiteral("◯"), QRect(592, 26, 24, 20));
    ellipseButton_ = new QRadioButton(QStringLiteral("楕円形"), this);
    ellipseButton_->setObjectName(QStringLiteral("RadioButton2"));
    ellipseButton_->setGeometry(620, 26, 100, 20);
    // The picture buttons only check the radio button and leave the card to its toggled handler.
    // Clicking the shape that is already chosen therefore does nothing, since toggled is not
    // emitted without a change.
    connect(rect, &QToolButton::clicked, rectangleButton_,
            [this] { rectangleButton_->setChecked(true); });
    connect(oval, &QToolButton::clicked, ellipseButton_,
            [this] { ellipseButton_->setChecked(true); });
    // The two radio buttons share a parent and so exclude each other: one choice makes both emit
    // toggled, one with on false. Testing on leaves a single write per choice, and filling_ keeps
    // a fill from writing the shape back to the card. Shape 1 is the rectangle, 0 the ellipse.
    connect(rectangleButton_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_ && ctx_.cards.has(card()))
            ctx_.cards.setShape(card(), 1);
    });
    connect(ellipseButton_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_ && ctx_.cards.has(card()))
            ctx_.cards.setShape(card(), 0);
    });
}

void CardEditor::buildMiddle() {
    label(this, QStringLiteral("文字"), QRect(8, 54, 90, 16));
    markMemo_ = memo(this, "Memo5", QRect(8, 72, 90, 210));
    textMemo_ = memo(this, "Memo2", QRect(104, 54, 400, 228));
    // Changes only the size of a copy of the memo's font, so the family stays as it was.
    QFont big = textMemo_->font();
    big.setPointSize(16);
    textMemo_->setFont(big);
    // Both memos share one slot, and the signal carries no argument to tell which of them changed.
    connect(markMemo_, &QPlainTextEdit::textChanged, this, &CardEditor::textMemoChanged);
    connect(textMemo_, &QPlainTextEdit::textChanged, this, &CardEditor::textMemoChanged);

    pictureFrame_ = new QFrame(this);
    pictureFrame_->setObjectName(QStringLiteral("pictureFrame"));
    pictureFrame_->setGeometry(512, 54, 130, 110);
    // Without this a child widget lets the dialog's background show through, and a background
    // colour in the frame's own palette would not be seen.
    pictureFrame_->setAutoFillBackground(true);
    picturePreview_ = new QLabel(pictureFrame_);
    picturePreview_->setObjectName(QStringLiteral("Image1"));
    // Relative to the frame: a margin of 4 on each side, as 4 + 122 + 4 = 130 and 4 + 102 + 4 =
    // 110.
    picturePreview_->setGeometry(4, 4, 122, 102);
    // The picture is stretched to fill the label, without keeping its proportions.
    picturePreview_->setScaledContents(true);
    pictureButton_ = button("SpeedButton1", QStringLiteral("画像"), QRect(512, 54, 40, 20),
                            QStringLiteral("画像の読み込み"));
    // The button is a sibling of the frame, not its child, and covers the frame's upper left
    // corner. It has to lie above the frame to be seen and clicked.
    pictureButton_->raise();
    connect(pictureButton_, &QToolButton::clicked, this, &CardEditor::choosePicture);

    pictureField_ = new QLineEdit(this);
    pictureField_->setObjectName(QStringLiteral("Edit8"));
    pictureField_->setGeometry(512, 168, 210, 24);
    connect(pictureField_, &QLineEdit::textChanged, this, &CardEditor::pictureFieldChanged);
    connect(button("SpeedButton25", QStringLiteral("参照"), QRect(648, 54, 74, 26),
                   QStringLiteral("ファイルを選んで画像を設定")),
            &QToolButton::clicked, this, &CardEditor::choosePicture);
    connect(button("SpeedButton34", QStringLiteral("クリップ"), QRect(648, 84, 74, 26),
                   QStringLiteral("クリップボードの画像を設定")),
            &QToolButton::clicked, this, &CardEditor::pictureFromClipboard);

    stampBox_ = new QCheckBox(this);
    stampBox_->setObjectName(QStringLiteral("CheckBox1"));
    stampBox_->setGeometry(512, 200, 20, 24);
    QToolButton *stamp =
        button("SpeedButton10", QStringLiteral("🖃 スタンプ"), QRect(534, 200, 100, 24));
    stamp->setToolTip(QStringLiteral("スタンプ"));
    stampBox_->setToolTip(QStringLiteral("スタンプ"));
    // Toggling the box rather than setting the stamp here keeps one path to the card: the box's
    // own toggled handler.
    connect(stamp, &QToolButton::clicked, stampBox_, [this] { stampBox_->toggle(); });
    connect(stampBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            ctx_.cards.setStamp(card(), on ? 1 : 0);
    });

    peelBox_ = new QCheckBox(this);
    peelBox_->setObjectName(QStringLiteral("CheckBox2"));
    peelBox_->setGeometry(512, 228, 20, 24);
    QToolButton *peel =
        button("SpeedButton29", QStringLiteral("◩ ペロリ"), QRect(534, 228, 100, 24));
    peel->setToolTip(QStringLiteral("ペロリ"));
    peelBox_->setToolTip(QStringLiteral("ペロリ"));
    connect(peel, &QToolButton::clicked, peelBox_, [this] { peelBox_->toggle(); });
    // The peel state is kept as the text "1" or "0", where the stamp above is a number. filling_
    // holds back the write while the editor loads its own fields.
    connect(peelBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            ctx_.cards.setPeelState(card(), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void CardEditor::buildColourStrip() {
    QLabel *cardColours = label(this, QStringLiteral("カード色"), QRect(8, 290, 60, 24));
    cardColours->setToolTip(QStringLiteral("ポスターの色"));
    // Nineteen buttons at a step of 24: the last starts at 70 + 432 = 502 and ends at 524.
    for (int i = 0; i < 19; ++i) {
        const int index = kEditorCardColours[std::size_t(i)];
        QToolButton *b = button(kCardColourButtons[i], QString(), QRect(70 + 24 * i, 288, 22, 26));
        b->setAutoRaise(false);
        b->setToolTip(QStringLiteral("ポスターの色"));
        // The transparent choice has no colour to paint, so a dashed outline marks it; the others
        // show their own colour inside a solid border.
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
    // Neither this memo nor the flash memo gets a change handler here, unlike the mark and text
    // memos, so typing in them does not reach the card at once.
    hintMemo_ = memo(this, "Memo1", QRect(8, 338, 352, 80));
    label(this, QStringLiteral("フラッシュ文字"), QRect(370, 320, 200, 16));
    flashMemo_ = memo(this, "Memo3", QRect(370, 338, 352, 80));

    label(this, QStringLiteral("リンク"), QRect(8, 426, 40, 24));
    linkField_ = new QLineEdit(this);
    linkField_->setObjectName(QStringLiteral("Edit2"));
    linkField_->setGeometry(50, 426, 672, 24);
    connect(linkField_, &QLineEdit::textChanged, this, &CardEditor::linkChanged);

    helpMemo_ = memo(this, "Memo4", QRect(8, 454, 478, 82));
    helpMemo_->setReadOnly(true);
    // The Latin font first: the Japanese fonts draw "\" as a yen sign, and the help is about
    // backslashes. The Japanese text comes from the desk's proportional font, so every line fits.
    QFont small = helpMemo_->font();
    small.setFamilies({QStringLiteral("DejaVu Sans"), QString::fromUtf8(kDeskFont)});
    small.setPointSize(8);
    helpMemo_->setFont(small);
    // One help entry per line; with wrapping off, an entry too wide for the memo would run out of
    // view instead of breaking.
    helpMemo_->setPlainText(helpLines().join(QLatin1Char('\n')));

    // Two columns of buttons: the right one ends at 608 + 114 = 722, level with the link field's
    // end at 50 + 672. The last two rows, at 498 and 518, touch without a gap.
    const int x1 = 492, x2 = 608, w = 114, h = 20;
    currentPictureButton_ = button("SpeedButton2", QStringLiteral("今の画像"), QRect(x1, 454, w, h),
                                   QStringLiteral("カード名と同じ画像を拡大表示　>倍率"));
    connect(currentPictureButton_, &QToolButton::clicked, this, &CardEditor::currentPictureAsLink);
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
    editLinkButton_ = button("SpeedButton12", QStringLiteral("編集"), QRect(x2, 498, w, h),
                             QStringLiteral("リンクするファイルをエディターで編集"));
    connect(editLinkButton_, &QToolButton::clicked, this, &CardEditor::editLinkTarget);

    QToolButton *save = button("SpeedButton3", QStringLiteral("保存・提案"), QRect(x1, 518, w, h));
    save->setStyleSheet(QStringLiteral("QToolButton{color:#ff0000;font-weight:bold}"));
    connect(save, &QToolButton::clicked, this, &CardEditor::saveAndPropose);
    closeButton_ = button("SpeedButton4", QStringLiteral("閉じる"), QRect(x2, 518, w, h));
    closeButton_->setStyleSheet(QStringLiteral("QToolButton{color:#0000ff;font-weight:bold}"));
    connect(closeButton_, &QToolButton::clicked, this, &CardEditor::putBackAndClose);
}

} // namespace tavlo
