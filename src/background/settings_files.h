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

// wall.ini: <PANEL="picture",timestamp>
struct WallSettings {
    bool found = false; // at least one record in the text
    QString picture;    // the last non-empty picture field; empty = keep the current picture
    QString timeStamp;  // of the last record
    bool operator==(const WallSettings &) const = default;
};

// html.ini: <URL="address",timestamp,left,top,width,height,ribbon>
// Numbers are reference-frame units. An empty number is absent (the caller keeps what it had);
// a number that is not an integer takes its default.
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
    std::optional<int> left, top, width, height;
    std::optional<int> ribbon; // above 0: ribbon shown
    bool operator==(const HtmlSettings &) const = default;
};

// dir.ini: <MASK="mask","list name",timestamp,left,top,width,height>
// Numbers: an empty field keeps the value of an earlier record (or is absent); a field that is
// not an integer takes its default.
struct DirSettings {
    static constexpr int kDefaultLeft = 0;
    static constexpr int kDefaultTop = 0;
    static constexpr int kDefaultWidth = 10;
    static constexpr int kDefaultHeight = 10;

    bool found = false;
    QString mask; // patterns separated by ";"
    QString listName;
    QString timeStamp;
    std::optional<int> left, top, width, height;
    bool operator==(const DirSettings &) const = default;
};

// The text of every record opened by `opener`: from after the opener up to the next opener.
// Bounding a record by the next one keeps a cut-off record from swallowing the complete record
// written after it.
QStringList recordTexts(const QString &text, const QString &opener);

WallSettings readWallSettings(const QString &text);
HtmlSettings readHtmlSettings(const QString &text);
DirSettings readDirSettings(const QString &text);

// The record lines. Absent numbers are written as empty fields.
QString wallSettingsLine(const WallSettings &settings);
QString htmlSettingsLine(const HtmlSettings &settings);
QString dirSettingsLine(const DirSettings &settings);

} // namespace tavlo
