/*
 * Checks the catalogue of pictures and its click sound: numbering, sizes and formats, masks
 * against faces, caching and reloading, reading ahead, and playing from two threads. The tables at
 * the top state what the drawing code expects, and expectedSize() and isMask() turn them into
 * answers for a picture's name. The catalogue is shared by the whole process, so a test that
 * changes its folder, density, pixels or percussion output has to put them back, partly through
 * the fixtures' TearDown(). The last test also writes the contact sheet to the build folder for a
 * person to look at.
 */
#include "Catalogue.h"
#include "CatalogueContactSheet.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <map>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// One picture with a fixed size, in pixels at plain density. The name must match the catalogue's
// exactly, including case.
struct Size {
    const char* name;
    int width;
    int height;
};

// The sizes the controls, the keyboard and the windows are laid out for.
const Size kSizes[] = {
    // 128 x 128 source area of the about box and first-run window.
    {"theicon", 128, 128},
    {"iconmask", 128, 128},
    // Toolbar and preference-pane icons.
    {"Generalorig", 32, 32},
    {"Generalmask", 32, 32},
    {"playbackorig", 32, 32},
    {"playbackmask", 32, 32},
    {"newcheck", 32, 32},
    {"newcheckmask", 32, 32},
    {"midiicon", 32, 32},
    {"midimask", 32, 32},
    {"update", 32, 32},
    {"updatemask", 32, 32},
    {"print", 32, 32},
    {"printmask", 32, 32},
    {"toolexport", 32, 32},
    {"toolimport", 32, 32},
    {"tooldocmask", 32, 32},
    {"toolbarplay", 32, 32},
    {"toolbarpause", 32, 32},
    {"toolbarbuttonmask", 32, 32},
    // Canvas buttons of 35 x 25.
    {"invertleft", 35, 25},
    {"invertleftdown", 35, 25},
    {"invertright", 35, 25},
    {"invertrightdown", 35, 25},
    {"leopardinvertleftenabledup", 35, 25},
    {"leopardinvertleftenableddown", 35, 25},
    {"leopardinvertrightenabledup", 35, 25},
    {"leopardinvertrightenableddown", 35, 25},
    {"leopardbuttonmask", 35, 25},
    {"toolboxup", 35, 25},
    {"toolboxdown", 35, 25},
    {"leopardtoolboxup", 35, 25},
    {"leopardtoolboxdown", 35, 25},
    {"infoenup", 35, 25},
    {"infoendown", 35, 25},
    {"infodisup", 35, 25},
    {"infodisdown", 35, 25},
    {"leopardinfoenabledup", 35, 25},
    {"leopardinfoenableddown", 35, 25},
    {"leopardinfodisabledup", 35, 25},
    {"leopardinfodisableddown", 35, 25},
    // The plastic push button: 11-pixel caps and a 5 x 25 middle slice.
    {"PBButtonLeft", 11, 25},
    {"PBButtonLeftMask", 11, 25},
    {"PBButtonLeftPress", 11, 25},
    {"PBButtonMiddle", 5, 25},
    {"PBButtonMiddleMask", 5, 25},
    {"PBButtonMiddlePress", 5, 25},
    {"PBButtonRight", 11, 25},
    {"PBButtonRightMask", 11, 25},
    {"PBButtonRightPress", 11, 25},
    // Metal list box: 22-pixel rows.
    {"SELnofocus", 16, 22},
    {"SELfocus", 16, 22},
    {"note", 16, 16},
    {"note_mask", 16, 16},
    // The 220 x 20 octave strip and its 5-pixel fill tile.
    {"octavebgpic", 220, 20},
    {"octavebgmask", 220, 20},
    {"octavekeyspic", 220, 20},
    {"octavekeysmask", 220, 20},
    {"octavefill", 5, 20},
    // Stripes wider than any palette header, 23 high.
    {"bluestripe", 640, 23},
    {"orangestripe", 640, 23},
    {"redstripe", 640, 23},
    {"graphitestripe", 640, 23},
    {"purplestripe", 640, 23},
    {"yellowstripe", 640, 23},
    {"greenstripe", 640, 23},
    // The 23-pixel button bar and its 31 x 23 buttons.
    {"BottomBar", 16, 23},
    {"Add", 31, 23},
    {"Add_Pressed", 31, 23},
    {"Add_Disabled", 31, 23},
    {"Delete", 31, 23},
    {"Delete_Pressed", 31, 23},
    {"Delete_Disabled", 31, 23},
    // Halves of the 61 x 25 little play button.
    {"leftcapmask", 31, 25},
    {"rightcapmask", 31, 25},
    {"loop_dis_normal", 31, 25},
    {"loop_dis_pressed", 31, 25},
    {"loop_en_normal", 31, 25},
    {"loop_en_pressed", 31, 25},
    {"pause_normal", 31, 25},
    {"pause_pressed", 31, 25},
    {"play_normal", 31, 25},
    {"play_pressed", 31, 25},
};

