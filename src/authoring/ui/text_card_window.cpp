#include "authoring/ui/text_card_window.h"

#include "authoring/card_creation.h"
#include "desk/app_context.h"
#include "desk/card_colours.h"
#include "desk/card_painting.h"
#include "desk/desk_units.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace tavlo {

namespace {

// The index, not the position in the menu, selects the colour: the second text item carries 8. The
// same number ends the action's object name, for example textColour8.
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

// NoFocus keeps the keyboard in Memo1, so pressing a button does not interrupt typing.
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

// A part of the displayed text as the card shows it: its text, where it stands on the card and
// which part of the typed text it stands for.
struct ShownPart {
    QString text;
    PieceGeometry geometry;
    int start = 0;
    int length = 0;
};

QList<ShownPart> shownParts(const CardFace &face) {
    QList<ShownPart> parts;
    const MarkupPieces &t = face.texts;
    const QString six[6] = {t.L1, t.L2, t.L3, t.L4, t.L5, t.L6};
    for (std::size_t i = 0; i < 6; ++i)
        if (!six[i].isEmpty())
            parts.append({six[i], face.pieces[i], t.starts[i], t.lengths[i]});
    for (int i = 0; i < t.runs.size() && i < face.runs.size(); ++i)
        parts.append({t.runs.at(i).text, face.runs.at(i), t.runs.at(i).start, t.runs.at(i).length});
    return parts;
}

// The text area: typed into as a text box, drawn as the card it makes, by the card's own layout
// and painting, so that what the card will cut off is cut off here too.
class CardTextArea : public QTextEdit {
public:
    using Face = std::function<CardFace()>;
    CardTextArea(QWidget *parent, Face face) : QTextEdit(parent), face_(std::move(face)) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(viewport());
        const CardFace face = face_();
        const QColor ink = palette().color(QPalette::Text);
        const QList<ShownPart> parts = shownParts(face);
        const QTextCursor cursor = textCursor();
        // The selection under the text, the caret over it.
        if (cursor.hasSelection()) {
            for (const ShownPart &part : parts)
                for (const QRect &r :
                     spanRects(face, part, cursor.selectionStart(), cursor.selectionEnd()))
                    painter.fillRect(r, palette().color(QPalette::Highlight));
        }
        paintCardTexts(painter, face, ink);
        if (hasFocus() && !cursor.hasSelection()) {
            const QRect caret = caretRect(face, parts, cursor.position());
            painter.fillRect(caret, ink);
        }
    }

private:
    // Where `index` of the typed text falls within `part`: a point on one of its lines.
    static QPoint pointIn(const CardFace &face, const ShownPart &part, int index) {
        const QFontMetrics fm(pieceFont(face.fontFamily, part.geometry.pointSize));
        // The typed text uses "\n" where the card has "\r\n": count the shown characters.
        const QString before = part.text.left(qBound(0, index - part.start, int(part.text.size())));
        const int line = int(before.count(QLatin1Char('\n')));
        QString lastLine = before.mid(before.lastIndexOf(QLatin1Char('\n')) + 1);
        lastLine.remove(QLatin1Char('\r'));
        return {part.geometry.left + fm.horizontalAdvance(lastLine),
                part.geometry.top + line * fm.height()};
    }
    static QList<QRect> spanRects(const CardFace &face, const ShownPart &part, int from, int to) {
        const int a = std::max(from, part.start), b = std::min(to, part.start + part.length);
        if (a >= b)
            return {};
        const QFontMetrics fm(pieceFont(face.fontFamily, part.geometry.pointSize));
        const QPoint p = pointIn(face, part, a), q = pointIn(face, part, b);
        if (p.y() == q.y())
            return {QRect(p, QPoint(q.x() - 1, p.y() + fm.height() - 1))};
        // Over several lines: the whole piece.
        return {part.geometry.rect()};
    }
    static QRect caretRect(const CardFace &face, const QList<ShownPart> &parts, int index) {
        for (const ShownPart &part : parts) {
            if (index >= part.start && index <= part.start + part.length) {
                const QFontMetrics fm(pieceFont(face.fontFamily, part.geometry.pointSize));
                return QRect(pointIn(face, part, index), QSize(2, fm.height()));
            }
        }
        // An empty text: the caret in the middle, a line high.
        const int h = face.pieces[0].height;
        return QRect(face.pieces[0].left, face.pieces[0].top, 2, std::max(1, h));
    }

    Face face_;
};

} // namespace

