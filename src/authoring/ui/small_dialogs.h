#pragma once
// The note editors' two small dialogs: the link dialog (TForm15), whose window title is the
// path to link to, and the ruby dialog (TForm13), whose reading field is the reading.

#include "notes/html_page.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tavlo {

class Dialogs;

class LinkDialog : public QDialog {
    Q_OBJECT
public:
    explicit LinkDialog(Dialogs &dialogs, QWidget *owner = nullptr);

    // Shows the dialog modally; the result is the window title: the path, or empty for none.
    // The close box leaves the title as it was.
    QString askLink();

    void browse();  // 参照
    void setLink(); // リンクを設定
    void cancel();  // キャンセル

    QLineEdit *pathField() const { return pathField_; }
    static constexpr const char *kFilter = "全て|*.*|PDF|*.pdf";

private:
    Dialogs &dialogs_;
    QLineEdit *pathField_;
    QString folder_;
};

class RubyDialog : public QDialog {
    Q_OBJECT
public:
    explicit RubyDialog(QWidget *owner = nullptr);

    // Clears the reading, shows `text` and the dialog modally; returns the reading field's
    // text: the reading, or empty for no ruby.
    QString askReading(const QString &text);
    // The caller's filling without showing.
    void prepare(const QString &text);

    void addRuby(); // ルビをふる
    void cancel();  // キャンセル

    QLineEdit *readingField() const { return readingField_; }
    QLabel *textLabel() const { return textLabel_; }

private:
    QLabel *textLabel_;
    QLineEdit *readingField_;
};

// The two dialogs as the note editor and the simple HTML editor ask them.
class LinkAndRubyDialogs : public MarkupDialogs {
public:
    LinkAndRubyDialogs(LinkDialog &link, RubyDialog &ruby) : link_(link), ruby_(ruby) {}
    QString askReading(QWidget *, const QString &text) override { return ruby_.askReading(text); }
    QString askLink(QWidget *) override { return link_.askLink(); }

private:
    LinkDialog &link_;
    RubyDialog &ruby_;
};

using TForm15 = LinkDialog;
using TForm13 = RubyDialog;

} // namespace tavlo
