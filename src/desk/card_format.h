#pragma once
// The card file format: parsing records out of a file's text and writing one record line.

#include "desk/card_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tavlo {


// Parses every "<POSTER=" record of a card file's text (lines joined with CR LF).
// Text outside records is ignored. A record that is cut off, or whose integer fields are not
// numbers, is skipped; parsing goes on with the text after it. Never throws, never loops forever.
QList<CardRecord> parseCardText(const QString &text);

// The record line as written (without the line end). Integer fields are written as given;
// P, PT and R are written as codes with the given position.
QString formatCardLine(const CardRecord &storedRecord, int position);

// Cleans a card file name for writing: CR and LF removed; " \ / | * ? < > replaced by their
// full-width forms, in that order.
QString cleanCardFileName(const QString &name);

// Bytes of a whole card file: BOM, the line, CR LF.
QByteArray cardFileBytes(const QString &line);

// Current local time in the time-stamp form: yyyyMMdd-hhmmss.
QString timeStamp(const QDateTime &localTime);

} // namespace tavlo
