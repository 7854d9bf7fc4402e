// The chord browser window: start state, sizes, building, showing and playing the chord, MIDI
// roots, drops, the tools menu, closing.
#include "BrowserFixture.h"
#include "Catalogue.h"
#include "FrameworkServices.h"
#include "MenuModel.h"
#include "PlasticButtonClass.h"
#include "RebuildableCCM.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>

// Key 1 is a C and the keys count semitones, so C major in root position is 1, 5 and 8.
TEST_F(BrowserTest, StartsOnCMajorInRootPositionAtOctaveFour) {
    MainWindow* w = browser();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Chord Browser"));
    EXPECT_EQ(litKeys(w->kk()), (QStringList{"1:1:C", "5:1:E", "8:1:G"}));
    EXPECT_EQ(w->octscroll()->getStart(), 4);
    EXPECT_EQ(w->thenote()->Text(), QStringLiteral("C"));
    EXPECT_EQ(w->thekind()->Text(), QStringLiteral("Major"));
    EXPECT_EQ(w->currentInversion, 0);
    EXPECT_TRUE(w->doneSwitching);
    // Key 8 less 12 is off the keyboard; key 1 plus 12 is on it.
    EXPECT_FALSE(w->invl()->isEnabled());
    EXPECT_TRUE(w->invr()->isEnabled());
    EXPECT_FALSE(w->infoButton()->lit());
    // The preference is left at its default here, and opening the window makes exactly one check.
    EXPECT_EQ(updateChecks, 1);
    EXPECT_TRUE(playLog.isEmpty());
    EXPECT_EQ(MainWindow::instance(), w);
}

TEST_F(BrowserTest, UpdateCheckOnlyWhenAutomaticChecksAreOn) {
    // Set before the window exists, because the check belongs to its opening.
    ovPrefsLayer::setPrefBoolean(QStringLiteral("autoupdate"), false);
    browser();
    EXPECT_EQ(updateChecks, 0);
}

// The size comes from the preference before the window is first shown, so it is centred at
// that size rather than at the size it was made with.
TEST_F(BrowserTest, OpensCentredAtTheSizeItsKeysGiveIt) {
    // Stored before browser() creates the window; changing it afterwards would test a resize
    // instead of the opening.
    ovPrefsLayer::setPrefInteger("keysize", 2);
    MainWindow* w = browser();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(w->Width(), 700);
    EXPECT_EQ(w->Height(), 197);
    // The centre is compared, not the corner, with one pixel allowed for halves: a height of 197
    // has no whole middle.
    EXPECT_NEAR(w->Left() + 700 / 2.0, screen.width() / 2.0, 1.0);
    EXPECT_NEAR(w->Top() + 197 / 2.0, screen.height() / 2.0, 1.0);
}

// The keyboard is 6 narrower and 68 lower than the window, as in 427 - 6 = 421 and 145 - 68 = 77.
// The strip is 220 wide and centred: 427 / 2 - 110 = 103.5, cut to 103.
TEST_F(BrowserTest, WindowSizeFollowsKeySize) {
    struct Case {
        const char* what;
        // A function rather than a number, so that one case can store a string under the same key.
        // That case and the number 5 both have to give the medium size.
        std::function<void()> store;
        int width, height, kkWidth, kkHeight, stripLeft, drawnSize;
    } cases[] = {
        {"small", [] { ovPrefsLayer::setPrefInteger("keysize", 0); }, 427, 145, 421, 77, 103, 0},
        {"medium", [] { ovPrefsLayer::setPrefInteger("keysize", 1); }, 530, 168, 524, 100, 155, 1},
        {"large", [] { ovPrefsLayer::setPrefInteger("keysize", 2); }, 700, 197, 694, 129, 240, 2},
        {"out of range", [] { ovPrefsLayer::setPrefInteger("keysize", 5); }, 530, 168, 524, 100,
         155, 1},
        {"wrong kind", [] { ovPrefsLayer::setPrefString("keysize", "large"); }, 530, 168, 524, 100,
         155, 1},
    };
    MainWindow* w = browser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        // Applies the stored preference to the open window, so each case also starts from the size
        // the previous one left.
        w->properSize();
        EXPECT_EQ(w->Width(), c.width);
        EXPECT_EQ(w->Height(), c.height);
        // The qualified call is needed because the keyboard has a member of its own called size,
        // which hides the one of QWidget.
        EXPECT_EQ(w->kk()->QWidget::size(), QSize(c.kkWidth, c.kkHeight));
        EXPECT_EQ(w->octscroll()->x(), c.stripLeft);
        EXPECT_EQ(w->octscroll()->y(), c.height - 25);
        EXPECT_EQ(w->invr()->geometry(), QRect(c.width - 36, c.height - 27, 35, 25));
        // Grabbing paints the keyboard, so the size checked next is the one in use after a real
        // paint.
        w->kk()->grab();
        EXPECT_EQ(w->kk()->size, c.drawnSize);
    }
}

