#pragma once
// Window and picture helpers used all over the program.
#include "Catalogue.h"
#include <QString>

class QWidget;

namespace ovGlobalToolbox {

// The whole window's opacity, percent of opaque (0 fully transparent, 100 opaque).
void setOpacity(QWidget* w, int percent);

// Resizes the window to the new content size with an animation, keeping fixed the corner or
// edge middle the anchor names: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 top
// middle, 5 left middle, 6 bottom middle, 7 right middle; any other keeps the top-left corner.
// From the return on, one of our windows reports the final position and size (Left, Top,
// Width, Height) while the animation still draws; the window itself gets them when the
// animation ends (at once where nothing animates).
void smoothResize(QWidget* w, int newWidth, int newHeight, int anchor);
// How long the animation of smoothResize takes, in milliseconds (0: no animation).
void setSmoothResizeDuration(int ms);

// True when any open window has that title (compared without regard to case).
bool isNamedWinOpen(const QString& title);

// Draws mask at (0, 0), at its own size, into pic's mask (its alpha: black shows, white hides)
// and returns pic itself: the shared picture keeps the mask for all its users.
Catalogue::Picture maskedPic(const Catalogue::Picture& pic, const Catalogue::Picture& mask);

// Centres the window on the main screen's full area.
void centerWindow(QWidget* w);

} // namespace ovGlobalToolbox
