/*
 * Carries out the desk's small services when the user picks them: CSV export, the folder report,
 * the note-folder menu and help. The constructor builds the notes menu and the report window once
 * and finds the desk menu's actions by object name, so those actions must already exist in the
 * desk window. Export, report and notes do nothing while the shared desk state is BUSY; help does
 * not look at it. Anything that fails is told in a dialog over the desk window.
 */
#include "utilities/ui/desk_utilities.h"

#include "desk/app_context.h"
#include "desk/card_model.h"
#include "files/write_failure.h"
#include "platform/outside_programs.h"
#include "utilities/csv_export.h"
#include "utilities/ui/folder_report_window.h"
#include "windows/desk_control.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace tavlo {

DeskUtilities::DeskUtilities(AppContext &context, DeskControl &desk, QWidget &deskWindow)
    : QObject(nullptr), ctx_(context), desk_(desk), window_(deskWindow),
      system_(SystemSettings::load()) {
    buildNotesMenu();
    folderReport_ = new FolderReportWindow(ctx_, &window_);
    folderReport_->setWindowFlag(Qt::Dialog);

    // findChild gives null for an unknown name, and connect then only warns, so a name that no
    // longer matches leaves its menu item without effect.
    const auto item = [this](const char *name) {
        return window_.findChild<QAction *>(QString::fromLatin1(name));
    };
    connect(item(deskmenu::kHelp), &QAction::triggered, this, &DeskUtilities::openHelp);
    connect(item(deskmenu::kFolderStructure), &QAction::triggered, this,
            &DeskUtilities::showFolderReport);
    connect(item(deskmenu::kExportCsv), &QAction::triggered, this, &DeskUtilities::exportCsv);
}

DeskUtilities::~DeskUtilities() = default;

void DeskUtilities::buildNotesMenu() {
    notesMenu_ = new QMenu(&window_);
    notesMenu_->setObjectName(QStringLiteral("notesMenu"));
    for (int g = 0; g <= 6; ++g) {
        QMenu *group = notesMenu_->addMenu(QString::number(g));
        for (int i = 0; i <= 9; ++i) {
            const QString nn = QString::number(g) + QString::number(i);
            // The name is captured by value because the handler outlives the loop; group 2, item 7
            // gives "27".
            connect(group->addAction(nn), &QAction::triggered, this,
                    [this, nn] { noteFolderChosen(nn); });
        }
    }
}

void DeskUtilities::exportCsv() {
    DeskState &st = ctx_.state;
    if (st.BUSY)
        return;
    desk_.OTO2();
    // Lives to the end of the function, so the poll also stays stopped while the error dialog is
    // open.
    const PollPause pause(desk_);
    const CsvWriteResult result = writeCardCsv(ctx_.platform.clock.now(), st, ctx_.cards);
    lastCsv_ = result.path;
    if (!result.ok) {
        ctx_.platform.sounds.play(Sound::Warning);
        ctx_.platform.dialogs.error(
            &window_, QStringLiteral("tavlo"),
            saveFailedText(QDir::toNativeSeparators(result.path), result.error));
    }
}

void DeskUtilities::showFolderReport() {
    if (ctx_.state.BUSY)
        return;
    desk_.OTO2();
    folderReport_->showReport();
}

void DeskUtilities::openHelp() {
    const DeskState &st = ctx_.state;
    desk_.OTO2();
    const QString local = st.KIJUNDIR + QStringLiteral("HELP/index.html");
    const bool hasLocal = QFileInfo(local).isFile();
    if (!hasLocal && !system_.helpFoldersSearched.isEmpty()) {
        // Nothing to show: say where the pages were looked for instead of opening a blank page.
        ctx_.platform.dialogs.error(&window_, QStringLiteral("tavlo"),
                                    system_.missingHelpMessage());
        return;
    }
    desk_.MATHU(QStringLiteral("tavlo WEBページを起動・・・"), 1000);
    OutsidePrograms programs(ctx_.platform.shell, system_);
    if (hasLocal)
        programs.open(QStringLiteral("file://") + local);
    else
        programs.open(system_.helpPageAddress);
    desk_.TAKO();
}

void DeskUtilities::openNotesMenu() {
    if (ctx_.state.BUSY)
        return;
    notesMenu_->popup(QCursor::pos() + QPoint(-150, 0) + desk_.deskOnScreen().topLeft());
}

// popup() returns at once, so the desk may have become busy between opening the menu and this
// choice. Choosing "27" enters "備考27/", with the ending separator that BBUNKI requires.
void DeskUtilities::noteFolderChosen(const QString &nn) {
    if (ctx_.state.BUSY)
        return;
    desk_.BBUNKI(QStringLiteral("備考") + nn + QLatin1Char('/'));
}

} // namespace tavlo
