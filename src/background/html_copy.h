#pragma once
// Copying an HTML page into a folder together with the pictures it names (HTMLCOPY), built on
// the replacing file copy of desk/folder_copy.h.

#include "files/folder_copy.h"
#include "files/write_failure.h"

#include <QString>
#include <QStringList>

namespace tavlo {

// True when `relative` is a path that stays inside the folder it is taken against: not empty,
// not absolute (no leading "/" or "\", no ":" anywhere, so neither a drive nor an address),
// and not leaving the folder through "..". "\" and "/" both separate.
bool staysInsideFolder(const QString &relative);

struct HtmlCopyResult {
    bool pageCopied = false;
    QStringList picturesCopied;  // the src= paths copied, as written in the page
    QStringList picturesRefused; // src= paths that would lead outside the folders
    // The first copy that failed into a folder that exists, and why; empty file when none did.
    WriteFailure failure;
};

// If `source` is a file, copies it to `destination` (replacing). When the source's extension in
// lower case contains ".html", every src="R" of the page (read as UTF-8) whose file exists
// beside the source (its folder + R) is copied to the destination's folder + R. R must stay
// inside both folders (staysInsideFolder); other names are skipped silently. Missing sub-folders
// of the destination are not created: those copies fail silently.
HtmlCopyResult HTMLCOPY(const QString &source, const QString &destination);

// After the HTML file `F1` was copied to `F2`: copies the pictures it names from F1's folder to
// F2's folder (BACKUP). The first background="name" and then every name in the double quotes
// after each src= (read as UTF-8), each only when it exists beside F1 and stays inside both
// folders; missing sub-folders of the destination make those copies fail silently. The page
// itself is not copied (pageCopied stays false).
HtmlCopyResult BACKUP(const QString &F1, const QString &F2);

} // namespace tavlo
