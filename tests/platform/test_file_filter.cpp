/*
 * Checks how a dialog filter written as names and patterns split by bars becomes the form Qt's
 * file dialogs take, with entries joined by ";;" and patterns by blanks. Each data row holds one
 * input and its whole expected result; the test slot runs once per row and compares the two
 * strings exactly.
 */
#include "platform/file_filter.h"

#include <QtTest>

using namespace tavlo;

class TestFileFilter : public QObject {
    Q_OBJECT

private slots:
    void toQtFileFilter_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("picture dialog of the card editor")
            << "画像|*.jpeg;*.jpg;*.bmp|すべて|*.*"
            << "画像 (*.jpeg *.jpg *.bmp);;すべて (*.*)";
        QTest::newRow("names that carry their own patterns")
            << "すべて(*.*)|*.*|ZEMU(*.zmx)|*.zmx"
            << "すべて(*.*) (*.*);;ZEMU(*.zmx) (*.zmx)";
        QTest::newRow("commas between patterns") << "画像|*.jpeg,*.jpg,*.gif"
                                                 << "画像 (*.jpeg *.jpg *.gif)";
        QTest::newRow("blanks around patterns") << "HTML| *.html ; *.htm "
                                                << "HTML (*.html *.htm)";
        // A last name with no pattern field still becomes an entry, with "*" as its pattern; a bar
        // with nothing after it, as in the next row, adds none.
        QTest::newRow("name without patterns") << "全て|*.*|その他"
                                               << "全て (*.*);;その他 (*)";
        QTest::newRow("trailing bar") << "全て|*.*|"
                                      << "全て (*.*)";
        QTest::newRow("already Qt form") << "Images (*.png *.jpg);;All (*)"
                                         << "Images (*.png *.jpg);;All (*)";
        QTest::newRow("single Qt entry") << "HTML (*.html)"
                                         << "HTML (*.html)";
        QTest::newRow("empty") << ""
                               << "";
    }

    void toQtFileFilter() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(tavlo::toQtFileFilter(given), expected);
    }
};

QTEST_APPLESS_MAIN(TestFileFilter)
#include "test_file_filter.moc"
