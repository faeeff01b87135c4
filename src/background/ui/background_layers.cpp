/*
 * Ties the three layers together: the web and list layers share one settings state, and signals
 * pass a save in the picture or web layer on to the list window. The time stamps are references
 * into the layers, so resetting them here changes the very values ChangePoller compares with the
 * folder. A dialog result becomes a set of flags, worked through with the saves before the loads.
 */
#include "background/ui/background_layers.h"

#include "background/background_dialog_data.h"
#include "background/ui/save_failure.h"

#include <QLineEdit>

namespace tavlo {

// The reference members bind to fields of wall_, web_ and list_, so those three must stay declared
// before them in the class; otherwise they would bind into layers not yet built.
BackgroundLayers::BackgroundLayers(AppContext &context, DeskControl &desk, Editors &editors,
                                   QWidget *deskPanel, DrawingSurface &drawingSurface)
    : QObject(deskPanel), wall_(context, desk, deskPanel, drawingSurface),
      web_(context, desk, editors, deskPanel, drawingSurface, settings_),
      list_(context, deskPanel, drawingSurface, settings_), KABEIMAGE(wall_.KABEIMAGE),
      KABEIMG(wall_.KABEIMG), KABEIMAGEOLDTIME(wall_.KABEIMAGEOLDTIME), WEBOLDTIME(web_.WEBOLDTIME),
      DIROLDTIME(list_.DIROLDTIME), MSON2(wall_.MSON2) {
    settings_.updateWebPreview();
    settings_.updateListPreview();

    // Every save of a layer shows in the list window; removing the list's settings also
    // empties the desk's address box.
    connect(&wall_, &WallPictureLayer::folderFilesChanged, &list_, &FileListLayer::refreshFileList);
    connect(&web_, &WebWindowLayer::folderFilesChanged, &list_, &FileListLayer::refreshFileList);
    connect(&list_, &FileListLayer::listSettingsRemoved, web_.deskAddressBox(), &QLineEdit::clear);
    connect(&web_, &WebWindowLayer::webPageLoaded, this, &BackgroundLayers::webPageLoaded);
    // The lambda keeps a reference to desk, so desk has to outlive list_.
    connect(&list_, &FileListLayer::writeFailed, this,
            [&desk](const WriteFailure &failure) { tellSaveFailed(desk, failure); });
}

BackgroundLayers::~BackgroundLayers() = default;

void BackgroundLayers::KABELOAD() {
    WALLGLOAD();
    WEBLOAD();
    DIRLOAD();
}

void BackgroundLayers::layout() {
    web_.layout();
    list_.layout();
}

void BackgroundLayers::resetTimeStamps() {
    KABEIMAGEOLDTIME = QStringLiteral("NIL");
    WEBOLDTIME = QStringLiteral("0000");
    DIROLDTIME = QStringLiteral("0000");
}

void BackgroundLayers::applyDialogResult(int code) {
    const BackgroundDeskActions actions = deskActionsFor(code);
    // The address the dialog holds, before saving the web window empties the address boxes.
    const QString address = settings_.web.address;
    if (actions.saveSurface)
        KABEBACKSAVE(1);
    if (actions.removePicture)
        KABEBACKSAVE(3);
    if (actions.saveWeb)
        KABEWEBSAVE(address);
    if (actions.makeList)
        KABEDIRMAKE();
    if (actions.loadWeb)
        KABEWEBLOAD(address);
    // Last, so that reloading all three layers picks up what the steps above stored.
    if (actions.loadAll)
        KABELOAD();
}

} // namespace tavlo