// Keys: white keys one white-key step wide, black keys exactly their hit area; drawn from y = -1,
// the medium keys fill a 100-pixel keyboard, the others stop where its outline does (5 above).
struct KeyGeometry {
    // First part of the picture's name, before the underscore.
    const char* size;
    // Height of the whole keyboard, from which expectedSize() works out that of a white key.
    int keyboardHeight;
    int whiteWidth;
    int blackWidth;
    // Visible depth. The picture is one pixel taller, because its top row falls above the keyboard
    // when drawn from y = -1.
    int blackDepth;
    // True if the white keys reach the bottom of the keyboard.
    bool fullHeight;
};
const KeyGeometry kKeys[] = {
    {"small", 77, 20, 12, 54, false},
    {"medium", 100, 25, 15, 63, true},
    {"large", 129, 33, 20, 73, false},
};
// The order is that of the KeyLight values, as the tests cast an index into this table to KeyLight
// and add it to a picture id. Moving an entry would pair names with the wrong ids.
const char* kLights[] = {"normal",         "pressed_blue",   "pressed_gray", "pressed_green",
                         "pressed_orange", "pressed_purple", "pressed_red",  "pressed_yellow"};

// Faces and the masks their users apply to them.
const std::pair<const char*, const char*> kMasked[] = {
    {"theicon", "iconmask"},
    {"Generalorig", "Generalmask"},
    {"playbackorig", "playbackmask"},
    {"newcheck", "newcheckmask"},
    {"midiicon", "midimask"},
    {"update", "updatemask"},
    {"leopardinvertleftenabledup", "leopardbuttonmask"},
    {"leopardinvertleftenableddown", "leopardbuttonmask"},
    {"leopardinvertrightenabledup", "leopardbuttonmask"},
    {"leopardinvertrightenableddown", "leopardbuttonmask"},
    {"leopardtoolboxup", "leopardbuttonmask"},
    {"leopardtoolboxdown", "leopardbuttonmask"},
    {"leopardinfoenabledup", "leopardbuttonmask"},
    {"leopardinfoenableddown", "leopardbuttonmask"},
    {"leopardinfodisabledup", "leopardbuttonmask"},
    {"leopardinfodisableddown", "leopardbuttonmask"},
    {"PBButtonLeft", "PBButtonLeftMask"},
    {"PBButtonLeftPress", "PBButtonLeftMask"},
    {"PBButtonMiddle", "PBButtonMiddleMask"},
    {"PBButtonMiddlePress", "PBButtonMiddleMask"},
    {"PBButtonRight", "PBButtonRightMask"},
    {"PBButtonRightPress", "PBButtonRightMask"},
    {"note", "note_mask"},
    {"octavebgpic", "octavebgmask"},
    {"octavekeyspic", "octavekeysmask"},
    {"print", "printmask"},
    {"toolexport", "tooldocmask"},
    {"toolimport", "tooldocmask"},
    {"toolbarplay", "toolbarbuttonmask"},
    {"toolbarpause", "toolbarbuttonmask"},
    {"loop_dis_normal", "leftcapmask"},
    {"loop_dis_pressed", "leftcapmask"},
    {"loop_en_normal", "leftcapmask"},
    {"loop_en_pressed", "leftcapmask"},
    {"play_normal", "rightcapmask"},
    {"play_pressed", "rightcapmask"},
    {"pause_normal", "rightcapmask"},
    {"pause_pressed", "rightcapmask"},
};

