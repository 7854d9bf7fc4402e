// The pictures drawn for dense screens: every picture has one, twice the size, and the catalogue
// hands it out, at the same device-independent size, where the screens call for it.
#include "Catalogue.h"
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

class CatalogueDensity : public ::testing::Test {
protected:
    void TearDown() override { Catalogue::setDensePictures(std::nullopt); }
};

TEST_F(CatalogueDensity, DenseScreensAreThoseAboveOneDevicePixelPerPixel) {
    const struct {
        double ratio;
        bool dense;
    } rows[] = {{0.5, false}, {1.0, false}, {1.25, true}, {1.5, true}, {2.0, true}, {3.0, true}};
    for (const auto& r : rows)
        EXPECT_EQ(Catalogue::wantsDensePictures(r.ratio), r.dense) << r.ratio;
}

TEST_F(CatalogueDensity, EveryPictureHasADenseTwinOfTwiceItsSize) {
    for (const Catalogue::PictureEntry& e : Catalogue::pictureEntries()) {
        Catalogue::setDensePictures(false);
        const Catalogue::Picture plain = Catalogue::pictureById(e.id);
        Catalogue::setDensePictures(true);
        const Catalogue::Picture dense = Catalogue::pictureById(e.id);
        ASSERT_TRUE(plain && dense) << e.name;
        EXPECT_EQ(plain->devicePixelRatio(), 1.0) << e.name;
        EXPECT_EQ(dense->devicePixelRatio(), 2.0) << e.name;
        EXPECT_EQ(dense->size(), plain->size() * 2) << e.name;
        EXPECT_EQ(dense->deviceIndependentSize(), QSizeF(plain->size())) << e.name;
        // Masks stay grey levels at either density.
        EXPECT_EQ(dense->format(), plain->format()) << e.name;
    }
}

TEST_F(CatalogueDensity, TheScreensDecideWhenNothingIsForced) {
    Catalogue::setDensePictures(std::nullopt);
    const double ratio = qGuiApp->devicePixelRatio();
    EXPECT_EQ(Catalogue::densePicturesInUse(), ratio > 1) << ratio;
    const Catalogue::Picture icon = Catalogue::theicon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->devicePixelRatio(), ratio > 1 ? 2.0 : 1.0);
    EXPECT_EQ(icon->deviceIndependentSize(), QSizeF(128, 128));
    // The same suite runs once more at a scale factor of 2 (see CMakeLists.txt).
    if (qEnvironmentVariableIsSet("ORVELLA_TEST_SCALE_FACTOR")) {
        EXPECT_EQ(ratio, qEnvironmentVariable("ORVELLA_TEST_SCALE_FACTOR").toDouble());
    }
}

} // namespace
