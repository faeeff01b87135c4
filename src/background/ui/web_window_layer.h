#pragma once
// The web window layer of the desk's current folder: the page that html.ini names, shown in a
// web window over the drawing surface, with its ribbon (navigation buttons and the desk's
// address box) under it.

#include "background/background_settings_state.h"
#include "platform/platform.h"
#include "platform/system_settings.h"

#include <QObject>
#include <QString>

class QFrame;
class QLineEdit;
class QToolButton;
class QUrl;
class QWidget;

namespace tavlo {

struct AppContext;
class DeskControl;
class DrawingSurface;
class Editors;
class WebPane;

class WebWindowLayer : public QObject {
    Q_OBJECT
public:
    // settings: the folder's background settings, shared with the list window and the dialog.
    WebWindowLayer(AppContext &context, DeskControl &desk, Editors &editors, QWidget *deskPanel,
                   const DrawingSurface &surface, BackgroundSettingsState &settings);
    ~WebWindowLayer() override;

    void WEBLOAD();
    void KABEWEBLOAD(const QString &address);
    void KABEWEBSAVE(const QString &address);

    // Places the web window and its ribbon for the current desk size.
    void layout();
    // After an HTML editor has closed: the address box takes its caption (the edited file) and
    // the web window opens it.
    void editorClosed(const QString &caption);
    void setSystemSettings(const SystemSettings &s) { system_ = s; }

    QString WEBOLDTIME = QStringLiteral("0000"); // html.ini time stamp taken over

    // --- Controls (objectName as named here).
    WebPane *webPane() const { return web_; } // null until a page is first shown
    QFrame *ribbon() const { return ribbon_; }
    QLineEdit *deskAddressBox() const { return addressBox_; } // the ribbon's address box
    QToolButton *ribbonButton(const QString &caption) const;
    bool webShown() const { return webShown_; }
    // The page open in the web window (the address last opened), empty while hidden.
    QString openedAddress() const { return opened_; }

Q_SIGNALS:
    // The web window finished loading its top-level page.
    void webPageLoaded(const QString &address, bool ok);
    // A save changed the folder's files.
    void folderFilesChanged();

private:
    void ensureWebWindow();
    void hideWebWindow();
    void placeWebWindow();
    void applyRibbon();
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
    QWidget *deskPanel_;
    const DrawingSurface &surface_;
    BackgroundSettingsState &settings_;
    SystemSettings system_;

    WebPane *web_ = nullptr;
    QFrame *ribbon_ = nullptr;
    QLineEdit *addressBox_ = nullptr;
    QToolButton *back_ = nullptr;
    QToolButton *forward_ = nullptr;
    bool webShown_ = false;
    QString opened_;
};

} // namespace tavlo
