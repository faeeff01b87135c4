#include "background/ui/change_poller.h"

#include "background/ui/background_layers.h"
#include "desk/app_context.h"
#include "desk/card_files.h"
#include "desk/desk_units.h"
#include "desk/input_hold.h"
#include "files/text_file.h"
#include "windows/page_viewer.h"
#include "windows/picture_windows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWidget>

namespace tavlo {

namespace {

// Sets a flag for a scope and puts back what it was, however the scope ends.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = before_; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &flag_;
    bool before_;
};

QStringList deskFileNames(const CardModel &cards) {
    QStringList names;
    names.reserve(cards.count());
    for (const DeskCard &c : cards.all())
        names << c.FN;
    return names;
}

} // namespace

ChangePoller::ChangePoller(QWidget &desk, AppContext &context, CardFiles &files,
                           BackgroundLayers &background, FlashWindow &flash, PageViewer &pages)
    : desk_(desk), ctx_(context), files_(files), background_(background), flash_(flash),
      pages_(pages), reads_(std::make_shared<FolderReadCache>()),
      observeFile_(qEnvironmentVariable("TAVLO_OBSERVE_FILE")) {
    pollTimer_ = ctx_.platform.clock.createTimer();
    pollTimer_->setCallback([this] { tick(); });
    // Closing the desk ends the program: no tick may run after it.
    desk_.installEventFilter(this);
}

ChangePoller::~ChangePoller() {
    forGood_ = true;
    pollTimer_->stop();
    if (QThread *t = worker_.data()) {
        // The worker only reads files into its own snapshot; its result is dropped.
        t->disconnect(this);
        if (t->wait(QDeadlineTimer(kExitWaitMs))) {
            delete t;
        } else {
            // A read hanging on a folder that stopped answering (a network share gone away)
            // must not keep the program from ending: leave the worker behind. It touches
            // nothing of the desk, and removes itself if it ever finishes while events run.
            connect(t, &QThread::finished, t, &QObject::deleteLater);
            if (t->isFinished())
                t->deleteLater();
        }
    }
}

bool ChangePoller::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &desk_ && event->type() == QEvent::Close)
        stopForGood();
    return QObject::eventFilter(watched, event);
}

void ChangePoller::stop() {
    wanted_ = false;
    ++generation_;
    pollTimer_->stop();
}

void ChangePoller::start() {
    if (forGood_)
        return;
    wanted_ = true;
    if (!ticking_)
        pollTimer_->start(kPeriodMs);
}

void ChangePoller::stopForGood() {
    stop();
    forGood_ = true;
}

void ChangePoller::tick() {
    if (forGood_ || ticking_)
        return;
    pollTimer_->stop();
    ticking_ = true;
    const quint64 generation = generation_;
    const QString folder = ctx_.state.KIJUNDIR;
    auto snapshot = std::make_shared<FolderSnapshot>();
    auto stats = std::make_shared<FolderReadStats>();
    // Reading the files can take a second on a network share: the desk keeps answering.
    QThread *t = QThread::create([folder, snapshot, stats, reads = reads_] {
        *snapshot = reads->read(folder);
        *stats = reads->lastRead();
    });
    worker_ = t;
    connect(t, &QThread::finished, this, [this, t, snapshot, stats, generation] {
        worker_ = nullptr;
        t->deleteLater();
        lastRead_ = *stats;
        apply(*snapshot, generation);
    });
    t->start();
}

bool ChangePoller::deskOccupied() const {
    const DeskState &st = ctx_.state;
    // A press or drag in progress, a modal window or an open menu: their operations keep the
    // card lists as they are; the next tick takes the changes over.
    return st.BUSY || st.IMGPFLG || QApplication::activeModalWidget() ||
           QApplication::activePopupWidget();
}

void ChangePoller::apply(const FolderSnapshot &snapshot, quint64 generation) {
    applying_ = generation;
    DeskState &st = ctx_.state;
    const CardModel &cards = ctx_.cards;
    // The snapshot equals the one the last settled tick planned on, and the desk's cards have
    // not changed since: the card passes would find nothing again.
    const bool unchanged = !lastRead_.full && !lastRead_.ordered && lastRead_.opened == 0 &&
                           settled_ && settled_->folder == snapshot.folder &&
                           settled_->revision == cards.revision();
    settled_.reset();
    if (!forGood_ && !interrupted() && snapshot.listed && snapshot.folder == st.KIJUNDIR &&
        !deskOccupied()) {
        // Input that arrives while the passes let events run is dropped, and handlers refuse
        // while the desk is busy: nothing can change folders under them.
        FlagScope busy(st.BUSY);
        const InputHold hold;
        const quint64 before = cards.revision();
        if (KOUSHIN(snapshot) &&
            (unchanged || (PANELLOADCHK(snapshot) && PANELLOADCHKT(snapshot))) &&
            cards.revision() == before)
            settled_ = Settled{snapshot.folder, before};
    }
    finishTick();
}

void ChangePoller::finishTick() {
    ticking_ = false;
    ++ticks_;
    if (!observeFile_.isEmpty())
        writeFileAtomic(observeFile_, observation());
    if (wanted_ && !forGood_)
        pollTimer_->start(kPeriodMs);
    Q_EMIT tickFinished();
}

