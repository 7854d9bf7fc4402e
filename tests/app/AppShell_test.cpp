/*
 * Exercises the application object's scripting events, menu actions, document import, clipboard
 * check and error reporting inside the test process. Most tests call App::instance() directly and
 * watch the outcome through lambdas placed in AppHooks::registry(), through the Progressions list,
 * or through the messages collected for the fixture. One test puts the real chord browser behind
 * the hooks instead. The App object outlives each test, so replaced function members such as
 * runPageSetupDialog are set back to nullptr before the locals they capture go away.
 */
#include "App.h"
#include "AppServices.h"
#include "BrowserLink.h"
#include "MainWindow.h"
#include "MiniDialogSheet.h"
#include "ShellFixture.h"
#include "ovChord.h"
#include "ovNotePlayer.h"
#include "ovPageSetup.h"
#include "ovWindowList.h"
#include "plst_PropertyList.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>

namespace {

using ovProgressionManager::Progressions;

// Makes a valid document by swapping the title inside a compiled-in example. An unreadable
// resource gives empty bytes, so the trouble shows up later as a failed import in the calling
// test.
QByteArray exampleDocument(const QString& title) {
    QFile f(QStringLiteral(":/examples/Pop Progression in C.ovprog"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().replace("Pop Progression in C", title.toUtf8());
}

// ASSERT_TRUE needs a void function and returns only from this helper; the calling test is marked
// failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Looks up to 100 times, 10 ms apart, so it gives up after about a second. qWait runs the event
// loop, without which a queued sheet could not appear. Sheets visible in the same pass are
// collected together, which lets the caller check that there is exactly one.
bool waitForSheets(QList<MiniDialogSheet*>& sheets) {
    for (int i = 0; i < 100 && sheets.isEmpty(); ++i) {
        QTest::qWait(10);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<MiniDialogSheet*>(w); sheet && sheet->isVisible())
                sheets << sheet;
    }
    return !sheets.isEmpty();
}

class AppShellTest : public ShellFixture {
protected:
    App* app = App::instance();
};

TEST_F(AppShellTest, ScriptingRequestsAnswerByTheirRules) {
    struct Shown {
        int root;
        QString type;
        int inversion, octave;
    };
    QList<Shown> shown;
    int played = 0;
    // Copies the four values instead of keeping the pointer, so the checks see the chord as it was
    // when the hook ran.
    AppHooks::registry().showChord = [&](const ovChordPtr& c) {
        shown.append({c->getRoot(), c->getType(), c->getInversion(), c->getOctave()});
    };
    AppHooks::registry().playCurrentChord = [&] { ++played; };

    // Roots count semitones with C as 1: "F #" is 6 + 1 = 7, "Cx" is 1 + 2 = 3 and "Ebb" is 5 - 2
    // = 3. Spaces are dropped, but a small letter, a third sharp or a mix of sharp and flat is
    // refused. Types must match a catalogued name exactly, and event ids are case sensitive.
    struct Case {
        const char* id;
        const char* root;
        const char* type;
        bool answer;
        int shownRoot; // 0: nothing shown
    } cases[] = {
        {"shcd", "F #", "Major", true, 7},
        {"shcd", "Bb", "Minor 7", true, 11},
        {"shcd", "Cx", "dim 7", true, 3},
        {"shcd", "Ebb", "sus 4", true, 3},
        {"shcd", "  A ", "13", true, 10},
        {"shcd", "a", "13", false, 0},
        {"shcd", "H", "Major", false, 0},
        {"shcd", "C###", "Major", false, 0},
        {"shcd", "C#b", "Major", false, 0},
        {"shcd", "", "Major", false, 0},
        {"shcd", "C", "Major7", false, 0},
        {"shcd", "C", "aug 7\r", false, 0}, // a formula, but not catalogued
        {"shcd", "C", "", false, 0},
        {"plcd", "", "", true, 0},
        {"PLCD", "", "", false, 0},
        {"abcd", "C", "Major", false, 0},
    };
    for (const Case& c : cases) {
        shown.clear();
        // Both parameters go along with every id; "plcd" succeeds although they are empty.
        const bool answer = app->Event_HandleAppleEvent(
            QLatin1String(c.id), {{QStringLiteral("rtnt"), QString::fromUtf8(c.root)},
                                  {QStringLiteral("typp"), QString::fromUtf8(c.type)}});
        SCOPED_TRACE(std::string(c.id) + " '" + c.root + "' '" + c.type + "'");
        EXPECT_EQ(answer, c.answer);
        if (c.shownRoot == 0) {
            // Covers the refused rows and also "plcd", which succeeds without showing a chord.
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].root, c.shownRoot);
        EXPECT_EQ(shown[0].type, QString::fromUtf8(c.type));
        EXPECT_EQ(shown[0].inversion, 0);
        EXPECT_EQ(shown[0].octave, 4);
    }
    // Only the lower-case "plcd" row may play, so showing a chord stays silent and "PLCD" does
    // nothing.
    EXPECT_EQ(played, 1);
}

// The browser's note player, counting instead of sounding.
class CountingPlayer : public ovNotePlayer {
public:
    // Holds a reference to the test's counter, so the count can still be read without access to
    // the player. The counter must outlive the player.
    CountingPlayer(int& chords) : ovNotePlayer(nullptr, nullptr), chords(chords) {}
    void playChord(const ovChordPtr&, int) override { ++chords; }
    void playChordArpeggio(const ovChordPtr&, int, bool) override { ++chords; }
    int& chords;
};

TEST_F(AppShellTest, ScriptingReachesTheRealChordBrowser) {
    int played = 0;
    // Set before the first request, because that request makes the browser, which must get the
    // counting player.
    MainWindow::setPlayerFactory([&] { return std::make_unique<CountingPlayer>(played); });
    BrowserLink::install();
    // There must be no browser yet, or the next steps would not prove that the request creates
    // one.
    ASSERT_EQ(MainWindow::existing(), nullptr);

    // The browser is made on demand and shows the chord, inversion 0, octave 4.
    EXPECT_TRUE(
        app->Event_HandleAppleEvent(QStringLiteral("shcd"), {{QStringLiteral("rtnt"), "F #"},
                                                             {QStringLiteral("typp"), "Major"}}));
    MainWindow* browser = MainWindow::existing();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Chord Browser"));
    ASSERT_TRUE(browser->activeChord);
    EXPECT_EQ(browser->activeChord->getRoot(), 7);
    EXPECT_EQ(browser->activeChord->getType(), QStringLiteral("Major"));
    EXPECT_EQ(browser->activeChord->getOctave(), 4);
    EXPECT_EQ(played, 0);

    // An invalid request leaves the chord alone.
    EXPECT_FALSE(
        app->Event_HandleAppleEvent(QStringLiteral("shcd"), {{QStringLiteral("rtnt"), "H"},
                                                             {QStringLiteral("typp"), "Minor"}}));
    EXPECT_EQ(browser->activeChord->getRoot(), 7);

    // An empty parameter map is enough here; the chord played is the one the browser already
    // shows.
    EXPECT_TRUE(app->Event_HandleAppleEvent(QStringLiteral("plcd"), {}));
    EXPECT_EQ(played, 1);

    // Random Chord moves the root by the drawn steps: twelve steps come back to F#.
    AppHooks::registry().randomChord(12, 1);
    // Root 7 plus 12 steps wraps round the twelve roots to 7 again, while one type step is enough
    // to leave Major.
    EXPECT_EQ(browser->activeChord->getRoot(), 7);
    EXPECT_NE(browser->activeChord->getType(), QStringLiteral("Major"));
    // The browser goes before the factory is cleared and before the test returns, since the player
    // and the factory lambda both refer to the local counter.
    delete browser;
    MainWindow::setPlayerFactory(nullptr);
}

TEST_F(AppShellTest, RandomChordStepsBothPopupsOneToTwentyTimes) {
    QSet<int> rootSteps, typeSteps;
    AppHooks::registry().randomChord = [&](int r, int t) {
        rootSteps << r;
        typeSteps << t;
    };
    // With twenty equally likely steps, the chance that 2000 draws miss a given one is 0.95 to the
    // power 2000, far below one in a billion, so the test does not fail by bad luck.
    for (int i = 0; i < 2000; ++i)
        EXPECT_TRUE(app->FileRandomChord_Action());
    QSet<int> all;
    for (int i = 1; i <= 20; ++i)
        all << i;
    // Equality of the sets checks both directions: no step from 1 to 20 is missing, and no 0 or 21
    // turns up.
    EXPECT_EQ(rootSteps, all);
    EXPECT_EQ(typeSteps, all);
}

TEST_F(AppShellTest, CopyAndCloseActOnTheFrontWindowOnly) {
    int copies = 0;
    AppHooks::registry().copyKeyboard = [&] { ++copies; };
    // No window at all: nothing happens and nothing fails.
    while (QWidget* w = ovWindowList::frontmost())
        w->hide();
    EXPECT_TRUE(app->EditCopy_Action());
    EXPECT_TRUE(app->FileClose_Action());
    EXPECT_EQ(copies, 0);

    // Two plain windows, set up differently only in their titles, stand for the browser and for
    // some other window.
    QMainWindow browser, other;
    browser.setWindowTitle(QStringLiteral("Chord Browser"));
    other.setWindowTitle(QStringLiteral("Reverse Lookup"));
    ovWindowList::track(&browser);
    ovWindowList::track(&other);
    browser.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::qWait(50); // activation arrives late on the offscreen platform
    ovWindowList::bringToFront(&other);
    EXPECT_TRUE(app->EditCopy_Action());
    EXPECT_EQ(copies, 0);
    ovWindowList::bringToFront(&browser);
    // The result is false when the copy was carried out and true when there was nothing to copy,
    // as in the two calls above.
    EXPECT_FALSE(app->EditCopy_Action());
    EXPECT_EQ(copies, 1);

    // The browser is still in front from the step before, so it is the one that closes.
    app->FileClose_Action();
    EXPECT_FALSE(browser.isVisible());
    EXPECT_TRUE(other.isVisible());
}

TEST_F(AppShellTest, PageSetupKeepsTheConfirmedSetupOnly) {
    QString offered;
    bool confirm = true;
    // Stands in for the dialog. It notes the text it was handed before overwriting it, so the test
    // can see that the first call offers an empty setup and the second the stored one.
    app->runPageSetupDialog = [&](QString& setup) {
        offered = setup;
        setup = QStringLiteral("page=0;w=595;h=842;orientation=1;margins=10,10,10,10");
        return confirm;
    };
    EXPECT_TRUE(app->FilePageSetup_Action());
    EXPECT_TRUE(offered.isEmpty());
    // The default "none" would show up here if the confirmed setup had not been stored.
    const QString stored = ovPrefsLayer::getPrefString(QStringLiteral("printerSetup"), "none");
    EXPECT_EQ(stored, QStringLiteral("page=0;w=595;h=842;orientation=1;margins=10,10,10,10"));

    confirm = false;
    app->FilePageSetup_Action();
    EXPECT_EQ(offered, stored);
    EXPECT_EQ(ovPrefsLayer::getPrefString(QStringLiteral("printerSetup"), "none"), stored);
    app->runPageSetupDialog = nullptr;
}

TEST(PageSetupText, RoundTripsAndRejectsWhatIsNotASetup) {
    QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                       QMarginsF(36, 18, 36, 18), QPageLayout::Point);
    const auto back = ovPageSetup::fromSetupString(ovPageSetup::toSetupString(layout));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(back->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(back->margins(QPageLayout::Point), QMarginsF(36, 18, 36, 18));

    // 300 by 500 points matches no standard paper, so the text has to carry the width and height
    // themselves and not just a page id.
    QPageLayout custom(QPageSize(QSizeF(300, 500), QPageSize::Point), QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
    const auto customBack = ovPageSetup::fromSetupString(ovPageSetup::toSetupString(custom));
    ASSERT_TRUE(customBack.has_value());
    EXPECT_EQ(customBack->pageSize().size(QPageSize::Point), QSizeF(300, 500));

    // A custom page has no size of its own to fall back on, so a width of -5 and a height of 0
    // leave nothing usable.
    const QString customNoSize =
        QStringLiteral("page=%1;w=-5;h=0;margins=0,0,0,0").arg(int(QPageSize::Custom));
    // The samples are no text at all, text without keys, an unknown page id, two margins in place
    // of four, a page that is not a number, and the custom page without a size.
    for (const QString& bad :
         {QString(), QStringLiteral("garbage"), QStringLiteral("page=9999;margins=1,2,3,4"),
          QStringLiteral("page=0;margins=1,2"), QStringLiteral("page=x;margins=1,2,3,4"),
          customNoSize})
        EXPECT_FALSE(ovPageSetup::fromSetupString(bad).has_value()) << bad.toStdString();
}

TEST_F(AppShellTest, SpecialCharactersWithoutAPickerDoesNothing) {
    int tries = 0;
    // Returning false reports that no picker could be started; the action must accept that without
    // throwing and without a second try.
    app->startCharacterPicker = [&] {
        ++tries;
        return false;
    };
    EXPECT_NO_THROW(app->SpecialChars_Action());
    EXPECT_EQ(tries, 1);
    app->startCharacterPicker = nullptr;
}

TEST_F(AppShellTest, CompiledInExamplesAllImport) {
    const QStringList names = QDir(App::examplesFolder()).entryList(QDir::Files);
    // Guards against an empty or missing resource folder, with which the comparisons below would
    // pass without testing anything.
    ASSERT_GE(names.size(), 3);
    EXPECT_TRUE(app->installExamplesFrom(App::examplesFolder()).isEmpty());
    // Holds only if every file in the folder is an importable progression, so adding any other
    // kind of file there breaks this test.
    EXPECT_EQ(Progressions.size(), names.size());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    for (const auto& p : Progressions)
        EXPECT_FALSE(p->myChords.isEmpty()) << p->getTitle().toStdString();
}

TEST_F(AppShellTest, InstallExamplesTakesOvprogNamesAndNamesTheOnesThatFail) {
    QTemporaryDir folder;
    writeFile(folder.filePath("a.ovprog"), exampleDocument("A"));
    // Taken as well, because ".ovprog" may stand anywhere in the name and need not end it. The
    // text file is passed over silently, and so is the directory below despite its name.
    writeFile(folder.filePath("b.ovprog.old"), exampleDocument("B"));
    writeFile(folder.filePath("c.txt"), exampleDocument("C"));
    // Cut off in the middle of a tag, so it is picked by its name but fails when parsed.
    writeFile(folder.filePath("broken.ovprog"), "<plist><dict><key>savedPro");
    QDir(folder.path()).mkdir("folder.ovprog");

    const QStringList failed = app->installExamplesFrom(folder.path());
    EXPECT_EQ(failed, QStringList({"broken.ovprog"}));
    ASSERT_EQ(Progressions.size(), 2);
    EXPECT_EQ(Progressions[0]->getTitle(), "A");
    EXPECT_EQ(Progressions[1]->getTitle(), "B");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("broken.ovprog")) << messages[0].toStdString();

    // Every call adds every example again; a missing folder adds nothing and says nothing.
    app->installExamplesFrom(folder.path());
    // Two good files on each of two calls make 4; titles already present are not treated as
    // duplicates.
    EXPECT_EQ(Progressions.size(), 4);
    EXPECT_TRUE(app->installExamplesFrom(folder.filePath("missing")).isEmpty());
    EXPECT_EQ(Progressions.size(), 4);
}

TEST_F(AppShellTest, OpenedDocumentsAreImportedByTheirKind) {
    int editorShown = 0, listReloaded = 0;
    AppHooks::registry().showProgressionEditor = [&] { ++editorShown; };
    AppHooks::registry().reloadProgressionList = [&] { ++listReloaded; };
    QTemporaryDir folder;
    writeFile(folder.filePath("song.ovprog"), exampleDocument("Song"));
    writeFile(folder.filePath("SHOUT.OVPROG"), exampleDocument("Shout"));
    writeFile(folder.filePath("bad.ovprog"), "not a property list");
    writeFile(folder.filePath("notes.txt"), "{title: Not a song}\n[C]la");
    // A name that is nothing but the extension does not count as a ChordPro file.
    writeFile(folder.filePath(".cho"), "{title: Only an extension}\n[C]la");

    app->Event_Open(); // start-up done, so documents are taken at once
    // Taken after Event_Open, so anything start-up adds stays out of the later sums.
    const int before = Progressions.size();
    app->openDocuments({folder.filePath("notes.txt"), folder.filePath(".cho")});
    EXPECT_EQ(Progressions.size(), before);
    EXPECT_EQ(editorShown, 0);
    app->openDocuments({folder.filePath("song.ovprog"), folder.filePath("SHOUT.OVPROG")});
    EXPECT_EQ(Progressions.size(), before + 2);
    // The editor is asked for once per imported document, not once per call.
    EXPECT_EQ(editorShown, 2);
    EXPECT_GE(listReloaded, 2);

    // ChordPro files go by several extensions, in any letter case.
    const char* chordPro[] = {"a.cho", "b.crd", "c.chopro", "d.chordpro", "e.pro", "F.CHO"};
    for (const char* name : chordPro) {
        // Each file is titled with its own name, so the last progression can be traced to it; [C]
        // and [G7] give the two chords expected below.
        writeFile(folder.filePath(name), QByteArray("{title: ") + name + "}\n[C]la [G7]la");
        const int count = Progressions.size();
        app->openDocuments({folder.filePath(name)});
        ASSERT_EQ(Progressions.size(), count + 1) << name;
        EXPECT_EQ(Progressions.last()->getTitle().trimmed(), QString::fromUtf8(name));
        EXPECT_EQ(Progressions.last()->myChords.size(), 2) << name;
    }

    app->openDocuments({folder.filePath("bad.ovprog"), folder.filePath("gone.ovprog"),
                        folder.filePath("gone.cho")});
    // Two .ovprog documents and six ChordPro files were added; the three failing ones add nothing.
    EXPECT_EQ(Progressions.size(), before + 2 + 6);
    // Exactly three messages, in the order the documents were passed. This also shows that
    // notes.txt and .cho were ignored without a word.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].contains("bad.ovprog")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains("gone.ovprog")) << messages[1].toStdString();
    EXPECT_TRUE(messages[2].contains("gone.cho")) << messages[2].toStdString();
}

TEST_F(AppShellTest, AnExampleThatCannotBeReadIsNamedNotSkipped) {
    QTemporaryDir folder;
    const QString locked = folder.filePath("locked.ovprog");
    writeFile(locked, exampleDocument("Locked"));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    if (QFile f(locked); f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files without read permission (root)";
    EXPECT_EQ(app->installExamplesFrom(folder.path()), QStringList({"locked.ovprog"}));
    EXPECT_TRUE(Progressions.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("locked.ovprog")) << messages[0].toStdString();
}

TEST_F(AppShellTest, PrivateCheckClearsTheClipboardOnlyWhenItHoldsTheMarker) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("kept"));
    app->privateCheck();
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));

    auto* data = new QMimeData;
    // Ordinary text lies beside the marker, to show that the whole clipboard is emptied and not
    // only the marked format.
    data->setText(QStringLiteral("also on it"));
    data->setData(QLatin1String(ovrdMimeType), "clip");
    // The clipboard takes ownership of data, so it is not deleted here.
    clipboard->setMimeData(data);
    app->privateCheck();
    const QMimeData* after = clipboard->mimeData();
    EXPECT_TRUE(!after || !after->hasFormat(QLatin1String(ovrdMimeType)));
    EXPECT_TRUE(clipboard->text().isEmpty());
}