// A picture counts as a mask if some pair above uses it as one. A new mask therefore needs a pair
// as well as a size, or the size test will expect it to be in colour. The comparison goes through
// std::string because comparing two char pointers would compare addresses.
bool isMask(const char* name) {
    for (const auto& [face, mask] : kMasked)
        if (std::string(mask) == name)
            return true;
    return false;
}

// Looks for a fixed size first and then applies the key rules, which cover the 48 key pictures
// without listing them. An unknown name gives a default QSize, which is invalid, and the caller
// reports it as missing from the tables.
QSize expectedSize(const std::string& name) {
    for (const auto& s : kSizes)
        if (name == s.name)
            return {s.width, s.height};
    for (const auto& k : kKeys) {
        // The underscore closes the size name, and rfind() from position 0 finds the prefix at the
        // start of the name alone. The light at the end of the name makes no difference to the
        // size.
        const std::string prefix = std::string(k.size) + "_";
        // Both heights count the row above the keyboard. A medium white key is 100 + 1 = 101 high,
        // and a small one 77 - 4 = 73, which from y = -1 ends at 72, 5 above the bottom.
        if (name.rfind(prefix + "white_", 0) == 0)
            return {k.whiteWidth, k.fullHeight ? k.keyboardHeight + 1 : k.keyboardHeight - 4};
        if (name.rfind(prefix + "black_", 0) == 0)
            return {k.blackWidth, k.blackDepth + 1};
    }
    return {};
}

// A name the catalogue does not know gives null, so callers assert on the result before using it.
Catalogue::Picture byName(const char* name) {
    return Catalogue::picture(QString::fromLatin1(name));
}

} // namespace

// The three checks together account for the whole range: 168 to 315 is 148 ids, and the 17 unused
// ones listed below leave 131. Adding or removing a picture means changing the count and perhaps
// the unused list or the bounds.
TEST(Catalogue, HoldsEveryPictureOnceInAscendingIdOrder) {
    const auto entries = Catalogue::pictureEntries();
    ASSERT_EQ(entries.size(), 131u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // insert() reports false for a name that is already in the set.
        EXPECT_TRUE(names.insert(entries[i].name).second) << entries[i].name;
        EXPECT_GE(entries[i].id, 168);
        EXPECT_LE(entries[i].id, 315);
        // Strictly less, so a repeated id fails as well as one out of order.
        if (i > 0) {
            EXPECT_LT(entries[i - 1].id, entries[i].id);
        }
    }
    for (int unused :
         {174, 178, 196, 197, 198, 204, 210, 214, 215, 288, 289, 290, 291, 292, 293, 303, 311}) {
        EXPECT_EQ(Catalogue::pictureById(unused), nullptr) << unused;
    }
}

TEST(Catalogue, EveryPictureLoadsAtTheSizeItsUsersDrawIt) {
    for (const auto& e : Catalogue::pictureEntries()) {
        SCOPED_TRACE(e.name);
        const QSize size = expectedSize(e.name);
        // A picture added to the catalogue without a row in the tables stops here, with its name
        // in the message.
        ASSERT_TRUE(size.isValid()) << "no expected size for " << e.name;
        const Catalogue::Picture pic = Catalogue::pictureById(e.id);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->size(), size);
        // Masks are stored as grey levels and everything else as premultiplied colour.
        EXPECT_EQ(pic->format(),
                  isMask(e.name) ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    }
}

