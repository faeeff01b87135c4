/*
 * Writes the desk's cards to a CSV file. writeCardCsv() leads: csvCards() copies the model into
 * plain records, csvLines() scales and formats them, and writeTextLines() stores the lines. One
 * time value both names the file and heads it, so the two agree.
 */
#include "utilities/csv_export.h"

#include "desk/card_files.h"
#include "desk/card_record.h"
#include "desk/desk_state.h"
#include "desk/desk_units.h"
#include "files/text_file.h"

#include <QRegularExpression>

#include <cerrno>

namespace tavlo {

QString csvTimeText(const QDateTime &time) {
    return time.toString(QStringLiteral("yyyy'年'MM'月'dd'日'HH'時'mm'分'ss'秒'"));
}

QString csvFileName(const QDateTime &time) {
    // The name is exact to the second, so a second export into the same folder within that second
    // replaces the first.
    return csvTimeText(time) + QStringLiteral(".csv");
}

QStringList csvLines(const QDateTime &time, const QString &folder, const QList<CsvCard> &cards,
                     int nowX, int nowY) {
    QStringList lines;
    lines << csvTimeText(time) << folder << QString::fromUtf8(kCsvHeader);
    for (const CsvCard &c : cards) {
        // The order must follow the columns of kCsvHeader. Horizontal values scale with nowX,
        // vertical ones with nowY: on a desk 960 pixels wide, a left of 100 is written as 200.
        const QString fields[] = {
            c.KS,
            c.T,
            c.S2,
            c.KF,
            QString::number(toReference(c.left, nowX, ZETTAIX)),
            QString::number(toReference(c.top, nowY, ZETTAIY)),
            QString::number(toReference(c.width, nowX, ZETTAIX)),
            QString::number(toReference(c.height, nowY, ZETTAIY)),
            QString::number(c.cardColourCode),
            QString::number(c.textColourCode),
        };
        QString line;
        for (const QString &field : fields)
            line += field + QLatin1Char(',');
        // A break inside a field ends a line of the file; each line gets its own CR LF.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
        // The pattern tries CR LF first, so the pair counts as one break and leaves no empty line
        // between. A text "a\r\nb" ends one line after "a" and starts the next with "b,".
        lines << line.split(breaks);
    }
    return lines;
}

QList<CsvCard> csvCards(const CardModel &model) {
    QList<CsvCard> cards;
    cards.reserve(model.count());
    for (int i = 0; i < model.count(); ++i) {
        const DeskCard &r = model.at(i);
        CsvCard c;
        c.KS = r.KS;
        c.T = r.T;
        c.S2 = r.S2;
        c.KF = r.KF;
        c.left = r.X;
        c.top = r.Y;
        c.width = r.XX;
        c.height = r.YY;
        c.cardColourCode = model.cardColourCode(i);
        c.textColourCode = model.textColourCode(i);
        cards << c;
    }
    return cards;
}

CsvWriteResult writeCardCsv(const QDateTime &time, const DeskState &state, const CardModel &cards) {
    CsvWriteResult result;
    // Joined without a separator, so KIJUNDIR must already end in one.
    result.path = state.KIJUNDIR + csvFileName(time);
    result.ok = writeTextLines(
        result.path, csvLines(time, state.KIJUNDIR, csvCards(cards), state.NOWX, state.NOWY),
        &result.error);
    return result;
}

} // namespace tavlo
