#pragma once
// Where the background's windows (web window, ribbon, list window) lie on the desk's panel.

class QWidget;

namespace tavlo {

class DrawingSurface;

// Places widget over the drawing surface but under every card, and marks it as a background
// window so that the others placed later pass over it.
void placeAboveSurface(QWidget *deskPanel, const DrawingSurface &surface, QWidget *widget);

} // namespace tavlo