bool ChangePoller::KOUSHIN(const FolderSnapshot &s) {
    const DeskState &st = ctx_.state;
    BackgroundLayers &bg = background_;

    const WallDecision wall =
        decideWall(s.wallText, bg.KABEIMAGE, bg.KABEIMAGEOLDTIME, st.KIJUNDIR, st.KIJUNDIRBAK);
    if (wall.kind == WallDecision::LoadPicture) {
        bg.KABEIMAGELOAD(wall.picture);
        bg.KABEIMAGEOLDTIME = wall.timeStamp;
    } else if (wall.kind == WallDecision::RemoveBackground) {
        if (!s.wallText) {
            // Already gone: only the surface turns navy, nothing is deleted.
            bg.KABEIMAGELOAD(QString());
            bg.KABEIMAGEOLDTIME = wall.timeStamp;
        } else {
            // wall.ini says "0000": it is deleted only if it still says so now, so that a
            // proposal written since the read is not lost.
            QString now;
            if (readTextFile(st.KIJUNDIR + kWallSettingsFile, &now) &&
                wallTimeStamp(joinedLines(now)) == QStringLiteral("0000"))
                bg.KABEBACKSAVE(3);
        }
    }
    if (interrupted())
        return false;

    const LayerDecision dir = decideDir(s.dirText, bg.DIROLDTIME);
    if (dir.kind == LayerDecision::Load)
        bg.DIRLOAD();
    else if (dir.kind == LayerDecision::Forget)
        bg.DIROLDTIME = QStringLiteral("0000");
    if (interrupted())
        return false;

    const LayerDecision web = decideWeb(s.htmlText, bg.WEBOLDTIME);
    if (web.kind == LayerDecision::Load)
        bg.WEBLOAD();
    else if (web.kind == LayerDecision::Forget)
        bg.WEBOLDTIME = QStringLiteral("0000");
    return !interrupted();
}

bool ChangePoller::PANELLOADCHK(const FolderSnapshot &s) {
    DeskState &st = ctx_.state;
    for (const QString &name : newCardFiles(s, deskFileNames(ctx_.cards))) {
        if (interrupted())
            return false;
        // A card made for an earlier file of this pass may already carry the name.
        if (deskFileNames(ctx_.cards).contains(name))
            continue;
        st.BAKNAME = name;
        files_.ANAL(name, s.cardTexts.value(name));
    }
    if (interrupted())
        return false;
    const QList<int> gone = vanishedCards(s, deskFileNames(ctx_.cards));
    for (auto it = gone.crbegin(); it != gone.crend(); ++it)
        removeCard(*it);
    return !interrupted();
}

bool ChangePoller::PANELLOADCHKT(const FolderSnapshot &s) {
    const DeskState &st = ctx_.state;
    const CardModel &cards = ctx_.cards;
    QList<DeskCardStamp> held;
    held.reserve(cards.count());
    for (const DeskCard &c : cards.all())
        held.append({c.FN, c.FT});
    for (const CardRebuild &change : changedCards(s, held)) {
        if (interrupted())
            return false;
        const int i = change.position;
        if (!cards.has(i) || cards.at(i).FN != held.at(i).fileName)
            continue;
        CardRecord r = change.record;
        r.X = toDesk(r.X, st.NOWX, ZETTAIX);
        r.Y = toDesk(r.Y, st.NOWY, ZETTAIY);
        r.XX = toDesk(r.XX, st.NOWX, ZETTAIX);
        r.YY = toDesk(r.YY, st.NOWY, ZETTAIY);
        r.FN = cards.at(i).FN;
        files_.PanelMake2(i, r);
    }
    return !interrupted();
}

void ChangePoller::removeCard(int p) {
    if (!ctx_.cards.has(p))
        return;
    flash_.cancel();
    // A page opened from the card that went is closed with it.
    if (pages_.isOpen())
        pages_.closeViewer();
    ctx_.cards.remove(p); // later cards move down one position
}

QByteArray ChangePoller::observation() const {
    const DeskState &st = ctx_.state;
    BackgroundLayers &bg = background_;
    QJsonArray cards;
    for (const DeskCard &c : ctx_.cards.all()) {
        cards.append(QJsonObject{
            {QStringLiteral("file"), c.FN},
            {QStringLiteral("stamp"), c.FT},
            {QStringLiteral("x"), c.X},
            {QStringLiteral("y"), c.Y},
            {QStringLiteral("width"), c.XX},
            {QStringLiteral("height"), c.YY},
            {QStringLiteral("cardColour"), c.P},
            {QStringLiteral("textColour"), c.PT},
            {QStringLiteral("shape"), c.R},
            {QStringLiteral("text"), c.T},
        });
    }
    const QImage &surface = background_.surface();
    const QString corner = surface.isNull() ? QString() : surface.pixelColor(0, 0).name();
    const QJsonObject root{
        {QStringLiteral("tick"), ticks_},
        {QStringLiteral("folder"), st.KIJUNDIR},
        {QStringLiteral("deskWidth"), st.NOWX},
        {QStringLiteral("deskHeight"), st.NOWY},
        {QStringLiteral("cards"), cards},
        {QStringLiteral("corner"), corner},
        {QStringLiteral("wallTime"), bg.KABEIMAGEOLDTIME},
        {QStringLiteral("webTime"), bg.WEBOLDTIME},
        {QStringLiteral("dirTime"), bg.DIROLDTIME},
        {QStringLiteral("webShown"), bg.webShown()},
        {QStringLiteral("listShown"), bg.listShown()},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace tavlo
