// The note editor's controls as the window shows them: the top bar, the fields with their
// alignment buttons, the picture bar and the formatting column, in their layouts, with their
// object names and what each one is connected to.

#include "notes/ui/note_editor.h"

#include "notes/ui/press_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>

namespace tavlo {

// Makes a flat button that belongs to the dialog at first; adding it to a layout moves it to that
// layout's widget. The object name is the one by which the control can be found.
QToolButton *NoteEditor::button(const char *name, const QString &caption, const QString &hint) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    // The formatting buttons act on the field that has the focus: they never take it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

// Only the part below the top bar is stacked, so saving, closing and the source button stay within
// reach in both views. Called once from the constructor; before it the control pointers are null.
void NoteEditor::build() {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());

    views_ = new QStackedWidget(this);
    auto *fieldView = new QWidget(views_);
    auto *fieldRow = new QHBoxLayout(fieldView);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(0);
    auto *mainColumn = new QVBoxLayout;
    mainColumn->setSpacing(0);
    mainColumn->addWidget(buildFields(), 1);
    mainColumn->addWidget(buildPictureBar());
    fieldRow->addLayout(mainColumn, 1);
    fieldRow->addWidget(buildButtonPanel());
    // The order of adding fixes the indexes that toggleSourceView() and prepare() use: 0 is the
    // field view, 1 the source view.
    views_->addWidget(fieldView);

    auto *sourcePanel = new QWidget(views_);
    sourcePanel->setObjectName(QStringLiteral("sourcePanel"));
    auto *sourceLayout = new QVBoxLayout(sourcePanel);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    // Gets no event filter, unlike the note's text fields, so having the focus here does not mark
    // it for the formatting buttons.
    sourceMemo_ = new QPlainTextEdit(sourcePanel);
    sourceMemo_->setObjectName(QStringLiteral("Memo82"));
    sourceMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    sourceLayout->addWidget(sourceMemo_);
    views_->addWidget(sourcePanel);
    outer->addWidget(views_, 1);
}

QWidget *NoteEditor::buildTopBar() {
    topBar_ = new QWidget(this);
    topBar_->setObjectName(QStringLiteral("topBar"));
    topBar_->setFixedHeight(26);
    auto *row = new QHBoxLayout(topBar_);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    auto *save =
        button("BitBtn4", QStringLiteral("上書き保存 　"), QStringLiteral("上書き保存して終了"));
    auto *saveAs =
        button("BitBtn1", QStringLiteral("名付けて保存"), QStringLiteral("メニューで保存して終了"));
    auto *close = button("BitBtn2", QStringLiteral("閉じる"), QStringLiteral("保存しないで終了"));
    // Kept in a member because its hint changes with the view, between editing the source and
    // going back.
    sourceButton_ =
        button("SpeedButton28", QStringLiteral("ソース"), QStringLiteral("ソースの編集"));
    auto *del = button("SpeedButton27", QStringLiteral("DEL"), QStringLiteral("全ての文字削除"));
    connect(save, &QToolButton::clicked, this, &NoteEditor::saveAndClose);
    connect(saveAs, &QToolButton::clicked, this, &NoteEditor::saveAsAndClose);
    // Goes straight to reject(), so nothing is written and saved_ stays false, which the card
    // editor's route takes as no note.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(sourceButton_, &QToolButton::clicked, this, &NoteEditor::toggleSourceView);
    connect(del, &QToolButton::clicked, this, &NoteEditor::clearAllText);
    // The order in this list is the order from left to right.
    for (QToolButton *b : {save, saveAs, close, sourceButton_, del})
        row->addWidget(b);

    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("TITLE"), topBar_));
    titleField_ = new QLineEdit(topBar_);
    titleField_->setObjectName(QStringLiteral("Edit1"));
    titleField_->setToolTip(QStringLiteral("ボタンの名前"));
    row->addWidget(titleField_, 1);
    auto *top = button("SpeedButton22", QStringLiteral("TOP画像の挿入"),
                       QStringLiteral("タイトル画像の読み込み"));
    auto *back =
        button("SpeedButton40", QStringLiteral("背景"), QStringLiteral("背景画像の読み込み"));
    connect(top, &QToolButton::clicked, this, &NoteEditor::titlePicture);
    connect(back, &QToolButton::clicked, this, &NoteEditor::backgroundPicture);
    row->addWidget(top);
    row->addWidget(back);

    row->addSpacing(8);
    // Listed by style number less one: style 3 takes entry 2, "SpeedButton18", and is kept in
    // styleButtons_[3]. Entry 0 of styleButtons_ stays null.
    const std::array<std::pair<const char *, QString>, 4> styles{{
        {"SpeedButton15", QStringLiteral("ノート　　　")},
        {"SpeedButton14", QStringLiteral("プレゼン　")},
        {"SpeedButton18", QStringLiteral("アイテム　")},
        {"SpeedButton13", QStringLiteral("表紙　　 　")},
    }};
    for (int s = 1; s <= 4; ++s) {
        QToolButton *b = button(styles[s - 1].first, styles[s - 1].second, QString());
        b->setCheckable(true);
        // s is captured by value, so each button keeps its own number after the loop has moved on.
        // The click has already toggled the button; chooseStyle() then sets all four to match the
        // style.
        connect(b, &QToolButton::clicked, this, [this, s] { chooseStyle(s); });
        styleButtons_[s] = b;
        row->addWidget(b);
    }
    return topBar_;
}

