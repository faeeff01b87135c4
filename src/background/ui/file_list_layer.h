#pragma once
// The list window layer of the desk's current folder: the folder's files matching the mask that
// dir.ini names, in a list window over the drawing surface.

#include "background/background_settings_state.h"
#include "files/write_failure.h"

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QListWidget;
class QWidget;

namespace tavlo {

struct AppContext;
class DrawingSurface;

class FileListLayer : public QObject {
    Q_OBJECT
public:
    // settings: the folder's background settings, shared with the web window and the dialog.
    FileListLayer(AppContext &context, QWidget *deskPanel, const DrawingSurface &surface,
                  BackgroundSettingsState &settings);
    ~FileListLayer() override;

    void DIRLOAD();
    void KABEDIRMAKE();

    // Places the list window for the current desk size.
    void layout();
    // The list window shows the folder's current files.
    void refreshFileList();

    QString DIROLDTIME = QStringLiteral("0000"); // dir.ini time stamp taken over

    // --- Controls (objectName as named here).
    QFrame *listWindow() const { return listWindow_; }
    QLabel *listHeading() const { return heading_; }
    QListWidget *fileList() const { return fileList_; }
    bool listShown() const { return listShown_; }
    // The folder the list window lists.
    QString listFolder() const { return listFolder_; }

Q_SIGNALS:
    // KABEDIRMAKE removed the folder's dir.ini.
    void listSettingsRemoved();
    // KABEDIRMAKE could not write or remove dir.ini.
    void writeFailed(const tavlo::WriteFailure &failure);

private:
    void applyList();
    void hideList();
    QString now() const;

    AppContext &ctx_;
    BackgroundSettingsState &settings_;

    QFrame *listWindow_ = nullptr;
    QLabel *heading_ = nullptr;
    QListWidget *fileList_ = nullptr;
    bool listShown_ = false;
    QString listFolder_;
    QString listMask_;
};

} // namespace tavlo
