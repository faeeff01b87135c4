#pragma once
// The card file format: parsing records out of a file's text and writing one record line.

#include "desk/card_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tavlo {

// Parses every "<POSTER=" record of a card file's text (lines joined with CR LF).
// Text outside records is ignored. A record that is cut off (a delimiter missing), or whose
// integer fields (X, Y, XX, YY, P, PT, STP, R) are not decimal numbers within the int range, is
// skipped; parsing goes on with the next "<POSTER=" after its opener. Spaces around a number
// are allowed. Fields come back in stored form and bounded (boundedRecord): reference units,
// P, PT and R as code div 1000 (0 for a negative code), FN as written.
// Never throws, never loops forever, linear in the length of the text.
QList<CardRecord> parseCardText(const QString &text);

// The record with its numbers kept to what a screen can show (card_record.h): X and Y within
// two frames either side of the origin, XX and YY within 0 and one frame, and P, PT and R
// within 0..kMaxCodeValue (a value beyond is held as 0, as its code would read).
CardRecord boundedRecord(CardRecord record);

// The record line as written (without the line end). Integer fields are written bounded
// (boundedRecord), so a line written reads back as the record it was made from;
// P, PT and R are written as codes with the given position (0..999; others write the position
// modulo 1000, or 0 when negative, so the value survives).
// The format has no escaping. A field holding its own delimiter (a comma in KF or KS, ">" in
// KAKU, '","' in S2..FN, '",' in S1 and FT) would shift every later field, so that comma or ">"
// is written in its full-width form (，＞) instead; every other character is written as given.
QString formatCardLine(const CardRecord &storedRecord, int position);

// Cleans a card file name for writing: CR and LF removed; " \ / | * ? < > replaced by their
// full-width forms, in that order.
QString cleanCardFileName(const QString &name);

// A card file name that names a file directly in the current folder: not empty, no "/" or "\",
// not "." or "..". Only such a name is ever deleted with its card.
bool isBareCardName(const QString &name);

// The name card file `storedName` is written to in `folder`. A card read from a
// file goes back to that same file: a stored name that names an existing file directly in the
// folder is kept as it stands, whatever characters it holds (" \ | * ? < > are legal in names
// on Linux). Any other name, one the program or the user made, is cut to its part after the
// last "\" and cleaned (cleanCardFileName).
QString cardFileNameForWriting(const QString &folder, const QString &storedName);

// Bytes of a whole card file: BOM, the line, CR LF.
QByteArray cardFileBytes(const QString &line);

// Current local time in the time-stamp form: yyyyMMdd-hhmmss.
QString timeStamp(const QDateTime &localTime);

} // namespace tavlo