TextCardWindow::TextCardWindow(AppContext &context)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      ctx_(context) {
    setObjectName(QStringLiteral("TForm18"));
    setModal(true);
    setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));

    textField = new CardTextArea(this, [this] { return previewFace(); });
    textField->setObjectName(QStringLiteral("Memo1"));
    textField->setAcceptRichText(false);
    textField->setFrameShape(QFrame::NoFrame);
    textField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textField->document()->setDocumentMargin(0);
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textField->document()->setDefaultTextOption(centred);
    textField->setFixedHeight(kTopRowHeight);
    textField->setMinimumWidth(40);
    textField->viewport()->installEventFilter(this);
    textField->installEventFilter(this);

    textCardButton = button(this, "SpeedButton5", "文字カード", "文字カードの作成");
    textCardButton->setFixedSize(56, kTopRowHeight);
    cardList = new QListWidget(this);
    cardList->setObjectName(QStringLiteral("ListBox1"));
    listCardsButton = button(this, "SpeedButton9", "一覧", "CSVファイルから文字カードを作成");
    listLinkField = new QLineEdit(QStringLiteral(">W10"), this);
    listLinkField->setObjectName(QStringLiteral("Edit2"));
    listLinkField->setToolTip(QStringLiteral("一覧から作成時のリンク文字"));
    listLinkField->setFixedWidth(44);
    branchTextCardButton = button(this, "SpeedButton1", "文字分岐", "文字カードから分岐");
    enlargeCardsButton = button(this, "SpeedButton6", "画像拡大", "画像カードから画像拡大");
    branchCardsButton = button(this, "SpeedButton7", "画像分岐", "画像カードから分岐");
    backgroundSwitchButton = button(this, "SpeedButton8", "背景切替", "背景画像を切り替え");
    editButton = button(this, "SpeedButton2", "編集", "一覧の選択したカードを編集");
    deleteButton = button(this, "SpeedButton3", "削除", "一覧の選択したファイルを削除");
    colourButton = button(this, "SpeedButton4", "色", "文字・カードの色");

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(textField, 1);
    top->addWidget(textCardButton);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    for (QWidget *w :
         {static_cast<QWidget *>(listCardsButton), static_cast<QWidget *>(listLinkField),
          static_cast<QWidget *>(branchTextCardButton), static_cast<QWidget *>(enlargeCardsButton),
          static_cast<QWidget *>(branchCardsButton), static_cast<QWidget *>(backgroundSwitchButton),
          static_cast<QWidget *>(editButton), static_cast<QWidget *>(deleteButton),
          static_cast<QWidget *>(colourButton)})
        bottom->addWidget(w);
    // The bottom row shares whatever width the window has: it never widens the text area.
    for (QToolButton *b :
         {listCardsButton, branchTextCardButton, enlargeCardsButton, branchCardsButton,
          backgroundSwitchButton, editButton, deleteButton, colourButton}) {
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumWidth(8);
    }
    listLinkField->setMinimumWidth(8);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addLayout(top);
    rows->addWidget(cardList, 1);
    rows->addLayout(bottom);
    resize(445, 160);

    buildColourMenu();
    applyColours();
    fitFont();

    connect(textField, &QTextEdit::textChanged, this, [this] {
        cardList->clearSelection();
        cardList->setCurrentRow(-1);
        fitFont();
    });
    connect(textCardButton, &QToolButton::clicked, this, [this] {
        if (nameAccepted())
            finish(TextCard);
    });
    connect(branchTextCardButton, &QToolButton::clicked, this, [this] {
        if (nameAccepted())
            finish(BranchTextCard);
    });
    connect(listCardsButton, &QToolButton::clicked, this, [this] { finish(ListCards); });
    connect(enlargeCardsButton, &QToolButton::clicked, this, [this] { finish(EnlargeCards); });
    connect(branchCardsButton, &QToolButton::clicked, this, [this] { finish(BranchCards); });
    connect(backgroundSwitchButton, &QToolButton::clicked, this,
            [this] { finish(BackgroundSwitchCards); });
    connect(editButton, &QToolButton::clicked, this, &TextCardWindow::editClicked);
    connect(deleteButton, &QToolButton::clicked, this, &TextCardWindow::deleteClicked);
    connect(colourButton, &QToolButton::clicked, this,
            [this] { colourMenu->popup(QCursor::pos()); });
}

void TextCardWindow::buildColourMenu() {
    colourMenu = new QMenu(this);
    colourMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *text = colourMenu->addMenu(QStringLiteral("文字色"));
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
    QMenu *card = colourMenu->addMenu(QStringLiteral("カード色"));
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
    QPalette pal = textField->palette();
    pal.setColor(QPalette::Base, tavlo::cardColour(cardColour_).value_or(Qt::white));
    pal.setColor(QPalette::Text, tavlo::textColour(textColour_).value_or(Qt::black));
    textField->setPalette(pal);
    textField->viewport()->setPalette(pal);
}

void TextCardWindow::fitFont() {
    QFont f = textField->font();
    f.setPointSize(qMax(1, fittedFontSize(textField->height(), typedLines(typedText()))));
    textField->document()->setDefaultFont(f);
    textField->setFont(f);
}

