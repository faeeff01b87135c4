/*
 * Turns the pointer signals of the card views into selecting, dragging, resizing and running
 * cards, and into the card menu. A press makes its card current in PBAN and fills press_; moves
 * and the release carry no position and work on PBAN. RFLG ties the steps together: a press sets
 * it to -1 or 1, the timer returns it to 0 after 300 ms, moves drag only at 0, and the release
 * chooses between menu, run and nothing from what it finds there. Running a card goes through
 * JIKKOU, which ends at the link interpreter unless the card's kind or its flash text stops it
 * earlier.
 */
#include "desk/ui/card_pointer.h"

#include "desk/app_context.h"
#include "desk/card_files.h"
#include "desk/card_layout.h"
#include "desk/card_model.h"
#include "desk/desk_units.h"
#include "desk/input_hold.h"
#include "desk/link_commands.h"
#include "desk/switches.h"
#include "desk/ui/card_views.h"
#include "desk/ui/desk_saving.h"
#include "windows/desk_control.h"
#include "windows/picture_windows.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace tavlo {

namespace {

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

CardPointer::CardPointer(DeskControl &desk, QWidget &menuParent, AppContext &context,
                         CardModel &cards, CardViews &views, CardFiles &files, DeskSaving &saving,
                         FlashWindow &flash, LinkInterpreter &links)
    : desk_(desk), menuParent_(menuParent), ctx_(context), cards_(cards), views_(views),
      files_(files), saving_(saving), flash_(flash), links_(links) {
    clickTimer_ = ctx_.platform.clock.createTimer();
    clickTimer_->setCallback([this] { press_.RFLG = 0; });
    connect(&views_, &CardViews::mouseDown, this,
            [this](int p, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at) {
                cardPressed(p, button, buttons, at.x(), at.y());
            });
    connect(&views_, &CardViews::mouseMove, this,
            [this](QPoint at) { pointerMoved(at.x(), at.y()); });
    connect(&views_, &CardViews::mouseUp, this,
            [this](QPoint at) { cardReleased(at.x(), at.y()); });
    buildMenu();
}

CardPointer::~CardPointer() = default;

void CardPointer::buildMenu() {
    // Owned by menuParent_ as its Qt child, which is why the members are plain pointers and the
    // destructor deletes no menu.
    cardMenu_ = new QMenu(&menuParent_);
    cardMenu_->setObjectName(QStringLiteral("PopupMenu1"));

    QMenu *size = cardMenu_->addMenu(QStringLiteral("サイズ"));
    const struct {
        const char *caption;
        int mul;
        int div;
    } sizes[] = {{"×４", 4, 1},    {"×３", 3, 1},    {"×２", 2, 1},
                 {"１／２", 1, 2}, {"１／３", 1, 3}, {"１／４", 1, 4}};
    // Each item scales by mul / div: "×３" calls resizeCurrent(3, 1), "１／３" calls resizeCurrent(1,
    // 3). The factors are copied into the lambda because the array ends with this method.
    for (const auto &s : sizes)
        connect(size->addAction(QString::fromUtf8(s.caption)), &QAction::triggered, this,
                [this, mul = s.mul, div = s.div] { resizeCurrent(mul, div); });

    QMenu *marks = cardMenu_->addMenu(QStringLiteral("文字の前に☆"));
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
    textColourMenu_ = cardMenu_->addMenu(QStringLiteral("文字色"));
    textColourMenu_->setObjectName(QStringLiteral("textColourMenu"));
    for (const MenuItem &item : kTextColourItems)
        textColourMenu_->addAction(QString::fromUtf8(item.caption))->setData(item.index);
    cardColourMenu_ = cardMenu_->addMenu(QStringLiteral("カード色"));
    cardColourMenu_->setObjectName(QStringLiteral("cardColourMenu"));
    for (const MenuItem &item : kCardColourItems)
        cardColourMenu_->addAction(QString::fromUtf8(item.caption))->setData(item.index);

    // These actions take no card argument: they rely on the press that opened the menu having made
    // its card current.
    connect(cardMenu_->addAction(QStringLiteral("カードの編集")), &QAction::triggered, &saving_,
            &DeskSaving::editCurrentCard);
    connect(cardMenu_->addAction(QStringLiteral("カードのコピー")), &QAction::triggered, &saving_,
            &DeskSaving::copyCurrentCard);
    QMenu *remove = cardMenu_->addMenu(QStringLiteral("カードの削除"));
    connect(remove->addAction(QStringLiteral("削除の実行")), &QAction::triggered, &saving_,
            &DeskSaving::deleteCurrentCard);
}

void CardPointer::resizeCurrent(int mul, int div) {
    const int p = ctx_.state.PBAN;
    if (!cards_.has(p))
        return;
    // Lives until the method returns, so the resize falls within its scope. It stands after the
    // check so that a missing card opens no step.
    const DeskHistory::Recording step(ctx_.history, ChangeKind::SizeMenu, Written::No);
    press_.RFLG = 0; // the click phase is over once the card is laid out again
    // resizeBy returns a count of corrections, and each one is heard as a beep: 2 gives two beeps,
    // 0 gives silence.
    for (int corrected = cards_.resizeBy(p, mul, div); corrected > 0; --corrected)
        ctx_.platform.sounds.play(Sound::Beep);
}

// Hands the chosen mark to HOSHI for the current card, then plays the item's sound. The last menu
// item arrives here with an empty mark.
void CardPointer::mark(const QString &mark, Sound sound) {
    const int p = ctx_.state.PBAN;
    if (!cards_.has(p))
        return;
    const DeskHistory::Recording step(ctx_.history, ChangeKind::Mark, Written::No);
    cards_.HOSHI(p, mark);
    ctx_.platform.sounds.play(sound);
}

void CardPointer::cardPressed(int position, Qt::MouseButton button, Qt::MouseButtons buttons, int x,
                              int y) {
    DeskState &st = ctx_.state;
    if (!cards_.has(position))
        return; // no card there: the press is ignored
    press_.IMGPX = x;
    press_.IMGPY = y;
    st.PBAN = position;
    const DeskCard &c = cards_.at(position);
    const QRect body = c.shownBody();
    // Both edges are one past QRect::right() and bottom(): a body at x = 100 with width 50 gives
    // 150, not 149.
    press_.OLDW = body.x() + body.width();
    press_.OLDH = body.y() + body.height();
    views_.raise(position);
    clickTimer_->start(300);
    // A left press made while the right button is still held also counts as a right press.
    if (button == Qt::RightButton || (buttons & Qt::RightButton)) {
        press_.RFLG = 1;
        // Keeps pointerMoved from dragging even after the timer has set RFLG back to 0.
        st.IMGPFLG = false;
        return;
    }
    press_.RFLG = -1;
    st.IMGPFLG = true;
    // What a drag changes is one step, compared when the card is let go.
    beforeDrag_ = ctx_.history.snapshot();
    const EdgeGrab grab = grabbedEdges(c.face.picture.size(), c.R, QPoint(x, y));
    press_.MON1 = grab.right;
    press_.MON2 = grab.bottom;
    press_.MON3 = grab.left;
    press_.MON4 = grab.top;
}

void CardPointer::pointerMoved(int x, int y) {
    DeskState &st = ctx_.state;
    const int p = st.PBAN;
    if (!cards_.has(p))
        return;
    const bool jumped = isPointerJump(QPoint(press_.OLDX, press_.OLDY), QPoint(x, y));
    // Stored before the early return below, so after a skipped jump the next move is measured from
    // where the jump ended.
    press_.OLDX = x;
    press_.OLDY = y;
    // Nothing moves during the click phase, and a single jump is skipped: positions count
    // from the press point, so the next small step catches up.
    if (jumped || press_.RFLG != 0 || !st.IMGPFLG)
        return;
    CardDrag drag;
    // Matched by position: right, bottom, left, top, in the order cardPressed stored them.
    drag.grab = {press_.MON1, press_.MON2, press_.MON3, press_.MON4};
    drag.press = QPoint(press_.IMGPX, press_.IMGPY);
    drag.oldRight = press_.OLDW;
    drag.oldBottom = press_.OLDH;
    if (drag.grab.any())
        press_.RFLG = 0;
    cards_.drag(p, drag, QPoint(x, y));
}

void CardPointer::cardReleased(int x, int y) {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    // The rest of a double click arrives while this one runs: it is dropped, not run inside.
    const InputHold hold;
    // Cleared before pending events run, so that a move still waiting in the queue cannot drag the
    // card after its release.
    st.IMGPFLG = false;
    letPendingEventsRun();
    // Read before the flags are cleared, as it decides whether the step is named a resize or a
    // move.
    const bool resized = press_.MON1 || press_.MON2 || press_.MON3 || press_.MON4;
    press_.MON1 = press_.MON2 = press_.MON3 = press_.MON4 = false;
    if (beforeDrag_) {
        ctx_.history.commit(resized ? ChangeKind::Resize : ChangeKind::Move, Written::No,
                            *beforeDrag_);
        // Emptied so that the release of a later right press, which takes no snapshot, commits
        // nothing.
        beforeDrag_.reset();
    }
    // Read and checked only now, because the events run above may have changed the current card or
    // removed it.
    const int p = st.PBAN;
    if (!cards_.has(p))
        return;
    const QPoint body = cards_.at(p).body().topLeft();
    const QPoint desk = desk_.deskOnScreen().topLeft();
    // The shift to the right grows with the desk height: 15 pixels at NOWY = 1080, 10 at 720.
    // JIKKOU places the flash text at this point.
    press_.PGX = desk.x() + body.x() + x + roundHalfEven(15.0L * st.NOWY / 1080);
    press_.PGY = desk.y() + body.y() + y;
    st.PGKX = desk.x() + body.x();
    st.PGKY = desk.y() + body.y();
    const ReleaseAction action = releaseAction(press_.RFLG, st.RFLGK);
    if (action == ReleaseAction::CardMenu) {
        desk_.setRightClickMode(false);
        desk_.MSswitch(false);
        // Counted from the unshifted pointer, unlike PGX: a release at screen point (500, 300)
        // opens the menu at (314, 310).
        const QPoint at(desk.x() + body.x() + x - 186, desk.y() + body.y() + y + 10);
        press_.KK = p;
        cardMenu_->popup(at);
        // popup() returns at once, so receivers hear this while the menu is open, not after a
        // choice.
        Q_EMIT cardMenuOpened(at);
    } else if (action == ReleaseAction::RunCard) {
        desk_.MSswitch(false);
        letPendingEventsRun();
        JIKKOU(p);
        letPendingEventsRun();
        press_.KK = p;
    }
    // A press of 300 ms or more: the card was moved or resized, or nothing. Its new place
    // reaches the card file with the card's next save.
}

// Runs card p in a fixed order: switch commands, peel state, stamp, flash text, link. The order
// matters because the switch counters changed first decide how the link and the flash text read.
void CardPointer::JIKKOU(int p) {
    DeskState &st = ctx_.state;
    flash_.cancel();
    if (st.BUSY)
        return;
    if (!cards_.has(p))
        return;
    // A copy, because the card may change or vanish while this method runs; the tests on KAKU
    // below therefore see the state from before the run.
    const CardRecord card = cards_.at(p);

    bool switched = false;
    // With ST1 = 0 and ST2 = 2, the link "/+A" comes back as "A" and leaves ST1 = 1, ST2 = 0. All
    // cards are then presented again, since their sections depend on the counters.
    const QString command = STANA2(card.S3, st.switches, &switched);
    if (switched)
        cards_.ALLTEIJI();
    // Resolves whole sections, which STANA2 leaves alone: with ST1 = 1 and ST2 = 0, "/+A+//-B-/"
    // becomes "A".
    const QString link = STANA(command, st.switches);

    // A peel card alternates: at "1" it folds and carries on to its link, at "2" it is shown whole
    // again and stops there.
    if (card.KAKU == QLatin1String("1")) {
        cards_.setPeelState(p, QStringLiteral("2"));
        cards_.fold(p);
    } else if (card.KAKU == QLatin1String("2")) {
        desk_.OTO();
        // Shown whole again from its card file. The card stays a peel card whatever state its
        // file holds: a file saved while folded would otherwise leave it unable to fold again
        // or run its link.
        if (QFileInfo::exists(st.KIJUNDIR + card.FN))
            files_.REPANELLOAD(p, card.FN);
        else
            files_.PanelMake2(p, card);
        cards_.setPeelState(p, QStringLiteral("1"));
        return;
    }

    letPendingEventsRun();
    // Checked again because the events just run may have removed the card, and its colours are
    // read from the model below.
    if (!cards_.has(p))
        return;
    // A stamp card ends here with POM set, so neither its flash text nor its link runs; a card
    // that gets past this point clears POM.
    if (card.STP == 1) {
        desk_.OTO2();
        st.POM = true;
        return;
    }
    st.POM = false;

    const QString flash = STANA(card.KF, st.switches);
    flash_.clearPieces();
    if (!flash.isEmpty()) {
        FlashRequest f;
        f.text = flash;
        f.cardColour = cards_.at(p).P;
        f.textColour = cards_.at(p).PT;
        f.link = link;
        f.at = QPoint(press_.PGX, press_.PGY);
        f.desk = desk_.deskOnScreen();
        f.deskWidth = st.NOWX;
        f.deskHeight = st.NOWY;
        // With a flash text the link is not run directly: it goes along in the request, and only a
        // non-empty caption handed to this callback reaches runLink.
        flash_.showFlash(f, [this](const QString &caption) {
            if (!caption.isEmpty())
                runLink(caption);
        });
        return;
    }
    if (!link.isEmpty())
        runLink(link);
}

void CardPointer::runLink(const QString &link) {
    // Emitted first, so directly connected receivers learn of the link before the interpreter acts
    // on it.
    Q_EMIT linkHanded(link);
    links_.JIKKOU2(link);
}

} // namespace tavlo
