#pragma once
// The three background settings files of a folder: wall.ini (background picture), html.ini (web
// window) and dir.ini (list window). Each holds one record on one line; a file read whole may
// hold several records, and the last one counts. Readers never fail: a cut-off record or a
// number that is not an integer gives empty or default values.
// Writers give the record line without its line end; the caller writes it with writeTextLines.

#include <QString>
#include <QStringList>

#include <optional>

namespace tavlo {

inline const QString kWallSettingsFile = QStringLiteral("wall.ini");
inline const QString kHtmlSettingsFile = QStringLiteral("html.ini");
inline const QString kDirSettingsFile = QStringLiteral("dir.ini");

// A number field as the file holds it: the text itself, which the dialog's number box shows and
// a save writes back, and the value its scroll bar takes: the integer, or the field's default
// when the text is not one.
struct StoredNumber {
    int value = 0;
    QString text;
    StoredNumber() = default;
    StoredNumber(int v) : value(v), text(QString::number(v)) {} // an integer in its plain form
    StoredNumber(int v, const QString &t) : value(v), text(t) {}
    bool operator==(const StoredNumber &) const = default;
};

// wall.ini: <PANEL="picture",timestamp>
struct WallSettings {
    bool found = false; // at least one record in the text
    QString picture;    // the last non-empty picture field; empty = keep the current picture
    QString timeStamp;  // of the last record
    bool operator==(const WallSettings &) const = default;
};

// html.ini: <URL="address",timestamp,left,top,width,height,ribbon>
// Numbers are reference-frame units. An empty number is absent (the caller keeps what it had);
// a number that is not an integer keeps its text and takes its default as value; a ribbon flag
// that is not an integer is the default flag.
struct HtmlSettings {
    static constexpr int kDefaultLeft = 200;
    static constexpr int kDefaultTop = 0;
    static constexpr int kDefaultWidth = 990;
    static constexpr int kDefaultHeight = 800;
    static constexpr int kDefaultRibbon = 1;
    // The web window may not reach past this (left + width); beyond it, or when either is not
    // an integer, left becomes 0 and width this.
    static constexpr int kMaxRight = 1840;

    bool found = false;
    QString address;
    QString timeStamp;
    std::optional<StoredNumber> left, top, width, height;
    std::optional<int> ribbon; // above 0: ribbon shown
    bool operator==(const HtmlSettings &) const = default;
};

// dir.ini: <MASK="mask","list name",timestamp,left,top,width,height>
// Numbers: an empty field keeps the value of an earlier record (or is absent); a field that is
// not an integer keeps its text and takes its default as value.
struct DirSettings {
    static constexpr int kDefaultLeft = 0;
    static constexpr int kDefaultTop = 0;
    static constexpr int kDefaultWidth = 10;
    static constexpr int kDefaultHeight = 10;

    bool found = false;
    QString mask; // patterns separated by ";"
    QString listName;
    QString timeStamp;
    std::optional<StoredNumber> left, top, width, height;
    bool operator==(const DirSettings &) const = default;
};

// The text of every record opened by `opener`: from after the opener up to the next opener.
// Bounding a record by the next one keeps a cut-off record from swallowing the complete record
// written after it.
QStringList recordTexts(const QString &text, const QString &opener);

WallSettings readWallSettings(const QString &text);
HtmlSettings readHtmlSettings(const QString &text);
DirSettings readDirSettings(const QString &text);

// The record lines. Numbers are written as their texts; absent ones as empty fields.
QString wallSettingsLine(const WallSettings &settings);
QString htmlSettingsLine(const HtmlSettings &settings);
QString dirSettingsLine(const DirSettings &settings);

} // namespace tavlo
