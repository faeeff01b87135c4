/*
 * Slots a widget into the panel's stacking order, which Qt keeps in children(), directly below the
 * first unmarked widget above the surface.
 */
#include "background/ui/background_windows.h"

#include "windows/drawing_surface.h"

#include <QWidget>

namespace tavlo {

namespace {
const char *const kBackgroundWindow = "tavloBackgroundWindow";
}

void placeAboveSurface(QWidget *deskPanel, const DrawingSurface &surface, QWidget *widget) {
    widget->setProperty(kBackgroundWindow, true);
    const QObjectList &siblings = deskPanel->children();
    bool afterSurface = false;
    for (QObject *o : siblings) {
        if (dynamic_cast<const DrawingSurface *>(o) == &surface) {
            afterSurface = true;
            continue;
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!afterSurface || !w || w == widget || w->property(kBackgroundWindow).toBool())
            continue;
        // stackUnder reorders the list being walked, so the loop ends here. With surface, web,
        // card, a new ribbon lands between web and card.
        widget->stackUnder(w);
        return;
    }
    widget->raise();
}

} // namespace tavlo
