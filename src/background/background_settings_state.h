#pragma once
// The web and list settings that the background settings dialog holds in memory. Loading
// html.ini and dir.ini writes them; placing the windows and writing the files reads them. A
// folder without a settings file leaves them as the previous folder set them, so a later save
// writes them again.

#include "background/settings_files.h"

#include <QRect>
#include <QString>
#include <QStringList>

namespace tavlo {

// A scroll bar with its read-only number box (reference-frame units).
struct ScrollNumber {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    QString text; // the number box

    // Moving the bar: the position, kept in range, is written into the number box.
    void setPosition(int value);
    // A number as loaded from a settings file: the bar moves to its value, the box shows its
    // text as stored (also a text that is not an integer, whose bar takes the default).
    void take(const StoredNumber &number);
    // The number box as an integer; its bar's position when the box holds no integer.
    int value() const;
};

struct WebSettingsState {
    QString address; // the dialog's address box
    ScrollNumber left{0, 1860, 0, QStringLiteral("870")};
    ScrollNumber top{0, 1037, 0, QStringLiteral("0")};
    ScrollNumber width{0, 2000, 0, QStringLiteral("990")};
    ScrollNumber height{0, 1200, 0, QStringLiteral("800")};
    int ribbon = 1;              // above 0: ribbon shown
    QRect preview;               // the web window at 1/20 scale
    QRect ribbonPreview() const; // strip under the preview
};

struct ListSettingsState {
    QString mask;     // patterns separated by ";"
    QString listName; // the heading
    ScrollNumber left{0, 1860, 440, QStringLiteral("870")};
    ScrollNumber top{0, 1037, 0, QStringLiteral("800")};
    ScrollNumber width{10, 2000, 10, QStringLiteral("970")};
    ScrollNumber height{10, 1200, 10, QStringLiteral("240")};
    QRect preview; // the list window at 1/20 scale
};

struct BackgroundSettingsState {
    WebSettingsState web;
    ListSettingsState list;

    // html.ini taken over (the address and the numbers that are present, the ribbon flag when
    // present); the previews follow the bars.
    void takeHtml(const HtmlSettings &settings);
    // dir.ini taken over: mask, list name and the numbers that are present.
    void takeDir(const DirSettings &settings);

    // ALLCLEAR: the address, mask and list name boxes are emptied; the numbers stay.
    void clearPathFields();

    // Each preview is its bars' positions divided by 20.
    void updateWebPreview();
    void updateListPreview();

    // The windows on a desk of NOWX x NOWY pixels, from the number boxes. Numbers beyond twice
    // the reference frame (negative sizes, damaged files) are held at those limits.
    QRect webRect(int NOWX, int NOWY) const;
    QRect listRect(int NOWX, int NOWY) const;

    bool ribbonShown() const { return web.ribbon > 0; }
    // The ribbon button names the state its next press leads to.
    QString ribbonButtonCaption() const;
    // list name + "(" + mask + ")"
    QString listHeading() const;

    // The records to write: the number boxes' texts as they stand and the ribbon flag.
    HtmlSettings htmlSettings(const QString &address, const QString &timeStamp) const;
    DirSettings dirSettings(const QString &timeStamp) const;
};

// The address as html.ini stores it: anything that is not an address with a scheme (no ":/")
// is a local file and is reduced to its file name (the text after the last "/", "\" or ":"),
// so "about:blank" becomes "blank" and "/lesson/a.html" becomes "a.html".
QString webAddressToStore(const QString &address);
// Whether html.ini is written for this stored address: only when it holds a ".".
inline bool webAddressIsStored(const QString &stored) {
    return stored.contains(QLatin1Char('.'));
}

// The patterns of a mask: split at ";", trimmed, empty ones dropped; "*.*" means every file.
QStringList maskPatterns(const QString &mask);
// The folder's ordinary (not hidden) files matching any pattern, case-insensitively, sorted by
// name ignoring case: what the list window shows.
QStringList folderFiles(const QString &folder, const QString &mask);

} // namespace tavlo
