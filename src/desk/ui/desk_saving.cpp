#include "desk/ui/desk_saving.h"

#include "desk/app_context.h"
#include "desk/card_edit_request.h"
#include "desk/card_files.h"
#include "desk/card_format.h"
#include "desk/card_model.h"
#include "desk/input_hold.h"
#include "desk/ui/desk_frame.h"
#include "files/trash.h"
#include "windows/desk_background.h"
#include "windows/desk_control.h"
#include "windows/page_viewer.h"
#include "windows/picture_windows.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>

namespace tavlo {

namespace {

bool isPeelOrMoved(const QString &kaku) {
    return kaku == QLatin1String("1") || kaku == QLatin1String("2") || kaku == QLatin1String("3");
}

} // namespace

DeskSaving::DeskSaving(DeskControl &desk, DeskFrame &frame, QWidget &panel, QWidget &surface,
                       AppContext &context, CardModel &cards, CardFiles &files,
                       DeskBackground &background, Editors &editors, FlashWindow &flash,
                       PageViewer &pages)
    : desk_(desk), frame_(frame), panel_(panel), ctx_(context), cards_(cards), files_(files),
      background_(background), editors_(editors), flash_(flash), pages_(pages) {
    panel_.installEventFilter(this);
    surface.installEventFilter(this);
}

DeskSaving::~DeskSaving() = default;

void DeskSaving::rereadIfChanged(int i) {
    const DeskCard &c = cards_.at(i);
    if (isPeelOrMoved(c.KAKU))
        files_.REPANELLOAD(i, c.FN);
}

void DeskSaving::ZENBU() {
    // One pass for the background and the cards: what failed is told once.
    const CardFiles::SavePass pass(files_);
    background_.KABEBACKSAVE(1);
    for (int i = 0; i < cards_.count(); ++i) {
        // A folded peel card is written as an open one ("1") and stays folded on screen: a
        // file holding "2" would show the hidden answer on the next presentation.
        const bool folded = cards_.at(i).KAKU == QLatin1String("2");
        if (folded)
            cards_.setPeelState(i, QStringLiteral("1"));
        files_.PANELSAVE(i, 1);
        if (folded && cards_.has(i))
            cards_.setPeelState(i, QStringLiteral("2"));
    }
}

bool DeskSaving::ZENBU2() {
    const CardFiles::SavePass pass(files_);
    int i = 0;
    while (i < cards_.count()) {
        rereadIfChanged(i);
        if (cards_.at(i).STP != 2) {
            files_.PANELSAVE(i, 1);
            ++i;
        } else if (!SAKUJO(i)) {
            ++i; // a copy whose file stays, stays on screen too
        }
        // else: a stamped copy lives only while its folder is shown; the next card moves into i.
    }
    // Changes in a folder that takes no files cannot be kept by staying in it.
    return !pass.failed() || files_.folderReadOnly();
}

bool DeskSaving::OWARI() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return false;
    desk_.OTO2();
    const PollPause pause(desk_);
    const CardFiles::SavePass pass(files_);
    for (int i = 0; i < cards_.count(); ++i) {
        rereadIfChanged(i);
        if (cards_.at(i).KAKU == QLatin1String("2"))
            cards_.setPeelState(i, QStringLiteral("1"));
        files_.PANELSAVE(i, 1);
    }
    return !pass.failed();
}

void DeskSaving::closeWithoutSaving() {
    if (ctx_.state.BUSY)
        return;
    desk_.stopPolling(); // for good: the desk closes
    frame_.closeDesk();
}

void DeskSaving::saveAndClose() {
    if (ctx_.state.BUSY)
        return;
    desk_.OTO2();
    if (!OWARI())
        return;          // what could not be saved stays on screen, and the toast says why
    desk_.stopPolling(); // for good: the desk closes
    frame_.closeDesk();
}

void DeskSaving::PCOPY(int b, int x, int y, int w, int h, int des) {
    if (!cards_.has(b))
        return;
    const DeskCard &from = cards_.at(b);
    CardRecord r;
    r.S1 = from.S1;
    r.X = x;
    r.Y = y;
    r.XX = w;
    r.YY = h;
    r.P = from.P;
    r.PT = from.PT;
    r.STP = des;
    r.R = from.R;
    r.S2 = from.S2;
    r.S3 = from.S3;
    r.T = from.T;
    r.KF = from.KF;
    r.KS = from.KS;
    r.KAKU = from.KAKU;
    r.FT = timeStamp(ctx_.platform.clock.now());
    r.FN = r.FT + QStringLiteral(".txt");
    // A copy made within the same second as another card gets that card's name and rebuilds
    // it. A stamped copy must not take over a card that is kept: leaving the folder would
    // delete the kept card's file with it.
    if (des == 2) {
        for (const DeskCard &c : cards_.all()) {
            if (c.FN == r.FN && c.STP != 2) {
                ctx_.platform.sounds.play(Sound::Beep);
                return;
            }
        }
    }
    files_.PanelMake(1, r);
}

