// The edit router: card edits go through the shell until the card editor joins, then to it.

#include "app/window_editors.h"
#include "support/recording_platform.h"

#include <QtTest>

using namespace tavlo;

namespace {

// Checks where card edits go before and after an editor joins the router. The recording platform
// logs what reaches the shell and the recording editor logs what reaches the editor, so each half
// of the test compares one full list of calls, order included.
struct RecordingCardEditor : CardEditorRoute {
    QStringList calls;
    void editCard(const CardEditRequest &request) override { calls << "edit " + request.fileName; }
    void fillCardEditor(const CardEditRequest &request) override {
        calls << "fill " + request.fileName;
    }
    void closeCardEditor() override { calls << "close"; }
};

} // namespace

class TestWindowEditors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cardEditsReachTheJoinedEditor();
};

void TestWindowEditors::cardEditsReachTheJoinedEditor() {
    RecordingPlatform fake;
    WindowEditors editors(fake.platform().shell);
    CardEditRequest request;
    request.folder = "/lesson/";
    request.fileName = "a.txt";
    editors.editCard(request);
    editors.fillCardEditor(request); // no editor to fill yet: nothing leaves the program
    editors.closeCardEditor();
    QCOMPARE(fake.calls(), QStringList({"open /lesson/a.txt"}));

    RecordingCardEditor window;
    editors.joinCardEditor(window);
    // The log still holds the open call from the first half; without this the last check would
    // fail even when every edit went to the joined editor.
    fake.clearCalls();
    editors.editCard(request);
    editors.fillCardEditor(request);
    editors.closeCardEditor();
    QCOMPARE(window.calls, QStringList({"edit a.txt", "fill a.txt", "close"}));
    QVERIFY(fake.calls().isEmpty());
}

QTEST_GUILESS_MAIN(TestWindowEditors)
#include "test_window_editors.moc"
