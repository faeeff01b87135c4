#pragma once
// The background settings dialog (TForm19): the folder's background picture, the web window and
// the list window, and the screen captures. The web and list settings it shows live in the
// layers' settings state; the dialog shows them when it opens and writes every change back.

#include "background/background_dialog_data.h"
#include "windows/background_dialog_window.h"

#include <QDialog>
#include <QList>
#include <QSet>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tavlo {

struct AppContext;
class BackgroundLayers;
class DeskControl;
class Editors;
struct WriteFailure;

class BackgroundDialog : public QDialog, public BackgroundDialogWindow {
    Q_OBJECT
public:
    BackgroundDialog(AppContext &context, DeskControl &desk, Editors &editors,
                     BackgroundLayers &layers, QWidget *parent = nullptr);
    ~BackgroundDialog() override;

    int showModal(int code) override;
    int resultCode() const { return code_; }
    void setResultCode(int code) { code_ = code; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct NumberRow {
        ScrollNumber *number;
        QScrollBar *bar;
        QLineEdit *box;
    };
    QPushButton *addButton(QWidget *parent, const QString &caption, const char *name,
                           QRect geometry);
    QLabel *addLabel(QWidget *parent, const QString &text, QRect geometry, bool heading = false);
    QFrame *addGroup(QRect geometry, const QString &heading);
    void addNumberRows(QWidget *group, int top, bool web);
    void showState(); // every control from the settings state

    // A copy that failed: the warning sound and a message box with the file and why.
    void tellSaveFailed(const WriteFailure &failure);
    void setPicture();     // 画像を背景に設定
    void restorePicture(); // 原画に戻す
    void browsePage();     // 参照
    void editHtml(bool create);
    void closeRestoring(); // 閉じる
    void closeWith(int code);
    void removePage(); // HPを無くす and the labels
    QString folder() const;
    QString startFolder() const;

    AppContext &ctx_;
    DeskControl &desk_;
    Editors &editors_;
    BackgroundLayers &layers_;
    int code_ = bgcode::kNothing;
    BarMemory memory_;

    QLineEdit *addressBox_ = nullptr;  // address
    QLineEdit *maskBox_ = nullptr;     // mask
    QLineEdit *listNameBox_ = nullptr; // list name
    QList<NumberRow> rows_;
    QFrame *webPreview_ = nullptr;
    QFrame *ribbonPreview_ = nullptr;
    QFrame *listPreview_ = nullptr;
    QPushButton *ribbonButton_ = nullptr;
    QList<QPushButton *> plainWebPresets_;  // shown without ribbon
    QList<QPushButton *> ribbonWebPresets_; // shown with ribbon
    QSet<QObject *> clickLabels_;           // share the action of "HPを無くす"
};
using TForm19 = BackgroundDialog;

} // namespace tavlo
