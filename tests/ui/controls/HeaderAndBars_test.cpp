// The stripe header by "keycolor", the button bar's strip, the toolbar play/pause item and the
// rebuildable contextual menu.
#include "BQButtonBar.h"
#include "ControlsTestSupport.h"
#include "PlayPauseButton.h"
#include "RebuildableCCM.h"
#include "StripeHeader.h"
#include "ovPrefsLayer.h"
#include <QSignalSpy>

using namespace controls_test;

namespace {
// The grey expected wherever a control paints nothing. It is neither pure white nor below 40 in a
// channel, so bare surface adds nothing to the white and dark counts below.
const QColor kBackground(128, 128, 128);

// Each match adds 1, since a bool converts to 0 or 1 in the sum. The predicate is a plain function
// pointer, so a lambda passed here may not capture.
int countPixels(const QImage& img, bool (*match)(const QColor&)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += match(img.pixelColor(x, y));
    return n;
}
// Exact white: pixels at a letter's edge that are blended with what lies beneath do not count.
bool white(const QColor& c) {
    return c == QColor(Qt::white);
}
// The shadow shows only where the white copy, one pixel up and left, leaves it uncovered.
bool dark(const QColor& c) {
    // The strict limit lets slightly blended shadow pixels through: (39, 39, 39) counts, (40, 0,
    // 0) does not.
    return c.red() < 40 && c.green() < 40 && c.blue() < 40;
}
} // namespace

class HeaderAndBars : public ControlsTest {
protected:
    void TearDown() override {
        // Preferences are reached through a static accessor and outlive the fixture, so a stored
        // key would otherwise carry over into the next test.
        ovPrefsLayer::preferences()->Remove("keycolor");
        ControlsTest::TearDown();
    }
    StripeHeader* header(const QString& caption) {
        // Wider than the 200-pixel test stripe.
        auto* h = make<StripeHeader>({300, 22});
        h->caption = caption;
        return h;
    }
};

TEST_F(HeaderAndBars, StripeFollowsKeycolorAndUnknownValuesShowNone) {
    struct Case {
        int keycolor;
        const char* stripe; // nullptr: no stripe
    };
    // The value 6 is a gap inside the range, while 8, -1 and 1000 lie outside it; all four must
    // leave the header bare.
    const Case cases[] = {
        {0, "redstripe"},  {1, "orangestripe"}, {2, "yellowstripe"},   {3, "greenstripe"},
        {4, "bluestripe"}, {5, "purplestripe"}, {7, "graphitestripe"}, {6, nullptr},
        {8, nullptr},      {-1, nullptr},       {1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keycolor);
        ovPrefsLayer::setPrefInteger("keycolor", c.keycolor);
        StripeHeader* h = header("");
        // grab() paints at once, so the preference has to be written before this call, not before
        // some later event.
        const QImage img = h->grab().toImage();
        if (c.stripe)
            EXPECT_EQ(pictureOfColour(img.pixelColor(150, 11)), c.stripe);
        else
            EXPECT_EQ(img.pixelColor(150, 11), kBackground);
        // The stripe is drawn at its own size: the rest of a wider header stays bare.
        EXPECT_EQ(img.pixelColor(250, 11), kBackground);
    }
}

TEST_F(HeaderAndBars, AbsentKeycolorIsStoredAsBlue) {
    // The key must really be missing here, because a stored 6 or 1000 means no stripe, whereas a
    // missing key means blue.
    ovPrefsLayer::preferences()->Remove("keycolor");
    StripeHeader* h = header("");
    EXPECT_EQ(pictureAt(*h, {150, 11}), "bluestripe");
    EXPECT_TRUE(ovPrefsLayer::preferences()->HasKey("keycolor"));
    // The fallback -5 differs from 4, so reading 4 proves that the value was stored and is not
    // just the default handed back.
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("keycolor", -5), 4);
}

TEST_F(HeaderAndBars, ColourChangeShowsAtTheNextRepaint) {
    ovPrefsLayer::setPrefInteger("keycolor", 0);
    StripeHeader* h = header("C Major");
    EXPECT_EQ(pictureAt(*h, {150, 11}), "redstripe");
    // Only the preference changes between the two samples of the same header, so a colour cached
    // at the first paint would fail the second check.
    ovPrefsLayer::setPrefInteger("keycolor", 3);
    EXPECT_EQ(pictureAt(*h, {150, 11}), "greenstripe");
}