TEST_F(AppShellTest, AnExceptionInAnEventHandlerIsReportedAndTheProgramGoesOn) {
    // The services are shared by the whole process, so the previous ones are kept and put back at
    // the end.
    auto previousServices = FrameworkServices::install(std::make_shared<AppServices>());
    // The exception must stop at the boundary; if it came through, the test itself would fail
    // here. The sheet appears later, from the event loop, hence the wait.
    FrameworkServices::atEventBoundary("test handler",
                                       [] { throw std::runtime_error("bad thing happened"); });
    QList<MiniDialogSheet*> sheets;
    ASSERT_TRUE(waitForSheets(sheets));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets[0]->bt->text().contains("bad thing happened"))
        << sheets[0]->bt->text().toStdString();
    EXPECT_TRUE(sheets[0]->bt->text().contains("test handler"));
    sheets[0]->PushButton1_Action();
    FrameworkServices::install(previousServices);
}

TEST(AppVersion, NumbersJoinIntoTheDocumentVersion) {
    // Built from the same constants, so raising a version number needs no change here.
    EXPECT_EQ(App::versionString(), QStringLiteral("%1.%2.%3")
                                        .arg(App::MajorVersion)
                                        .arg(App::MinorVersion)
                                        .arg(App::BugVersion));
    EXPECT_TRUE(App::instance()->isLeopard());
}

TEST_F(AppShellTest, PreferencesAreTheStoresDocument) {
    ASSERT_NE(App::Preferences(), nullptr);
    EXPECT_EQ(App::Preferences(), ovPrefsLayer::preferences());
    ovPrefsLayer::setPrefBoolean(QStringLiteral("autoupdate"), false);
    // The stored value is false, so this asks whether the key exists, not what it holds.
    EXPECT_TRUE(App::Preferences()->HasKey(QStringLiteral("autoupdate")));
}

} // namespace