// The alternate form swaps chord and arpeggio: method 0 becomes an arpeggio, while 1 and 2 become
// a chord. A method outside 0 to 2 plays nothing, with or without the alternate.
TEST_F(BrowserTest, PlayNowFollowsPlayMethodAndTheAlternateForm) {
    struct Case {
        int method;
        bool alternate;
        // A null pointer stands for an empty log, not for an entry without text.
        const char* played;
    } cases[] = {
        {0, false, "chord 1/Major 1200"},
        {0, true, "arp 1/Major 1200"},
        {1, false, "arp 1/Major 1200"},
        {1, true, "chord 1/Major 1200"},
        {2, false, "arp 1/Major 1200 hold"},
        {2, true, "chord 1/Major 1200"},
        {3, false, nullptr},
        {-1, true, nullptr},
    };
    MainWindow* w = browser();
    for (const Case& c : cases) {
        // Puts both inputs into one number: 21 is method 2 with the alternate, 20 the same without
        // it.
        SCOPED_TRACE(c.method * 10 + c.alternate);
        ovPrefsLayer::setPrefInteger("playMethod", c.method);
        playLog.clear();
        // A length of -1 asks for the stored note length. Unlike the Play button, this call logs
        // no "superSilence" first.
        w->playNow(c.alternate, -1);
        EXPECT_EQ(playLog, c.played ? QStringList{QLatin1String(c.played)} : QStringList{});
    }
}

TEST_F(BrowserTest, PlayNowTakesTheNoteLengthPreferenceAndInsertsItsDefault) {
    MainWindow* w = browser();
    // Takes the key away altogether, to reach the path that has to supply the default itself.
    ovPrefsLayer::preferences()->Remove(QStringLiteral("noteLength"));
    w->playNow(false, -1);
    EXPECT_EQ(playLog, QStringList{"chord 1/Major 1200"});
    // The fallback passed here is 0, so reading 1200 proves that playing wrote the value into the
    // preferences.
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("noteLength", 0), 1200);
    playLog.clear();
    ovPrefsLayer::setPrefInteger("noteLength", 800);
    w->playNow(false, -1);
    // A length given by the caller wins over the stored 800.
    w->playNow(false, 3000);
    EXPECT_EQ(playLog, (QStringList{"chord 1/Major 800", "chord 1/Major 3000"}));
    // At octave 4, C major sounds MIDI notes 48, 52 and 55.
    EXPECT_EQ(recorder->notesOn.mid(0, 3), (QList<int>{48, 52, 55}));
}

// The argument is the option state: true swaps the chord for an arpeggio under the default method,
// and both forms silence first.
TEST_F(BrowserTest, PlayButtonSilencesFirstAndOptionPlaysTheOtherWay) {
    MainWindow* w = browser();
    w->playbutton_Action(false);
    w->playbutton_Action(true);
    EXPECT_EQ(playLog, (QStringList{"superSilence", "chord 1/Major 1200", "superSilence",
                                    "arp 1/Major 1200"}));
}

