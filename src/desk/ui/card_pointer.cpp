#include "desk/ui/card_pointer.h"

#include "app/app_context.h"
#include "desk/card_files.h"
#include "desk/card_layout.h"
#include "desk/desk_units.h"
#include "desk/switches.h"
#include "desk/ui/card_widgets.h"
#include "desk/ui/desk_saving.h"
#include "desk/ui/desk_toolbar.h"
#include "desk/ui/desk_window.h"
#include "images/ui/floating_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace tavlo {

namespace {

enum class ControlKind { Body, Picture, Piece, None };

MarkupPieces piecesOf(const CardControls &c) {
    return {c.pieces[0]->text(), c.pieces[1]->text(), c.pieces[2]->text(),
            c.pieces[3]->text(), c.pieces[4]->text(), c.pieces[5]->text()};
}

struct MenuItem {
    const char *caption;
    int index;
};

// The colour submenus' items in menu order, with the colour index each one sets.
constexpr MenuItem kTextColourItems[] = {
    {"黒文字", 1}, {"紫文字", 8}, {"藤文字", 7}, {"赤文字", 2}, {"緑文字", 3},
    {"黄文字", 4}, {"青文字", 5}, {"水文字", 9}, {"白文字", 6},
};
constexpr MenuItem kCardColourItems[] = {
    {"白色カード", 1},    {"赤紫色カード", 2}, {"水色カード", 3},    {"黄色カード", 4},
    {"若葉色カード", 5},  {"黒色カード", 6},   {"灰色カード", 7},    {"銀色カード", 8},
    {"空色カード", 9},    {"青色カード", 10},  {"紺色カード", 11},   {"薄緑色カード", 12},
    {"青緑色カード", 13}, {"緑色カード", 14},  {"黄土色カード", 15}, {"茶色カード", 16},
    {"紫色カード", 17},   {"赤色カード", 18},  {"透明カード", 19},
};

} // namespace

CardPointer::CardPointer(DeskWindow &desk, AppContext &context, CardWidgets &cards,
                         CardFiles &files, DeskSaving &saving)
    : desk_(desk), ctx_(context), cards_(cards), files_(files), saving_(saving) {
    Timer1_ = ctx_.platform.clock->createTimer();
    Timer1_->setCallback([this] { ctx_.state.RFLG = 0; });
    cards_.onControlMade = [this](QWidget *control) { routeControl(control); };
    buildMenu();
}

CardPointer::~CardPointer() {
    cards_.onControlMade = nullptr;
}

void CardPointer::routeControl(QWidget *control) {
    control->installEventFilter(this);
}

void CardPointer::buildMenu() {
    PopupMenu1_ = new QMenu(&desk_);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));

    QMenu *size = PopupMenu1_->addMenu(QStringLiteral("サイズ"));
    const struct {
        const char *caption;
        int mul;
        int div;
    } sizes[] = {{"×４", 4, 1},    {"×３", 3, 1},    {"×２", 2, 1},
                 {"１／２", 1, 2}, {"１／３", 1, 3}, {"１／４", 1, 4}};
    for (const auto &s : sizes)
        connect(size->addAction(QString::fromUtf8(s.caption)), &QAction::triggered, this,
                [this, mul = s.mul, div = s.div] { resizeCurrent(mul, div); });

    QMenu *marks = PopupMenu1_->addMenu(QStringLiteral("文字の前に☆"));
    const struct {
        const char *caption;
        const char *mark;
        Sound sound;
    } markItems[] = {{"星", "★", Sound::Warning},
                     {"二重丸", "◎", Sound::Warning},
                     {"丸", "●", Sound::Warning},
                     {"ダイヤ", "◆", Sound::Information},
                     {"上三角", "▲", Sound::Information},
                     {"下三角", "▼", Sound::Information},
                     {"消し", "", Sound::Beep}};
    for (const auto &m : markItems)
        connect(marks->addAction(QString::fromUtf8(m.caption)), &QAction::triggered, this,
                [this, text = QString::fromUtf8(m.mark), sound = m.sound] { mark(text, sound); });

    // The colour items carry their colour index; recolouring the card is the colour menus'
    // own work.
    textColourMenu_ = PopupMenu1_->addMenu(QStringLiteral("文字色"));
    textColourMenu_->setObjectName(QStringLiteral("textColourMenu"));
    for (const MenuItem &item : kTextColourItems)
        textColourMenu_->addAction(QString::fromUtf8(item.caption))->setData(item.index);
    cardColourMenu_ = PopupMenu1_->addMenu(QStringLiteral("カード色"));
    cardColourMenu_->setObjectName(QStringLiteral("cardColourMenu"));
    for (const MenuItem &item : kCardColourItems)
        cardColourMenu_->addAction(QString::fromUtf8(item.caption))->setData(item.index);

    connect(PopupMenu1_->addAction(QStringLiteral("カードの編集")), &QAction::triggered, &saving_,
            &DeskSaving::N13Click);
    connect(PopupMenu1_->addAction(QStringLiteral("カードのコピー")), &QAction::triggered, &saving_,
            &DeskSaving::N14Click);
    QMenu *remove = PopupMenu1_->addMenu(QStringLiteral("カードの削除"));
    connect(remove->addAction(QStringLiteral("削除の実行")), &QAction::triggered, &saving_,
            &DeskSaving::N15Click);
}

