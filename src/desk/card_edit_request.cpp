/*
 * Copies one card into a self-contained editor request, asking the model for the two colour codes
 * by position.
 */
#include "desk/card_edit_request.h"

#include "desk/card_model.h"

namespace tavlo {

CardEditRequest cardEditRequest(const CardModel &cards, const QString &folder, int p) {
    const DeskCard &c = cards.at(p);
    CardEditRequest request;
    request.position = p;
    request.fileName = c.FN;
    request.folder = folder;
    request.picture = c.S1;
    request.memo = c.S2;
    request.link = c.S3;
    request.text = c.T;
    request.flash = c.KF;
    request.textColourCode = cards.textColourCode(p);
    request.cardColourCode = cards.cardColourCode(p);
    request.body = c.body();
    // Only 1 marks a stamp, while any non-zero R marks a rectangle: 2 gives false here and true
    // below.
    request.stamp = c.STP == 1;
    request.rectangle = c.R != 0;
    return request;
}

} // namespace tavlo