// Stacks big heading, small heading, divider, framed text and content area from top to bottom.
// Only the content area has a stretch, so it takes the spare height, while updateHeights() fixes
// that of the rows above.
QWidget *NoteEditor::buildFields() {
    auto *area = new QWidget(this);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(4, 4, 4, 0);
    column->setSpacing(2);

    // Makes a text field with the two links it depends on: the event filter, which marks the
    // focused field and follows resizes, and textChanged, which makes heights follow the typing. A
    // field made without this helper would be ignored by the formatting buttons.
    const auto memo = [this, area](const char *name, const QString &hint) {
        auto *m = new QPlainTextEdit(area);
        m->setObjectName(QString::fromLatin1(name));
        m->setToolTip(hint);
        m->installEventFilter(this);
        connect(m, &QPlainTextEdit::textChanged, this, &NoteEditor::updateHeights);
        return m;
    };
    // Despite its name it stacks its three buttons vertically. They are stored in the order Left,
    // Centre, Right, because restore() and alignHeading() use the HeadingAlign value as the index;
    // another order would press the wrong button.
    const auto alignRow = [this, area](std::array<QToolButton *, 3> &buttons, int level,
                                       const char *left, const char *centre, const char *right) {
        auto *row = new QVBoxLayout;
        row->setSpacing(0);
        const std::array<const char *, 3> names{left, centre, right};
        const std::array<QString, 3> captions{QStringLiteral("左よせ"), QStringLiteral("中央"),
                                              QStringLiteral("右よせ")};
        const std::array<HeadingAlign, 3> aligns{HeadingAlign::Left, HeadingAlign::Centre,
                                                 HeadingAlign::Right};
        for (int i = 0; i < 3; ++i) {
            QToolButton *b = button(names[i], captions[i], captions[i]);
            b->setParent(area);
            b->setCheckable(true);
            // Copied into the handler by value, since the aligns array is gone once this helper
            // returns.
            const HeadingAlign align = aligns[i];
            connect(b, &QToolButton::clicked, this,
                    [this, level, align] { alignHeading(level, align); });
            buttons[i] = b;
            row->addWidget(b);
        }
        return row;
    };

    bigHeadingMemo_ = memo("Memo4", QStringLiteral("大見出し"));
    auto *h1Row = new QHBoxLayout;
    h1Row->addWidget(bigHeadingMemo_, 1);
    h1Row->addLayout(alignRow(h1Buttons_, 1, "SpeedButton4", "SpeedButton5", "SpeedButton6"));
    column->addLayout(h1Row);

    smallHeadingMemo_ = memo("Memo5", QStringLiteral("小見出し"));
    auto *h2Row = new QHBoxLayout;
    h2Row->addWidget(smallHeadingMemo_, 1);
    h2Row->addLayout(alignRow(h2Buttons_, 2, "SpeedButton7", "SpeedButton8", "SpeedButton9"));
    column->addLayout(h2Row);

    divider_ = new QFrame(area);
    divider_->setObjectName(QStringLiteral("divider"));
    divider_->setFixedHeight(4);
    // applyLook() colours the divider through its palette, and a plain frame does not paint that
    // background unless told to.
    divider_->setAutoFillBackground(true);
    column->addWidget(divider_);

    auto *framedRow = new QHBoxLayout;
    framedArea_ = new QWidget(area);
    framedArea_->setObjectName(QStringLiteral("framedArea"));
    // The area's resize events lead to placeFramedField(), the only thing that sizes the field
    // inside it.
    framedArea_->installEventFilter(this);
    framedMemo_ = memo("Memo1", QStringLiteral("外枠あり"));
    // Moved out of the column's widget into framedArea_ but deliberately given no layout there: a
    // layout would override the position worked out from the framed alignment.
    framedMemo_->setParent(framedArea_);
    framedMemo_->setFrameShape(QFrame::Box);
    framedRow->addWidget(framedArea_, 1);
    auto *framedButtons = new QVBoxLayout;
    framedButtons->setSpacing(0);
    const std::array<std::pair<const char *, QString>, 3> framed{{
        {"SpeedButton19", QStringLiteral("枠文字左")},
        {"SpeedButton20", QStringLiteral("枠文字中央")},
        {"SpeedButton21", QStringLiteral("文字左枠右")},
    }};
    // Has to match the numbering of FramedAlign as well as the captions above, because the value
    // is used as the index into framedButtons_.
    const std::array<FramedAlign, 3> framedAligns{FramedAlign::Left, FramedAlign::Centre,
                                                  FramedAlign::FrameRight};
    for (int i = 0; i < 3; ++i) {
        QToolButton *b = button(framed[i].first, framed[i].second, framed[i].second);
        b->setCheckable(true);
        const FramedAlign align = framedAligns[i];
        connect(b, &QToolButton::clicked, this, [this, align] { alignFramed(align); });
        framedButtons_[i] = b;
        framedButtons->addWidget(b);
    }
    framedRow->addLayout(framedButtons);
    column->addLayout(framedRow);

    // The picture and the unframed text: side by side or one above the other by layout.
    contentArea_ = new QWidget(area);
    contentArea_->setObjectName(QStringLiteral("contentArea"));
    // A QBoxLayout rather than a QVBoxLayout, kept in a member, so that its direction can be
    // changed later; top to bottom is only the starting state.
    contentLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, contentArea_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    pictureArea_ = new QWidget(contentArea_);
    pictureArea_->setObjectName(QStringLiteral("pictureArea"));
    auto *pictureLayout = new QVBoxLayout(pictureArea_);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    picturePreview_ = new QLabel(pictureArea_);
    picturePreview_->setObjectName(QStringLiteral("Image1"));
    // The picture is stretched to the label, so the label's size decides how large the preview
    // appears.
    picturePreview_->setScaledContents(true);
    picturePreview_->setFrameShape(QFrame::Box);
    // QLabel has no double-click signal, so the editor catches the event in eventFilter().
    picturePreview_->installEventFilter(this);
    // A child of the preview without a layout: the file name lies over the picture's top left
    // corner and moves along with it.
    Gname_ = new QLabel(picturePreview_);
    Gname_->setObjectName(QStringLiteral("Gname"));
    Gname_->setToolTip(QStringLiteral("画像ファイル名"));
    Gname_->move(2, 2);
    pictureLayout->addWidget(picturePreview_, 0, Qt::AlignHCenter | Qt::AlignTop);
    tablePanel_ = new QFrame(contentArea_);
    tablePanel_->setObjectName(QStringLiteral("tablePanel"));
    // The member is a plain QWidget pointer; the cast holds because the object was made as a
    // QFrame just above.
    static_cast<QFrame *>(tablePanel_)->setFrameShape(QFrame::Panel);
    textMemo_ = memo("Memo2", QStringLiteral("枠無し"));
    textMemo_->setParent(contentArea_);
    contentLayout_->addWidget(pictureArea_);
    // The panel and the text field have the same stretch, so they share the spare room evenly when
    // both are visible. The picture has none and keeps to its own size.
    contentLayout_->addWidget(tablePanel_, 1);
    contentLayout_->addWidget(textMemo_, 1);
    column->addWidget(contentArea_, 1);
    return area;
}