// Whichever way a picture is asked for, the result is the same object and not just an equal image.
// The change test below depends on this.
TEST(Catalogue, AccessorsNameAndIdLookupShareOneObject) {
    const Catalogue::Picture icon = Catalogue::theicon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Catalogue::theicon(), icon);
    EXPECT_EQ(Catalogue::pictureById(170), icon);
    EXPECT_EQ(Catalogue::picture(u"theicon"), icon);
    EXPECT_EQ(Catalogue::print(), Catalogue::pictureById(222));
    EXPECT_EQ(Catalogue::update(), Catalogue::pictureById(173));
    EXPECT_EQ(Catalogue::midiicon(), Catalogue::pictureById(169));
    // Names are case-sensitive.
    EXPECT_EQ(Catalogue::picture(u"TheIcon"), nullptr);
    EXPECT_EQ(Catalogue::picture(u"nosuchpicture"), nullptr);
    EXPECT_EQ(Catalogue::pictureId(u"nosuchpicture"), -1);
}

// The catalogue hands out its own mutable picture, so a pixel written by one caller shows up for
// the next. An alpha of 255 lets the colour survive premultiplied storage unchanged.
TEST(Catalogue, AChangeToACataloguePictureIsSeenByTheNextCaller) {
    const Catalogue::Picture note = Catalogue::note();
    ASSERT_NE(note, nullptr);
    const QRgb before = note->pixel(0, 0);
    note->setPixel(0, 0, qRgba(1, 2, 3, 255));
    EXPECT_EQ(Catalogue::note()->pixel(0, 0), qRgba(1, 2, 3, 255));
    // The cached picture outlives this test, so the pixel has to be put back.
    note->setPixel(0, 0, before);
}

// Key ids are computed and not listed: 16 for each size, 8 for each colour, 1 for each light,
// starting at 226. The small white yellow key has s = 2, c = 1 and k = 7, so 226 + 32 + 8 + 7 =
// 273, the last of the 48. The order of the arrays here is part of the rule.
TEST(Catalogue, KeyPicturesFollowTheIdRule) {
    using namespace Catalogue;
    const KeySize sizes[] = {KeySize::Large, KeySize::Medium, KeySize::Small};
    const char* sizeNames[] = {"large", "medium", "small"};
    const KeyColour colours[] = {KeyColour::Black, KeyColour::White};
    const char* colourNames[] = {"black", "white"};
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 8; ++k) {
                const std::string name =
                    std::string(sizeNames[s]) + "_" + colourNames[c] + "_" + kLights[k];
                SCOPED_TRACE(name);
                const int id = 226 + 16 * s + 8 * c + k;
                EXPECT_EQ(keyPictureId(sizes[s], colours[c], KeyLight(k)), id);
                EXPECT_EQ(pictureId(QString::fromStdString(name)), id);
                EXPECT_EQ(keyPicture(sizes[s], colours[c], KeyLight(k)), pictureById(id));
            }
    // The named accessors are written out one by one, so a few of them are checked against fixed
    // ids, among them the first and the last of the range.
    EXPECT_EQ(large_black_normal(), pictureById(226));
    EXPECT_EQ(large_white_normal(), pictureById(234));
    EXPECT_EQ(medium_black_normal(), pictureById(242));
    EXPECT_EQ(small_white_pressed_yellow(), pictureById(273));
    EXPECT_EQ(keyPicture(KeySize::Medium, KeyColour::White, KeyLight::Green),
              medium_white_pressed_green());
}

