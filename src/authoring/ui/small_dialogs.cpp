#include "authoring/ui/small_dialogs.h"

#include "platform/platform.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tavlo {

namespace {

// CustomizeWindowHint switches off the default title bar extras, leaving just the title and the
// close button.
constexpr Qt::WindowFlags kDialogBorder =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Returns the button so that the constructors can connect it at once without keeping a pointer;
// the parent owns it. Places are absolute, which is why both dialogs have a fixed size.
QToolButton *dialogButton(QWidget *parent, const char *name, const QString &glyph,
                          const QString &tip, const QRect &place) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(glyph);
    b->setToolTip(tip);
    b->setGeometry(place);
    return b;
}

} // namespace

// ---- Link dialog ---------------------------------------------------------------------------

LinkDialog::LinkDialog(Dialogs &dialogs, QWidget *owner)
    : QDialog(owner, kDialogBorder), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TForm15"));
    setFixedSize(676, 104);
    auto *caption = new QLabel(QStringLiteral("リンク"), this);
    caption->setGeometry(12, 14, 60, 24);
    pathField_ = new QLineEdit(this);
    pathField_->setObjectName(QStringLiteral("Edit1"));
    pathField_->setGeometry(76, 14, 500, 26);
    auto *browseButton = new QToolButton(this);
    browseButton->setObjectName(QStringLiteral("Button1"));
    browseButton->setText(QStringLiteral("参照"));
    browseButton->setGeometry(584, 14, 80, 26);
    connect(browseButton, &QToolButton::clicked, this, &LinkDialog::browse);
    connect(dialogButton(this, "SpeedButton1", QStringLiteral("✔"), QStringLiteral("リンクを設定"),
                         QRect(476, 56, 90, 36)),
            &QToolButton::clicked, this, &LinkDialog::setLink);
    connect(dialogButton(this, "SpeedButton2", QStringLiteral("✖"), QStringLiteral("キャンセル"),
                         QRect(574, 56, 90, 36)),
            &QToolButton::clicked, this, &LinkDialog::cancel);
}

// The Escape key goes straight to reject() and not through cancel(), so like the close box it
// leaves the title unchanged.
QString LinkDialog::askLink() {
    exec();
    return windowTitle();
}

void LinkDialog::browse() {
    const QString chosen =
        dialogs_.openFile(this, QStringLiteral("リンク"), folder_, QString::fromUtf8(kFilter));
    if (chosen.isEmpty())
        return;
    pathField_->setText(chosen);
    if (QFileInfo(chosen).isFile())
        folder_ = QFileInfo(chosen).absolutePath();
}

void LinkDialog::setLink() {
    setWindowTitle(pathField_->text());
    accept();
}

// Only the title is emptied; the path field keeps its text for the next opening.
void LinkDialog::cancel() {
    setWindowTitle(QString());
    reject();
}

// ---- Ruby dialog ---------------------------------------------------------------------------

RubyDialog::RubyDialog(QWidget *owner) : QDialog(owner, kDialogBorder) {
    setObjectName(QStringLiteral("TForm13"));
    setWindowTitle(QStringLiteral("ルビふり"));
    setFixedSize(515, 86);
    textLabel_ = new QLabel(this);
    textLabel_->setObjectName(QStringLiteral("Label1"));
    QFont big = textLabel_->font();
    big.setPixelSize(32);
    textLabel_->setFont(big);
    textLabel_->setGeometry(12, 8, 300, 70);
    readingField_ = new QLineEdit(this);
    readingField_->setObjectName(QStringLiteral("Edit1"));
    QFont reading = readingField_->font();
    reading.setPixelSize(16);
    readingField_->setFont(reading);
    readingField_->setGeometry(320, 10, 183, 28);
    connect(dialogButton(this, "SpeedButton1", QStringLiteral("✔"), QStringLiteral("ルビをふる"),
                         QRect(320, 46, 88, 32)),
            &QToolButton::clicked, this, &RubyDialog::addRuby);
    connect(dialogButton(this, "SpeedButton2", QStringLiteral("✖"), QStringLiteral("キャンセル"),
                         QRect(415, 46, 88, 32)),
            &QToolButton::clicked, this, &RubyDialog::cancel);
}

void RubyDialog::prepare(const QString &text) {
    readingField_->clear();
    textLabel_->setText(text);
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}

QString RubyDialog::askReading(const QString &text) {
    prepare(text);
    exec();
    return readingField_->text();
}

void RubyDialog::addRuby() {
    accept();
}

void RubyDialog::cancel() {
    readingField_->clear();
    reject();
}

} // namespace tavlo
