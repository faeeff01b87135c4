#pragma once
// The card information of a panel as a CSV file for a spreadsheet: a time-named file in the
// panel's folder, three header lines and one line per card. Fields are written as they are,
// each followed by a comma, without quotes: a comma inside a text shifts the later fields of
// its line and a line break splits the line, as teachers reading these files expect.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavlo {

struct DeskState;
class CardModel;

// One card as the export reads it from the desk: the texts as stored, the body in desk pixels
// and the full colour codes (value x 1000 + position).
struct CsvCard {
    QString KS; // mark
    QString T;  // text, unresolved
    QString S2; // memo, unresolved
    QString KF; // flash text
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int cardColourCode = 0;
    int textColourCode = 0;
};

// "2024年04月08日09時05分07秒": the export time, which names the file and opens it.
QString csvTimeText(const QDateTime &time);
// csvTimeText + ".csv".
QString csvFileName(const QDateTime &time);

// The header of the table, one more comma after the last column.
inline constexpr const char *kCsvHeader =
    "☆,文字,ヒント,フラッシュ,X座標,Y座標,幅,縦,パネル色,文字色,";

// The lines of the file: the time, the folder (as given, with its trailing separator), the
// header, then one line per card. Positions and sizes go back to the 1920 x 1080 frame with
// round-half-to-even on a desk of nowX x nowY pixels. A field's line breaks (CR LF, LF or CR)
// end a line of the file, so that every line of the file ends in CR LF.
QStringList csvLines(const QDateTime &time, const QString &folder, const QList<CsvCard> &cards,
                     int nowX, int nowY);

// The live cards of the desk, in card order, as the card model holds them.
QList<CsvCard> csvCards(const CardModel &cards);

// The outcome of one export: the file written (or meant), and the system's reason when the
// write failed.
struct CsvWriteResult {
    QString path;
    bool ok = false;
    QString error;
};

// Writes the export of the desk's cards into its current folder in one piece (replacing a file
// of the same name atomically).
CsvWriteResult writeCardCsv(const QDateTime &time, const DeskState &state, const CardModel &cards);

} // namespace tavlo