void DeskSaving::copyCurrentCard() {
    const int p = ctx_.state.PBAN;
    if (!cards_.has(p))
        return;
    const DeskHistory::Recording step(ctx_.history, ChangeKind::Copy, Written::Plain);
    rereadIfChanged(p);
    const QString kaku = cards_.at(p).KAKU;
    if (kaku == QLatin1String("2") || kaku == QLatin1String("1"))
        cards_.setPeelState(p, QStringLiteral("1"));
    const QRect body = cards_.at(p).shownBody();
    PCOPY(p, body.x() + 10, body.y() + 10, body.width(), body.height(), 0);
}

void DeskSaving::stampAt(const QPoint &deskPoint) {
    DeskState &st = ctx_.state;
    desk_.OTO();
    const int p = st.PBAN;
    const DeskHistory::Recording step(ctx_.history, ChangeKind::Copy, Written::Plain);
    if (cards_.has(p)) {
        const QSize size = cards_.at(p).body().size();
        PCOPY(p, deskPoint.x(), deskPoint.y(), size.width(), size.height(), 2);
    }
    st.POM = false;
}

bool DeskSaving::SAKUJO(int p) {
    DeskState &st = ctx_.state;
    if (!cards_.has(p))
        return false;
    const QString name = cards_.at(p).FN;
    if (isBareCardName(name)) {
        QFile file(st.KIJUNDIR + name);
        if (!file.remove() && file.exists()) {
            // The card stays: the next presentation would bring it back from its file anyway.
            files_.reportFailure({name, file.errorString()});
            return false;
        }
    }
    dropCard(p);
    return true;
}

void DeskSaving::dropCard(int p) {
    flash_.cancel();
    editors_.closeCardEditor();
    if (pages_.isOpen())
        pages_.closeViewer();
    cards_.remove(p); // later cards move down one position
}

void DeskSaving::deleteCurrentCard() {
    deleteCard(ctx_.state.PBAN);
}

void DeskSaving::deleteCard(int p) {
    DeskState &st = ctx_.state;
    if (!cards_.has(p))
        return;
    const QString name = cards_.at(p).FN;
    const QString path = st.KIJUNDIR + name;
    DeskHistory::Recording step(ctx_.history, ChangeKind::Delete, Written::No);
    // A card without a file of its own (never written, or gone from the folder) has nothing to
    // keep: it only leaves the desk.
    if (isBareCardName(name) && QFileInfo::exists(path)) {
        const TrashedFile trashed = moveToTrash(path, st.KIJUNDIRBAK);
        if (!trashed.moved()) {
            desk_.OTO2();
            desk_.MATHU(QStringLiteral("保存できませんでした：%1 を削除できません（%2）")
                            .arg(name, trashed.error),
                        5000);
            return; // the card stays, and so does its file
        }
        desk_.MATHU(trashToast(trashed, st.KIJUNDIRBAK), 3000);
        step.trashed(name, trashed);
    }
    dropCard(p);
}

QString trashToast(const TrashedFile &trashed, const QString &home) {
    if (trashed.place == TrashedFile::Place::DesktopTrash)
        return QStringLiteral("ごみ箱に移しました：%1").arg(QFileInfo(trashed.original).fileName());
    QString where = trashed.trashed;
    if (where.startsWith(home))
        where = where.mid(home.size());
    return QStringLiteral("%1 に移しました").arg(where);
}

void DeskSaving::editCurrentCard() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    const int p = st.PBAN;
    if (!cards_.has(p))
        return;
    const PollPause pause(desk_);
    editors_.closeCardEditor();
    editors_.editCard(cardEditRequest(cards_, st.KIJUNDIR, p));
    letPendingEventsRun();
}

bool DeskSaving::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    DeskState &st = ctx_.state;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Right presses and the one-shot right-click mode belong to the pen menu.
    if (!st.POM || st.BUSY || st.RFLGK || mouse->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    QPoint at = mouse->position().toPoint();
    if (watched != &panel_)
        at = static_cast<QWidget *>(watched)->mapTo(&panel_, at);
    const PollPause pause(desk_);
    stampAt(at);
    return true;
}

} // namespace tavlo
