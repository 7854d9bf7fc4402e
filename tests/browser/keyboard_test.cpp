// The keyboard canvas (hit test, mouse events, lit keys, drawing), its key pictures, the
// octave strip and the type menu, each on its own.
#include "BrowserHooks.h"
#include "Catalogue.h"
#include "ovChord.h"
#include "ovChordTypeMenu.h"
#include "ovGlobalToolbox_images.h"
#include "ovKeyboardCanvas.h"
#include "ovOctaveControl.h"
#include "ovPrefsLayer.h"
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace {

// A keyboard of the given height that has drawn once, so that it knows its size.
struct Keyboard {
    // The pictures are loaded before the grab, which draws the widget without showing it. The
    // lambdas hold this, so a Keyboard has to stay where it was built.
    explicit Keyboard(int height) {
        kc.resize(height == 100 ? 524 : 700, height);
        ovGlobalToolbox::loadImages(kc);
        kc.grab();
        QObject::connect(&kc, &ovKeyboardCanvas::KeyGoDown,
                         [this](int k) { events << QStringLiteral("down %1").arg(k); });
        QObject::connect(&kc, &ovKeyboardCanvas::KeyGoUp,
                         [this](int k) { events << QStringLiteral("up %1").arg(k); });
    }
    ovKeyboardCanvas kc;
    QStringList events;
};

// Each pair is a key number, counted from 1, and whether the note is required; false makes it
// optional. The text "root" is the same for each note, so tests using this helper say nothing
// about differing labels.
ovNoteList notes(std::initializer_list<std::tuple<int, bool>> keys) {
    ovNoteList out;
    for (auto [key, required] : keys)
        out << std::make_shared<ovNote>(key, QStringLiteral("root"), required);
    return out;
}

// QImage comparison also looks at the pixel format, so both sides are brought to one format before
// they are compared.
QImage image(const QImage& i) {
    return i.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The cases sit on both sides of each limit: up to 77 is size 0, 78 to 119 is size 1, and from 120
// it is size 2.
TEST(KeyboardCanvas, HeightSelectsTheSize) {
    struct Case {
        int height, size;
    } cases[] = {{60, 0}, {77, 0}, {78, 1}, {100, 1}, {119, 1}, {120, 2}, {129, 2}};
    for (const Case& c : cases) {
        ovKeyboardCanvas kc;
        kc.resize(600, c.height);
        kc.grab();
        EXPECT_EQ(kc.size, c.size) << c.height;
    }
}

// A black key wins where it overlaps a white one: at height 77, x 22 gives key 2 down to y 53 and
// key 3 from y 54. White keys there are 20 wide and their edges belong to no key, so x 60 gives 0
// and x 61 gives key 6.
TEST(KeyboardCanvas, HitTestBlackKeysFirstAndStrictEdges) {
    struct Case {
        int height, x, y, key;
    } cases[] = {
        {77, 30, 40, 3},  {77, 22, 53, 2},  {77, 22, 54, 3},     {77, 0, 10, 0},
        {77, 60, 70, 0},  {77, 61, 70, 6},  {77, 419, 70, 36},   {77, 420, 70, 0},
        {100, 30, 62, 2}, {100, 30, 63, 3}, {100, 32, 10, 2},    {100, 33, 10, 3},
        {129, 30, 72, 2}, {129, 30, 73, 1}, {129, 692, 100, 36},
    };
    for (const Case& c : cases) {
        Keyboard k(c.height);
        EXPECT_EQ(k.kc.whichKey(c.x, c.y), c.key) << c.height << " " << c.x << "," << c.y;
    }
}

TEST(KeyboardCanvas, MouseEventsComeInPressDragReleaseOrder) {
    Keyboard k(100);
    // At height 100, key1 lies on the first white key below the black ones, key2 lies on the first
    // black key, and x 0 is the keyboard's outer edge, which hits no key.
    const QPoint key1(10, 90), key2(20, 30), nothing(0, 50);
    QTest::mousePress(&k.kc, Qt::LeftButton, {}, key1);
    EXPECT_EQ(k.kc.downKey, 1);
    QTest::mouseMove(&k.kc, QPoint(12, 90)); // within the held key: nothing
    // Crossing to another key releases the old one before pressing the new one, so a listener
    // never has two keys down.
    QTest::mouseMove(&k.kc, key2);
    QTest::mouseRelease(&k.kc, Qt::LeftButton, {}, key2);
    EXPECT_EQ(k.events, (QStringList{"down 1", "up 1", "down 2", "up 2"}));
    EXPECT_EQ(k.kc.downKey, 0);

    // Onto no key: the last key stays held until the release, wherever it is.
    k.events.clear();
    QTest::mousePress(&k.kc, Qt::LeftButton, {}, key1);
    QTest::mouseMove(&k.kc, nothing);
    EXPECT_EQ(k.kc.downKey, 1);
    QTest::mouseRelease(&k.kc, Qt::LeftButton, {}, nothing);
    EXPECT_EQ(k.events, (QStringList{"down 1", "up 1"}));

    // A press on no key raises nothing, not even at its release.
    k.events.clear();
    QTest::mousePress(&k.kc, Qt::LeftButton, {}, nothing);
    // Released over a real key on purpose: the release follows the key held since the press, here
    // none, and not the key under the pointer.
    QTest::mouseRelease(&k.kc, Qt::LeftButton, {}, key1);
    EXPECT_TRUE(k.events.isEmpty());
    EXPECT_EQ(k.kc.downKey, 0);
}

TEST(KeyboardCanvas, SignatureListsTheMarkedKeysOfTheFirstOctave) {
    const struct {
        const char* states; // key 1 to 12, '1' marked, '0' not, '2' another state
        const char* signature;
    } rows[] = {
        {"000000000000", ""},         {"100000000000", "1"},
        {"000000000001", "12"},       {"100100010000", "1|4|8"},
        {"000000000111", "10|11|12"}, {"111111111111", "1|2|3|4|5|6|7|8|9|10|11|12"},
        {"210000000002", "2"},
    };
    ovKeyboardCanvas kc;
    for (const auto& r : rows) {
        // Each row overwrites all twelve states, so one canvas can serve every row without
        // leftovers. An unmarked key gets an empty string here, the same as a key with no state
        // yet.
        for (int k = 1; k <= 12; ++k)
            kc.sequenceStates[k] =
                r.states[k - 1] == '0' ? QString() : QString(QLatin1Char(r.states[k - 1]));
        // A key beyond the first octave is no part of it.
        kc.sequenceStates[13] = QStringLiteral("1");
        EXPECT_EQ(kc.generateSignature(), QLatin1String(r.signature)) << r.states;
    }
    // The state has to be exactly "1". The last row left key 2 marked, so the signature stays "2"
    // and key 5 does not join it.
    kc.sequenceStates[5] = QStringLiteral("11");
    EXPECT_EQ(kc.generateSignature(), QStringLiteral("2")) << "a state of two characters";
}

TEST(KeyboardCanvas, LitKeysSignatureAndCount) {
    ovKeyboardCanvas kc;
    // The flag true clears the keyboard first. Required notes become "1" and optional ones "-1",
    // so key 5 is lit but counts neither in the signature nor in keysDown().
    kc.ShowNotes(notes({{1, true}, {5, false}, {8, true}}), true);
    EXPECT_EQ(kc.generateSignature(), QStringLiteral("1|8"));
    EXPECT_EQ(kc.keysDown(), 2);
    // With false the earlier keys stay, so key 1 is still "1", while key 8 goes from required to
    // optional.
    kc.ShowNotes(notes({{8, false}, {20, true}}), false);
    EXPECT_EQ(kc.sequenceStates[1], QStringLiteral("1"));
    EXPECT_EQ(kc.sequenceStates[8], QStringLiteral("-1")); // the later array decides
    EXPECT_EQ(kc.sequenceStates[20], QStringLiteral("1"));
    // Both keys lie beyond the first octave: the signature is empty, but keysDown() looks at the
    // whole keyboard and finds 2.
    kc.ShowNotes(notes({{13, true}, {25, true}}), true);
    EXPECT_EQ(kc.generateSignature(), QString());
    EXPECT_EQ(kc.keysDown(), 2);
    // The null entry is skipped, but the clearing still happens, so keys 13 and 25 go dark.
    kc.ShowNotes(ovNoteList{nullptr}, true);
    EXPECT_EQ(kc.keysDown(), 0);

    kc.ShowNotes(notes({{3, false}}), true);
    // Key 3 is lit as optional, so it goes dark and loses its text; key 4 is dark, so it lights
    // up.
    kc.toggleNotes(notes({{3, true}, {4, false}}));
    EXPECT_EQ(kc.sequenceStates[3], QStringLiteral("0"));
    EXPECT_EQ(kc.sequenceText[3], QString());
    EXPECT_EQ(kc.sequenceStates[4], QStringLiteral("1")); // required whatever the note says
}

TEST(KeyboardCanvas, RedrawPlacesPicturesOneRowUpAndClearsOnlyItsOwnArea) {
    ovKeyboardCanvas kc;
    kc.resize(524, 100);
    ovGlobalToolbox::loadImages(kc);
    // A colour that the keyboard does not use, so a pixel that still has it was not touched.
    const QColor marker(1, 2, 3);
    QImage a(694, 100, QImage::Format_ARGB32);
    QImage b = a;
    a.fill(marker);
    b.fill(marker);
    {
        // The inner scope ends both painters before the images are compared.
        QPainter g(&a);
        kc.redraw(g, 0, 0, true);
        QPainter h(&b);
        kc.redraw(h, 0, -1, true);
    }
    EXPECT_EQ(a, b); // dy 0 counts as -1

    QImage c(694, 100, QImage::Format_ARGB32);
    c.fill(marker);
    {
        QPainter g(&c);
        kc.redraw(g, -1, -1, false);
    }
    EXPECT_EQ(kc.size, 1);
    EXPECT_EQ(c.pixelColor(600, 50), marker); // beyond the cleared 524 × 100 area
    // The medium keyboard is 525 wide from x = -1: the last white key picture starts at x 499.
    const QImage white = image(*Catalogue::medium_white_normal());
    // 21 white keys of 25 make 525, and the last starts at 20 * 25 - 1 = 499. Column 511 is
    // therefore column 12 of its picture, and with dy -1 row 50 shows picture row 51.
    EXPECT_EQ(c.pixelColor(511, 50), white.pixelColor(12, 51));
    EXPECT_NE(c.pixelColor(0, 0), QColor(80, 80, 80)); // no outline
}

TEST(KeyboardCanvas, OutlineReachesTheFullHeightOnlyAtMediumSize) {
    struct Case {
        int height;
        bool full;
    } cases[] = {{77, false}, {100, true}, {129, false}};
    // No pictures are loaded, so nothing but the outline can make the corner pixels grey. The top
    // left corner is grey at each size; the bottom corners are grey only at height 100.
    for (const Case& c : cases) {
        ovKeyboardCanvas kc;
        kc.resize(700, c.height);
        QImage pic(700, c.height, QImage::Format_ARGB32);
        pic.fill(Qt::white);
        {
            QPainter g(&pic);
            kc.redraw(g, 0, 0, true);
        }
        EXPECT_EQ(pic.pixelColor(0, 0), QColor(80, 80, 80));
        EXPECT_EQ(pic.pixelColor(0, c.height - 1) == QColor(80, 80, 80), c.full) << c.height;
        EXPECT_EQ(pic.pixelColor(699, c.height - 1) == QColor(80, 80, 80), c.full) << c.height;
    }
}

TEST(KeyboardCanvas, HeldKeyDrawsTheDarkPictureOfItsOwnState) {
    Keyboard k(100);
    k.kc.ShowNotes(notes({{1, true}}), true);
    QImage lit = k.kc.grab().toImage();
    k.kc.paintDown(1);
    QImage held = k.kc.grab().toImage();
    // The point (12, 80) is in the middle of the first white key, below the black keys, so both
    // samples show the same spot of key 1.
    const QColor l = lit.pixelColor(12, 80), h = held.pixelColor(12, 80);
    EXPECT_LT(h.value(), l.value());
    EXPECT_GT(h.blue(), h.red()); // still lit in blue, darker
    // Key 99 is not on the keyboard and is not the held key, yet paintUp still leaves downKey at
    // 0.
    k.kc.paintUp(99);
    EXPECT_EQ(k.kc.downKey, 0);
}

// The stored colour selects the catalogue picture: 7 gives gray, 0 red and 6 blue. A missing
// value, a number out of range such as 42, or a string that is no number falls back to blue.
TEST(KeyPictures, OptionalAndHeldPicturesDeriveFromTheCataloguesColour) {
    struct Case {
        std::function<void()> store;
        Catalogue::KeyLight light;
    } cases[] = {
        {[] { ovPrefsLayer::preferences()->Remove(QStringLiteral("keycolor")); },
         Catalogue::KeyLight::Blue},
        {[] { ovPrefsLayer::setPrefInteger("keycolor", 7); }, Catalogue::KeyLight::Gray},
        {[] { ovPrefsLayer::setPrefInteger("keycolor", 0); }, Catalogue::KeyLight::Red},
        {[] { ovPrefsLayer::setPrefInteger("keycolor", 6); }, Catalogue::KeyLight::Blue},
        {[] { ovPrefsLayer::setPrefInteger("keycolor", 42); }, Catalogue::KeyLight::Blue},
        {[] { ovPrefsLayer::setPrefString("keycolor", "red"); }, Catalogue::KeyLight::Blue},
    };
    for (const Case& c : cases) {
        c.store();
        ovKeyboardCanvas kc;
        // The preference is read during loading, so it has to be stored before this call. Index 0
        // of the picture arrays is the small size, 1 the medium and 2 the large.
        ovGlobalToolbox::loadImages(kc);
        const QImage lit = image(*Catalogue::keyPicture(Catalogue::KeySize::Small,
                                                        Catalogue::KeyColour::White, c.light));
        EXPECT_EQ(image(kc.normalwrh[0]), lit);
        EXPECT_EQ(image(kc.normalwoh[0]), image(ovGlobalToolbox::changeBrightnessLinear(lit, 135)));
        // The held optional key is the paler picture darkened, not the catalogue's at +85.
        EXPECT_EQ(image(kc.darkwoh[0]),
                  image(ovGlobalToolbox::changeBrightnessLinear(
                      ovGlobalToolbox::changeBrightnessLinear(lit, 135), -50)));
        EXPECT_EQ(image(kc.normalbn[2]), image(*Catalogue::large_black_normal()));
        EXPECT_EQ(image(kc.darkbn[1]), image(ovGlobalToolbox::changeBrightnessLinear(
                                           *Catalogue::medium_black_normal(), -50)));
        // Loading again gives the same pictures.
        const QImage once = image(kc.darkwrh[1]);
        // The shifts have to start from the catalogue's picture each time. Starting from the
        // pictures already loaded would darken by another 50 on every load.
        ovGlobalToolbox::loadImages(kc);
        EXPECT_EQ(image(kc.darkwrh[1]), once);
    }
    // The last case stored "red", and loading must not replace an unusable value with the default.
    // The key is then removed because later tests share the preferences.
    EXPECT_EQ(ovPrefsLayer::getPrefString("keycolor", QString()), QStringLiteral("red"));
    ovPrefsLayer::preferences()->Remove(QStringLiteral("keycolor"));
}

TEST(KeyPictures, BrightnessShiftClampsAndKeepsAlpha) {
    QImage src(3, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(10, 200, 250, 255));
    src.setPixel(1, 0, qRgba(0, 0, 0, 0));
    // A key's soft edge: the shift applies to the colour, not to the colour times the alpha.
    src.setPixel(2, 0, qRgba(100, 60, 200, 128));
    // Colours may be off by one through rounding at partial alpha, but the alpha itself has to
    // match exactly.
    const auto near = [](QRgb got, QRgb want) {
        return std::abs(qRed(got) - qRed(want)) <= 1 && std::abs(qGreen(got) - qGreen(want)) <= 1 &&
               std::abs(qBlue(got) - qBlue(want)) <= 1 && qAlpha(got) == qAlpha(want);
    };
    // The shift is added to each channel and held within 0 to 255: 10 + 135 = 145, while 200 + 135
    // = 335 becomes 255. For the transparent pixel only the alpha matters.
    const QImage up = image(ovGlobalToolbox::changeBrightnessLinear(src, 135));
    EXPECT_EQ(up.pixel(0, 0), qRgba(145, 255, 255, 255));
    EXPECT_EQ(qAlpha(up.pixel(1, 0)), 0);
    EXPECT_TRUE(near(up.pixel(2, 0), qRgba(235, 195, 255, 128))) << std::hex << up.pixel(2, 0);
    // Downwards, 10 - 50 stops at 0, while 200 and 250 become 150 and 200.
    const QImage down = image(ovGlobalToolbox::changeBrightnessLinear(src, -50));
    EXPECT_EQ(down.pixel(0, 0), qRgba(0, 150, 200, 255));
    EXPECT_TRUE(near(down.pixel(2, 0), qRgba(50, 10, 150, 128))) << std::hex << down.pixel(2, 0);
    EXPECT_TRUE(ovGlobalToolbox::changeBrightnessLinear(QImage(), 10).isNull());
}

// The run is three cells long and starts at 4. A click before it makes the clicked cell its first,
// so cell 1 gives 1; a click in or after it makes the cell its last, so cell 9 gives 7 and cell 5
// gives 3. Cell 6 leaves the run at 4 but still raises the signal. Accepted x runs from 1 to 213,
// and 1 to 3 count as cell 0.
TEST(OctaveStrip, ClickMovesTheRunByTheClickedCell) {
    struct Case {
        int x, y;
        int start;
        bool raised;
    } cases[] = {
        {4 + 21 * 9 + 3, 10, 7, true},
        {4 + 21 * 1 + 3, 10, 1, true},
        {4 + 21 * 6 + 3, 10, 4, true},
        {4 + 21 * 5 + 3, 10, 3, true},
        {4 + 21 * 4 + 3, 10, 2, true},
        {4 + 3, 10, 0, true},
        {1, 10, 0, true},
        {3, 10, 0, true},
        {213, 10, 7, true},
        {0, 10, 4, false},
        {214, 10, 4, false},
        {250, 10, 4, false},
        {50, 0, 4, false},
        {50, 20, 4, false},
    };
    for (const Case& c : cases) {
        ovOctaveControl strip;
        strip.resize(220, 20);
        strip.setHighlight(4);
        QSignalSpy spy(&strip, &ovOctaveControl::changedSelection);
        QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(c.x, c.y));
        EXPECT_EQ(strip.getStart(), c.start) << c.x << "," << c.y;
        EXPECT_EQ(spy.count(), c.raised ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST(OctaveStrip, SetHighlightClampsAndRaisesNothing) {
    ovOctaveControl strip;
    QSignalSpy spy(&strip, &ovOctaveControl::changedSelection);
    // Ten cells with a run of three leave starts from 0 to 7, so 9 becomes 7 and -2 becomes 0.
    for (auto [in, out] : {std::pair{9, 7}, {-2, 0}, {7, 7}, {3, 3}}) {
        strip.setHighlight(in);
        EXPECT_EQ(strip.getStart(), out) << in;
    }
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(strip.tiledHighlight.isNull());
    // The strip was never resized or shown, so the picture has its full size whatever the widget's
    // own size is.
    EXPECT_EQ(strip.tiledHighlight.size(), QSize(220, 20));
}

TEST(TypeMenu, FortyTwoRowsInSixGroupsAndItsMoves) {
    ovChordTypeMenu menu;
    // Attached before Open(), so that the changes raised while the menu fills are counted too.
    QSignalSpy spy(&menu, &bqSpiffyPopup::Change);
    menu.Open();
    ASSERT_EQ(menu.ListCount(), 42);
    EXPECT_EQ(menu.Text(), QStringLiteral("Major"));
    QList<int> separators;
    int types = 0;
    // Rows with "-" separate the groups: 37 types and 5 separators make 42. Every other row has to
    // be a type name from which ovChord can build at least one note.
    for (int i = 0; i < menu.ListCount(); ++i) {
        if (menu.List(i) == QLatin1String("-"))
            separators << i;
        else
            EXPECT_EQ(ovChord(1, menu.List(i), 0, 4).countNotes() >= 1, true) << i;
        types += menu.List(i) != QLatin1String("-");
    }
    EXPECT_EQ(types, 37);
    EXPECT_EQ(separators, (QList<int>{10, 16, 27, 34, 38}));
    EXPECT_EQ(menu.List(20), QStringLiteral("aug 7\r"));
    EXPECT_GT(spy.count(), 0);

    struct Move {
        const char* from;
        bool down;
        const char* to;
    } moves[] = {{"Minor add 9", true, "6"},
                 {"6", false, "Minor add 9"},
                 {"Minor 13", true, "Major"},
                 {"Major", false, "Minor 13"},
                 {"Minor Major 7", true, "9"}};
    // Steps go from type to type and do not stop on a "-" row. They wrap at the ends: down from
    // Minor 13 gives Major, and up from Major gives Minor 13.
    for (const Move& m : moves) {
        menu.jumpTo(QLatin1String(m.from));
        if (m.down)
            menu.moveDown();
        else
            menu.moveUp();
        EXPECT_EQ(menu.Text(), QLatin1String(m.to)) << m.from;
    }
    menu.jumpTo(QStringLiteral("Major"));
    // Row 20 ends in a carriage return, so its text is not equal to "aug 7". A name that matches
    // no row leaves the selection alone, here on Major.
    menu.jumpTo(QStringLiteral("aug 7"));
    EXPECT_EQ(menu.Text(), QStringLiteral("Major"));
}

namespace {
// Where the dark ink of a drawing lies: its columns' centre and its lowest and highest rows.
struct Ink {
    // The -1 values mean that no ink was found, so callers check bottom before they use the rest.
    double centreX = -1;
    int top = -1, bottom = -1;
};
// Only pixels with a value below 100 count, which leaves out the pale edges of smoothed letters.
// Rows are scanned downwards, so top is set once and bottom is overwritten until the last inked
// row.
Ink inkIn(const QImage& img, const QRect& area) {
    int left = INT_MAX, right = -1;
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y).value() < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
            }
    if (right >= 0)
        ink.centreX = (left + right + 1) / 2.0;
    return ink;
}
} // namespace

TEST(KeyboardCanvas, LabelsSitOnTheirBaselinesCentredOnTheirKeys) {
    // Without pictures only the labels draw, so their ink can be found.
    struct Case {
        // The baseline is a fixed place for each size plus dy, where dy 0 counts as -1. Medium
        // white keys have 100 - 12 = 88, which gives 87 for dy 0 and 98 for dy 10.
        int width, height, key, dx, dy;
        double centreX;
        int baseline;
    } cases[] = {
        {421, 77, 3, 0, 0, 30, 61},       // small white: (w - 1) * 20 + 10, H - 15 - 1
        {421, 77, 2, 0, 0, 20, 38},       // small black: bindex * 20, 39 - 1
        {524, 100, 1, 0, 0, 12.5, 87},    // medium white: H - 12 - 1
        {524, 100, 2, 0, 0, 25, 44},      // medium black: 45 - 1
        {524, 100, 1, 5, 10, 17.5, 98},   // dx moves it, dy is added to the baseline
        {524, 100, 2, 5, 10, 30, 55},     //
        {524, 100, 2, 0, -1, 25, 44},     // dy -1 is the same as 0
        {694, 129, 36, 0, 0, 676.5, 113}, // large white: H - 15 - 1
        {694, 129, 35, 0, 0, 660, 57},    // large black: bindex 20 * 33, 58 - 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 high, key %2, dx %3 dy %4")
                         .arg(c.height)
                         .arg(c.key)
                         .arg(c.dx)
                         .arg(c.dy)
                         .toStdString());
        ovKeyboardCanvas kc;
        kc.resize(c.width, c.height);
        // State and text are set directly, without ShowNotes, so that just one label is drawn and
        // the ink can belong to no other key.
        kc.sequenceStates[c.key] = QStringLiteral("-1");
        kc.sequenceText[c.key] = QStringLiteral("E"); // no descender: the ink ends on the baseline
        // The picture is larger than the canvas, which leaves room for labels moved by dx and dy.
        QImage pic(c.width + 10, c.height + 20, QImage::Format_ARGB32);
        pic.fill(Qt::white);
        {
            QPainter g(&pic);
            kc.redraw(g, c.dx, c.dy, false);
        }
        const Ink ink = inkIn(pic, pic.rect());
        ASSERT_GE(ink.bottom, 0);
        EXPECT_NEAR(ink.centreX, c.centreX, 1.5);
        // The last inked row may lie up to two rows above the baseline, which allows for
        // smoothing, but never below it.
        EXPECT_GE(ink.bottom, c.baseline - 2);
        EXPECT_LE(ink.bottom, c.baseline);
    }
}

TEST(KeyboardCanvas, WhiteLabelsAreLargerThanBlackLabels) {
    ovKeyboardCanvas kc;
    kc.resize(524, 100);
    kc.sequenceStates[1] = QStringLiteral("1");
    kc.sequenceText[1] = QStringLiteral("E");
    kc.sequenceStates[4] = QStringLiteral("1");
    kc.sequenceText[4] = QStringLiteral("E");
    QImage pic(524, 100, QImage::Format_ARGB32);
    pic.fill(Qt::white);
    {
        QPainter g(&pic);
        kc.redraw(g, 0, 0, false);
    }
    // Both labels are in one picture, so each is searched for in its own area: key 1 is centred at
    // x 12.5 with its baseline at 87, key 4 at x 50 with its baseline at 44.
    const Ink white = inkIn(pic, QRect(0, 60, 40, 40));
    const Ink black = inkIn(pic, QRect(40, 20, 30, 30));
    ASSERT_GE(white.bottom, 0);
    ASSERT_GE(black.bottom, 0);
    // 12 against 9 pixels.
    EXPECT_GT(white.bottom - white.top, black.bottom - black.top);
}
