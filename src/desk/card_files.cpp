#include "desk/card_files.h"

#include "desk/card_format.h"
#include "desk/desk_units.h"
#include "desk/path_rules.h"
#include "desk/text_file.h"

#include <QDir>
#include <QFileInfo>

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

// The name part of a stored file name. Only "\" separates: a "/" in a name is a character
// that cleaning turns into its full-width form.
QString namePart(const QString &fileName) {
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString withoutExtension(const QString &name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

// ---- RecordSurface ---------------------------------------------------------------------

void RecordSurface::makeCard(int position, const CardRecord &r) {
    CardLook look{QRect(r.X, r.Y, r.XX, r.YY), codeOf(r.P, position), codeOf(r.PT, position),
                  codeOf(r.R, position)};
    if (position >= looks_.size())
        looks_.resize(position + 1);
    looks_[position] = look;
}

void RecordSurface::rebuildCard(int position, const CardRecord &r) {
    makeCard(position, r);
}

void RecordSurface::foldCard(int position) {
    if (position < looks_.size())
        looks_[position].body.setSize(QSize(20, 20));
}

void RecordSurface::clearCards() {
    looks_.clear();
}

CardLook RecordSurface::look(int position) const {
    return position >= 0 && position < looks_.size() ? looks_[position] : CardLook{};
}

// ---- CardFiles -------------------------------------------------------------------------

CardFiles::CardFiles(DeskState &state, CardSurface &surface, Now now)
    : state_(state), surface_(surface), now_(std::move(now)) {}

void CardFiles::PANELLOAD() {
    FlagGuard busy(state_.BUSY);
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
    surface_.restoreClientSize();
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
        else if (rebuildPosition < state_.PBANSU())
            PanelMake2(rebuildPosition, r);
    }
    surface_.letEventsRun();
}

void CardFiles::PanelMake(int k, CardRecord r) {
    if (state_.KKFLG)
        return;
    if (r.X > state_.ZETTAIX0 || r.X + r.XX < 0)
        r.X = 0;
    if (r.Y > state_.ZETTAIY0 || r.Y + r.YY < 0)
        r.Y = 0;

    // A second record for a card file already on the desk rebuilds that card.
    if (!state_.cards.isEmpty() && !r.FN.isEmpty()) {
        for (int i = state_.PBANSU() - 1; i >= 0; --i) {
            if (state_.cards[i].FN == r.FN) {
                PanelMake2(i, r);
                PANELSAVE(i, 1);
                return;
            }
        }
    }

    const int position = state_.PBANSU();
    surface_.makeCard(position, r);
    surface_.letEventsRun();
    state_.PBAN = position;
    if (r.FN.isEmpty()) {
        r.FT = timeStamp(now_());
        r.FN = r.FT + QStringLiteral(".txt");
    }
    const bool peel = r.KAKU == QLatin1String("1");
    if (peel)
        r.KAKU = QStringLiteral("2");
    state_.cards.append(r);
    if (k == 1)
        PANELSAVE(position, 1);
    if (peel)
        surface_.foldCard(position);
}

void CardFiles::PanelMake2(int j, const CardRecord &r) {
    if (j < 0 || j >= state_.PBANSU())
        return;
    surface_.rebuildCard(j, r);
    state_.cards[j] = r;
}

bool CardFiles::clearStoredMark(int i) {
    if (i < 0 || i >= state_.PBANSU())
        return false;
    const QString path = state_.KIJUNDIR + state_.cards[i].FN;
    QString text;
    if (!readTextFile(path, &text))
        return false;
    const QList<CardRecord> records = parseCardText(joinedLines(text));
    if (records.isEmpty() || records.last().KS.isEmpty())
        return false;
    CardRecord r = records.last();
    r.KS.clear();
    return writeFileAtomic(path, cardFileBytes(formatCardLine(r, i)));
}

CardRecord CardFiles::storedRecord(int i) const {
    const CardRecord &c = state_.cards.at(i);
    const CardLook look = surface_.look(i);
    const auto relative = [this](const QString &path) {
        return SOUTAI(path, QString(), state_.KIJUNDIR, state_.KIJUNDIRBAK);
    };
    CardRecord s = c;
    s.S1 = relative(c.S1);
    s.X = toReference(look.body.x(), state_.NOWX, ZETTAIX);
    s.Y = toReference(look.body.y(), state_.NOWY, ZETTAIY);
    s.XX = toReference(look.body.width(), state_.NOWX, ZETTAIX);
    s.YY = toReference(look.body.height(), state_.NOWY, ZETTAIY);
    s.P = valueOfCode(look.bodyTag);
    s.PT = valueOfCode(look.textTag);
    s.R = valueOfCode(look.pictureTag);
    s.S3 = relative(c.S3);
    s.FN = relative(c.FN);
    return s;
}

QString CardFiles::PANELSAVE(int i, int n, bool *written) {
    if (written)
        *written = false;
    if (i < 0 || i >= state_.PBANSU())
        return QString();
    surface_.letEventsRun();
    if (n == 2)
        state_.cards[i].FT = timeStamp(now_());

    const QString line = formatCardLine(storedRecord(i), i);

    const QString name = cleanCardFileName(namePart(state_.cards[i].FN));
    if (n > 0 && !withoutExtension(name).isEmpty()) {
        state_.cards[i].FN = name;
        const bool ok = writeFileAtomic(state_.KIJUNDIR + name, cardFileBytes(line));
        if (written)
            *written = ok;
        state_.BAKNAME = name;
        state_.panelSaveName = name;
    }
    surface_.refreshFileList();
    return line;
}

} // namespace tavlo
