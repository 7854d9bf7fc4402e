#pragma once
// The key pictures of a keyboard canvas, all three sizes at once, in the user's highlight
// colour ("keycolor"): the catalogue's unlit and lit keys, the optional-tone keys made paler
// and the held keys made darker from them.
#include <QImage>
#include <vector>

class ovKeyboardCanvas;

namespace ovGlobalToolbox {

// Fills the canvas's twelve picture sets afresh; does not redraw it.
void loadImages(ovKeyboardCanvas& kc);
// The catalogue ids of the key pictures loadImages reads, in the user's highlight colour.
std::vector<int> keyPictureIds();

// A new picture whose colour channels are shifted by amount (positive lighter, negative
// darker), clamped to 0..255; alpha is kept. The source is left unchanged.
QImage changeBrightnessLinear(const QImage& pic, double amount);

} // namespace ovGlobalToolbox
