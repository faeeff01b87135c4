#pragma once
// The folder chooser answering the card editor's "フォルダ参照".

#include "windows/folder_link_chooser.h"
#include "background/ui/folder_chooser.h"

namespace tavlo {

class FolderChooserLinks : public FolderLinkChooser {
public:
    explicit FolderChooserLinks(FolderChooser &chooser) : chooser_(chooser) {}
    void chooseFolderLink(const QString &linkBefore, const LinkField &write) override {
        chooser_.setLinkField(write);
        chooser_.chooseFor(linkBefore);
    }

private:
    FolderChooser &chooser_;
};

} // namespace tavlo
