/*
 * Builds and runs the modal dialog that sets a folder's background picture, web window and list
 * window. The settings live in the layers object, not here: controls write into them, and
 * showState() copies them back to the widgets with signals blocked, so the two directions do not
 * trigger each other. Actions that the dialog does not carry out itself are passed on as a code,
 * which showModal() returns after the dialog closes. Opening takes a snapshot of the bars, and the
 * close button in the bottom panel puts it back.
 */
#include "background/ui/background_dialog.h"

#include "background/ui/background_layers.h"
#include "desk/app_context.h"
#include "files/write_failure.h"
#include "windows/desk_control.h"
#include "windows/editors.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

namespace tavlo {

namespace {

// Two columns fill the fixed width of 640: 4 + 314 ends at 318, the second starts at 322 and ends
// at 636, which leaves a margin of 4 again.
constexpr int kGroupWidth = 314;
// Captions and their pattern lists alternate, separated by "|"; the patterns inside one list are
// separated by ";".
const QString kPictureFilter =
    QStringLiteral("画像 (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp|全て(*.*)|*.*");
const QString kPageFilter = QStringLiteral("すべて|*.*|ハイパーテキスト|*.html");

QFont pointFont(const QFont &base, int points, bool bold = false) {
    QFont f = base;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

// Creates the widgets group by group and connects them to the settings in layers_.
// CustomizeWindowHint switches off the default title bar buttons, so just the hints listed here
// apply. The four references are kept, so the objects behind them must outlive the dialog.
BackgroundDialog::BackgroundDialog(AppContext &context, DeskControl &desk, Editors &editors,
                                   BackgroundLayers &layers, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ctx_(context), desk_(desk), editors_(editors), layers_(layers) {
    setObjectName(QStringLiteral("TForm19"));
    setModal(true);
    // The child geometries are plain pixel positions laid out for this size: the bottom panel
    // starts at 408, is 84 high and ends at 492, 4 above the edge. A change of size means moving
    // the groups by hand.
    setFixedSize(640, 496);
    setFont(pointFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")), 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    setPalette(pal);
    setAutoFillBackground(true);

    // --- Top left: the background picture.
    QFrame *picture = addGroup(QRect(4, 4, kGroupWidth, 96), QStringLiteral("背景に画像"));
    // Labels collected in clickLabels_ get the event filter at the end of the constructor, which
    // makes a click on them remove the page. Group headings, the red note and the captions of the
    // number rows are not collected and do not react.
    clickLabels_ << addLabel(picture,
                             QStringLiteral("フォルダに画像と_をつけた原画をコピーし、背景に設定"),
                             QRect(8, 24, 300, 28));
    connect(addButton(picture, QStringLiteral("画像を背景に設定"), "setPictureButton",
                      QRect(6, 58, 120, 30)),
            &QPushButton::clicked, this, &BackgroundDialog::setPicture);
    connect(
        addButton(picture, QStringLiteral("背景無し"), "noPictureButton", QRect(130, 58, 86, 30)),
        &QPushButton::clicked, this, [this] {
            // Cleared before closing, so the name is already empty when showModal() returns the
            // code to its caller.
            layers_.KABEIMAGE.clear();
            closeWith(bgcode::kNoPicture);
        });
    connect(addButton(picture, QStringLiteral("原画に戻す"), "restorePictureButton",
                      QRect(220, 58, 88, 30)),
            &QPushButton::clicked, this, &BackgroundDialog::restorePicture);

    // --- Top right: captures.
    QFrame *capture =
        addGroup(QRect(322, 4, kGroupWidth, 96), QStringLiteral("背景をキャプチャー"));
    clickLabels_ << addLabel(capture,
                             QStringLiteral("画面をクリップボードに転送、画像ファイルで保存"),
                             QRect(8, 24, 300, 28));
    // The three capture buttons only close the dialog with a code; nothing is captured while it is
    // still open.
    connect(addButton(capture, QStringLiteral("画面をクリップボード"), "copyScreenButton",
                      QRect(6, 58, 130, 30)),
            &QPushButton::clicked, this, [this] { closeWith(bgcode::kCopyScreen); });
    connect(addButton(capture, QStringLiteral("一部をクリップ"), "clipPartButton",
                      QRect(140, 58, 86, 30)),
            &QPushButton::clicked, this, [this] { closeWith(bgcode::kClipPart); });
    connect(addButton(capture, QStringLiteral("他をクリップ"), "clipOtherButton",
                      QRect(230, 58, 78, 30)),
            &QPushButton::clicked, this, [this] { closeWith(bgcode::kClipOther); });

    // --- Middle left: the web window.
    QFrame *web =
        addGroup(QRect(4, 104, kGroupWidth, 300), QStringLiteral("WEB窓・背景にWEBページ"));
    clickLabels_ << addLabel(web, QStringLiteral("URL"), QRect(8, 27, 28, 18));
    addressBox_ = new QLineEdit(web);
    addressBox_->setObjectName(QStringLiteral("Edit2"));
    addressBox_->setGeometry(38, 24, 270, 22);
    // textChanged fires for typing and for setText() alike. browsePage() relies on this to get the
    // chosen path into the settings, while showState() blocks the signal.
    connect(addressBox_, &QLineEdit::textChanged, this,
            [this](const QString &text) { layers_.settings().web.address = text; });
    QLabel *note =
        addLabel(web, QStringLiteral("tavloで作成したHTMLが編集できます。"), QRect(8, 50, 300, 18));
    note->setStyleSheet(QStringLiteral("color: red;"));
    connect(addButton(web, QStringLiteral("HTML作成"), "createHtmlButton", QRect(6, 72, 74, 28)),
            &QPushButton::clicked, this, [this] { editHtml(true); });
    connect(addButton(web, QStringLiteral("HTML編集"), "editHtmlButton", QRect(84, 72, 74, 28)),
            &QPushButton::clicked, this, [this] { editHtml(false); });
    connect(addButton(web, QStringLiteral("参照"), "browsePageButton", QRect(162, 72, 56, 28)),
            &QPushButton::clicked, this, &BackgroundDialog::browsePage);
    connect(
        addButton(web, QStringLiteral("HPを無くす"), "removePageButton", QRect(222, 72, 86, 28)),
        &QPushButton::clicked, this, &BackgroundDialog::removePage);

    // A miniature screen of 96 by 54 pixels, the 16:9 shape. The preview panels are its children,
    // so their rectangles count from its top left corner and whatever reaches beyond it is
    // clipped.
    auto screenFrame = [](QWidget *group, const char *name) {
        auto *screen = new QFrame(group);
        screen->setObjectName(QLatin1String(name));
        screen->setGeometry(6, 108, 96, 54);
        screen->setAutoFillBackground(true);
        QPalette p = screen->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 128));
        screen->setPalette(p);
        return screen;
    };
    auto previewPanel = [](QWidget *screen, const char *name, const QColor &colour) {
        auto *panel = new QFrame(screen);
        panel->setObjectName(QLatin1String(name));
        panel->setAutoFillBackground(true);
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, colour);
        panel->setPalette(p);
        return panel;
    };
    QFrame *webScreen = screenFrame(web, "webScreenPreview");
    webPreview_ = previewPanel(webScreen, "webPreview", Qt::white);
    // Created after the web preview and therefore stacked above it; in the opposite order the
    // white panel would cover the ribbon wherever they overlap.
    ribbonPreview_ = previewPanel(webScreen, "ribbonPreview", QColor(192, 192, 192));

    // Two sets of position buttons at the same places: one without ribbon, one with.
    const QList<QRect> places = {QRect(110, 108, 44, 26), QRect(158, 108, 48, 26),
                                 QRect(210, 108, 44, 26), QRect(110, 138, 44, 26),
                                 QRect(158, 138, 48, 26), QRect(210, 138, 44, 26),
                                 QRect(258, 138, 50, 26)};
    // The preset number also picks the rectangle, so webPositionPresets() may hold at most the
    // seven entries that `places` has room for.
    for (int i = 0; i < webPositionPresets().size(); ++i) {
        const PositionPreset &preset = webPositionPresets()[i];
        for (const bool ribbon : {false, true}) {
            // The second set needs object names of its own: a name such as "xButton" becomes
            // "xRibbonButton".
            QString name = QString::fromLatin1(preset.objectName);
            if (ribbon)
                name.replace(QLatin1String("Button"), QLatin1String("RibbonButton"));
            // The bytes from toLatin1() live only until the end of this statement, which is enough
            // because addButton() turns them into a QString before it returns.
            QPushButton *b = addButton(web, webPresetCaption(preset, ribbon),
                                       name.toLatin1().constData(), places[i]);
            // The index is captured by value and the preset looked up at the click, so nothing
            // refers to the loop variables later. Both sets share this handler; showState()
            // decides which set can be clicked.
            connect(b, &QPushButton::clicked, this, [this, i] {
                applyWebPreset(layers_.settings(), webPositionPresets()[i]);
                showState();
            });
            (ribbon ? ribbonWebPresets_ : plainWebPresets_) << b;
        }
    }
    // Created without a caption, because showState() sets it from the current ribbon state.
    ribbonButton_ = addButton(web, QString(), "ribbonButton", QRect(6, 166, 96, 26));
    connect(ribbonButton_, &QPushButton::clicked, this, [this] {
        toggleRibbon(layers_.settings());
        showState();
    });
    // Four rows at a distance of 25 start at 196, 221, 246 and 271; the last box ends at 293,
    // inside the group height of 300.
    addNumberRows(web, 196, true);

    // --- Middle right: the list window.
    QFrame *list =
        addGroup(QRect(322, 104, kGroupWidth, 300), QStringLiteral("DIR窓・背景にファイル一覧"));
    clickLabels_ << addLabel(list, QStringLiteral("一覧名"), QRect(8, 27, 50, 18));
    listNameBox_ = new QLineEdit(list);
    listNameBox_->setObjectName(QStringLiteral("Edit3"));
    listNameBox_->setGeometry(60, 24, 248, 22);
    connect(listNameBox_, &QLineEdit::textChanged, this,
            [this](const QString &text) { layers_.settings().list.listName = text; });
    clickLabels_ << addLabel(list, QStringLiteral("マ ス ク"), QRect(8, 53, 50, 18));
    maskBox_ = new QLineEdit(list);
    maskBox_->setObjectName(QStringLiteral("Edit1"));
    maskBox_->setGeometry(60, 50, 248, 22);
    connect(maskBox_, &QLineEdit::textChanged, this,
            [this](const QString &text) { layers_.settings().list.mask = text; });
    // One place for each list type, chosen by index: listTypes() may hold at most eight entries.
    const QList<QRect> typePlaces = {QRect(6, 78, 72, 26),    QRect(82, 78, 72, 26),
                                     QRect(158, 78, 72, 26),  QRect(234, 78, 74, 26),
                                     QRect(6, 106, 64, 26),   QRect(74, 106, 64, 26),
                                     QRect(142, 106, 64, 26), QRect(210, 106, 98, 26)};
    for (int i = 0; i < listTypes().size(); ++i) {
        const ListType &type = listTypes()[i];
        // Picking a type replaces both name and mask but leaves the dialog open. The code is kept
        // for a close through the title bar; buttons that go through closeWith() overwrite it.
        connect(addButton(list, type.caption, type.objectName, typePlaces[i]),
                &QPushButton::clicked, this, [this, i] {
                    const ListType &t = listTypes()[i];
                    layers_.settings().list.listName = t.listName;
                    layers_.settings().list.mask = t.mask;
                    code_ = bgcode::kList;
                    showState();
                });
    }
    QFrame *listScreen = screenFrame(list, "listScreenPreview");
    // Moved down from 108, because the second row of type buttons reaches to 132.
    listScreen->move(6, 138);
    listPreview_ = previewPanel(listScreen, "listPreview", Qt::blue);
    for (int i = 0; i < listPositionPresets().size(); ++i) {
        const PositionPreset &preset = listPositionPresets()[i];
        // Two columns, filled row by row: i = 3 gives column 1 and row 1, so x is 110 + 52 = 162
        // and y is 138 + 30 = 168.
        const QRect place(110 + (i % 2) * 52, 138 + (i / 2) * 30, 48, 26);
        connect(addButton(list, preset.caption, preset.objectName, place), &QPushButton::clicked,
                this, [this, i] {
                    applyListPreset(layers_.settings(), listPositionPresets()[i]);
                    showState();
                });
    }
    addNumberRows(list, 196, false);

    // --- Bottom.
    auto *bottom = new QFrame(this);
    bottom->setGeometry(4, 408, 632, 84);
    bottom->setFrameShape(QFrame::StyledPanel);
    clickLabels_ << addLabel(bottom, QStringLiteral("保存・提案で背景を重複起動している"),
                             QRect(10, 14, 340, 20));
    clickLabels_ << addLabel(bottom, QStringLiteral("他のPCの背景に提示する。"),
                             QRect(10, 40, 340, 20));
    QPushButton *save = addButton(bottom, QStringLiteral("保存・提案"), "saveProposeButton",
                                  QRect(372, 18, 124, 46));
    save->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    connect(save, &QPushButton::clicked, this, [this] {
        layers_.refreshFileList(); // the desk's list looks at the current folder
        closeWith(bgcode::kSaveAndPropose);
    });
    QPushButton *close =
        addButton(bottom, QStringLiteral("閉じる"), "closeButton", QRect(502, 18, 124, 46));
    close->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    connect(close, &QPushButton::clicked, this, &BackgroundDialog::closeRestoring);

    // eventFilter() receives the mouse presses of these labels from here on, so a label added to
    // the list after this loop would not react.
    for (QObject *label : std::as_const(clickLabels_))
        label->installEventFilter(this);
    // A page the web window finished loading shows its address here too.
    connect(&layers_, &BackgroundLayers::webPageLoaded, this, [this] { showState(); });
    // Fills the widgets for the first time. It uses the boxes, previews and the ribbon button
    // through their member pointers, so it has to come after all of them are created.
    showState();
}

BackgroundDialog::~BackgroundDialog() = default;

QPushButton *BackgroundDialog::addButton(QWidget *parent, const QString &caption, const char *name,
                                         QRect geometry) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    // Push buttons in a QDialog are auto-default unless told otherwise; pressing Enter in a text
    // box would then click one of them.
    b->setAutoDefault(false);
    return b;
}

// Headings are bold, 10 points and stay on one line. Other labels wrap, and those higher than 20
// pixels drop to 8 points so that two lines fit: a height of 28 gets the small font, a height of
// 20 keeps the dialog's 9 points.
QLabel *BackgroundDialog::addLabel(QWidget *parent, const QString &text, QRect geometry,
                                   bool heading) {
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setWordWrap(!heading);
    if (heading)
        label->setFont(pointFont(font(), 10, true));
    else if (geometry.height() > 20)
        label->setFont(pointFont(font(), 8));
    return label;
}

// Returns the frame as the parent for the group's controls, whose positions then count from its
// corner. The heading takes the strip from 3 to 23, so controls start at about 24.
QFrame *BackgroundDialog::addGroup(QRect geometry, const QString &heading) {
    auto *group = new QFrame(this);
    group->setGeometry(geometry);
    group->setFrameShape(QFrame::StyledPanel);
    addLabel(group, heading, QRect(6, 3, geometry.width() - 12, 20), true);
    return group;
}

// Adds a caption, a scroll bar and a text box for each of left, top, width and height. The rows
// keep pointers into layers_.settings(), so that object must stay in place for as long as the
// dialog lives.
void BackgroundDialog::addNumberRows(QWidget *group, int top, bool web) {
    BackgroundSettingsState &s = layers_.settings();
    // The order has to match `captions` and `bars` below, since one index selects from all three
    // lists.
    const QList<ScrollNumber *> numbers =
        web ? QList<ScrollNumber *>{&s.web.left, &s.web.top, &s.web.width, &s.web.height}
            : QList<ScrollNumber *>{&s.list.left, &s.list.top, &s.list.width, &s.list.height};
    const QStringList captions = {QStringLiteral("横"), QStringLiteral("縦"), QStringLiteral("幅"),
                                  QStringLiteral("高さ")};
    // Edit8..Edit11 for the web window, Edit4..Edit7 for the list window.
    const int firstBox = web ? 8 : 4;
    const QStringList bars = {QStringLiteral("Left"), QStringLiteral("Top"),
                              QStringLiteral("Width"), QStringLiteral("Height")};
    for (int i = 0; i < 4; ++i) {
        const int y = top + i * 25;
        addLabel(group, captions[i], QRect(8, y + 2, 34, 18));
        auto *bar = new QScrollBar(Qt::Horizontal, group);
        bar->setObjectName((web ? QStringLiteral("web") : QStringLiteral("list")) + bars[i] +
                           QStringLiteral("Bar"));
        bar->setGeometry(44, y + 2, 200, 18);
        // Set before valueChanged is connected: a range that excludes 0 moves the bar at once, and
        // that move must not be written into the settings.
        bar->setRange(numbers[i]->minimum, numbers[i]->maximum);
        bar->setSingleStep(1);
        bar->setPageStep(20);
        auto *box = new QLineEdit(group);
        box->setObjectName(QStringLiteral("Edit%1").arg(firstBox + i));
        // The number is changed through the bar or a preset; the box only shows the stored text,
        // which need not be an integer.
        box->setReadOnly(true);
        box->setGeometry(250, y, 58, 22);
        ScrollNumber *number = numbers[i];
        // Runs when the bar is moved by the user, since showState() blocks the bar's signals. It
        // stores the position, recomputes the preview of the window this row belongs to and then
        // redraws everything from the settings.
        connect(bar, &QScrollBar::valueChanged, this, [this, number, web](int value) {
            if (number->position == value)
                return;
            number->setPosition(value);
            if (web)
                layers_.settings().updateWebPreview();
            else
                layers_.settings().updateListPreview();
            showState();
        });
        // Kept so that showState() can refresh all eight rows in one loop without knowing which
        // window they belong to.
        rows_ << NumberRow{number, bar, box};
    }
}

// Brings the widgets in line with the settings and changes no setting itself. Code that alters the
// settings calls it afterwards; it can be repeated freely.
void BackgroundDialog::showState() {
    const BackgroundSettingsState &s = layers_.settings();
    for (QLineEdit *edit : {addressBox_, maskBox_, listNameBox_}) {
        const QString &text = edit == addressBox_ ? s.web.address
                              : edit == maskBox_  ? s.list.mask
                                                  : s.list.listName;
        // setText() moves the cursor to the end and drops the selection, so a box that already
        // shows the right text is left alone, for instance when a page finishes loading while the
        // user types.
        if (edit->text() != text) {
            const QSignalBlocker block(edit);
            edit->setText(text);
        }
    }
    for (const NumberRow &row : std::as_const(rows_)) {
        // Besides stopping the echo, this keeps a stored position outside the bar's range intact:
        // the bar clamps its own value, and the clamped value is not written back.
        const QSignalBlocker block(row.bar);
        row.bar->setValue(row.number->position);
        row.box->setText(row.number->text);
    }
    webPreview_->setGeometry(s.web.preview);
    ribbonPreview_->setGeometry(s.web.ribbonPreview());
    ribbonPreview_->setVisible(s.ribbonShown());
    listPreview_->setGeometry(s.list.preview);
    ribbonButton_->setText(s.ribbonButtonCaption());
    // The two sets lie on the same places, so exactly one of them may be visible at a time.
    for (QPushButton *b : std::as_const(plainWebPresets_))
        b->setVisible(!s.ribbonShown());
    for (QPushButton *b : std::as_const(ribbonWebPresets_))
        b->setVisible(s.ribbonShown());
}

// Blocks in exec() until the dialog closes, then returns the code left by the last action. Opening
// resets the code in showEvent(), so a dialog closed without any action returns kNothing.
int BackgroundDialog::showModal(int code) {
    code_ = code;
    const QRect desk = desk_.deskOnScreen();
    // Places the dialog over the middle of the desk by subtracting half its size, 320 and 248. A
    // desk of 1920 by 1080 at 0,0 has its centre at 959,539, which puts the corner at 639,291.
    move(desk.center() - QPoint(width() / 2, height() / 2));
    exec();
    return code_;
}

void BackgroundDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Going on would discard the current code and replace the remembered bars with
    // changed ones.
    if (event->spontaneous())
        return;
    // Opening.
    code_ = bgcode::kNothing;
    // A note editor still open closes: the dialog opens it itself for its own page.
    editors_.closeNoteEditor();
    setWindowTitle(folder());
    // Taken before the user can change anything; closeRestoring() is the one place that puts these
    // values back.
    memory_ = rememberBars(layers_.settings());
    showState();
}