TEST_F(BrowserTest, AClickOnPlayWithAltOrCtrlPlaysTheOtherWay) {
    MainWindow* w = browser();
    const struct {
        Qt::KeyboardModifiers modifiers;
        const char* played;
    } rows[] = {{{}, "chord 1/Major 1200"},
                {Qt::AltModifier, "arp 1/Major 1200"},
                {Qt::ControlModifier, "arp 1/Major 1200"},
                {Qt::ShiftModifier, "chord 1/Major 1200"}};
    // Shift is in the table to show that not just any modifier swaps the form. Press and release
    // together have to give one play, not two.
    for (const auto& r : rows) {
        playLog.clear();
        const QPoint centre = w->playbutton()->rect().center();
        QTest::mousePress(w->playbutton(), Qt::LeftButton, r.modifiers, centre);
        QTest::mouseRelease(w->playbutton(), Qt::LeftButton, r.modifiers, centre);
        EXPECT_EQ(playLog, (QStringList{"superSilence", r.played})) << int(r.modifiers);
    }
}

TEST_F(BrowserTest, MouseKeysSoundAtTheChordsOctave) {
    MainWindow* w = browser();
    // Has the recorder write single keys into the log too, next to the chords and arpeggios.
    recorder->logKeys = true;
    w->kk()->grab();
    // The point is at the left edge and near the bottom of the 524 by 100 keyboard, which is key
    // 1, the C. At octave 4 it sounds as note 48.
    QTest::mousePress(w->kk(), Qt::LeftButton, {}, QPoint(10, 90));
    QTest::mouseRelease(w->kk(), Qt::LeftButton, {}, QPoint(10, 90));
    EXPECT_EQ(playLog, (QStringList{"key 48 on", "key 48 off"}));
    EXPECT_EQ(litKeys(w->kk()).size(), 3); // the mouse lights nothing
}

