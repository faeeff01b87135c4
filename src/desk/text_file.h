#pragma once
// Reading and writing the system's text files: UTF-8 with BOM, CR LF after every line, and
// atomic replacement so that another desk polling the folder never sees half a file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavlo {

// Files larger than this are not card or settings files; reading them gives an empty text.
inline constexpr qint64 kMaxTextFileBytes = 4 * 1024 * 1024;

// Reads a file as UTF-8 (BOM skipped when present; invalid sequences become U+FFFD).
// Returns false and leaves `text` empty when the file cannot be read or is too large.
bool readTextFile(const QString &path, QString *text);
// The file's lines (split at CR LF, LF or CR) joined with CR LF.
QString joinedLines(const QString &text);

// Replaces `path` atomically with `bytes`: a hidden temporary file in the same folder (a name
// starting with "." and not ending in .txt or .ini), flushed, then renamed over the target.
bool writeFileAtomic(const QString &path, const QByteArray &bytes);
// Writes lines as UTF-8 with BOM, each followed by CR LF, atomically.
bool writeTextLines(const QString &path, const QStringList &lines);

} // namespace tavlo
