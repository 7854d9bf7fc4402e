// Which catalogue picture each canvas button shows, in both looks, at rest and pressed, and
// how masks shape them.
#include "Catalogue.h"
#include "ControlArt.h"
#include "ControlPictures.h"
#include "ControlsTestSupport.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include "ovToolboxButton.h"
#include <QPainter>
#include <QTest>

using namespace controls_test;

namespace {
// The default test picture is 35 by 25 as well, so the button and its face have the same size.
const QSize kSize(35, 25);
// The middle pixel, 35 / 2 and 25 / 2 rounded down. It stays on the face even when the face is
// drawn a pixel aside.
const QPoint kProbe(17, 12);
// Must equal the window colour set in ControlsTest::host: a pixel of this colour means that the
// button painted nothing there.
const QColor kBackground(128, 128, 128);
} // namespace

// A face is recognised by the colour of one pixel: pictureAt maps it back to a catalogue name, so
// the tests compare names and need no reference images.
class ButtonFaces : public ControlsTest {
protected:
    // The resting face, the pressed face while held, the resting face again after release.
    void expectFaces(DrawnButton* b, const char* up, const char* down) {
        EXPECT_EQ(pictureAt(*b, kProbe), up);
        press(b, kProbe);
        EXPECT_EQ(pictureAt(*b, kProbe), down);
        release(b, kProbe);
        EXPECT_EQ(pictureAt(*b, kProbe), up);
    }
};

