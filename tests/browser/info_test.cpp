// The information palette: opened and closed by the info button, following every chord change
// while it is open, never made by a change while it is closed.
#include "BrowserFixture.h"
#include "StripeHeader.h"
#include "ovInfoButton.h"
#include <QLabel>
#include <QTest>

namespace {
// The defaulted comparison covers all four strings, so one EXPECT_EQ per step checks the whole
// palette at once.
struct Texts {
    QString header, notes, intervals, halfsteps;
    bool operator==(const Texts&) const = default;
};
// GoogleTest picks this operator up by argument-dependent lookup and prints both sides of a failed
// comparison as one readable line.
std::ostream& operator<<(std::ostream& os, const Texts& t) {
    return os << t.header.toStdString() << " | " << t.notes.toStdString() << " | "
              << t.intervals.toStdString() << " | " << t.halfsteps.toStdString();
}
Texts shown(infoWin* i) {
    return {i->chordname()->caption, i->notes()->text(), i->intervals()->text(),
            i->halfsteps()->text()};
}
} // namespace

TEST_F(BrowserTest, PaletteFollowsEveryChangeWhileOpen) {
    MainWindow* w = browser();
    // The handler toggles: this call opens the palette, and the same call after the loop closes
    // it.
    w->infoButton_MouseUp();
    ASSERT_NE(infoWin::existing(), nullptr);
    // Kept for the whole loop, so that each step also proves the palette was updated in place and
    // not replaced by a new one.
    infoWin* palette = infoWin::existing();
    EXPECT_TRUE(w->infoButton()->lit());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Chord Info"));
    EXPECT_EQ(palette->Width(), 280);
    EXPECT_EQ(palette->Height(), 142);

    // The steps build on each other: each starts from the chord and preferences the one before
    // left. Half-steps are the gaps between neighbouring notes, and leaving out an optional note
    // joins its two gaps. In Major 9, 4-3-4-3 without the fifth turns 3 + 4 into 7, which gives
    // 4-7-3.
    struct Step {
        const char* what;
        std::function<void()> change;
        Texts texts;
    } steps[] = {
        {"opened", [] {}, {"C Major", "C, E, G", "1, 3, 5", "4-3"}},
        {"inverted", [w] { w->invr_Action(); }, {"C Major", "C, E, G", "1, 3, 5", "4-3"}},
        {"octave",
         [w] { w->octscroll()->clickAt(4 + 21 * 8 + 2, 10); },
         {"C Major", "C, E, G", "1, 3, 5", "4-3"}},
        {"type key",
         [w] { w->Event_KeyDown(QStringLiteral("3"), false); },
         {"C Major 13", "C, (E), G, B, (D), (F), A", "1, (3), 5, 7, (9), (11), 13",
          "4-3-4-3-3-4 (inc. optional)\n7-4-10 (excl. optional)"}},
        {"Major 9",
         [w] { w->thekind()->jumpTo(QStringLiteral("Major 9")); },
         {"C Major 9", "C, E, (G), B, D", "1, 3, (5), 7, 9",
          "4-3-4-3 (inc. optional)\n4-7-3 (excl. optional)"}},
        {"root step",
         [w] { w->Event_KeyDown(QString(QChar(29)), false); },
         {"Db Major 9", "Db, F, (Ab), C, Eb", "1, 3, (5), 7, 9",
          "4-3-4-3 (inc. optional)\n4-7-3 (excl. optional)"}},
        {"sharps",
         [w] {
             // Only the spelling changes: Db becomes C# and F becomes E#, while intervals and
             // half-steps stay. The preference is stored first so that the redisplay uses it.
             ovPrefsLayer::setPrefBoolean("resflat", false);
             w->showagain();
         },
         {"C# Major 9", "C#, E#, (G#), B#, D#", "1, 3, (5), 7, 9",
          "4-3-4-3 (inc. optional)\n4-7-3 (excl. optional)"}},
        {"MIDI root",
         [w] {
             ovPrefsLayer::setPrefBoolean("acceptMidiAsRoot", true);
             // Note 67 is 5 * 12 + 7, seven half-steps above a C, hence G. The type stays Major 9.
             w->sendMidiEvent(67, 90);
         },
         {"G Major 9", "G, B, (D), F#, A", "1, 3, (5), 7, 9",
          "4-3-4-3 (inc. optional)\n4-7-3 (excl. optional)"}},
        {"set from outside",
         [w] { w->changeActive(std::make_shared<ovChord>(10, QStringLiteral("Minor 7"), 2, 3)); },
         {"A Minor 7", "A, C, E, G", "1, b3, 5, b7", "3-4-3"}},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(shown(palette), s.texts) << s.what;
        EXPECT_EQ(infoWin::existing(), palette) << s.what;
    }

    // The button closes it; a chord change then makes no palette.
    w->infoButton_MouseUp();
    // No event loop runs here, so a deferred deletion has to be delivered by hand before
    // existing() is checked. The palette pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(infoWin::existing(), nullptr);
    EXPECT_FALSE(w->infoButton()->lit());
    w->Event_KeyDown(QStringLiteral("7"), false);
    EXPECT_EQ(infoWin::existing(), nullptr);
}