void CardPointer::resizeCurrent(int mul, int div) {
    const int p = ctx_.state.PBAN;
    if (p < 0 || p >= cards_.count() || p >= ctx_.state.PBANSU())
        return;
    ctx_.state.RFLG = 0; // the click phase is over once the card is laid out again
    cards_.resizeBy(p, mul, div);
}

void CardPointer::mark(const QString &mark, Sound sound) {
    const int p = ctx_.state.PBAN;
    if (p < 0 || p >= cards_.count() || p >= ctx_.state.PBANSU())
        return;
    cards_.HOSHI(p, mark);
    ctx_.platform.sounds->play(sound);
}

void CardPointer::TImageMouseDown(int position, Qt::MouseButton button, Qt::MouseButtons buttons,
                                  int x, int y) {
    DeskState &st = ctx_.state;
    if (position < 0 || position >= cards_.count() || position >= st.PBANSU())
        return; // no card there: the press is ignored
    st.IMGPX = x;
    st.IMGPY = y;
    st.PBAN = position;
    const CardControls &c = cards_.controls(position);
    st.OLDW = c.body->x() + c.body->width();
    st.OLDH = c.body->y() + c.body->height();
    const int margin = 8 - 5 * valueOfCode(controlTag(c.picture));
    c.body->raise();
    Timer1_->start(300);
    if (button == Qt::RightButton || (buttons & Qt::RightButton)) {
        st.RFLG = 1;
        st.IMGPFLG = false;
        return;
    }
    st.RFLG = -1;
    st.IMGPFLG = true;
    st.MON1 = x > c.picture->width() - margin;
    st.MON2 = y > c.picture->height() - margin;
    st.MON3 = x < margin;
    st.MON4 = y < margin;
}

void CardPointer::TImageMouseMove(int x, int y) {
    DeskState &st = ctx_.state;
    const int p = st.PBAN;
    if (p < 0 || p >= cards_.count() || p >= st.PBANSU())
        return;
    const bool jumped = std::abs(x - st.OLDX) > 10 || std::abs(y - st.OLDY) > 10;
    st.OLDX = x;
    st.OLDY = y;
    // Nothing moves during the click phase, and a single jump is skipped: positions count
    // from the press point, so the next small step catches up.
    if (jumped || st.RFLG != 0 || !st.IMGPFLG)
        return;
    const CardControls &c = cards_.controls(p);
    QFrame *body = c.body;
    if (!(st.MON1 || st.MON2 || st.MON3 || st.MON4)) {
        body->move(body->x() + x - st.IMGPX, body->y() + y - st.IMGPY);
        return;
    }
    const int lines = resizeLineCount(piecesOf(c), st.NOWX);
    st.RFLG = 0;
    if (st.MON1) {
        int w = x + 4;
        if (w < 18)
            w = 16;
        body->resize(w, body->height());
        cards_.recentre(p);
    }
    if (st.MON2) {
        int h = y + 4;
        if (h < 16)
            h = 16;
        body->resize(body->width(), h);
        cards_.relayoutForHeight(p, lines, roundHalfEven(2.0L * st.NOWY / 1080));
    }
    if (st.MON3) {
        const int left = body->x() + x - st.IMGPX - 2;
        body->setGeometry(left, body->y(), qMax(16, st.OLDW - left), body->height());
        cards_.recentre(p);
    }
    if (st.MON4) {
        const int top = body->y() + y - st.IMGPY - 2;
        body->setGeometry(body->x(), top, body->width(), qMax(16, st.OLDH - top));
        cards_.relayoutForHeight(p, lines, 2);
    }
    cards_.reclip(p);
}

