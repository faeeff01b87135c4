#pragma once
// What the card editor's "フォルダ参照" asks of the folder chooser, without knowing its window.

#include <QString>

#include <functional>

namespace tavlo {

class FolderLinkChooser {
public:
    using LinkField = std::function<void(const QString &link)>;
    virtual ~FolderLinkChooser() = default;
    // Shows the folder chooser modally, starting from `linkBefore`: each folder the user picks
    // is written through `write` at once in its stored form (ending in "\"), and `linkBefore`
    // comes back through it on cancel.
    virtual void chooseFolderLink(const QString &linkBefore, const LinkField &write) = 0;
};

} // namespace tavlo