CardRecord TextCardWindow::cardAsTyped() const {
    CardRecord r;
    QString t = typedText();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    r.T = t;
    r.P = cardColour_;
    r.PT = textColour_;
    r.R = 1;
    r.XX = textField->width();
    r.YY = textField->height();
    return r;
}

CardFace TextCardWindow::previewFace() const {
    const CardRecord card = cardAsTyped();
    CardFace face = faceAsMade(card, ctx_.state);
    // The card keeps "\r\n" where the typed text has "\n": positions count the typed text.
    auto typedIndex = [&card](int cardIndex) {
        return cardIndex - int(card.T.left(cardIndex).count(QLatin1Char('\r')));
    };
    MarkupPieces &t = face.texts;
    for (std::size_t i = 0; i < 6; ++i) {
        const int end = typedIndex(t.starts[i] + t.lengths[i]);
        t.starts[i] = typedIndex(t.starts[i]);
        t.lengths[i] = end - t.starts[i];
    }
    for (MarkupRun &r : t.runs) {
        const int end = typedIndex(r.start + r.length);
        r.start = typedIndex(r.start);
        r.length = end - r.start;
    }
    return face;
}

QString TextCardWindow::typedText() const {
    return textField->toPlainText();
}

QString TextCardWindow::listLink() const {
    return listLinkField->text();
}

void TextCardWindow::placeFor(const DeskState &state, const QPoint &deskTopLeft) {
    // The horizontal value is scaled in long double so that no fraction is lost before rounding: a
    // NOWX of 9600 gives 100, and a desk left edge of 30 makes it 70. The vertical value is simply
    // halved, so 300 gives 150 before the desk's top is taken off.
    move(roundHalfEven(static_cast<long double>(state.NOWX) * 20 / 1920) - deskTopLeft.x(),
         state.NOWY / 2 - deskTopLeft.y());
}

void TextCardWindow::FormShow() {
    DeskState &st = ctx_.state;
    setWindowTitle(st.KIJUNDIR);
    action_ = None;
    cardList->clearSelection();
    cardList->setCurrentRow(-1);
    {
        // The proposal replaces the text without counting as the user's typing.
        const QSignalBlocker quiet(textField);
        textField->setPlainText(proposedCardName(st.KIJUNDIR));
    }
    fitFont();
    const CardModel &cards = ctx_.cards;
    if (st.PBAN < 0 || st.PBAN >= cards.count())
        st.PBAN = cards.count() > 0 ? qBound(0, st.PBAN, cards.count() - 1) : 0;
    cardList->clear();
    for (const DeskCard &c : cards.all()) {
        cardList->addItem(c.FN + QStringLiteral("  ( X=") + QString::number(c.X) +
                          QStringLiteral(" Y=") + QString::number(c.Y) + QStringLiteral(" W=") +
                          QString::number(c.XX) + QStringLiteral(" H=") + QString::number(c.YY) +
                          QStringLiteral(")") + QStringLiteral(" [") + c.T + QStringLiteral("]"));
    }
    cardList->setCurrentRow(-1);
    // The proposal is selected: typing replaces it, a press of "文字カード" takes it as it is.
    textField->selectAll();
    textField->setFocus();
}

void TextCardWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TextCardWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == textField->viewport() && event->type() == QEvent::MouseButtonPress) {
        cardList->clearSelection();
        cardList->setCurrentRow(-1);
        fitFont();
    } else if (watched == textField && event->type() == QEvent::Resize) {
        fitFont();
    }
    return QDialog::eventFilter(watched, event);
}

bool TextCardWindow::nameAccepted() {
    const NameCheck check = checkCardName(typedText(), ctx_.state.KIJUNDIR);
    name_ = check.name;
    if (check.ok())
        return true;
    ctx_.platform.sounds.play(Sound::Beep);
    const QString message = nameCheckMessage(check);
    if (!message.isEmpty())
        ctx_.platform.dialogs.information(this, windowTitle(), message);
    return false;
}

// The action is set first because accept() closes the dialog and emits its signals, and whoever
// reacts may read action() at once.
void TextCardWindow::finish(int action) {
    action_ = action;
    accept();
}

void TextCardWindow::editClicked() {
    const int row = cardList->currentRow();
    if (row >= 0 && cardList->currentItem() && cardList->currentItem()->isSelected() &&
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
    const int row = cardList->currentRow();
    if (row < 0 || !cardList->currentItem() || !cardList->currentItem()->isSelected() ||
        row >= ctx_.cards.count())
        return;
    ctx_.state.PBAN = row;
    finish(DeleteListed);
}

void TextCardWindow::done(int result) {
    // The new card takes the text area's place: remember it before the window goes.
    textArea_ = QRect(textField->mapToGlobal(QPoint(0, 0)), textField->size());
    QDialog::done(result);
}

} // namespace tavlo