QWidget *NoteEditor::buildPictureBar() {
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pictureBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    // Makes a button whose action is told which mouse button was used, and adds it to the row at
    // once, so the order of the calls is the order on the bar.
    const auto press = [this, bar, row](const char *name, const QString &caption,
                                        const QString &hint,
                                        std::function<void(Qt::MouseButton)> action) {
        auto *b = new PressButton(std::move(action), bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    // The layout number is the index here, whatever the order on the bar. The text-only button
    // passes both mouse buttons on, as its right click has a meaning of its own; the other three
    // act on the left one only.
    layoutButtons_[kTextOnly] =
        press("SpeedButton3", QStringLiteral("文字だけ"),
              QStringLiteral("左クリック：文字だけ配置／右クリック：枠無し文字の削除"),
              [this](Qt::MouseButton b) { textOnlyButton(b); });
    layoutButtons_[kCentre] =
        press("SpeedButton11", QStringLiteral("中央"), QStringLiteral("中央に文字と画像を配置"),
              [this](Qt::MouseButton b) {
                  if (b == Qt::LeftButton)
                      layoutButton(kCentre);
              });
    layoutButtons_[kLeft] =
        press("SpeedButton10", QStringLiteral("左画像"), QStringLiteral("左に画像、右に文字を配置"),
              [this](Qt::MouseButton b) {
                  if (b == Qt::LeftButton)
                      layoutButton(kLeft);
              });
    layoutButtons_[kRight] =
        press("SpeedButton12", QStringLiteral("右画像"), QStringLiteral("左に文字、右に画像を配置"),
              [this](Qt::MouseButton b) {
                  if (b == Qt::LeftButton)
                      layoutButton(kRight);
              });
    // Each entry is used without a null check, here and in restore(), so the four layout numbers
    // have to fill the whole array.
    for (PressButton *b : layoutButtons_)
        b->setCheckable(true);
    row->addSpacing(8);
    pictureButtons_[0] = press("SpeedButton1", QStringLiteral("画像"),
                               QStringLiteral("左クリック：画像の読み込み／右クリック：画像削除"),
                               [this](Qt::MouseButton b) { pictureButton(b); });
    pictureButtons_[1] = press("SpeedButton2", QStringLiteral("ペイント"),
                               QStringLiteral("左クリックで修正／右クリックで新規作成"),
                               [this](Qt::MouseButton b) { paintButton(b); });
    // Shares its handler with the button at the end of the bar, so the two behave alike.
    pictureButtons_[2] = press("SpeedButton37", QStringLiteral("リンク"),
                               QStringLiteral("左クリックで画像にリンク／右クリックで解除"),
                               [this](Qt::MouseButton b) { pictureLinkButton(b); });
    row->addSpacing(8);
    pictureWidthBar_ = new QScrollBar(Qt::Horizontal, bar);
    pictureWidthBar_->setObjectName(QStringLiteral("ScrollBar1"));
    pictureWidthBar_->setRange(kPictureWidthMin, kPictureWidthMax);
    pictureWidthBar_->setMinimumWidth(240);
    // Connected after the range is set. A minimum above 0 moves the bar's value, and the signal
    // would otherwise call scrollTo() while GX_ and GY_ below are still null.
    connect(pictureWidthBar_, &QScrollBar::valueChanged, this, &NoteEditor::scrollTo);
    row->addWidget(pictureWidthBar_);
    row->addWidget(new QLabel(QStringLiteral("横"), bar));
    GX_ = new QLineEdit(bar);
    GX_->setObjectName(QStringLiteral("GX"));
    // The two size fields only display; the user cannot type a size into them.
    GX_->setReadOnly(true);
    GX_->setFixedWidth(50);
    row->addWidget(GX_);
    row->addWidget(new QLabel(QStringLiteral("縦"), bar));
    GY_ = new QLineEdit(bar);
    GY_->setObjectName(QStringLiteral("GY"));
    GY_->setReadOnly(true);
    GY_->setFixedWidth(50);
    row->addWidget(GY_);
    row->addSpacing(8);
    // Can be edited by hand: fieldsToDocument() takes its text as the picture's link, and save()
    // fills it again from doc_ after writing.
    pictureLinkField_ = new QLineEdit(bar);
    pictureLinkField_->setObjectName(QStringLiteral("Edit2"));
    pictureLinkField_->setToolTip(QStringLiteral("リンクファイル名"));
    row->addWidget(pictureLinkField_, 1);
    // Made last so that it stands behind the link field. press() makes it flat, and
    // showQuizBlocks() sets that anew after each load, so its look depends on the note.
    barPictureLinkButton_ =
        press("SpeedButton17", QStringLiteral("画像へのリンク"), QStringLiteral("画像へのリンク"),
              [this](Qt::MouseButton b) { pictureLinkButton(b); });
    return bar;
}

// Lists the formatting and insertion buttons in one narrow column. It belongs to the field view
// and therefore disappears together with the fields when the source is shown.
QWidget *NoteEditor::buildButtonPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("buttonPanel"));
    panel->setFixedWidth(150);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(1);
    // Uses button(), so these take no focus: at the click the text field still has its selection
    // and is still the one in focused_. Caption and hint are the same text.
    const auto add = [this, column](const char *name, const QString &caption,
                                    std::function<void()> action) {
        QToolButton *b = button(name, caption, caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Lets the buttons fill the panel's width, so that captions of different lengths still
        // give an even column.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QToolButton::clicked, this, std::move(action));
        column->addWidget(b);
    };
    // Small lambdas supply the format, since the clicked signal itself cannot. Without a marked
    // field and a selection, format() returns and the press does nothing.
    add("SpeedButton24", QStringLiteral("選択文字を赤色"), [this] { format(InlineFormat::Red); });
    add("SpeedButton26", QStringLiteral("選択文字を青色"), [this] { format(InlineFormat::Blue); });
    add("SpeedButton25", QStringLiteral("選択文字に下線"),
        [this] { format(InlineFormat::Underline); });
    add("SpeedButton32", QStringLiteral("選択文字を太字"), [this] { format(InlineFormat::Bold); });
    add("SpeedButton33", QStringLiteral("選択文字を大きく"),
        [this] { format(InlineFormat::Bigger); });
    add("SpeedButton29", QStringLiteral("上付き"), [this] { format(InlineFormat::Superscript); });
    add("SpeedButton30", QStringLiteral("下付き"), [this] { format(InlineFormat::Subscript); });
    add("SpeedButton31", QStringLiteral("ルビ"), [this] { ruby(); });
    // This and the link button need only a marked field; without a selection they insert at the
    // cursor.
    add("SpeedButton34", QStringLiteral("画像の挿入"), [this] { insertPicture(); });
    add("SpeedButton16", QStringLiteral("   リンクの挿入　　"), [this] { insertLink(); });
    column->addSpacing(12);
    // The quiz notation, as a reminder.
    for (const QString &text :
         {QStringLiteral("(正解|A/B/C)"), QStringLiteral("【解答】"), QStringLiteral("・・・"),
          QStringLiteral("【ヒント】"), QStringLiteral("・・・")})
        column->addWidget(new QLabel(text, panel));
    // Takes up the height left over, so the buttons and labels stay together at the top instead of
    // spreading out.
    column->addStretch(1);
    return panel;
}

} // namespace tavlo