// A face carries its own transparency, and some drawing code applies the separate mask instead.
// Both must give the same outline, or the same button would look different depending on how it was
// drawn.
TEST(Catalogue, MasksMatchTheShapesOfTheirFaces) {
    for (const auto& [faceName, maskName] : kMasked) {
        SCOPED_TRACE(std::string(faceName) + " / " + maskName);
        const Catalogue::Picture face = byName(faceName);
        const Catalogue::Picture mask = byName(maskName);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(mask, nullptr);
        // Stops the test on a difference, because the loops below index the mask with the face's
        // coordinates.
        ASSERT_EQ(face->size(), mask->size());
        const QImage alpha = Catalogue::maskToAlpha(*mask);
        const QImage argb = face->convertToFormat(QImage::Format_ARGB32);
        int shown = 0, mismatched = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const int a = alpha.constScanLine(y)[x];
                // Counts the fully opaque pixels. Without it a blank face with an all-white mask
                // would pass, since the two agree everywhere.
                shown += a == 255;
                // A difference of 1 is allowed for rounding.
                mismatched += std::abs(a - qAlpha(argb.pixel(x, y))) > 1;
            }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(shown, 0) << "the mask hides everything";
    }
}

// The alpha is 255 minus the grey level, so 64 gives 191. The middle value shows that soft edges
// are kept rather than cut to on or off.
TEST(Catalogue, MaskToAlphaShowsBlackAndHidesWhite) {
    QImage mask(3, 1, QImage::Format_Grayscale8);
    mask.scanLine(0)[0] = 0;
    mask.scanLine(0)[1] = 255;
    mask.scanLine(0)[2] = 64;
    const QImage alpha = Catalogue::maskToAlpha(mask);
    ASSERT_EQ(alpha.format(), QImage::Format_Alpha8);
    EXPECT_EQ(alpha.constScanLine(0)[0], 255);
    EXPECT_EQ(alpha.constScanLine(0)[1], 0);
    EXPECT_EQ(alpha.constScanLine(0)[2], 191);
}

TEST(Catalogue, KeysHaveOpaqueFacesAndLitKeysDifferFromUnlit) {
    using namespace Catalogue;
    for (KeySize size : {KeySize::Large, KeySize::Medium, KeySize::Small})
        for (KeyColour colour : {KeyColour::Black, KeyColour::White}) {
            const QImage unlit = *keyPicture(size, colour, KeyLight::Normal);
            // The middle of a key is solid, so white keys never show what lies beneath.
            EXPECT_EQ(qAlpha(unlit.pixel(unlit.width() / 2, unlit.height() / 2)), 255);
            // Samples one point two thirds of the way down, row 48 for a key 73 high. The unlit
            // colour goes in first and the seven lights follow, so eight entries mean that no two
            // are alike; a set drops repeats.
            std::set<QRgb> centres{unlit.pixel(unlit.width() / 2, unlit.height() * 2 / 3)};
            for (int k = 1; k < 8; ++k) {
                const QImage lit = *keyPicture(size, colour, KeyLight(k));
                centres.insert(lit.pixel(lit.width() / 2, lit.height() * 2 / 3));
            }
            EXPECT_EQ(centres.size(), 8u) << "every light has a colour of its own";
        }
}

// Runs each test with empty caches, because a picture loaded by an earlier test would be returned
// without looking in the folder the test has chosen.
class CatalogueReload : public ::testing::Test {
protected:
    void SetUp() override { Catalogue::releaseAll(); }
    void TearDown() override {
        // The tests point the catalogue at other folders, so the built-in pictures are restored
        // and the caches emptied for whatever runs next.
        Catalogue::setResourceRoot(QStringLiteral(":/pictures"));
        Catalogue::releaseAll();
    }
};

// In a folder that exists but lacks the file, the lookup gives null and does not remember the
// failure, so the picture turns up once the file is there. After that the cache answers, even with
// the file gone again.
TEST_F(CatalogueReload, AMissingPictureIsLookedUpAgainUntilItIsFound) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Catalogue::setResourceRoot(folder.path());
    EXPECT_EQ(Catalogue::theicon(), nullptr);
    EXPECT_FALSE(Catalogue::isLoaded(170));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/pictures/170.png"), folder.filePath("170.png")));
    const Catalogue::Picture found = Catalogue::theicon();
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(Catalogue::isLoaded(170));
    QFile::remove(folder.filePath("170.png"));
    EXPECT_EQ(Catalogue::theicon(), found) << "a loaded picture stays";
}