// Makes a press of any mouse button on a collected label act like the button that removes the
// page. Returning true ends the event there; everything else goes on to QDialog.
bool BackgroundDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress && clickLabels_.contains(watched)) {
        removePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Read from the shared state on each call instead of being stored, so the dialog works on the
// folder that is current at that moment.
QString BackgroundDialog::folder() const {
    return ctx_.state.KIJUNDIR;
}

QString BackgroundDialog::startFolder() const {
    // The desk's picture dialog, shared with the picture card makers; presenting a folder
    // starts it there again.
    return ctx_.state.pictureDialog.folder(folder());
}

// accept() ends the exec() in showModal(), which then returns this code. It replaces a code set
// earlier by a list type, a page choice or the removal of the page.
void BackgroundDialog::closeWith(int code) {
    code_ = code;
    accept();
}

// Only empties the address and notes the code; the dialog stays open. showState() is needed here
// to empty the address box too.
void BackgroundDialog::removePage() {
    layers_.settings().web.address.clear();
    code_ = bgcode::kWeb;
    showState();
}

// Puts back the values remembered at opening and refreshes the widgets before closing, then
// reports kNothing even if an earlier action had left another code.
void BackgroundDialog::closeRestoring() {
    restoreBars(layers_.settings(), memory_);
    showState();
    closeWith(bgcode::kNothing);
}

// Lets the user choose a picture, has it taken into the folder and makes it the background.
// Cancelling, or a failed copy with no picture file to fall back on, leaves the dialog open with
// nothing changed in layers_.
void BackgroundDialog::setPicture() {
    const QString chosen = ctx_.platform.dialogs.openFile(this, QStringLiteral("画像を背景に設定"),
                                                          startFolder(), kPictureFilter);
    if (chosen.isEmpty())
        return;
    const PictureChoice choice = takeBackgroundPicture(chosen, folder());
    // A reported failure does not end the method by itself: as long as the picture file is there,
    // the choice goes on after the message.
    if (!choice.failure.file.isEmpty()) {
        tellSaveFailed(choice.failure);
        // Without its copy in the folder the picture cannot become the background.
        if (!QFileInfo(choice.picture).isFile())
            return;
    }
    // The picture is loaded and its name stored before KABEBACKSAVE(4) is called. Without an
    // existing picture both steps are skipped and the call gets 3; either way the dialog closes
    // with kPictureSet.
    if (choice.exists) {
        ctx_.state.pictureDialog.chose(folder(), chosen);
        layers_.KABEIMAGELOAD(choice.picture);
        layers_.KABEIMAGE = choice.fileName;
        layers_.KABEBACKSAVE(4);
    } else {
        layers_.KABEBACKSAVE(3);
    }
    closeWith(bgcode::kPictureSet);
}

// The message carries the window title, which showEvent() set to the folder path. It neither
// closes the dialog nor touches the code, so callers decide whether to go on.
void BackgroundDialog::tellSaveFailed(const WriteFailure &failure) {
    ctx_.platform.sounds.play(Sound::Warning);
    ctx_.platform.dialogs.error(this, windowTitle(), saveFailedText(failure.file, failure.reason));
}

// Three outcomes: a failure is reported, a returned path is loaded as the picture, and an empty
// path without a failure does nothing. The dialog stays open and the code is unchanged in each
// case.
void BackgroundDialog::restorePicture() {
    const DeskState &st = ctx_.state;
    WriteFailure failure;
    const QString picture =
        restoreOriginalPicture(layers_.KABEIMAGE, folder(), st.KIJUNDIRBAK, &failure);
    if (!failure.file.isEmpty())
        tellSaveFailed(failure);
    else if (!picture.isEmpty())
        layers_.KABEIMAGELOAD(picture);
}

// Lets the user choose a page and has it taken into the folder. The address is set twice: first to
// the full path, then to the name inside the folder once the page is there.
void BackgroundDialog::browsePage() {
    const QString chosen =
        ctx_.platform.dialogs.openFile(this, QStringLiteral("参照"), startFolder(), kPageFilter);
    if (chosen.isEmpty())
        return;
    // Goes through the box on purpose: textChanged stores the full path in the settings, so it
    // remains the address if the method returns early below.
    addressBox_->setText(chosen);
    const PageChoice page = takeWebPage(chosen, folder());
    ctx_.state.pictureDialog.chose(folder(), chosen);
    // A failure can be reported although the page itself was copied in; in that case the name in
    // the folder is still used.
    if (!page.failure.file.isEmpty()) {
        tellSaveFailed(page.failure);
        if (!page.copiedIn)
            return; // the address box keeps the full path: the page is shown from there
    }
    layers_.settings().web.address = page.fileName;
    code_ = bgcode::kWeb;
    showState();
}

// Opens the page in the shell or in one of the note editor modes, as planHtmlEdit() decides from
// folder, address and `create`. The shell branch leaves `shown` empty, so the address then stays
// unchanged.
void BackgroundDialog::editHtml(bool create) {
    const HtmlEditPlan plan = planHtmlEdit(folder(), layers_.settings().web.address, create);
    QString shown;
    switch (plan.kind) {
    case HtmlEditPlan::Kind::Shell:
        ctx_.platform.shell.open(plan.path);
        desk_.TAKO();
        break;
    case HtmlEditPlan::Kind::NoteEditor:
        shown = editors_.editHtml(plan.path, true, HtmlEditOrigin::Plain);
        break;
    case HtmlEditPlan::Kind::NewNote:
        shown = editors_.editHtml(plan.path, true, HtmlEditOrigin::BackgroundDialog);
        break;
    }
    // An editor closed without a page to show leaves the address as it was.
    if (!shown.isEmpty())
        layers_.settings().web.address = fileNameOf(shown);
    // Drops a code left by an earlier action, such as kWeb after browsing, so closing through the
    // title bar right after editing reports kNothing.
    code_ = bgcode::kNothing;
    showState();
}

} // namespace tavlo
