/*
 * Outlines the home folder's tree, shows the lines in a text area and writes the same lines to a
 * file. showReport() calls prepare() first, so each opening walks the tree anew and replaces
 * whatever was typed into the window.
 */
#include "utilities/ui/folder_report_window.h"

#include "desk/app_context.h"
#include "files/text_file.h"
#include "files/write_failure.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cerrno>

namespace tavlo {

FolderReportWindow::FolderReportWindow(AppContext &context, QWidget *parent)
    : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("TForm22"));
    setWindowTitle(QStringLiteral("構成"));
    resize(551, 685);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    reportText_ = new QPlainTextEdit(this);
    reportText_->setObjectName(QStringLiteral("Memo1"));
    reportText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(reportText_);
}

void FolderReportWindow::prepare() {
    const FolderReport report = folderReport(ctx_.state.KIJUNDIRBAK);
    KIJUNDIRTOP_ = report.KIJUNDIRTOP;
    reportText_->setPlainText(report.lines.join(QLatin1Char('\n')));
    if (!report.complete)
        ctx_.platform.dialogs.information(this, windowTitle(), QStringLiteral("ERROR"));
    // Joined without a separator, so KIJUNDIRBAK has to end in one; KIJUNDIRTOP has had its own
    // dropped.
    const QString file = ctx_.state.KIJUNDIRBAK + QStringLiteral("folder.txt");
    QString reason;
    if (!writeTextLines(file, report.lines, &reason)) {
        ctx_.platform.sounds.play(Sound::Warning);
        ctx_.platform.dialogs.error(this, QStringLiteral("tavlo"),
                                    saveFailedText(QDir::toNativeSeparators(file), reason));
    }
}

void FolderReportWindow::showReport() {
    prepare();
    // Undoes a resize from an earlier showing, and must come before the centring, which uses
    // width() and height().
    resize(551, 685);
    if (const QWidget *desk = parentWidget()) {
        const QRect area = desk->frameGeometry();
        // With the desk at x 0 and 1920 wide, the left edge is (1920 - 551) / 2 = 684.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    exec();
}

} // namespace tavlo
