#pragma once
// The web viewer (TForm6): one HTML page or web address that a card links to, in an ordinary
// window in front of the desk, with back and forward, print preview, printing with a name
// field for pupils, editing and opening elsewhere. The link interpreter fills and opens it.

#include "platform/platform.h"
#include "windows/card_colour_followers.h"
#include "windows/page_viewer.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QToolButton;

namespace tavlo {

struct AppContext;
class DeskControl;
class Editors;
class WebPane;

// The temporary page that "名前欄を入れて印刷" prints, in the current folder.
inline constexpr const char *kPrintPageName = "PRINT$$$.HTML";

class WebViewer : public QWidget, public PageViewer, public CardColourFollower {
    Q_OBJECT
public:
    WebViewer(AppContext &context, DeskControl &desk, Editors &editors);
    ~WebViewer() override;

    // Shows the page: a local file (absolute path) or a web address. Sizes the window to the
    // desk, sets the caption and the address, empties the title labels, takes the colour of
    // the current card's body and sets the open flag. The caller plays the sound.
    void openPage(const QString &absolutePathOrUrl) override;
    bool isOpen() const override { return open_; }
    void closeViewer() override;

    // The card editor's colour buttons: the window and its title bar take the card colour,
    // the six title labels the text colour.
    void followCardColour(int index) override;
    void followTextColour(int index) override;

    // The address the link interpreter set (Label1); pages followed inside the viewer do not
    // change it.
    QString address() const override;

    // "戻る": back in the history, or close when there is none. "進む": forward, or a beep.
    void goBack();
    void goForward();
    void openElsewhere();      // 他で開く
    void edit();               // 編集
    void printPreview();       // 印刷
    void printWithNameField(); // 名前欄を入れて印刷

    // "編集" hands the page to the editors as kind 6, set in `editorKind()` while the editor
    // runs and reset to 0 afterwards.
    int editorKind() const { return editorKind_; }
    // The print preview; by default a QPrintPreviewDialog over the page. Tests replace it so
    // that no modal dialog opens.
    void setPrintPreview(std::function<void(QWidget *page)> preview);

    // The page's pane (made on this call when there is none yet).
    WebPane &webPane() const { return pane(); }
    QFrame *titleBar() const { return bar_; }
    QLabel *titleLabel(int i) const { return titles_.at(std::size_t(i - 2)); } // Label2..7
    QToolButton *backButton() const { return back_; }
    QToolButton *forwardButton() const { return forward_; }

    // Before every navigation: false when a project of the sibling program was handed to it.
    bool beforeNavigate(const QUrl &url);

Q_SIGNALS:
    // A page finished loading in the viewer (its local path or address).
    void pageLoaded(const QString &address, bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeButtons();
    void navigate(const QString &absolutePathOrUrl);
    void beep(Sound sound);
    void stowDesk();
    // The address as a readable local file's text; false (after telling the user) otherwise.
    bool readAddressFile(QString *text);

    AppContext &ctx_;
    DeskControl &desk_;
    Editors &editors_;
    QFrame *bar_;
    QLabel *addressLabel_; // the address, never shown
    std::array<QLabel *, 6> titles_{};
    QToolButton *back_;
    QToolButton *forward_;
    QToolButton *elsewhere_;
    QToolButton *edit_;
    QToolButton *print_;
    QToolButton *namePrint_;
    // The page's pane, made when first needed (pane()).
    WebPane &pane() const;
    mutable std::unique_ptr<WebPane> web_;
    std::unique_ptr<OneShotTimer> printTimer_;
    int editorKind_ = 0;
    bool open_ = false;
};
using TForm6 = WebViewer;

} // namespace tavlo