// A folder that does not exist throws, unlike a missing file in an existing one, which gives null.
// The failure leaves nothing behind: with the proper folder set, the same accessor works at once.
TEST_F(CatalogueReload, WithoutResourcesAnAccessorThrowsAndCachesNothing) {
    Catalogue::setResourceRoot(QStringLiteral("/nonexistent/orvella-pictures"));
    EXPECT_THROW(Catalogue::theicon(), platform::NilObjectException);
    EXPECT_FALSE(Catalogue::isLoaded(170));
    Catalogue::setResourceRoot(QStringLiteral(":/pictures"));
    EXPECT_NE(Catalogue::theicon(), nullptr);
}

TEST_F(CatalogueReload, ReleaseEmptiesEveryCache) {
    // Holding on to the old picture and sound also keeps their addresses from being reused, so the
    // comparisons at the end really tell old objects from new ones.
    const Catalogue::Picture icon = Catalogue::theicon();
    const auto sound = Catalogue::click();
    ASSERT_NE(Catalogue::small_white_normal(), nullptr);
    Catalogue::releaseAll();
    for (const auto& e : Catalogue::pictureEntries())
        EXPECT_FALSE(Catalogue::isLoaded(e.id)) << e.name;
    // What callers still hold survives; the catalogue hands out fresh objects.
    EXPECT_EQ(icon->size(), QSize(128, 128));
    EXPECT_NE(Catalogue::theicon(), icon);
    EXPECT_NE(Catalogue::click(), sound);
}

