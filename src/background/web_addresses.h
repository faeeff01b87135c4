#pragma once
// Addresses and pages of the web window and the web viewer, without a browser: how a page's
// address is shown, what a typed address opens, and the print page with its name line.

#include <QString>
#include <QUrl>

namespace tavlo {

// What the address boxes show for a page: a local file as its path, anything else as written.
QString shownAddress(const QUrl &url);

// A local file (an absolute path that exists) as a file URL; anything else as an address the
// way a browser's address box reads it ("www.example.org" becomes a web address).
QUrl pageUrl(const QString &absolutePathOrUrl);

// What the web window's address box opens for the text typed into it: an address with ":/" as
// it stands; a file of the current folder (`folder` ends with "/"; "\" or "/" separate); an
// absolute path as a local file; anything else the way a browser reads it.
QUrl typedAddressUrl(const QString &typed, const QString &folder);

// The text of the print page for `page`: the title line with the year, class, number and name
// blanks and a rule, inserted right after the body tag ("<BODY" through the next ">"); without
// "<BODY", after the first tag of the text. Searches are case-sensitive; a page without
// "<TITLE>" … "</TITLE>" gets an empty title.
QString nameFieldPage(const QString &page);

} // namespace tavlo
