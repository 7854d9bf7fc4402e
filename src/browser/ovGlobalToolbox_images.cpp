/*
 * Reads the unlit and lit key pictures from the catalogue and derives the paler and darker sets
 * from them by shifting their brightness. The highlight colour comes from the browser preferences,
 * and both the loading and the list of picture ids turn it into a catalogue light in the same way.
 * Loading first fills the four sets read from the catalogue, for all sizes, and then works out the
 * other eight, some of which are made from sets derived a moment before.
 */
#include "ovGlobalToolbox_images.h"
#include "BrowserPrefs.h"
#include "Catalogue.h"
#include "ovKeyboardCanvas.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace ovGlobalToolbox {

namespace {

// Maps a canvas size index to the catalogue's own enumerator, so that no code here depends on the
// numeric order of the two; 2 and every other value give Large.
Catalogue::KeySize catalogueSize(int s) {
    // The catalogue counts its sizes from the large one.
    switch (s) {
    case 0:
        return Catalogue::KeySize::Small;
    case 1:
        return Catalogue::KeySize::Medium;
    default:
        return Catalogue::KeySize::Large;
    }
}

// Values without a case of their own, such as 4, 6 or a negative number, give Blue.
Catalogue::KeyLight lightFor(int keycolor) {
    switch (keycolor) {
    case 0:
        return Catalogue::KeyLight::Red;
    case 1:
        return Catalogue::KeyLight::Orange;
    case 2:
        return Catalogue::KeyLight::Yellow;
    case 3:
        return Catalogue::KeyLight::Green;
    case 5:
        return Catalogue::KeyLight::Purple;
    case 7:
        return Catalogue::KeyLight::Gray;
    default:
        return Catalogue::KeyLight::Blue;
    }
}

// A picture the catalogue does not deliver becomes a null image, which changeBrightnessLinear
// passes on as null, so the sets derived from it are null as well.
QImage keyPicture(int s, Catalogue::KeyColour colour, Catalogue::KeyLight light) {
    const Catalogue::Picture pic = Catalogue::keyPicture(catalogueSize(s), colour, light);
    return pic ? *pic : QImage();
}

} // namespace

QImage changeBrightnessLinear(const QImage& pic, double amount) {
    if (pic.isNull())
        return QImage();
    // Every start makes two dozen of these, so the work is done in place on the premultiplied
    // pixels: opaque ones (nearly all of a key) through one table, the others unpremultiplied
    // one by one, which is what converting the whole picture back and forth would do.
    QImage out = pic.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The shift is rounded once and clamped per channel: with 135 a channel of 200 would reach 335
    // and becomes 255, with -50 a channel of 30 becomes 0.
    const int shift = int(std::lround(amount));
    std::array<uchar, 256> shifted;
    for (int c = 0; c < 256; ++c)
        shifted[size_t(c)] = uchar(std::clamp(c + shift, 0, 255));
    const auto lift = [&shifted](int c) { return int(shifted[size_t(c)]); };
    for (int y = 0; y < out.height(); ++y) {
        // The non-const scanLine detaches the image, so pixel data still shared with the source is
        // copied before it is written.
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (a == 255) {
                line[x] = qRgba(lift(qRed(p)), lift(qGreen(p)), lift(qBlue(p)), 255);
            } else if (a != 0) {
                // Premultiplied channels are scaled by alpha and may not exceed it, so the shift
                // has to be applied to the plain colour and the result scaled again.
                const QRgb u = qUnpremultiply(p);
                line[x] = qPremultiply(qRgba(lift(qRed(u)), lift(qGreen(u)), lift(qBlue(u)), a));
            } else {
                // Clear pixels keep no colour once premultiplied.
                line[x] = 0;
            }
        }
    }
    return out;
}

// Twelve ids: three sizes, two key colours, unlit and lit. They must go on matching what
// loadImages reads.
std::vector<int> keyPictureIds() {
    using Catalogue::KeyColour;
    const Catalogue::KeyLight light = lightFor(BrowserPrefs::keyColor());
    std::vector<int> ids;
    for (int s = 0; s < 3; ++s)
        for (const KeyColour colour : {KeyColour::Black, KeyColour::White})
            for (const Catalogue::KeyLight l : {Catalogue::KeyLight::Normal, light})
                ids.push_back(Catalogue::keyPictureId(catalogueSize(s), colour, l));
    return ids;
}

void loadImages(ovKeyboardCanvas& kc) {
    using Catalogue::KeyColour;
    const Catalogue::KeyLight light = lightFor(BrowserPrefs::keyColor());
    for (int s = 0; s < 3; ++s) {
        kc.normalbn[s] = keyPicture(s, KeyColour::Black, Catalogue::KeyLight::Normal);
        kc.normalwn[s] = keyPicture(s, KeyColour::White, Catalogue::KeyLight::Normal);
        kc.normalwrh[s] = keyPicture(s, KeyColour::White, light);
        kc.normalbrh[s] = keyPicture(s, KeyColour::Black, light);
    }
    for (int s = 0; s < 3; ++s) {
        // The pale sets come first because the dark pale ones are made from them. Clamping makes
        // the two steps differ from a single shift: a channel of 200 goes to 255 and then to 205,
        // not to 285.
        kc.normalboh[s] = changeBrightnessLinear(kc.normalbrh[s], 135);
        kc.normalwoh[s] = changeBrightnessLinear(kc.normalwrh[s], 135);
        kc.darkboh[s] = changeBrightnessLinear(kc.normalboh[s], -50);
        kc.darkbrh[s] = changeBrightnessLinear(kc.normalbrh[s], -50);
        kc.darkwoh[s] = changeBrightnessLinear(kc.normalwoh[s], -50);
        kc.darkwrh[s] = changeBrightnessLinear(kc.normalwrh[s], -50);
        kc.darkwn[s] = changeBrightnessLinear(kc.normalwn[s], -50);
        kc.darkbn[s] = changeBrightnessLinear(kc.normalbn[s], -50);
    }
}

} // namespace ovGlobalToolbox