// Reading ahead may change when a picture is loaded but never which one is handed out. Each case
// starts the read-ahead and then changes something before the first lookup, so that pictures
// prepared under the old settings would show up as wrong.
TEST_F(CatalogueReload, PicturesReadAheadAreTheSamePicturesAndFollowTheSetAndFolder) {
    // The last id belongs to no picture. It must neither disturb the reading of the others nor
    // yield a picture later.
    const std::vector<int> ids = {170, 226, 235, 304, 99999};
    // Copies of the images as an ordinary lookup gives them, to compare pixels with later.
    std::map<int, QImage> direct;
    for (const int id : {170, 226, 235, 304})
        direct[id] = *Catalogue::pictureById(id);
    const struct {
        const char* what;
        std::function<void()> between; // done after the read-ahead starts
        double ratio;                  // of the pictures handed out afterwards
    } cases[] = {
        {"taken as read", [] {}, 1.0},
        {"the dense set chosen meanwhile", [] { Catalogue::setDensePictures(true); }, 2.0},
        {"everything released meanwhile", [] { Catalogue::releaseAll(); }, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Catalogue::setDensePictures(false);
        Catalogue::prefetch(ids);
        c.between();
        // Asked for in another order than they were requested, so the result cannot depend on the
        // order of reading.
        for (const int id : {304, 170, 235, 226}) {
            const Catalogue::Picture got = Catalogue::pictureById(id);
            ASSERT_TRUE(got) << id;
            EXPECT_EQ(got->devicePixelRatio(), c.ratio) << id;
            // The dense pictures are twice the size, so comparing them with the plain copies would
            // make no sense.
            if (c.ratio == 1.0) {
                EXPECT_EQ(*got, direct[id]) << id;
            }
            EXPECT_EQ(Catalogue::pictureById(id), got) << "then cached like any other";
        }
        EXPECT_EQ(Catalogue::pictureById(99999), nullptr);
        Catalogue::setDensePictures(std::nullopt);
    }
    // A folder changed while pictures are read ahead: the new folder's pictures are handed out.
    Catalogue::setDensePictures(false);
    Catalogue::prefetch(ids);
    Catalogue::setResourceRoot(QStringLiteral("/nonexistent/orvella-pictures"));
    // Picture 170 was requested from the old folder just before. The exception shows that this
    // earlier read is not passed off as belonging to the new folder.
    EXPECT_THROW(Catalogue::pictureById(170), platform::NilObjectException);
    // The folder is left to TearDown(), but the fixture does not reset the density, so the test
    // does it.
    Catalogue::setDensePictures(std::nullopt);
}

// Replaces the percussion output with one that records what it is asked to play, so the tests need
// no sound device.
class CatalogueClick : public ::testing::Test {
protected:
    // Atomic, because the output is called on whichever thread plays the sound. The -1 lies
    // outside the MIDI range and so shows that nothing has been played.
    struct Played {
        std::atomic<int> count{0};
        std::atomic<int> note{-1};
        std::atomic<int> velocity{-1};
    };
    void SetUp() override {
        Catalogue::setPercussionOutput([this](int note, int velocity) {
            played.note = note;
            played.velocity = velocity;
            // Counted last, so that a thread that sees the new count also sees the note and
            // velocity belonging to it.
            ++played.count;
        });
    }
    // The output captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { Catalogue::setPercussionOutput(nullptr); }
    Played played;
};

// The click is cached like a picture but has its own numbering: sound 169 and picture 169, the
// MIDI icon, exist side by side.
TEST_F(CatalogueClick, IsOneSoundWithItsOwnIdThatPlaysAPercussionNote) {
    const auto sound = Catalogue::click();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(Catalogue::click(), sound);
    EXPECT_EQ(sound->id(), 169);
    EXPECT_EQ(Catalogue::pictureById(169), Catalogue::midiicon()) << "sounds are numbered apart";
    sound->Play();
    EXPECT_EQ(played.count, 1);
    // A General MIDI percussion key (35..81) at an audible velocity.
    EXPECT_GE(played.note, 35);
    EXPECT_LE(played.note, 81);
    EXPECT_GT(played.velocity, 0);
    EXPECT_LE(played.velocity, 127);
}

// Swaps the output while another thread is playing. How many of the 2000 clicks reach each output
// depends on timing, so the test checks the sum: with the final click it is 2001, which means that
// none was lost or played twice.
TEST_F(CatalogueClick, PlaysFromAnotherThreadWhileTheOutputIsReplaced) {
    std::atomic<int> second{0};
    std::thread ticker([] {
        const auto sound = Catalogue::click();
        for (int i = 0; i < 2000; ++i)
            sound->Play();
    });
    Catalogue::setPercussionOutput([&](int, int) { ++second; });
    // Joined before the last click, so the counts are final when they are read.
    ticker.join();
    // Played after the swap, so the second output gets at least this one, even if the thread had
    // finished before the swap.
    Catalogue::click()->Play();
    EXPECT_EQ(played.count + second, 2001);
    EXPECT_GE(second, 1);
}

TEST(CatalogueLook, EveryPictureShowsSomethingAndTheContactSheetIsWritten) {
    for (const auto& e : Catalogue::pictureEntries()) {
        const QImage pic = *Catalogue::pictureById(e.id);
        // A mask has no alpha of its own, so it is turned into one first. An all-white mask then
        // counts as blank, just like a fully transparent picture.
        const QImage argb = pic.format() == QImage::Format_Grayscale8
                                ? QImage(Catalogue::maskToAlpha(pic))
                                : pic.convertToFormat(QImage::Format_ARGB32);
        bool visible = false;
        // Both loops stop at the first visible pixel.
        for (int y = 0; y < argb.height() && !visible; ++y)
            for (int x = 0; x < argb.width() && !visible; ++x)
                visible = argb.format() == QImage::Format_Alpha8 ? argb.constScanLine(y)[x] > 0
                                                                 : qAlpha(argb.pixel(x, y)) > 0;
        EXPECT_TRUE(visible) << e.name << " is blank";
    }
    const QImage sheet = CatalogueContactSheet::render();
    ASSERT_FALSE(sheet.isNull());
    // The macro is a string literal set by the build and is joined to the file name at compile
    // time. The test checks that the sheet is made and saved, while its looks are left to the
    // person who opens it.
    const QString path = QStringLiteral(ORVELLA_BINARY_DIR "/catalogue_contact_sheet.png");
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
}