void CardPointer::TImageMouseUp(int x, int y) {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    st.IMGPFLG = false;
    QCoreApplication::processEvents();
    st.MON1 = st.MON2 = st.MON3 = st.MON4 = false;
    const int p = st.PBAN;
    if (p < 0 || p >= cards_.count() || p >= st.PBANSU())
        return;
    const QPoint body = cards_.controls(p).body->pos();
    const QPoint desk = desk_.mapToGlobal(QPoint(0, 0));
    st.PGX = desk.x() + body.x() + x + roundHalfEven(15.0L * st.NOWY / 1080);
    st.PGY = desk.y() + body.y() + y;
    st.PGKX = desk.x() + body.x();
    st.PGKY = desk.y() + body.y();
    if (st.RFLG == 1 || st.RFLGK) {
        st.RFLGK = false;
        desk_.toolbar().SpeedButton8->setChecked(false);
        desk_.MSswitch(false);
        const QPoint at(desk.x() + body.x() + x - 186, desk.y() + body.y() + y + 10);
        st.KK = p;
        PopupMenu1_->popup(at);
        Q_EMIT cardMenuOpened(at);
    } else if (st.RFLG == -1) {
        desk_.MSswitch(false);
        QCoreApplication::processEvents();
        JIKKOU(p);
        QCoreApplication::processEvents();
        st.KK = p;
    }
    // A press of 300 ms or more: the card was moved or resized, or nothing. Its new place
    // reaches the card file with the card's next save.
}

void CardPointer::JIKKOU(int p) {
    DeskState &st = ctx_.state;
    if (ctx_.floating)
        ctx_.floating->cancel();
    if (st.BUSY)
        return;
    if (p < 0 || p >= cards_.count() || p >= st.PBANSU())
        return;
    const CardRecord card = st.cards.at(p);
    QLabel *caption = cards_.controls(p).caption;
    caption->clear();
    caption->hide();

    bool switched = false;
    const QString command = STANA2(card.S3, st.switches, &switched);
    if (switched)
        cards_.ALLTEIJI();
    const QString link = STANA(command, st.switches);

    if (card.KAKU == QLatin1String("1")) {
        st.cards[p].KAKU = QStringLiteral("2");
        cards_.foldCard(p);
    } else if (card.KAKU == QLatin1String("2")) {
        desk_.OTO();
        // Shown whole again from its card file. The card stays a peel card whatever state its
        // file holds: a file saved while folded would otherwise leave it unable to fold again
        // or run its link.
        if (QFileInfo::exists(st.KIJUNDIR + card.FN))
            files_.REPANELLOAD(p, card.FN);
        else
            files_.PanelMake2(p, card);
        if (p < st.PBANSU())
            st.cards[p].KAKU = QStringLiteral("1");
        return;
    }

    QCoreApplication::processEvents();
    if (p >= st.PBANSU() || p >= cards_.count())
        return;
    if (card.STP == 1) {
        desk_.OTO2();
        st.POM = true;
        return;
    }
    st.POM = false;

    const QString flash = STANA(card.KF, st.switches);
    if (ctx_.floating)
        ctx_.floating->clearPieces();
    if (!flash.isEmpty() && ctx_.floating) {
        FloatingWindow::Flash f;
        f.text = flash;
        const CardLook look = cards_.look(p);
        f.cardColour = valueOfCode(look.bodyTag);
        f.textColour = valueOfCode(look.textTag);
        f.link = link;
        f.at = QPoint(st.PGX, st.PGY);
        f.desk = QRect(desk_.mapToGlobal(QPoint(0, 0)), desk_.size());
        f.deskWidth = st.NOWX;
        f.deskHeight = st.NOWY;
        ctx_.floating->showFlash(f, [this](const QString &caption) {
            if (!caption.isEmpty() && JIKKOU2)
                JIKKOU2(caption);
        });
        return;
    }
    if (!link.isEmpty() && JIKKOU2)
        JIKKOU2(link);
}

bool CardPointer::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control)
        return QObject::eventFilter(watched, event);
    const int position = positionOfCode(controlTag(control));
    ControlKind kind = ControlKind::None;
    if (position < cards_.count()) {
        const CardControls &c = cards_.controls(position);
        if (control == c.body)
            kind = ControlKind::Body;
        else if (control == c.picture)
            kind = ControlKind::Picture;
        else if (std::find(c.pieces.begin(), c.pieces.end(), control) != c.pieces.end())
            kind = ControlKind::Piece;
    }
    if (kind == ControlKind::None)
        return QObject::eventFilter(watched, event);

    auto *mouse = static_cast<QMouseEvent *>(event);
    mouse->accept();
    QPoint at = mouse->position().toPoint();
    // Every control reports in the picture's frame, with the shifts each kind has always had:
    // the body's press and release 2 up and left; a piece's press and release its own offset
    // plus 2, its moves its own offset.
    if (kind == ControlKind::Body) {
        if (type != QEvent::MouseMove)
            at -= QPoint(2, 2);
    } else if (kind == ControlKind::Piece) {
        at += control->pos();
        if (type != QEvent::MouseMove)
            at += QPoint(2, 2);
    }
    if (press)
        TImageMouseDown(position, mouse->button(), mouse->buttons(), at.x(), at.y());
    else if (type == QEvent::MouseMove)
        TImageMouseMove(at.x(), at.y());
    else
        TImageMouseUp(at.x(), at.y());
    return true;
}

} // namespace tavlo