TEST_F(ButtonFaces, InversionArrowsByDirectionAndLook) {
    struct Case {
        bool left, leopard;
        const char* up;
        const char* down;
    };
    const Case cases[] = {
        {true, true, "leopardinvertleftenabledup", "leopardinvertleftenableddown"},
        {true, false, "invertleft", "invertleftdown"},
        {false, true, "leopardinvertrightenabledup", "leopardinvertrightenableddown"},
        {false, false, "invertright", "invertrightdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.up);
        setLeopard(c.leopard);
        // Each make replaces the host window and destroys the button of the round before, so no
        // pointer may be kept across rounds.
        auto* b = make<ovInversionButton>(kSize);
        b->pointingLeft = c.left;
        expectFaces(b, c.up, c.down);
    }
}

TEST_F(ButtonFaces, NewerLeftArrowSitsOnePixelRight) {
    for (const bool leopard : {true, false}) {
        for (const bool left : {true, false}) {
            setLeopard(leopard);
            auto* b = make<ovInversionButton>(kSize);
            b->pointingLeft = left;
            // Only the newer left arrow leaves column 0 bare and starts at column 1. The other
            // three combinations paint column 0 too, so the first check expects "is background" to
            // be true in one case out of four.
            const bool shifted = leopard && left;
            EXPECT_EQ(pixelAt(*b, {0, 12}) == kBackground, shifted) << leopard << left;
            EXPECT_NE(pixelAt(*b, {1, 12}), kBackground);
        }
    }
}

TEST_F(ButtonFaces, ToolboxByLook) {
    for (const bool leopard : {true, false}) {
        setLeopard(leopard);
        expectFaces(make<ovToolboxButton>(kSize), leopard ? "leopardtoolboxup" : "toolboxup",
                    leopard ? "leopardtoolboxdown" : "toolboxdown");
    }
}

TEST_F(ButtonFaces, InfoButtonByLitStateAndLook) {
    struct Case {
        bool lit, leopard;
        const char* up;
        const char* down;
    };
    const Case cases[] = {
        {true, true, "leopardinfoenabledup", "leopardinfoenableddown"},
        {false, true, "leopardinfodisabledup", "leopardinfodisableddown"},
        {true, false, "infoenup", "infoendown"},
        {false, false, "infodisup", "infodisdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.up);
        setLeopard(c.leopard);
        auto* b = make<ovInfoButton>(kSize);
        b->setLit(c.lit);
        EXPECT_EQ(b->lit(), c.lit);
        expectFaces(b, c.up, c.down);
        // Disabling plays no part in the info button's look.
        b->setEnabled(false);
        // pictureAt grabs the widget, which paints it anew, so a changed look would show here
        // without an explicit redraw.
        EXPECT_EQ(pictureAt(*b, kProbe), c.up);
    }
}

// A new button starts unlit and a complete click leaves it so: lighting it is left to whoever
// calls setLit. The expected name is the newer look's, which SetUp installs.
TEST_F(ButtonFaces, InfoButtonClickDoesNotLightItself) {
    auto* b = make<ovInfoButton>(kSize);
    gesture(b, kProbe, {}, kProbe);
    EXPECT_FALSE(b->lit());
    EXPECT_EQ(pictureAt(*b, kProbe), "leopardinfodisabledup");
}

// The same button is grabbed twice with only the services exchanged in between. A button that kept
// its face from construction or from the first drawing would fail the second check.
TEST_F(ButtonFaces, LookIsChosenAnewAtEveryDrawing) {
    auto* b = make<ovToolboxButton>(kSize);
    EXPECT_EQ(pictureAt(*b, kProbe), "leopardtoolboxup");
    setLeopard(false);
    EXPECT_EQ(pictureAt(*b, kProbe), "toolboxup");
}

TEST_F(ButtonFaces, MaskShowsBlackHidesWhiteAndLeavesWhatItDoesNotCover) {
    // The face is one pixel wider than the mask, so column 3 has no mask pixel over it and must
    // stay opaque.
    QPixmap face(4, 1);
    face.fill(Qt::red);
    QImage mask(3, 1, QImage::Format_Grayscale8);
    mask.setPixelColor(0, 0, QColor(0, 0, 0));
    mask.setPixelColor(1, 0, QColor(255, 255, 255));
    mask.setPixelColor(2, 0, QColor(128, 128, 128));
    const QImage out = ControlArt::masked(face, QPixmap::fromImage(mask)).toImage();
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
    // Opacity is the inverse of the mask's grey: 255 - 128 = 127, just as black gives 255 and
    // white gives 0.
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 127);
    EXPECT_EQ(qAlpha(out.pixel(3, 0)), 255);
    EXPECT_EQ(QColor(out.pixel(0, 0)), QColor(Qt::red));
}

TEST_F(ButtonFaces, RedrawsReuseTheirFacesUntilTheCataloguePictureChanges) {
    using namespace ControlPictures;
    // Qt gives a copied pixmap the same cache key and a newly made one another, so equal keys mean
    // that the picture was not converted again.
    EXPECT_EQ(note().cacheKey(), note().cacheKey());
    const QPixmap face = ControlArt::masked(note(), note_mask());
    EXPECT_EQ(ControlArt::masked(note(), note_mask()).cacheKey(), face.cacheKey());

    // A change to the shared picture shows at the next drawing, masked afresh.
    Catalogue::note()->fill(QColor(10, 200, 30));
    // The fill above altered the catalogue's image in place, with the same object and size. Reuse
    // therefore has to depend on the image's content and not just on which picture is asked for.
    const QPixmap changed = ControlArt::masked(note(), note_mask());
    EXPECT_NE(changed.cacheKey(), face.cacheKey());
    EXPECT_EQ(QColor(changed.toImage().pixel(0, 0)), QColor(10, 200, 30));
    EXPECT_EQ(QColor(note().toImage().pixel(0, 0)), QColor(10, 200, 30));
}

TEST_F(ButtonFaces, MissingPicturesDrawNothingInsteadOfFailing) {
    // Pictures already loaded are dropped before the root changes, so that none of them can serve
    // in place of a missing one. The fixture's TearDown restores the usual root.
    Catalogue::releaseAll();
    Catalogue::setResourceRoot("/nonexistent-orvella-pictures");
    auto* b = make<ovInfoButton>(kSize);
    EXPECT_TRUE(b->shownFace().isNull());
    EXPECT_EQ(pixelAt(*b, kProbe), kBackground);
}
