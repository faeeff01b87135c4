#include "background/ui/background_layers.h"

#include "background/ui/web_pane.h"

#include "background/web_addresses.h"

#include "app/app_context.h"
#include "background/background_dialog_data.h"
#include "background/background_fitting.h"
#include "background/html_copy.h"
#include "background/settings_files.h"
#include "background/wall_save.h"
#include "desk/card_format.h"
#include "desk/desk_control.h"
#include "desk/desk_units.h"
#include "desk/editors.h"
#include "desk/path_rules.h"
#include "desk/text_file.h"
#include "desk/ui/picture_layer.h"
#include "images/bitmap.h"
#include "images/picture_files.h"
#include "images/resampling.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tavlo {

namespace {

const QColor kNavyColour(0, 0, 128);
const QString kNoteMarker = QStringLiteral("Kivrun_TEXT");

// The file name at the end of a path or address ("/" and "\" both separate).
QString lastPart(const QString &text) {
    const qsizetype cut =
        std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(cut + 1);
}

bool fileExists(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

BackgroundLayers::BackgroundLayers(AppContext &context, DeskControl &desk, Editors &editors,
                                   QWidget *panel2, PictureLayer &image1)
    : QObject(panel2), ctx_(context), desk_(desk), editors_(editors), panel2_(panel2),
      image1_(image1), system_(SystemSettings::load()) {
    settings_.updateWebPreview();
    settings_.updateListPreview();

    // The ribbon: navigation buttons and the desk's address box, under the web window.
    ribbon_ = new QFrame(panel2_);
    ribbon_->setObjectName(QStringLiteral("Panel3"));
    ribbon_->setAutoFillBackground(true);
    ribbon_->setFrameShape(QFrame::StyledPanel);
    // Silver with black captions, as the desk's other panels: the navy of the desk behind it
    // would leave black captions unreadable.
    QPalette ribbonPalette = ribbon_->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        ribbonPalette.setColor(role, QColor(192, 192, 192));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
        ribbonPalette.setColor(role, Qt::black);
        ribbonPalette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    }
    ribbon_->setPalette(ribbonPalette);
    auto *row = new QHBoxLayout(ribbon_);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    auto button = [this, row](const QString &caption, const char *name,
                              void (BackgroundLayers::*action)()) {
        auto *b = new QToolButton(ribbon_);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    back_ = button(QStringLiteral("戻る"), "backButton", &BackgroundLayers::goBack);
    forward_ = button(QStringLiteral("進む"), "forwardButton", &BackgroundLayers::goForward);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    Edit2_ = new QLineEdit(ribbon_);
    Edit2_->setObjectName(QStringLiteral("Edit2"));
    row->addWidget(Edit2_, 1);
    button(QStringLiteral("開く"), "openButton", &BackgroundLayers::openTyped);
    button(QStringLiteral("再表示"), "reloadButton", &BackgroundLayers::reload);
    button(QStringLiteral("他で起動"), "elsewhereButton", &BackgroundLayers::openElsewhere);
    button(QStringLiteral("編集"), "editButton", &BackgroundLayers::edit);
    button(QStringLiteral("印刷"), "printButton", &BackgroundLayers::print);
    QToolButton *helpButton = button(QStringLiteral("?"), "helpButton", &BackgroundLayers::help);
    helpButton->setToolTip(system_.helpPageAddress);
    ribbon_->hide();

    // The list window: a heading bar over the folder's files.
    list_ = new QFrame(panel2_);
    list_->setObjectName(QStringLiteral("Panel4"));
    list_->setFrameShape(QFrame::Box);
    list_->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(list_);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    Label1_ = new QLabel(list_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setAutoFillBackground(true);
    QPalette headingPalette = Label1_->palette();
    headingPalette.setColor(QPalette::Window, QColor(192, 192, 192));
    headingPalette.setColor(QPalette::WindowText, Qt::black);
    Label1_->setPalette(headingPalette);
    Label1_->setContentsMargins(4, 2, 4, 2);
    column->addWidget(Label1_);
    FileListBox2_ = new QListWidget(list_);
    FileListBox2_->setObjectName(QStringLiteral("FileListBox2"));
    FileListBox2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette listPalette = FileListBox2_->palette();
    listPalette.setColor(QPalette::Base, Qt::blue);
    listPalette.setColor(QPalette::Text, Qt::white);
    FileListBox2_->setPalette(listPalette);
    QFont bold = FileListBox2_->font();
    bold.setBold(true);
    FileListBox2_->setFont(bold);
    column->addWidget(FileListBox2_, 1);
    list_->hide();

    placeAboveSurface(ribbon_);
    placeAboveSurface(list_);
    // A web page is drawn through a GL surface. The desk's native window is made ready for one
    // only if such a surface exists before that window does; the first one made later would
    // re-create the desk's window (a black flash) when a folder with a web window is entered.
    // An empty, hidden view keeps the desk ready; the blank page that made it is dropped.
    auto *primer = new QWebEngineView(panel2_);
    primer->setObjectName(QStringLiteral("webSurfacePrimer"));
    primer->hide();
    auto *blank = new QWebEnginePage(primer);
    primer->setPage(blank);
    blank->setUrl(QUrl(QStringLiteral("about:blank")));
    delete blank;
}

BackgroundLayers::~BackgroundLayers() {
    // The windows live on the desk's panel but belong to the layers: the page calls back into
    // this object before each navigation.
    delete web_;
    delete ribbon_;
    delete list_;
}

QString BackgroundLayers::now() const {
    return timeStamp(ctx_.platform.clock->now());
}

void BackgroundLayers::sound(Sound kind) {
    if (ctx_.platform.sounds)
        ctx_.platform.sounds->play(kind);
}

void BackgroundLayers::stowDesk() {
    desk_.TAKO();
}

// The background windows lie over the drawing surface but under every card.
void BackgroundLayers::placeAboveSurface(QWidget *widget) {
    const QObjectList &siblings = panel2_->children();
    bool afterSurface = false;
    for (QObject *o : siblings) {
        if (o == &image1_) {
            afterSurface = true;
            continue;
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!afterSurface || !w || w == widget || w == ribbon_ || w == list_ || w == web_)
            continue;
        widget->stackUnder(w);
        return;
    }
    widget->raise();
}

// ----- The background picture.

void BackgroundLayers::navyCleared() {
    const DeskState &st = ctx_.state;
    image1_.resetNavy(st.NOWX, st.NOWY);
    QCoreApplication::processEvents();
}

void BackgroundLayers::WALLGLOAD() {
    const DeskState &st = ctx_.state;
    KABEIMAGEOLDTIME = QStringLiteral("0000");
    const QString path = st.KIJUNDIR + kWallSettingsFile;
    if (!QFileInfo::exists(path)) {
        KABEIMAGEOLDTIME = QStringLiteral("NIL");
        // The surface keeps its content, only its size follows the desk.
        const QSize size(qMax(1, st.NOWX), qMax(1, st.NOWY));
        for (QImage *image : {&image1_.image(), &image1_.cleanCopy()}) {
            if (image->size() == size)
                continue;
            QImage sized(size, QImage::Format_RGB32);
            sized.fill(kNavyColour);
            if (!image->isNull())
                QPainter(&sized).drawImage(0, 0, *image);
            *image = sized;
        }
        image1_.setGeometry(0, 0, size.width(), size.height());
        image1_.update();
        return;
    }
    QString text;
    readTextFile(path, &text);
    const WallSettings wall = readWallSettings(text);
    if (wall.found) {
        if (!wall.picture.isEmpty())
            KABEIMAGE = wall.picture;
        KABEIMAGEOLDTIME = wall.timeStamp;
    }
    const QString picture = ZETTAI(KABEIMAGE, QString(), st.KIJUNDIR, st.KIJUNDIRBAK);
    if (!KABEIMAGE.isEmpty() && fileExists(picture)) {
        KABEIMAGELOAD(picture);
        panel2_->setCursor(Qt::ArrowCursor);
    } else {
        panel2_->setCursor(Qt::PointingHandCursor);
    }
    QPalette pal = panel2_->palette();
    pal.setColor(QPalette::Window, kNavyColour);
    panel2_->setPalette(pal);
}

void BackgroundLayers::KABEIMAGELOAD(const QString &F) {
    const DeskState &st = ctx_.state;
    if (!fileExists(F)) {
        navyCleared();
        return;
    }
    KABEIMG = F;
    const QString extension = lowerExtension(F);
    if (extension != QLatin1String(".bmp") && extension != QLatin1String(".jpeg") &&
        extension != QLatin1String(".jpg") && extension != QLatin1String(".gif"))
        return;
    KABEIMAGE = F;
    // Centring uses the surface as it was before this load.
    const QSize surface = image1_.size();
    image1_.resetNavy(st.NOWX, st.NOWY);
    DecodeResult decoded = loadPicture(F);
    if (!decoded.ok()) {
        image1_.update();
        return;
    }
    MSON2 = true;
    const QRect target = fitBackgroundPicture(decoded.bitmap.width(), decoded.bitmap.height(),
                                              st.NOWX, st.NOWY, surface.width(), surface.height());
    {
        const Bitmap resized =
            BitmapResize_Bicubic(decoded.bitmap, target.width(), target.height());
        decoded.bitmap = Bitmap();
        if (!resized.isNull()) {
            QPainter painter(&image1_.image());
            painter.drawImage(target.topLeft(), bitmapToQImage(resized));
        }
    }
    image1_.cleanCopy() = image1_.image().copy();
    image1_.update();
}

void BackgroundLayers::KABEBACKSAVE(int mode) {
    DeskState &st = ctx_.state;
    desk_.fitToScreen();
    QCoreApplication::processEvents();
    if (mode == 3) {
        navyCleared();
        removeWallSettings(st.KIJUNDIR);
        KABEIMAGEOLDTIME = QStringLiteral("NIL");
    } else if (mode == 1 || mode == 4) {
        const QString nameStamp = now();
        const WallSaveResult saved =
            saveWallFiles(mode == 1 ? &image1_.image() : nullptr, KABEIMAGE, st.KIJUNDIR,
                          st.KIJUNDIRBAK, nameStamp, now());
        KABEIMAGE = saved.KABEIMAGE;
        st.BAKNAME = saved.wallIniPath;
        st.panelSaveName = saved.wallIniPath;
        // This desk's own poll must not take its own save over again.
        KABEIMAGEOLDTIME = saved.timeStamp;
    }
    refreshFileList();
}

const QImage &BackgroundLayers::surface() const {
    return image1_.image();
}

void BackgroundLayers::forgetPicture() {
    KABEIMAGE.clear();
    KABEIMG.clear();
    MSON2 = false;
}

void BackgroundLayers::resetTimeStamps() {
    KABEIMAGEOLDTIME = QStringLiteral("NIL");
    WEBOLDTIME = QStringLiteral("0000");
    DIROLDTIME = QStringLiteral("0000");
}

// ----- The web window.

void BackgroundLayers::ensureWebWindow() {
    if (web_)
        return;
    // Projects of the sibling program go to the one under the home folder, after a warning.
    web_ = new WebPane(ctx_, desk_, {.fromHomeFolder = true, .warn = true}, panel2_);
    // Pages may open windows of their own, as in the browser the lessons were made for.
    web_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    web_->hide();
    placeAboveSurface(web_);
    web_->keepInStep(back_, forward_);
    // Before each navigation the desk's address box shows the target.
    connect(web_, &WebPane::navigationRequested, this,
            [this](const QString &target, bool mainFrame) {
                if (mainFrame)
                    Edit2_->setText(target);
            });
    connect(web_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        const QString address = shownAddress(web_->url());
        showAddress(address);
        Q_EMIT webPageLoaded(address, ok);
    });
    // A page's own new window opens as a window of its own; the address boxes show it.
    connect(web_->page(), &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                showAddress(shownAddress(request.requestedUrl()));
                auto *window = new QWebEngineView();
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->setObjectName(QStringLiteral("webNewWindow"));
                window->resize(1024, 768);
                request.openIn(window->page());
                window->show();
            });
}

QWebEngineView *BackgroundLayers::WebBrowser1() const {
    return web_;
}

void BackgroundLayers::showAddress(const QString &address) {
    Edit2_->setText(address);
    settings_.web.address = address;
}

void BackgroundLayers::hideWebWindow() {
    if (web_) {
        web_->move(web_->x(), -ctx_.state.NOWY);
        web_->hide();
    }
    ribbon_->hide();
    webShown_ = false;
    opened_.clear();
}

void BackgroundLayers::placeWebWindow() {
    const DeskState &st = ctx_.state;
    web_->setGeometry(settings_.webRect(st.NOWX, st.NOWY));
    web_->show();
    webShown_ = true;
}

void BackgroundLayers::applyRibbon() {
    if (!settings_.ribbonShown() || !web_ || !webShown_) {
        ribbon_->hide();
        return;
    }
    const DeskState &st = ctx_.state;
    const QRect r = web_->geometry();
    const int height = qMax(26, toDesk(36, st.NOWY, 1080));
    ribbon_->setGeometry(r.left(), r.top() + r.height(), r.width(), height);
    ribbon_->show();
}

void BackgroundLayers::WEBLOAD() {
    const DeskState &st = ctx_.state;
    const QString path = st.KIJUNDIR + kHtmlSettingsFile;
    if (!QFileInfo::exists(path)) {
        Edit2_->clear();
        hideWebWindow();
        return;
    }
    QString text;
    readTextFile(path, &text);
    const HtmlSettings html = readHtmlSettings(text);
    if (html.found) {
        settings_.takeHtml(html);
        WEBOLDTIME = html.timeStamp;
    }
    applyRibbon();
    KABEWEBLOAD(settings_.web.address);
}

void BackgroundLayers::KABEWEBLOAD(const QString &address) {
    const DeskState &st = ctx_.state;
    QString A = address;
    if (A == QLatin1String("home") || A == QLatin1String("HOME"))
        A = system_.webHomePage;
    settings_.web.address.clear();
    if (A.isEmpty()) {
        Edit2_->clear();
        hideWebWindow();
        return;
    }
    ensureWebWindow();
    placeWebWindow();
    applyRibbon();

    QString shown = A;
    const bool isAddress = A.contains(QStringLiteral(":/"));
    const QString local = isAddress ? A : toNativeSeparators(A);
    if (!isAddress && fileExists(st.KIJUNDIR + local)) {
        shown = st.KIJUNDIR + local;
        openInBrowser(QUrl::fromLocalFile(shown));
    } else if (!isAddress && QFileInfo(local).isAbsolute() && fileExists(local)) {
        // A page elsewhere is copied into the folder (with its pictures) and shown from there,
        // so that every desk sharing the folder finds it.
        const QString target = st.KIJUNDIR + QFileInfo(local).fileName();
        if (QFileInfo(local).absoluteFilePath() != target)
            HTMLCOPY(local, target);
        shown = target;
        openInBrowser(QUrl::fromLocalFile(shown));
    } else if (isAddress) {
        openInBrowser(QUrl(A));
    } else {
        openInBrowser(QUrl(QStringLiteral("about:blank")));
    }
    showAddress(shown);
}

void BackgroundLayers::openInBrowser(const QUrl &url) {
    ensureWebWindow();
    opened_ = shownAddress(url);
    web_->setUrl(url);
}

void BackgroundLayers::KABEWEBSAVE(const QString &address) {
    const DeskState &st = ctx_.state;
    const QString stored = webAddressToStore(address);
    const QString path = st.KIJUNDIR + kHtmlSettingsFile;
    if (!webAddressIsStored(stored)) {
        if (QFileInfo::exists(path))
            QFile::remove(path);
        Edit2_->clear();
    } else {
        writeTextLines(path, {htmlSettingsLine(settings_.htmlSettings(stored, now()))});
    }
    refreshFileList();
}

void BackgroundLayers::goBack() {
    if (!web_ || !web_->goBack())
        sound(Sound::Beep);
}

void BackgroundLayers::goForward() {
    if (!web_ || !web_->goForward())
        sound(Sound::Beep);
}

void BackgroundLayers::openTyped() {
    const DeskState &st = ctx_.state;
    const QString text = Edit2_->text().trimmed();
    settings_.web.address = text;
    if (text.isEmpty())
        return;
    openInBrowser(typedAddressUrl(text, st.KIJUNDIR));
}

void BackgroundLayers::reload() {
    if (web_)
        web_->reload();
}

void BackgroundLayers::openElsewhere() {
    sound(Sound::Warning);
    if (ctx_.platform.shell)
        ctx_.platform.shell->open(Edit2_->text());
    stowDesk();
}

void BackgroundLayers::edit() {
    const DeskState &st = ctx_.state;
    const QString text = Edit2_->text();
    const QString F = st.KIJUNDIR + lastPart(text);
    auto openOutside = [this](const QString &what) {
        sound(Sound::Warning);
        if (ctx_.platform.shell)
            ctx_.platform.shell->open(what);
        stowDesk();
    };
    if (lastPart(text).isEmpty() || !fileExists(F)) {
        openOutside(text);
        return;
    }
    const QString extension = lowerExtension(F);
    if (!extension.contains(QLatin1String(".htm"))) {
        openOutside(F);
        return;
    }
    QString page;
    readTextFile(F, &page);
    const bool isNote = page.contains(kNoteMarker);
    if (isNote)
        sound(Sound::Information);
    editorClosed(editors_.editHtml(F, isNote, HtmlEditOrigin::WebWindow));
}

void BackgroundLayers::editorClosed(const QString &caption) {
    Edit2_->setText(caption);
    if (!caption.isEmpty())
        openInBrowser(QFileInfo(caption).isAbsolute() ? QUrl::fromLocalFile(caption)
                                                      : QUrl(caption));
}

void BackgroundLayers::print() {
    if (web_)
        web_->printPreview(panel2_);
}

void BackgroundLayers::help() {
    const DeskState &st = ctx_.state;
    const QString local = st.KIJUNDIR + QStringLiteral("HELP/index.html");
    openInBrowser(fileExists(local) ? QUrl::fromLocalFile(local) : QUrl(system_.helpPageAddress));
}

QToolButton *BackgroundLayers::ribbonButton(const QString &caption) const {
    for (QToolButton *b : ribbon_->findChildren<QToolButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// ----- The list window.

void BackgroundLayers::DIRLOAD() {
    const DeskState &st = ctx_.state;
    const QString path = st.KIJUNDIR + kDirSettingsFile;
    if (!QFileInfo::exists(path)) {
        hideList();
        return;
    }
    QString text;
    readTextFile(path, &text);
    const DirSettings dir = readDirSettings(text);
    if (dir.found) {
        settings_.takeDir(dir);
        DIROLDTIME = dir.timeStamp;
    }
    applyList();
}

void BackgroundLayers::applyList() {
    const DeskState &st = ctx_.state;
    Label1_->setText(settings_.listHeading());
    listFolder_ = st.KIJUNDIR;
    listMask_ = settings_.list.mask;
    list_->setGeometry(settings_.listRect(st.NOWX, st.NOWY));
    list_->show();
    listShown_ = true;
    refreshFileList();
}

void BackgroundLayers::hideList() {
    list_->hide();
    listShown_ = false;
}

void BackgroundLayers::refreshFileList() {
    listFolder_ = ctx_.state.KIJUNDIR;
    FileListBox2_->clear();
    FileListBox2_->addItems(folderFiles(listFolder_, listMask_));
}

void BackgroundLayers::KABEDIRMAKE() {
    const DeskState &st = ctx_.state;
    const QString path = st.KIJUNDIR + kDirSettingsFile;
    if (settings_.list.mask.isEmpty()) {
        if (QFileInfo::exists(path)) {
            Edit2_->clear();
            QFile::remove(path);
        }
        // An empty mask means no list, also when another desk has already removed the file.
        hideList();
        return;
    }
    DIROLDTIME = now();
    writeTextLines(path, {dirSettingsLine(settings_.dirSettings(DIROLDTIME))});
    applyList();
    const QRect placed = list_->geometry();
    settings_.list.preview =
        QRect(placed.x() / 20, placed.y() / 20, placed.width() / 20, placed.height() / 20);
}

// ----- Both.

void BackgroundLayers::KABELOAD() {
    WALLGLOAD();
    WEBLOAD();
    DIRLOAD();
}

void BackgroundLayers::layout() {
    const DeskState &st = ctx_.state;
    if (webShown_ && web_) {
        web_->setGeometry(settings_.webRect(st.NOWX, st.NOWY));
        applyRibbon();
    } else if (web_) {
        web_->move(web_->x(), -st.NOWY);
    }
    if (listShown_)
        list_->setGeometry(settings_.listRect(st.NOWX, st.NOWY));
}

void BackgroundLayers::applyDialogResult(int code) {
    const BackgroundDeskActions actions = deskActionsFor(code);
    // The address the dialog holds, before saving the web window empties the address boxes.
    const QString address = settings_.web.address;
    if (actions.saveSurface)
        KABEBACKSAVE(1);
    if (actions.removePicture)
        KABEBACKSAVE(3);
    if (actions.saveWeb)
        KABEWEBSAVE(address);
    if (actions.makeList)
        KABEDIRMAKE();
    if (actions.loadWeb)
        KABEWEBLOAD(address);
    if (actions.loadAll)
        KABELOAD();
}

} // namespace tavlo
