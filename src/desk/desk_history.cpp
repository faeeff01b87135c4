/*
 * Records changes to the desk's cards as steps and plays them backwards or forwards. A Recording
 * takes the card records when it opens; when it closes, commit compares them with the records at
 * that moment, matched by file name, and keeps a CardChange for each difference. undo and redo
 * share apply, which swaps the roles of before and after, and the step then passes to the opposite
 * stack. Both stacks belong to folder_, so these calls first drop them if the desk's folder has
 * changed.
 */
#include "desk/desk_history.h"

#include "desk/card_files.h"
#include "desk/card_format.h"
#include "desk/card_model.h"
#include "desk/desk_state.h"

#include <QFileInfo>

namespace tavlo {

QString changeName(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Move:
        return QStringLiteral("カードの移動");
    case ChangeKind::Resize:
        return QStringLiteral("カードの大きさの変更");
    case ChangeKind::LinkMove:
        return QStringLiteral("リンクでの移動");
    case ChangeKind::LinkGrow:
        return QStringLiteral("リンクでの拡大");
    case ChangeKind::CardColour:
        return QStringLiteral("カード色の変更");
    case ChangeKind::TextColour:
        return QStringLiteral("文字色の変更");
    case ChangeKind::Mark:
        return QStringLiteral("☆の変更");
    case ChangeKind::SizeMenu:
        return QStringLiteral("サイズの変更");
    case ChangeKind::Edit:
        return QStringLiteral("カードの編集");
    case ChangeKind::Make:
        return QStringLiteral("カードの作成");
    case ChangeKind::Copy:
        return QStringLiteral("カードのコピー");
    case ChangeKind::Delete:
        return QStringLiteral("カードの削除");
    }
    return QString();
}

namespace {

// Settles WhenStamped card by card, since one step can hold cards whose FT was renewed and cards
// whose FT was not; the other modes pass through.
Written writtenFor(Written written, const CardRecord &before, const CardRecord &after) {
    if (written != Written::WhenStamped)
        return written;
    return before.FT != after.FT ? Written::Stamped : Written::No;
}

// Card i becomes `to`: a change of place, size, colours, mark or state is made as the desk
// makes it, so that the card looks as it did; any other field rebuilds the card.
void restoreCard(CardModel &cards, CardFiles &files, int i, const CardRecord &to) {
    // A copy, because the setters below change the card that at() refers to, and each test needs
    // the value from before.
    const CardRecord now = cards.at(i);
    CardRecord others = now;
    others.X = to.X;
    others.Y = to.Y;
    others.XX = to.XX;
    others.YY = to.YY;
    others.P = to.P;
    others.PT = to.PT;
    others.KS = to.KS;
    others.KAKU = to.KAKU;
    others.FT = to.FT;
    // Whatever the setters below can restore now equals the target, so a remaining difference lies
    // in another field. A card whose P alone went from 3 to 5 passes on; one whose T changed too
    // is rebuilt whole.
    if (others != to) {
        files.PanelMake2(i, to);
        return;
    }
    // setBody does not lay the texts out again, so a changed size needs CardSize after it; a mere
    // move keeps the layout.
    if (now.XX != to.XX || now.YY != to.YY) {
        cards.setBody(i, QRect(to.X, to.Y, to.XX, to.YY));
        cards.CardSize(i);
    } else if (now.X != to.X || now.Y != to.Y) {
        cards.moveTo(i, QPoint(to.X, to.Y));
    }
    if (now.P != to.P)
        cards.setCardColour(i, to.P);
    if (now.PT != to.PT)
        cards.setTextColour(i, to.PT);
    if (now.KS != to.KS)
        cards.HOSHI(i, to.KS);
    if (now.KAKU != to.KAKU)
        cards.setPeelState(i, to.KAKU);
    if (now.FT != to.FT)
        cards.setTimeStamp(i, to.FT);
}

} // namespace

DeskHistory::DeskHistory(DeskState &state, CardModel &cards) : state_(state), cards_(cards) {}

QList<CardRecord> DeskHistory::snapshot() const {
    QList<CardRecord> records;
    records.reserve(cards_.count());
    for (const DeskCard &c : cards_.all())
        records << static_cast<const CardRecord &>(c);
    return records;
}

void DeskHistory::forgetOtherFolder() {
    if (folder_ == state_.KIJUNDIR)
        return;
    clear();
    folder_ = state_.KIJUNDIR;
}

void DeskHistory::clear() {
    undo_.clear();
    redo_.clear();
    folder_ = state_.KIJUNDIR;
}

void DeskHistory::commit(ChangeKind kind, Written written, const QList<CardRecord> &before,
                         const QHash<QString, TrashedFile> &trashed) {
    forgetOtherFolder();
    const QList<CardRecord> after = snapshot();
    QHash<QString, int> beforeAt;
    QHash<QString, int> afterAt;
    for (int i = 0; i < before.size(); ++i)
        beforeAt.insert(before[i].FN, i);
    for (int i = 0; i < after.size(); ++i)
        afterAt.insert(after[i].FN, i);

    DeskStep step;
    step.kind = kind;
    for (const CardRecord &b : before) {
        CardChange c;
        c.before = b;
        if (const auto it = afterAt.constFind(b.FN); it != afterAt.constEnd()) {
            // Whole records are compared, so a card that was changed and put back within the
            // recording adds nothing to the step.
            if (after[*it] == b)
                continue;
            c.after = after[*it];
            c.written = writtenFor(written, b, *c.after);
        } else {
            c.trashed = trashed.value(b.FN);
        }
        step.changes << c;
    }
    for (const CardRecord &a : after) {
        if (beforeAt.contains(a.FN))
            continue;
        CardChange c;
        c.after = a;
        step.changes << c;
    }
    // Returning here also keeps redo_: a recording in which nothing changed does not cost the
    // steps that could be redone.
    if (step.changes.isEmpty())
        return;
    undo_ << step;
    // The limit is needed only here: undo and redo just move steps between the stacks, and redo_
    // is emptied below, so together they hold at most kMaxSteps.
    while (undo_.size() > kMaxSteps)
        undo_.removeFirst();
    redo_.clear();
}

