#pragma once
// The three background layers of the desk's current folder: the picture fitted into the
// drawing surface (wall.ini), the web window with its ribbon (html.ini) and the list window of
// the folder's files (dir.ini). Owned by the desk window; the poll and the background settings
// dialog call the loaders and savers by their names.

#include "background/background_settings_state.h"
#include "platform/platform.h"
#include "platform/system_settings.h"

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QWebEngineView;
class QWidget;

namespace tavlo {

struct AppContext;
class DeskControl;
class Editors;
class PictureLayer;
class WebPane;

class BackgroundLayers : public QObject {
    Q_OBJECT
public:
    // panel2: the desk's navy client panel that carries the drawing surface and the cards; the
    // web window, its ribbon and the list window are placed on it, above the surface.
    BackgroundLayers(AppContext &context, DeskControl &desk, Editors &editors, QWidget *panel2,
                     PictureLayer &image1);
    ~BackgroundLayers() override;

    // --- Loading.
    void KABELOAD(); // WALLGLOAD, WEBLOAD, DIRLOAD
    void WALLGLOAD();
    // Fits picture F into the drawing surface; a missing F gives the navy surface.
    void KABEIMAGELOAD(const QString &F);
    void WEBLOAD();
    void KABEWEBLOAD(const QString &address);
    void DIRLOAD();

    // --- Saving. Mode 1: save the drawing surface and record it; 3: no background picture;
    // 4: record the picture already in place.
    void KABEBACKSAVE(int mode);
    void KABEWEBSAVE(const QString &address);
    void KABEDIRMAKE();

    // Places the web window, its ribbon and the list window for the current desk size (the
    // desk's FormResize calls it).
    void layout();
    // ALLCLEAR: the background picture names are forgotten, the surface stays as the desk left
    // it.
    void forgetPicture();
    // The list window shows the folder's current files (PANELSAVE and the savers call it).
    void refreshFileList();
    // FormShow: the remembered time stamps back to their start values.
    void resetTimeStamps();

    // The background dialog's result code carried out for the layers (deskActionsFor: 0 save
    // and propose, 6 web, 7 list, 9 no picture). Sounds, redrawing the cards and the captures
    // are the desk's.
    void applyDialogResult(int code);

    // After an HTML editor has closed: the address box takes its caption (the edited file) and
    // the web window opens it.
    void editorClosed(const QString &caption);

    // The drawing surface's picture (the background as drawn on the desk).
    const QImage &surface() const;

    // --- State read by the poll, the pen and the dialog.
    BackgroundSettingsState &settings() { return settings_; }
    const BackgroundSettingsState &settings() const { return settings_; }
    void setSystemSettings(const SystemSettings &s) { system_ = s; }

    QString KABEIMAGE;                                // background picture as stored
    QString KABEIMG;                                  // full path last fitted
    QString KABEIMAGEOLDTIME = QStringLiteral("NIL"); // wall.ini time stamp taken over
    QString WEBOLDTIME = QStringLiteral("0000");      // html.ini time stamp taken over
    QString DIROLDTIME = QStringLiteral("0000");      // dir.ini time stamp taken over
    bool MSON2 = false; // the surface holds a loaded picture (or pen strokes)

    // --- Controls (objectName as named here).
    QWebEngineView *WebBrowser1() const; // null until a page is first shown
    QFrame *Panel3() const { return ribbon_; }
    QLineEdit *deskAddressBox() const { return Edit2_; } // the ribbon's address box
    QToolButton *ribbonButton(const QString &caption) const;
    QFrame *Panel4() const { return list_; }
    QLabel *Label1() const { return Label1_; }
    QListWidget *FileListBox2() const { return FileListBox2_; }
    bool webShown() const { return webShown_; }
    bool listShown() const { return listShown_; }
    // The page open in the web window (the address last opened), empty while hidden.
    QString openedAddress() const { return opened_; }
    // The folder the list window lists, and its mask.
    QString listFolder() const { return listFolder_; }

Q_SIGNALS:
    // The web window finished loading its top-level page.
    void webPageLoaded(const QString &address, bool ok);

private:
    void ensureWebWindow();
    void hideWebWindow();
    void placeWebWindow();
    void applyRibbon();
    void applyList();
    void hideList();
    void placeAboveSurface(QWidget *widget);
    void navyCleared();
    void openInBrowser(const QUrl &url);
    void showAddress(const QString &address);
    void stowDesk();
    void sound(Sound kind);
    QString now() const;

    // Ribbon actions.
    void goBack();
    void goForward();
    void openTyped();
    void reload();
    void openElsewhere();
    void edit();
    void print();
    void help();

    AppContext &ctx_;
    DeskControl &desk_;
    Editors &editors_;
    QWidget *panel2_;
    PictureLayer &image1_;
    SystemSettings system_;
    BackgroundSettingsState settings_;

    WebPane *web_ = nullptr;
    QFrame *ribbon_ = nullptr;
    QLineEdit *Edit2_ = nullptr;
    QToolButton *back_ = nullptr;
    QToolButton *forward_ = nullptr;
    QFrame *list_ = nullptr;
    QLabel *Label1_ = nullptr;
    QListWidget *FileListBox2_ = nullptr;
    bool webShown_ = false;
    bool listShown_ = false;
    QString opened_;
    QString listFolder_;
    QString listMask_;
};

} // namespace tavlo
