#pragma once
// A file dialog's starting folder: the current folder until a file was chosen in it, then the
// folder of that file, until the desk changes folder.

#include <QString>

namespace tavlo {

class DialogFolder {
public:
    QString folder(const QString &currentFolder) const;
    // A file chosen while `currentFolder` was shown; a file that does not exist changes nothing.
    void chose(const QString &currentFolder, const QString &file);

private:
    QString chosenIn_; // the current folder when the file was chosen
    QString folder_;   // ends with "/"
};

} // namespace tavlo
