#include "ovGlobalToolbox_images.h"
#include "BrowserPrefs.h"
#include "Catalogue.h"
#include "ovKeyboardCanvas.h"
#include <algorithm>
#include <cmath>

namespace ovGlobalToolbox {

namespace {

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

QImage keyPicture(int s, Catalogue::KeyColour colour, Catalogue::KeyLight light) {
    const Catalogue::Picture pic = Catalogue::keyPicture(catalogueSize(s), colour, light);
    return pic ? *pic : QImage();
}

} // namespace

QImage changeBrightnessLinear(const QImage& pic, double amount) {
    if (pic.isNull())
        return QImage();
    QImage out = pic.convertToFormat(QImage::Format_ARGB32);
    const int shift = int(std::lround(amount));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const auto ch = [shift](int c) { return std::clamp(c + shift, 0, 255); };
            line[x] = qRgba(ch(qRed(p)), ch(qGreen(p)), ch(qBlue(p)), qAlpha(p));
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
