#include "desk/card_files.h"

#include "desk/card_format.h"
#include "desk/desk_units.h"
#include "desk/input_hold.h"
#include "files/path_rules.h"
#include "files/text_file.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tavlo {

namespace {

// Clears a flag however the scope ends, so that bad input never leaves the desk busy.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &flag_;
};

} // namespace

void EventPacer::letEventsRun() {
    if (clock_.isValid() && clock_.elapsed() < 40)
        return;
    letPendingEventsRun();
    clock_.start();
}

// ---- CardFiles -------------------------------------------------------------------------

CardFiles::CardFiles(DeskState &state, CardModel &cards, PresentationHost &host, Now now)
    : state_(state), cards_(cards), host_(host), now_(std::move(now)) {}

CardFiles::SavePass::SavePass(CardFiles &files) : files_(files), failuresBefore_(files.failures_) {
    if (files_.pass_)
        return;
    writes_ = std::make_unique<AtomicWrites>();
    files_.pass_ = writes_.get();
}

CardFiles::SavePass::~SavePass() {
    if (!writes_)
        return;
    files_.pass_ = nullptr;
    writes_->finish();
    // Once for the pass, after its last write.
    if (files_.listStale_) {
        files_.listStale_ = false;
        files_.host_.refreshFileList();
    }
    if (!files_.untold_.isEmpty())
        files_.host_.saveFailed(std::exchange(files_.untold_, {}));
}

QList<WriteFailure> CardFiles::SavePass::takeFailures() {
    if (!writes_)
        return {};
    return std::exchange(files_.untold_, {});
}

void CardFiles::reportFailure(const WriteFailure &failure) {
    ++failures_;
    lastFailure_ = failure;
    if (pass_)
        untold_ << failure;
    else
        host_.saveFailed({failure});
}

void CardFiles::checkFolderWritable() {
    const QString problem = folderWriteProblem(state_.KIJUNDIR);
    if (problem.isEmpty()) {
        readOnlyFolder_.clear();
        return;
    }
    // Once on entering: presenting the same folder again says nothing new.
    if (readOnlyFolder_ == state_.KIJUNDIR)
        return;
    readOnlyFolder_ = state_.KIJUNDIR;
    host_.folderNotWritable(problem);
}

void CardFiles::PANELLOAD() {
    FlagGuard busy(state_.BUSY);
    checkFolderWritable();
    QDir dir(state_.KIJUNDIR);
    const QStringList names =
        dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        QString text;
        if (!readTextFile(state_.KIJUNDIR + name, &text))
            continue;
        state_.BAKNAME = name;
        ANAL(name, joinedLines(text));
    }
}

void CardFiles::REPANELLOAD(int p, const QString &fileName) {
    QString text;
    if (!readTextFile(state_.KIJUNDIR + fileName, &text))
        return;
    ANAL2(p, fileName, joinedLines(text));
}

void CardFiles::ANAL(const QString &fileName, const QString &text) {
    parseInto(fileName, text, -1);
}

void CardFiles::ANAL2(int q, const QString &fileName, const QString &text) {
    parseInto(fileName, text, q);
}

void CardFiles::parseInto(const QString &fileName, const QString &text, int rebuildPosition) {
    host_.restoreClientSize();
    if (!text.contains(QLatin1Char('<')))
        return;
    for (CardRecord r : parseCardText(text)) {
        r.X = toDesk(r.X, state_.NOWX, ZETTAIX);
        r.Y = toDesk(r.Y, state_.NOWY, ZETTAIY);
        r.XX = toDesk(r.XX, state_.NOWX, ZETTAIX);
        r.YY = toDesk(r.YY, state_.NOWY, ZETTAIY);
        // The card's name is always the file it was read from, never what field 13 says.
        r.FN = fileName;
        if (rebuildPosition < 0)
            PanelMake(0, r);
        else if (cards_.has(rebuildPosition))
            PanelMake2(rebuildPosition, r);
    }
    markStored(rebuildPosition < 0 ? cards_.indexOfFile(fileName) : rebuildPosition);
    host_.letEventsRun();
}

// A card wholly outside the window on an axis is put at 0 on that axis.
void CardFiles::clampPosition(CardRecord &r) const {
    if (r.X > state_.ZETTAIX0 || r.X + r.XX < 0)
        r.X = 0;
    if (r.Y > state_.ZETTAIY0 || r.Y + r.YY < 0)
        r.Y = 0;
}

