#pragma once
// The desk's small services: the card information as CSV (exportCsv, also the link ">CSV"),
// the folder report ("フォルダ構成", TForm22), the note-folder menu of the "備考" button and
// help ("HELP"). Built after the desk; it connects itself to the desk menu's items, found in the
// desk window by their object names, and the desk's "備考" button reaches it through a signal.

#include "platform/system_settings.h"

#include <QObject>
#include <QString>

#include <memory>

class QMenu;
class QWidget;

namespace tavlo {

struct AppContext;
class DeskControl;
class FolderReportWindow;

class DeskUtilities : public QObject {
    Q_OBJECT
public:
    DeskUtilities(AppContext &context, DeskControl &desk, QWidget &deskWindow);
    ~DeskUtilities() override;

    // The system settings (the help web page); loaded from the user's settings by default.
    void setSystemSettings(const SystemSettings &settings) { system_ = settings; }
    const SystemSettings &systemSettings() const { return system_; }

    // "カード情報をCSV保存[>CSV]": writes every card of the desk to a time-named CSV file in the
    // current folder. Nothing while the desk is busy. The poll is stopped meanwhile and always
    // restarted; a failed write shows the system's reason.
    void exportCsv();
    // "フォルダ構成": the report window, modal. Nothing while the desk is busy.
    void showFolderReport();
    // "HELP": the local help of the current folder, else the help web page, with the shell;
    // when there is no help page at all, a message naming the folders looked in.
    void openHelp();
    // The "備考" button: the note-folder menu 150 pixels left of the pointer.
    void openNotesMenu();
    // A note-folder item "00" .. "69": enters "備考" + nn below the current folder, creating it.
    void noteFolderChosen(const QString &nn);

    QMenu *notesMenu() const { return notesMenu_; }
    FolderReportWindow &folderReport() { return *folderReport_; }
    // The path of the last CSV file written (or attempted).
    QString lastCsvPath() const { return lastCsv_; }

private:
    void buildNotesMenu();

    AppContext &ctx_;
    DeskControl &desk_;
    QWidget &window_;
    SystemSettings system_;
    QMenu *notesMenu_ = nullptr;
    FolderReportWindow *folderReport_; // a child of the desk window, which owns it
    QString lastCsv_;
};

} // namespace tavlo
