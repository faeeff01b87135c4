#pragma once
// The web viewer as the desk sees it: open a page, tell what is open, close it.

#include <QString>

namespace tavlo {

class PageViewer {
public:
    virtual ~PageViewer() = default;
    // Shows a local file (absolute path) or a web address.
    virtual void openPage(const QString &absolutePathOrUrl) = 0;
    virtual bool isOpen() const = 0;
    // The address the desk opened.
    virtual QString address() const = 0;
    virtual void closeViewer() = 0;
};

} // namespace tavlo
