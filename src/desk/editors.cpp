#include "desk/editors.h"

#include "platform/platform.h"

namespace tavlo {

void ShellEditors::editCard(const CardEditRequest &request) {
    // The card file itself, in whatever the system opens text files with.
    if (!request.fileName.isEmpty())
        shell_.open(request.folder + request.fileName);
}

QString ShellEditors::editHtml(const QString &path, bool, HtmlEditOrigin) {
    shell_.open(path);
    return path;
}

} // namespace tavlo