TEST_F(HeaderAndBars, CaptionIsWhiteOverABlackShadowWithOrWithoutStripe) {
    // 4 gives a stripe behind the caption and 6 gives none.
    for (const int keycolor : {4, 6}) {
        ovPrefsLayer::setPrefInteger("keycolor", keycolor);
        StripeHeader* h = header("C Major");
        const QImage img = h->grab().toImage();
        EXPECT_GT(countPixels(img, white), 10) << keycolor;
        // One dark pixel is enough, because the white copy covers most of the shadow.
        EXPECT_GT(countPixels(img, dark), 0) << keycolor;
    }
    // With no caption nothing white may remain, which shows that the white counted above came from
    // the text.
    StripeHeader* empty = header("");
    EXPECT_EQ(countPixels(empty->grab().toImage(), white), 0);
}

TEST_F(HeaderAndBars, LongCaptionStaysOnOneLine) {
    StripeHeader* h = header("");
    // 14 characters repeated 6 times make 84, too many for the 300-pixel header, so the shown
    // caption must come out shorter.
    h->caption = QString("Minor Major 9 ").repeated(6);
    const QString shown = h->shownCaption();
    EXPECT_LT(shown.size(), h->caption.size());
    EXPECT_FALSE(shown.contains('\n'));
    EXPECT_EQ(header("C Major")->shownCaption(), "C Major");
}

TEST_F(HeaderAndBars, ButtonBarPaintsItsTopTwentyThreeRowsOnly) {
    auto* bar = make<BQButtonBar>({123, 30});
    const QImage img = bar->grab().toImage();
    // First, middle and last column of the 123-pixel bar, on row 22, the last painted one; row 23
    // must already be bare.
    for (const int x : {0, 61, 122})
        EXPECT_EQ(pictureOfColour(img.pixelColor(x, 22)), "BottomBar") << x;
    EXPECT_EQ(img.pixelColor(61, 23), kBackground);
    EXPECT_EQ(img.pixelColor(61, 29), kBackground);
}

TEST_F(HeaderAndBars, PlayPauseItemShowsTheFaceOfItsFlag) {
    PlayPauseButton b;
    EXPECT_FALSE(b.playing());
    struct Case {
        bool playing;
        const char* word;
        const char* icon;
    };
    // The order covers a change each way and a repeated false, which must leave the face as it
    // was.
    const Case cases[] = {{true, "Pause", "toolbarpause"},
                          {false, "Play", "toolbarplay"},
                          {false, "Play", "toolbarplay"},
                          {true, "Pause", "toolbarpause"}};
    // The word serves as both text and object name, so the two must change together with the icon.
    auto check = [&](const char* word, const char* icon) {
        EXPECT_EQ(b.text(), word);
        EXPECT_EQ(b.objectName(), word);
        const QImage face = b.icon().pixmap(32, 32).toImage();
        EXPECT_EQ(pictureOfColour(face.pixelColor(16, 16)), icon);
    };
    check("Play", "toolbarplay");
    for (const Case& c : cases) {
        b.setPlaying(c.playing);
        EXPECT_EQ(b.playing(), c.playing);
        check(c.word, c.icon);
    }
}

TEST_F(HeaderAndBars, ContextualMenuHoldsOnlyTheRowsOfItsLastBuild) {
    RebuildableCCM menu;
    // With no handler connected to Build there is nobody to add rows, and the menu stays empty.
    menu.rebuild();
    EXPECT_EQ(menu.RowCount(), 0);
    int builds = 0;
    QObject::connect(&menu, &RebuildableCCM::Build, [&] {
        ++builds;
        menu.AddRow("Copy");
        menu.AddSeparator();
        menu.AddRow("Delete & Play");
    });
    menu.rebuild();
    // The second build must start from an empty menu; if rows piled up, the count would be 6
    // instead of 3.
    menu.rebuild();
    EXPECT_EQ(builds, 2);
    ASSERT_EQ(menu.RowCount(), 3);
    EXPECT_EQ(menu.List(0), "Copy");
    // A separator takes an index of its own and reads back as "-", which puts the last row at 2.
    EXPECT_EQ(menu.List(1), "-");
    EXPECT_EQ(menu.List(2), "Delete & Play");
    QSignalSpy chosen(&menu, &RebuildableCCM::Action);
    menu.actions().at(2)->trigger();
    ASSERT_EQ(chosen.count(), 1);
    // The ampersand has to survive unchanged, although Qt treats it in action texts as the mark of
    // a shortcut letter.
    EXPECT_EQ(chosen.first().first().toString(), "Delete & Play");
}
