#pragma once
// The three background layers of the desk's current folder, held together: the picture fitted
// into the drawing surface (wall.ini), the web window with its ribbon (html.ini) and the list
// window of the folder's files (dir.ini). Each layer is a class of its own; this one owns them,
// the settings they share, and what spans them (loading all three, placing them, the
// background dialog's result). Owned by the desk window; the poll and the background settings
// dialog call the loaders and savers by their names.

#include "background/background_settings_state.h"
#include "background/ui/file_list_layer.h"
#include "background/ui/wall_picture_layer.h"
#include "background/ui/web_window_layer.h"
#include "platform/system_settings.h"
#include "windows/desk_background.h"

#include <QObject>
#include <QString>

namespace tavlo {

struct AppContext;
class DeskControl;
class DrawingSurface;
class Editors;

class BackgroundLayers : public QObject, public DeskBackground {
    Q_OBJECT

    // The settings come first: the layers hold on to them.
    BackgroundSettingsState settings_;
    WallPictureLayer wall_;
    WebWindowLayer web_;
    FileListLayer list_;

public:
    // deskPanel: the desk's navy client panel that carries the drawing surface and the cards; the
    // web window, its ribbon and the list window are placed on it, above the surface.
    BackgroundLayers(AppContext &context, DeskControl &desk, Editors &editors, QWidget *deskPanel,
                     DrawingSurface &drawingSurface);
    ~BackgroundLayers() override;

    WallPictureLayer &wall() { return wall_; }
    WebWindowLayer &web() { return web_; }
    FileListLayer &list() { return list_; }

    // --- Loading.
    void KABELOAD() override; // WALLGLOAD, WEBLOAD, DIRLOAD
    void WALLGLOAD() { wall_.WALLGLOAD(); }
    // Fits picture F into the drawing surface; a missing F gives the navy surface.
    void KABEIMAGELOAD(const QString &F) override { wall_.KABEIMAGELOAD(F); }
    void WEBLOAD() { web_.WEBLOAD(); }
    void KABEWEBLOAD(const QString &address) { web_.KABEWEBLOAD(address); }
    void DIRLOAD() { list_.DIRLOAD(); }

    // --- Saving. Mode 1: save the drawing surface and record it; 3: no background picture;
    // 4: record the picture already in place. Each refreshes the list window.
    void KABEBACKSAVE(int mode) override { wall_.KABEBACKSAVE(mode); }
    void KABEWEBSAVE(const QString &address) { web_.KABEWEBSAVE(address); }
    void KABEDIRMAKE() { list_.KABEDIRMAKE(); }

    // Places the web window, its ribbon and the list window for the current desk size (the
    // desk's FormResize calls it).
    void layout() override;
    // ALLCLEAR: the background picture names are forgotten, the surface stays as the desk left
    // it.
    void forgetPicture() override { wall_.forgetPicture(); }
    // The list window shows the folder's current files (PANELSAVE and the savers call it).
    void refreshFileList() override { list_.refreshFileList(); }
    // FormShow: the remembered time stamps back to their start values.
    void resetTimeStamps() override;

    // The background dialog's result code carried out for the layers (deskActionsFor: 0 save
    // and propose, 6 web, 7 list, 9 no picture). Sounds, redrawing the cards and the captures
    // are the desk's.
    void applyDialogResult(int code) override;

    // After an HTML editor has closed: the address box takes its caption (the edited file) and
    // the web window opens it.
    void editorClosed(const QString &caption) override { web_.editorClosed(caption); }

    // The drawing surface's picture (the background as drawn on the desk).
    const QImage &surface() const { return wall_.surface(); }

    // --- State read by the poll, the pen and the dialog.
    BackgroundSettingsState &settings() { return settings_; }
    const BackgroundSettingsState &settings() const { return settings_; }
    void setSystemSettings(const SystemSettings &s) { web_.setSystemSettings(s); }

    // The layers' own state, under the names the poll and the pens use.
    QString &KABEIMAGE;        // background picture as stored
    QString &KABEIMG;          // full path last fitted
    QString &KABEIMAGEOLDTIME; // wall.ini time stamp taken over
    QString &WEBOLDTIME;       // html.ini time stamp taken over
    QString &DIROLDTIME;       // dir.ini time stamp taken over
    bool &MSON2;               // the surface holds a loaded picture (or pen strokes)

    // --- Controls (objectName as named in the layers).
    WebPane *webPane() const { return web_.webPane(); }
    QFrame *ribbon() const { return web_.ribbon(); }
    QLineEdit *deskAddressBox() const { return web_.deskAddressBox(); }
    QToolButton *ribbonButton(const QString &caption) const { return web_.ribbonButton(caption); }
    QFrame *listWindow() const { return list_.listWindow(); }
    QLabel *listHeading() const { return list_.listHeading(); }
    QListWidget *fileList() const override { return list_.fileList(); }
    bool webShown() const { return web_.webShown(); }
    bool listShown() const { return list_.listShown(); }
    QString openedAddress() const { return web_.openedAddress(); }
    QString listFolder() const override { return list_.listFolder(); }
    void clearPathFields() override { settings_.clearPathFields(); }
    QString picture() const override { return KABEIMAGE; }
    QString loadedPicture() const override { return KABEIMG; }
    bool drawn() const override { return MSON2; }
    void markDrawn() override { MSON2 = true; }

Q_SIGNALS:
    // The web window finished loading its top-level page.
    void webPageLoaded(const QString &address, bool ok);
};

} // namespace tavlo
