#pragma once
// The line an empty folder shows in the middle of the desk, saying where cards come from. It
// lies just above the drawing surface (below the list window, the web window and every card)
// and lets every press through to what is under it.

#include <QLabel>

class QWidget;

namespace tavlo {

struct DeskState;
class CardModel;

class EmptyDeskHint : public QLabel {
    Q_OBJECT
public:
    // `deskPanel` holds `surface` and the cards.
    EmptyDeskHint(QWidget *deskPanel, QWidget *surface, const CardModel &cards,
                  const DeskState &state);

    // While the desk is being emptied and presented the hint waits: a folder with cards must
    // not show it between clearing the old cards and reading the new ones. Nested holds count.
    void hold() { ++holds_; }
    void release();
    // Shown when nothing holds it and no card is on the desk; placed in the desk area's middle.
    void refresh();

private:
    void place();

    QWidget *surface_;
    const CardModel &cards_;
    const DeskState &state_;
    int holds_ = 0;
};

} // namespace tavlo