void CardFiles::PanelMake(int k, CardRecord r) {
    if (state_.KKFLG)
        return;
    clampPosition(r);

    // A second record for a card file already on the desk rebuilds that card.
    if (const int i = cards_.indexOfFile(r.FN); i >= 0) {
        PanelMake2(i, r);
        PANELSAVE(i, 1);
        return;
    }

    if (r.FN.isEmpty()) {
        r.FT = timeStamp(now_());
        r.FN = r.FT + QStringLiteral(".txt");
    }
    const int position = cards_.append(r);
    host_.letEventsRun();
    state_.PBAN = position;
    // A new peel card reaches its file as "1" before it is folded; a file holding "2" would
    // show it open on the next visit.
    if (k == 1)
        PANELSAVE(position, 1);
    if (r.KAKU == QLatin1String("1")) {
        cards_.setPeelState(position, QStringLiteral("2"));
        cards_.fold(position);
    }
}

void CardFiles::PanelMake2(int j, CardRecord r) {
    clampPosition(r);
    cards_.rebuild(j, r);
}

bool CardFiles::clearStoredMark(int i) {
    if (!cards_.has(i))
        return false;
    const QString path = state_.KIJUNDIR + cards_.at(i).FN;
    QString text;
    if (!readTextFile(path, &text))
        return false;
    const QList<CardRecord> records = parseCardText(joinedLines(text));
    if (records.isEmpty() || records.last().KS.isEmpty())
        return false;
    CardRecord r = records.last();
    r.KS.clear();
    QString reason;
    if (writeFileAtomic(path, cardFileBytes(formatCardLine(r, i)), &reason))
        return true;
    reportFailure({cards_.at(i).FN, reason});
    return false;
}

// What card i's file holds, apart from the position in its codes, which the reader drops: a
// card that only moved down a place after a deletion has nothing new to save.
QString CardFiles::savedContent(int i) const {
    return formatCardLine(storedRecord(i), 0);
}

void CardFiles::markStored(int i) {
    if (cards_.has(i))
        stored_.insert(state_.KIJUNDIR + cards_.at(i).FN, savedContent(i));
}

bool CardFiles::hasUnsavedCards() const {
    for (int i = 0; i < cards_.count(); ++i) {
        const DeskCard &c = cards_.at(i);
        const auto known = stored_.constFind(state_.KIJUNDIR + c.FN);
        if (known == stored_.cend())
            return true;
        const bool readBack = c.KAKU == QLatin1String("1") || c.KAKU == QLatin1String("2") ||
                              c.KAKU == QLatin1String("3");
        if (!readBack && *known != savedContent(i))
            return true;
    }
    return false;
}

CardRecord CardFiles::storedRecord(int i) const {
    const DeskCard &c = cards_.at(i);
    const auto relative = [this](const QString &path) {
        return SOUTAI(path, QString(), state_.KIJUNDIR, state_.KIJUNDIRBAK);
    };
    CardRecord s = c;
    s.S1 = relative(c.S1);
    s.X = toReference(c.X, state_.NOWX, ZETTAIX);
    s.Y = toReference(c.Y, state_.NOWY, ZETTAIY);
    s.XX = toReference(c.XX, state_.NOWX, ZETTAIX);
    s.YY = toReference(c.YY, state_.NOWY, ZETTAIY);
    s.S3 = relative(c.S3);
    s.FN = relative(c.FN);
    return s;
}

QString CardFiles::PANELSAVE(int i, int n, bool *written) {
    if (written)
        *written = false;
    if (!cards_.has(i))
        return QString();
    host_.letEventsRun();
    if (n == 2)
        cards_.setTimeStamp(i, timeStamp(now_()));

    const QString line = formatCardLine(storedRecord(i), i);

    // A card read from a file goes back to that file; only names made here are cleaned.
    const QString name = cardFileNameForWriting(state_.KIJUNDIR, cards_.at(i).FN);
    if (n > 0 && !withoutExtension(name).isEmpty()) {
        cards_.setFileName(i, name);
        const QString path = state_.KIJUNDIR + name;
        const QByteArray bytes = cardFileBytes(line);
        QString reason;
        bool ok =
            pass_ ? pass_->write(path, bytes, &reason) : writeFileAtomic(path, bytes, &reason);
        // A read-only folder whose file already holds the line has lost nothing.
        ok = ok || fileHoldsBytes(path, bytes);
        if (ok) {
            stored_.insert(path, savedContent(i));
        } else if (written) {
            ++failures_;
            lastFailure_ = {name, reason};
        } else {
            reportFailure({name, reason});
        }
        if (written)
            *written = ok;
        state_.BAKNAME = name;
        state_.panelSaveName = name;
    }
    if (pass_)
        listStale_ = true;
    else
        host_.refreshFileList();
    return line;
}

} // namespace tavlo
