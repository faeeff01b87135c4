// Qt's own dialog texts come in Japanese once the catalogues are installed, whatever the locale.

#include "app/qt_translations.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace tavlo;

// Reads the captions of message box buttons before and after installQtTranslations runs, with a
// fresh box for each reading so that its buttons pick up the translators in force when it is
// built.
class TestQtTranslations : public QObject {
    Q_OBJECT

    static QString yesText() {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    }

private slots:
    void messageBoxButtonsSpeakJapanese() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The English caption, read under a forced English locale, shows that no Japanese
        // translator was active beforehand, so the later change must come from the install.
        QCOMPARE(yesText(), QStringLiteral("&Yes"));

        const QStringList loaded = installQtTranslations(*qApp);
        QVERIFY2(loaded.contains("qtbase"), qPrintable(loaded.join(',')));
        const QString yes = yesText();
        QVERIFY2(yes.contains(QStringLiteral("はい")), qPrintable(yes));

        QMessageBox box;
        box.setStandardButtons(QMessageBox::Cancel);
        QVERIFY2(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")),
                 qPrintable(box.button(QMessageBox::Cancel)->text()));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