TEST_F(BrowserTest, ClosingThePaletteItselfDarkensTheButton) {
    MainWindow* w = browser();
    w->infoButton_MouseUp();
    // Moved before it closes, so that there is a changed position to save; the key is looked up
    // only after the close.
    infoWin::existing()->move(infoWin::existing()->pos() + QPoint(5, 5));
    infoWin::existing()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->infoButton()->lit());
    EXPECT_TRUE(ovPrefsLayer::preferences()->HasKey(QStringLiteral("w-infopal-p")));
    // No chord change follows this reopening, so the new palette has to fill itself from the
    // current chord.
    w->infoButton_MouseUp();
    ASSERT_NE(infoWin::existing(), nullptr);
    EXPECT_TRUE(w->infoButton()->lit());
    EXPECT_EQ(infoWin::existing()->chordname()->caption, QStringLiteral("C Major"));
}

TEST_F(BrowserTest, KeysTypedInThePaletteReachTheBrowser) {
    MainWindow* w = browser();
    w->infoButton_MouseUp();
    // Sent to the palette and not to the main window, so the type changes only if the palette
    // passes the key on.
    QTest::keyClick(infoWin::existing(), Qt::Key_M);
    EXPECT_EQ(w->thekind()->Text(), QStringLiteral("Minor"));
    EXPECT_EQ(infoWin::existing()->chordname()->caption, QStringLiteral("C Minor"));
}

TEST_F(BrowserTest, PaletteLayoutAndFixedTexts) {
    MainWindow* w = browser();
    w->infoButton_MouseUp();
    infoWin* palette = infoWin::existing();
    ASSERT_NE(palette, nullptr);
    struct Label {
        const char* name;
        QRect bounds;
        const char* text; // null: filled from the chord
        bool bold;
        Qt::Alignment horizontal;
    } labels[] = {
        {"StaticText2", {20, 35, 66, 20}, "notes:", true, Qt::AlignRight},
        {"StaticText3", {20, 59, 66, 20}, "intervals:", true, Qt::AlignRight},
        {"StaticText5", {20, 83, 66, 20}, "half-steps:", true, Qt::AlignRight},
        {"notes", {98, 35, 162, 20}, nullptr, false, Qt::AlignLeft},
        {"intervals", {98, 59, 162, 20}, nullptr, false, Qt::AlignLeft},
        {"halfsteps", {98, 86, 162, 36}, nullptr, false, Qt::AlignLeft},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.name);
        auto* label = palette->findChild<QLabel*>(QLatin1String(l.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), l.bounds);
        // The other labels' texts depend on the chord and are compared step by step in
        // PaletteFollowsEveryChangeWhileOpen.
        if (l.text) {
            EXPECT_EQ(label->text(), QLatin1String(l.text));
        }
        EXPECT_EQ(label->font().bold(), l.bold);
        EXPECT_EQ(label->font().pixelSize(), 11);
        // alignment() also holds the vertical flag, so the mask leaves just the horizontal part to
        // compare.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, l.horizontal);
    }
    // The header has its own type and is looked up apart from the labels. It spans the palette's
    // 280 pixels and ends at y 23, above the first row at 35.
    auto* header = palette->findChild<StripeHeader*>(QStringLiteral("chordname"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->geometry(), QRect(0, 0, 280, 23));
}
