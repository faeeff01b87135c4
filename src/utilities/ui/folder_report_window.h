#pragma once
// The folder report window (TForm22, "構成"): the outline of the program folder's tree in one
// editable text area, written to "folder.txt" in the home folder each time it is shown. Edits
// in the window are not stored.

#include "utilities/folder_outline.h"

#include <QDialog>

class QPlainTextEdit;

namespace tavlo {

struct AppContext;

class FolderReportWindow : public QDialog {
    Q_OBJECT
public:
    FolderReportWindow(AppContext &context, QWidget *parent = nullptr);

    // Builds the report of the program folder (the home folder), fills the text area and writes
    // "folder.txt". A failed write shows the system's reason; a tree too deep shows "ERROR".
    // Both still leave the report in the window.
    void prepare();
    // prepare(), then shows the window modally, centred on the desk.
    void showReport();

    QPlainTextEdit *reportText() const { return reportText_; }
    // KIJUNDIRTOP of the last report.
    QString KIJUNDIRTOP() const { return KIJUNDIRTOP_; }

private:
    AppContext &ctx_;
    QPlainTextEdit *reportText_;
    QString KIJUNDIRTOP_;
};
using TForm22 = FolderReportWindow;

} // namespace tavlo
