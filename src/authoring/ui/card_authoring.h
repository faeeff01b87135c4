#pragma once
// The desk's two authoring buttons: "カードの編集・提案" runs the round of card making with the
// text-card window (CARDMAKE), "ランチャー" opens the launcher window. Both keep the change poll
// off for as long as their window is open.

#include "authoring/card_makers.h"
#include "authoring/ui/launcher_window.h"
#include "authoring/ui/text_card_window.h"

#include <QObject>

namespace tavlo {

struct AppContext;
class CardFiles;
class DeskControl;
class Editors;

class CardAuthoring : public QObject {
    Q_OBJECT
public:
    // `programFile`: the running program, copied into the folders of branch cards.
    CardAuthoring(AppContext &context, DeskControl &desk, Editors &editors, CardFiles &files,
                  const QString &programFile);

    // "カードの編集・提案": card after card until the text-card window closes without an action.
    void openTextCardWindow();
    void CARDMAKE();
    // "ランチャー".
    void openLauncher();
    // Files dropped on the desk at `at` (desk pixels): picture cards and launcher cards, as
    // CardMakers::dropFiles makes them, the launcher cards of its card text's size.
    void dropFiles(const QStringList &paths, QPoint at);
    // The desk took its size: the text-card window follows it.
    void placeTextCardWindow();

    TextCardWindow &textCards() { return textCards_; } // TForm18
    LauncherWindow &launcher() { return launcher_; }   // TForm24
    CardMakers &makers() { return makers_; }

private:
    // One opening of the text-card window and its action; false when it closed without one.
    bool cardMakingStep();

    AppContext &ctx_;
    DeskControl &desk_;
    Editors &editors_;
    CardFiles &files_;
    CardMakers makers_;
    bool cardNotSaved_ = false; // the last text card's file could not be written (told)
    TextCardWindow textCards_;
    LauncherWindow launcher_;
};

} // namespace tavlo