// The root is the note's place within its octave: 62 leaves 2 when divided by 12, which is D, and
// 71 leaves 11, which is B. A chord is played just when both preferences are on.
TEST_F(BrowserTest, MidiNotesChooseTheRootWhenAsked) {
    struct Case {
        bool accept, playRoot;
        int note;
        const char* root;
        bool plays;
    } cases[] = {
        {true, false, 62, "D", false}, {true, true, 62, "D", true},   {true, false, 71, "B", false},
        {true, false, 60, "C", false}, {false, true, 62, "C", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        MainWindow* w = browser();
        // Starts from inversion 1 and a type other than Major, so that a lost type or a kept
        // inversion would be noticed.
        w->changeActive(std::make_shared<ovChord>(1, QStringLiteral("Minor 7"), 1, 4));
        w->thenote()->setListIndex(0);
        playLog.clear();
        ovPrefsLayer::setPrefBoolean("acceptMidiAsRoot", c.accept);
        ovPrefsLayer::setPrefBoolean("playRootMidi", c.playRoot);
        w->sendMidiEvent(c.note, 100);
        EXPECT_EQ(w->thenote()->Text(), QLatin1String(c.root));
        EXPECT_EQ(w->activeChord->getType(), QStringLiteral("Minor 7"));
        // Cases that end on C leave the root as it was, so they make no claim about the inversion.
        if (c.accept && QLatin1String(c.root) != QLatin1String("C")) {
            EXPECT_EQ(w->activeChord->getInversion(), 0);
        }
        // D is root 3 because roots count from 1, while the popup's rows count from 0.
        EXPECT_EQ(playLog, c.plays ? QStringList{"chord 3/Minor 7 1200"} : QStringList{});
    }
}

TEST_F(BrowserTest, RootTypeAndOctaveRebuildTheChord) {
    MainWindow* w = browser();
    // Two steps up, so that the checks below can tell a kept inversion from one that was reset.
    w->invr_Action();
    w->invr_Action();
    EXPECT_EQ(w->activeChord->getInversion(), 2);
    // The octave keeps the inversion.
    w->octscroll()->clickAt(4 + 21 * 1 + 5, 10);
    EXPECT_EQ(w->activeChord->getOctave(), 1);
    EXPECT_EQ(w->activeChord->getInversion(), 2);
    // A new root or type starts in root position.
    w->thekind()->jumpTo(QStringLiteral("Minor"));
    EXPECT_EQ(w->activeChord->getInversion(), 0);
    EXPECT_EQ(litKeys(w->kk()), (QStringList{"1:1:C", "4:1:Eb", "8:1:G"}));
    // Raises the inversion again first; without this step the 0 expected after the new root would
    // already be there.
    w->invr_Action();
    w->thenote()->setListIndex(2);
    // Row 2 of the popup is D, and its root number is one higher than the row.
    EXPECT_EQ(w->activeChord->getRoot(), 3);
    EXPECT_EQ(w->activeChord->getInversion(), 0);
    EXPECT_TRUE(playLog.isEmpty());
}

// After a chord is set from outside, the inversion buttons have to continue from its inversion and
// not from 0. The chord, the window's counter and the octave strip are checked together because
// they have to agree.
TEST_F(BrowserTest, ChangeActiveStepsFromTheInversionOfTheChordShown) {
    MainWindow* w = browser();
    auto given = std::make_shared<ovChord>(1, QStringLiteral("Major"), 2, 5);
    w->changeActive(given);
    EXPECT_NE(w->activeChord, given); // a copy
    EXPECT_EQ(w->activeChord->getInversion(), 2);
    EXPECT_EQ(w->currentInversion, 2);
    EXPECT_EQ(w->octscroll()->getStart(), 5);
    // Second inversion: G E ... the lowest is key 8, the highest key 17.
    EXPECT_EQ(litKeys(w->kk()), (QStringList{"8:1:G", "13:1:C", "17:1:E"}));
    ASSERT_TRUE(w->invl()->isEnabled());
    // A step down lowers the highest tone by 12 keys: 17 becomes 5, giving 5, 8, 13. The next step
    // takes 13 to 1 and reaches root position, where 8 - 12 is off the keyboard and the button is
    // disabled.
    w->invl_Action();
    EXPECT_EQ(w->activeChord->getInversion(), 1);
    EXPECT_EQ(litKeys(w->kk()), (QStringList{"5:1:E", "8:1:G", "13:1:C"}));
    w->invl_Action();
    EXPECT_EQ(w->activeChord->getInversion(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(w->invl()->isEnabled());
}

TEST_F(BrowserTest, ChangeActiveWithAnUnknownTypeKeepsThePopupAndShowsTheChord) {
    MainWindow* w = browser();
    w->thekind()->jumpTo(QStringLiteral("Minor 7"));
    // The popup's own entry is "aug 7" with a carriage return at the end, so the plain text finds
    // no match. The popup stays on "Minor 7" while the root and the chord itself follow the given
    // one.
    w->changeActive(std::make_shared<ovChord>(3, QStringLiteral("aug 7"), 0, 4));
    EXPECT_EQ(w->thekind()->Text(), QStringLiteral("Minor 7"));
    EXPECT_EQ(w->thenote()->Text(), QStringLiteral("D"));
    EXPECT_EQ(w->activeChord->getType(), QStringLiteral("aug 7"));
    // Octave 9 lies beyond the strip, which stops at 7. Rebuilding from the controls then brings
    // the chord to 7 as well.
    w->changeActive(std::make_shared<ovChord>(1, QStringLiteral("Major"), 0, 9));
    EXPECT_EQ(w->octscroll()->getStart(), 7);
    w->updateActiveChord();
    EXPECT_EQ(w->activeChord->getOctave(), 7);
    // A null chord is ignored and the shown one stays.
    w->changeActive(nullptr);
    EXPECT_EQ(w->activeChord->getRoot(), 1);
}

TEST_F(BrowserTest, DroppedResultsOnlyFromThisProgramWithAnExistingIndex) {
    QList<int> asked;
    // Answers for the result list: row 2 exists, row 7 throws, and other rows give null. Each
    // index asked for is noted, so the test can tell a drop refused before the lookup from one
    // refused after it.
    BrowserHooks::registry().reverseLookupResult = [&](int index) -> ovChordPtr {
        asked << index;
        if (index == 2)
            return std::make_shared<ovChord>(8, QStringLiteral("Minor 7"), 0, 4);
        if (index == 7)
            throw std::out_of_range("gone");
        return nullptr;
    };
    MainWindow* w = browser();
    // The first six cases are refused without asking for a row. "2; rm" shows that the whole text
    // has to be a number, and "99999999999" does not fit an int, so it must not wrap round to some
    // valid row.
    struct Case {
        const char* what;
        QByteArray data;
        const char* type;
        bool ours;
        bool taken;
    } cases[] = {
        {"another program", "2", MainWindow::resultMimeType, false, false},
        {"other type", "2", "text/plain", true, false},
        {"empty", "", MainWindow::resultMimeType, true, false},
        {"not a number", "2; rm", MainWindow::resultMimeType, true, false},
        {"negative", "-1", MainWindow::resultMimeType, true, false},
        {"huge", "99999999999", MainWindow::resultMimeType, true, false},
        {"no such row", "5", MainWindow::resultMimeType, true, false},
        {"row gone", "7", MainWindow::resultMimeType, true, false},
        {"a result", "2", MainWindow::resultMimeType, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData data;
        data.setData(QLatin1String(c.type), c.data);
        EXPECT_EQ(w->kk_DropObject(&data, c.ours), c.taken);
    }
    // Just three drops got as far as the lookup. Row 5 gave null and row 7 threw, and both count
    // as not taken; the exception does not leave the window.
    EXPECT_EQ(asked, (QList<int>{5, 7, 2}));
    // Root 8 is G, so the one accepted drop reached the popups as well as the chord.
    EXPECT_EQ(w->thenote()->Text(), QStringLiteral("G"));
    EXPECT_EQ(w->thekind()->Text(), QStringLiteral("Minor 7"));
    EXPECT_TRUE(playLog.isEmpty());

    // A drop event made outside a drag of this program has no source and is refused.
    w->changeActive(std::make_shared<ovChord>(1, QStringLiteral("Major"), 0, 4));
    QMimeData foreign;
    foreign.setData(QLatin1String(MainWindow::resultMimeType), "2");
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w->kk(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(w->thenote()->Text(), QStringLiteral("C"));
}

TEST_F(BrowserTest, ToolsMenuRowsOpenTheirWindows) {
    QStringList opened;
    // Has to be a reference: hooks set on a copy would not reach the window.
    BrowserHooks::Registry& h = BrowserHooks::registry();
    h.showProgressionEditor = [&] { opened << "progressions"; };
    h.showReverseLookup = [&] { opened << "reverse"; };
    h.showIpodExport = [&] { opened << "ipod"; };
    h.showMetronome = [&] { opened << "metronome"; };
    h.showTempoFinder = [&] { opened << "tempo"; };
    MainWindow* w = browser();
    QStringList rows;
    // The rows are read from the menu itself, so captions and handler are tested with the same
    // texts.
    for (int i = 0; i < w->tmenu()->RowCount(); ++i)
        rows << w->tmenu()->List(i);
    EXPECT_EQ(rows, (QStringList{"Progressions", "Reverse Lookup", "-", "Orvella for iPod", "-",
                                 "Metronome", "Tempo Finder"}));
    // The "-" rows are passed in as well. Seven rows and one unknown text open five windows, so
    // separators and unknown names do nothing.
    for (const QString& row : rows)
        w->tmenu_Action(row);
    w->tmenu_Action(QStringLiteral("Something else"));
    EXPECT_EQ(opened, (QStringList{"progressions", "reverse", "ipod", "metronome", "tempo"}));
    // The rows' actions reach the handler as a choice would.
    w->tmenu()->actions().at(5)->trigger();
    EXPECT_EQ(opened.last(), QStringLiteral("metronome"));
}

TEST_F(BrowserTest, CopyKeyboardPutsTheKeyboardPictureOnTheClipboard) {
    MainWindow* w = browser();
    w->copyKeyboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), w->kk()->QWidget::size());
    // Both pictures are brought to one format first, because images in different formats compare
    // as unequal and the clipboard may hand back another one.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32),
              w->keyboardPicture().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(BrowserTest, ClosingQuitsAndTheNextCallMakesANewBrowser) {
    MainWindow* w = browser();
    // Moves the window off its opening place before closing it, which is when its position has to
    // be stored.
    w->move(w->pos() + QPoint(7, 3));
    w->close();
    // A deferred delete waits for the event loop, which does not run here, so it is carried out by
    // hand. After this w must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(quits, 1);
    // existing() just looks, whereas instance() would make a new window and hide the result.
    EXPECT_EQ(MainWindow::existing(), nullptr);
    EXPECT_TRUE(ovPrefsLayer::preferences()->HasKey(QStringLiteral("w-main-p")));
    MainWindow* again = MainWindow::instance();
    EXPECT_EQ(litKeys(again->kk()).size(), 3);
}

TEST_F(BrowserTest, BadLookPreferencesFallBackToTheirDefaults) {
    // A value of the wrong kind, stored before opening, tests the path the window takes at its
    // start; the loop below tests the reload.
    ovPrefsLayer::setPrefString("opacity", "half");
    MainWindow* w = browser();
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    // The opacity is a percentage with a lower limit above 5, and a value out of range gives full
    // opacity instead of the nearest limit.
    for (int bad : {0, 5, 101, -20}) {
        ovPrefsLayer::setPrefInteger("opacity", bad);
        w->loadCurrentSettings();
        EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0) << bad;
    }
    ovPrefsLayer::setPrefInteger("opacity", 50);
    w->loadCurrentSettings();
    // Qt keeps the opacity in steps of 1/255, so 0.5 comes back as about 0.498.
    EXPECT_NEAR(w->windowOpacity(), 0.5, 0.01);
    ovPrefsLayer::setPrefInteger("instrument", 41);
    w->loadCurrentSettings();
    EXPECT_EQ(w->player()->Instrument(), 41);
}

TEST_F(BrowserTest, NotePlayerStartsOnlyOnceTheWindowIsOnScreen) {
    int made = 0;
    // Replaced before the window is made, so that each player built for it is counted.
    MainWindow::setPlayerFactory([&] {
        ++made;
        return std::make_unique<RecordingPlayer>(&playLog, &clock);
    });
    ovPrefsLayer::setPrefInteger("instrument", 20);
    MainWindow* w = MainWindow::instance();
    EXPECT_EQ(made, 0); // the synthesizer is not on the way to the first picture
    // Runs the event loop until the player has been made, for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return made == 1; }, 5000));
    // The instrument was stored before there was a player, so it has to be applied when the player
    // is made.
    EXPECT_EQ(w->player()->Instrument(), 20);
    // Asking for the player just above must not have built a second one.
    EXPECT_EQ(made, 1);
}

TEST_F(BrowserTest, EditCopyReadsCopyKeyboardWhileTheBrowserIsInFront) {
    MenuModel* bar = FrameworkServices::current().menuBar();
    auto* edit = new MenuItem(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    auto* copy = new MenuItem(QStringLiteral("EditCopy"), QStringLiteral("&Copy"),
                              QKeySequence::Copy, false);
    edit->Append(copy);
    bar->Append(edit);
    MainWindow* w = browser();
    // Disabled first, so that the enabled state checked below must come from enableMenuItems.
    copy->setEnabled(false);
    w->enableMenuItems();
    EXPECT_TRUE(copy->Enabled());
    EXPECT_EQ(copy->Text(), QStringLiteral("Copy Keyboard"));
    // Deactivated: the item gets its own caption back.
    QApplication::setActiveWindow(nullptr);
    // The event is sent by hand, so the check does not depend on the platform reporting the change
    // of active window.
    QEvent deactivate(QEvent::ActivationChange);
    QCoreApplication::sendEvent(w, &deactivate);
    EXPECT_EQ(copy->Text(), QStringLiteral("&Copy"));
    // The menu bar is shared through FrameworkServices, so the menu is taken out again and does
    // not stay for later tests.
    bar->Remove(edit);
}

// The steps wrap at the top: from C, two steps up give B and then Bb/A#. From Major, three steps
// give "Minor 13", "Major 13" and then "13".
TEST_F(BrowserTest, RandomChordStepsBothPopupsUp) {
    MainWindow* w = browser();
    w->randomChord(2, 3);
    EXPECT_EQ(w->thenote()->Text(), QStringLiteral("Bb/A#"));
    EXPECT_EQ(w->thekind()->Text(), QStringLiteral("13"));
    EXPECT_EQ(w->activeChord->getRoot(), 11);
    EXPECT_EQ(w->activeChord->getType(), QStringLiteral("13"));
    EXPECT_TRUE(playLog.isEmpty());
}

TEST_F(BrowserTest, ShowAgainReloadsTheKeyColourAndRebuildsFromTheControls) {
    MainWindow* w = browser();
    // A chord that differs from the starting one in root, type, inversion and octave, so that a
    // rebuild which fell back to the start would show.
    w->changeActive(std::make_shared<ovChord>(5, QStringLiteral("Minor"), 1, 2));
    ovPrefsLayer::setPrefInteger("keycolor", 3);
    w->showagain();
    const auto lit = [](Catalogue::KeyLight light) {
        return Catalogue::keyPicture(Catalogue::KeySize::Medium, Catalogue::KeyColour::White, light)
            ->convertToFormat(QImage::Format_ARGB32);
    };
    // Key colour 3 selects the green light. The window has the medium keys, whose pictures have
    // index 1.
    EXPECT_EQ(w->kk()->normalwrh[1].convertToFormat(QImage::Format_ARGB32),
              lit(Catalogue::KeyLight::Green));
    EXPECT_EQ(w->activeChord->getRoot(), 5);
    // Unlike a newly chosen root or type, showing the window again keeps the inversion.
    EXPECT_EQ(w->activeChord->getInversion(), 1);
    EXPECT_EQ(w->activeChord->getOctave(), 2);
    // The user cannot resize the window: its size comes from the key size alone.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
}

TEST_F(BrowserTest, ControlsKeepTheirBoundsLocksAndTexts) {
    // Design bounds for 520 × 168; locks to the right or bottom move by the window's growth.
    struct Control {
        const char* name;
        QRect design;
        // The first two flags move a control by the change in width or height, the last two
        // stretch it by the same amount.
        bool right, bottom, growsWide, growsHigh;
    } controls[] = {
        {"infoButton", {3, 141, 35, 25}, false, true, false, false},
        {"thenote", {4, 4, 85, 20}, false, false, false, false},
        {"thekind", {97, 4, 182, 20}, false, false, false, false},
        {"kk", {4, 31, 514, 100}, false, false, true, true},
        {"invl", {446, 141, 35, 25}, true, true, false, false},
        {"invr", {484, 141, 35, 25}, true, true, false, false},
        {"toggleGroups", {40, 141, 35, 25}, false, true, false, false},
        // The plastic button makes itself 25 high when it opens, whatever its layout says.
        {"playbutton", {443, 1, 75, 25}, true, false, false, false},
        {"octscroll", {0, 143, 220, 20}, false, true, false, false},
    };
    MainWindow* w = browser();
    for (int keysize : {0, 1, 2}) {
        ovPrefsLayer::setPrefInteger("keysize", keysize);
        w->properSize();
        // The change can be negative: the small window gives 427 - 520 = -93 and 145 - 168 = -23,
        // which puts invr at 484 - 93 = 391 and 141 - 23 = 118.
        const int dx = w->Width() - 520, dy = w->Height() - 168;
        for (const Control& c : controls) {
            SCOPED_TRACE(
                QStringLiteral("%1 at key size %2").arg(c.name).arg(keysize).toStdString());
            // Looked up by object name, so the names in the table are also part of what is tested.
            auto* control = w->findChild<QWidget*>(QLatin1String(c.name));
            ASSERT_NE(control, nullptr);
            QRect expected = c.design;
            expected.translate(c.right ? dx : 0, c.bottom ? dy : 0);
            expected.setWidth(c.design.width() + (c.growsWide ? dx : 0));
            expected.setHeight(c.design.height() + (c.growsHigh ? dy : 0));
            // The strip follows neither edge. It is centred, with 110 being half its width, and
            // the fraction is cut off.
            if (QLatin1String(c.name) == QLatin1String("octscroll"))
                expected.moveLeft(int(w->Width() / 2.0 - 110));
            EXPECT_EQ(control->geometry(), expected);
        }
    }

    QStringList roots;
    for (int i = 0; i < w->thenote()->ListCount(); ++i)
        roots << w->thenote()->List(i);
    EXPECT_EQ(roots, (QStringList{"C", "Db/C#", "D", "Eb/D#", "E", "F", "Gb/F#", "G", "Ab/G#", "A",
                                  "Bb/A#", "B"}));
    EXPECT_EQ(w->thekind()->ListCount(), 42);
    EXPECT_EQ(w->thenote()->font().pixelSize(), 13);
    EXPECT_EQ(w->thekind()->font().pixelSize(), 13);
    EXPECT_EQ(w->playbutton()->Caption, QStringLiteral("Play"));
    EXPECT_EQ(w->playbutton()->TextSize, 13);
    EXPECT_EQ(w->invl()->toolTip(), QStringLiteral("Invert"));
    EXPECT_EQ(w->invr()->toolTip(), QStringLiteral("Invert"));
    EXPECT_TRUE(w->invl()->pointingLeft);
    EXPECT_FALSE(w->invr()->pointingLeft);
    EXPECT_EQ(w->octscroll()->highlightRange, 3);
}

// A stored key size the window does not know gives the medium layout, whatever size the window
// had before and wherever the octave strip was left: the window, every control and the strip
// centred again.
TEST_F(BrowserTest, AnUnknownKeySizeGivesTheMediumLayoutFromEverySize) {
    MainWindow* w = browser();
    // Writes the layout as text, one line per named control, so that a difference can be read in
    // the failure message. Controls without a name and those whose name starts with "qt_" are left
    // out.
    const auto layout = [w] {
        QStringList out{QStringLiteral("window %1 x %2").arg(w->Width()).arg(w->Height())};
        for (const QWidget* c : w->findChildren<QWidget*>())
            if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
                out << QStringLiteral("%1 %2,%3 %4 x %5")
                           .arg(c->objectName())
                           .arg(c->x())
                           .arg(c->y())
                           .arg(c->width())
                           .arg(c->height());
        return out;
    };
    ovPrefsLayer::setPrefInteger("keysize", 1);
    w->properSize();
    const QStringList medium = layout();
    // Checks the reference itself, since a wrong one would make the comparisons below pass on a
    // wrong layout. 155 is 530 / 2 - 110.
    ASSERT_TRUE(medium.contains(QStringLiteral("octscroll 155,143 220 x 20")))
        << medium.join('\n').toStdString();
    const struct {
        const char* name;
        int keySize;
    } starts[] = {{"small", 0}, {"medium", 1}, {"large", 2}};
    // Each of the three starting sizes is combined with each of the three unknown values, nine
    // rounds in all.
    for (const auto& start : starts)
        for (const int bad : {-1, 3, 99}) {
            SCOPED_TRACE(QStringLiteral("from %1 to %2").arg(start.name).arg(bad).toStdString());
            ovPrefsLayer::setPrefInteger("keysize", start.keySize);
            w->properSize();
            // Pushes the strip out of the centre, so that a layout which left it where it was
            // would differ from the reference.
            w->octscroll()->move(5, w->octscroll()->y());
            ovPrefsLayer::setPrefInteger("keysize", bad);
            w->properSize();
            EXPECT_EQ(layout(), medium);
        }
}