// The depth rises for inner recordings too, but only the one that found it at 0 takes the snapshot
// and commits. A Delete recording inside an Edit one thus ends in a single Edit step.
DeskHistory::Recording::Recording(DeskHistory &history, ChangeKind kind, Written written)
    : history_(history), outer_(history.depth_++ == 0), kind_(kind), written_(written) {
    if (!outer_)
        return;
    history_.pendingTrash_.clear();
    before_ = history_.snapshot();
}

DeskHistory::Recording::~Recording() {
    --history_.depth_;
    if (outer_)
        history_.commit(kind_, written_, before_, history_.pendingTrash_);
}

// Goes into the history's shared map, so a file trashed during an inner recording still reaches
// the outer one's commit.
void DeskHistory::Recording::trashed(const QString &fileName, const TrashedFile &where) {
    history_.pendingTrash_.insert(fileName, where);
}

bool DeskHistory::apply(CardFiles &files, QList<CardChange> &changes, bool backwards,
                        QString *error) {
    bool ok = true;
    // Keeps the first reason only; the loop goes on with the remaining changes after a failure.
    const auto fail = [&](const QString &why) {
        if (ok)
            *error = why;
        ok = false;
    };
    for (int n = 0; n < changes.size(); ++n) {
        // Undoing runs from the last change to the first: with 3 changes, n = 0, 1, 2 takes
        // indexes 2, 1, 0.
        CardChange &c = changes[backwards ? changes.size() - 1 - n : n];
        const std::optional<CardRecord> &from = backwards ? c.after : c.before;
        const std::optional<CardRecord> &to = backwards ? c.before : c.after;
        const QString name = from ? from->FN : to->FN;
        const QString path = state_.KIJUNDIR + name;
        if (from && to) {
            // Looked up anew for each change, since removing a card moves the later ones down.
            const int i = cards_.indexOfFile(name);
            if (i < 0) {
                fail(QStringLiteral("%1（カードがありません）").arg(name));
                continue;
            }
            restoreCard(cards_, files, i, *to);
            if (c.written == Written::No)
                continue;
            bool written = false;
            files.PANELSAVE(i, c.written == Written::Stamped ? 2 : 1, &written);
            if (!written)
                fail(name);
        } else if (from) {
            // The card leaves the desk; its file goes where it can be had back.
            const int i = cards_.indexOfFile(name);
            // The card is already off the desk, which is what this change is after, so it does not
            // count as a failure.
            if (i < 0)
                continue;
            c.trashed = TrashedFile();
            if (isBareCardName(name) && QFileInfo::exists(path)) {
                c.trashed = moveToTrash(path, state_.KIJUNDIRBAK);
                // When the file cannot be moved the card stays on the desk, so that the two do not
                // part.
                if (!c.trashed.moved()) {
                    fail(QStringLiteral("%1（%2）").arg(name, c.trashed.error));
                    continue;
                }
            }
            cards_.remove(i);
        } else {
            // The card comes back, with its file from the trash; a file no longer there is
            // written again from the record. A file that has taken its name is kept.
            if (cards_.indexOfFile(name) >= 0 || QFileInfo::exists(path)) {
                fail(QStringLiteral("%1（同じ名前のファイルがあります）").arg(name));
                continue;
            }
            QString why;
            if (c.trashed.moved() && restoreFromTrash(c.trashed, &why)) {
                files.PanelMake(0, *to);
            } else {
                files.PanelMake(1, *to);
                if (!QFileInfo::exists(path))
                    fail(name);
            }
            c.trashed = TrashedFile();
        }
    }
    return ok;
}

HistoryOutcome DeskHistory::undo(CardFiles &files) {
    forgetOtherFolder();
    HistoryOutcome out;
    if (undo_.isEmpty())
        return out;
    DeskStep step = undo_.takeLast();
    QString error;
    out.done = true;
    out.failed = !apply(files, step.changes, true, &error);
    out.message = out.failed ? QStringLiteral("保存できませんでした：") + error
                             : QStringLiteral("元に戻しました：") + changeName(step.kind);
    // The step moves over even if some files failed, and carries the trash places apply has just
    // updated, which redo needs to bring deleted or made cards back.
    redo_ << step;
    return out;
}

HistoryOutcome DeskHistory::redo(CardFiles &files) {
    forgetOtherFolder();
    HistoryOutcome out;
    if (redo_.isEmpty())
        return out;
    DeskStep step = redo_.takeLast();
    QString error;
    out.done = true;
    out.failed = !apply(files, step.changes, false, &error);
    out.message = out.failed ? QStringLiteral("保存できませんでした：") + error
                             : QStringLiteral("やり直しました：") + changeName(step.kind);
    undo_ << step;
    return out;
}

} // namespace tavlo
