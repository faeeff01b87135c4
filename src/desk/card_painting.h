#pragma once
// Painting a card's texts: one routine for the card on the desk and for every window that shows
// a card before it is made, so that what they show is what the card will show.

#include "desk/card_model.h"

#include <QColor>

class QPainter;

namespace tavlo {

// The six pieces or the runs of `face`, in `ink`, in the body's frame.
void paintCardTexts(QPainter &painter, const CardFace &face, const QColor &ink);

} // namespace tavlo
