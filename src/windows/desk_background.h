#pragma once
// The desk's background layers and its change poll as the desk window uses them. They belong
// to the background subsystem, which builds them for the desk through a DeskBackgroundMaker that
// main() hands to the desk, so that the desk window never names their classes.

#include <QString>

#include <memory>

class QListWidget;
class QWidget;

namespace tavlo {

class CardFiles;
class DeskControl;
class DrawingSurface;
class FlashWindow;
class PageViewer;

class DeskBackground {
public:
    virtual ~DeskBackground() = default;
    virtual void KABELOAD() = 0;
    virtual void KABEIMAGELOAD(const QString &F) = 0;
    virtual void KABEBACKSAVE(int mode) = 0;
    virtual void refreshFileList() = 0;
    virtual void resetTimeStamps() = 0;
    virtual void layout() = 0;
    virtual void forgetPicture() = 0;
    // ALLCLEAR: the background dialog's address, mask and list name are emptied.
    virtual void clearPathFields() = 0;
    virtual void applyDialogResult(int code) = 0;
    virtual void editorClosed(const QString &caption) = 0;
    virtual QListWidget *fileList() const = 0;
    virtual QString listFolder() const = 0;
    // The background picture as stored (KABEIMAGE), the full path last fitted (KABEIMG), and
    // whether the surface holds a picture or strokes (MSON2).
    virtual QString picture() const = 0;
    virtual QString loadedPicture() const = 0;
    virtual bool drawn() const = 0;
    virtual void markDrawn() = 0;
};

// The change poll (Timer2) as the desk starts and stops it.
class DeskPoll {
public:
    virtual ~DeskPoll() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class DeskBackgroundMaker {
public:
    virtual ~DeskBackgroundMaker() = default;
    // deskPanel: the desk's client panel that carries the drawing surface and the cards.
    virtual std::unique_ptr<DeskBackground> makeBackground(DeskControl &desk, QWidget *deskPanel,
                                                           DrawingSurface &drawingSurface) = 0;
    // The poll over the background made above, taking changes into the desk's cards.
    virtual std::unique_ptr<DeskPoll> makePoll(QWidget &desk, CardFiles &files,
                                               DeskBackground &background, FlashWindow &flash,
                                               PageViewer &pages) = 0;
};

} // namespace tavlo
