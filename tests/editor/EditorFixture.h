/*
 * Gives an editor test a private environment and short text forms to compare. SetUp moves the
 * preferences into a temporary folder, installs the services, runs the browser fixture's SetUp and
 * then fills the editor hooks; TearDown closes the window first and undoes the rest afterwards. A
 * test builds progressions from short strings, passes them to editorWith and drives the window it
 * returns. It then compares the table through rows() and the preference file through stored(). The
 * hooks work on the fixture's own members: editorBeeps and lookups record what the editor did,
 * while results and nowLag steer what it gets.
 */
#pragma once
// An editor on the offscreen platform with its own preference folder, a menu bar holding the
// items the editor drives, a chord browser whose player records what it plays, a virtual clock
// for the playback timer, and recorders for the alert sound, messages and reverse lookup.
#include "../browser/BrowserFixture.h"
#include "BQBasicPictureButton.h"
#include "ChordTable.h"
#include "EditField.h"
#include "EditorHooks.h"
#include "FrameworkServices.h"
#include "MenuModel.h"
#include "MetalListBox.h"
#include "PlayPauseButton.h"
#include "RowReorder.h"
#include "WindowMenuItem.h"
#include "ovProgressionManager.h"
#include "plst_ArrayProperty.h"
#include "plst_DictProperty.h"
#include "plst_PropertyList.h"
#include "progressionsWindow.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class EditorServices : public FrameworkServices {
public:
    EditorServices() {
        auto* file = new MenuItem(QStringLiteral("FileMenu"), QStringLiteral("&File"));
        auto* imports = new MenuItem(QStringLiteral("FileImportProgression"),
                                     QStringLiteral("Import Progression"));
        for (const char* name :
             {"ImportProgressionOrvellaprogression", "ImportProgressionChordProfile"})
            imports->Append(new MenuItem(QLatin1String(name), QLatin1String(name)));
        file->Append(imports);
        auto* exports = new MenuItem(QStringLiteral("FileExportprogression"),
                                     QStringLiteral("Export Progression"), {}, false);
        for (const char* name :
             {"ExportProgressionPlaintextfile", "ExportProgressionMusicXML",
              "ExportProgressionStandardMIDIfile", "ExportProgressionOrvelladocument"})
            exports->Append(new MenuItem(QLatin1String(name), QLatin1String(name), {}, false));
        file->Append(exports);
        file->Append(
            new MenuItem(QStringLiteral("FilePrint"), QStringLiteral("Print…"), {}, false));
        bar.Append(file);
        auto* edit = new MenuItem(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
        for (const char* name : {"EditCut", "EditCopy", "EditPaste"})
            edit->Append(new MenuItem(QLatin1String(name), QLatin1String(name)));
        edit->Append(
            new MenuItem(QStringLiteral("EditClear"), QStringLiteral("Delete"), {}, false));
        bar.Append(edit);
        auto* window = new WindowMenuItem();
        window->setName(QStringLiteral("WindowMenu"));
        window->setText(QStringLiteral("&Window"));
        bar.Append(window);
    }
    MenuModel* menuBar() override { return &bar; }
    // The submenu hangs under File, so this relies on Find looking below the top level of the bar.
    MenuItem* fileExportProgression() override {
        return bar.Find(QStringLiteral("FileExportprogression"));
    }
    MenuModel bar;
};

class EditorTest : public BrowserTest {
protected:
    void SetUp() override {
        // A QTemporaryDir that could not be created has an empty path, and the folder below would
        // then be "/config". The fatal assertion leaves SetUp before that.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.path() + QStringLiteral("/config"));
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        // Checks that the variable set above took effect, before anything is loaded or saved;
        // otherwise a test could overwrite the preferences of whoever runs it.
        ASSERT_TRUE(ovPrefsLayer::prefsFilePath().startsWith(dir.path()));
        services = std::make_shared<EditorServices>();
        FrameworkServices::install(services);
        ovPrefsLayer::loadPrefs();
        // The list is static and outlives a test, so progressions left by an earlier one are
        // dropped here.
        ovProgressionManager::Progressions.clear();
        BrowserTest::SetUp();
        // The lambda reads nowLag at each call, so a test can change it midway: with the clock at
        // 1000 and nowLag 30 the editor is told 1030.
        progressionsWindow::setTimerClock(&clock, [this] { return clock.now() + nowLag; });
        // Start from an empty registry, so that a hook set by an earlier test and not set below
        // cannot stay in force.
        EditorHooks::registry() = EditorHooks::Registry{};
        EditorHooks::registry().beep = [this] { ++editorBeeps; };
        // The explicit reference return type is needed: a deduced one would hand out a copy, and
        // what the editor puts on the clip would never reach the fixture.
        EditorHooks::registry().chordClip = [this]() -> QList<ovProgressionChordPtr>& {
            return clip;
        };
        // The index is logged before the range check, so refused requests show in lookups too.
        // With two results, 0 and 1 give a chord, -1 and 2 give null.
        EditorHooks::registry().reverseLookupResult = [this](int index) -> ovChordPtr {
            lookups << index;
            if (index < 0 || index >= results.size())
                return nullptr;
            return results[index];
        };
        QGuiApplication::clipboard()->clear();
    }

    // The window goes first, while the hooks, the clock and the services it may still use are in
    // place.
    void TearDown() override {
        if (progressionsWindow* w = progressionsWindow::existing())
            w->close();
        // No event loop runs between tests, so a deletion posted by the close has to be delivered
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserTest::TearDown();
        // The time function and the hooks capture this fixture, so both must be dropped before it
        // is destroyed.
        progressionsWindow::setTimerClock(nullptr);
        EditorHooks::registry() = EditorHooks::Registry{};
        ovProgressionManager::Progressions.clear();
        FrameworkServices::install(nullptr);
    }

    // A stored progression: "Title" with chords "root:type:beats text:lyrics".
    static ovProgressionPtr progression(const QString& title, const QStringList& chords = {},
                                        int tempo = 120) {
        auto p = std::make_shared<ovProgression>(title, QStringLiteral("by ") + title, tempo);
        // "3:Minor:1.5:la" gives root 3, type Minor, 1 1/2 beats and lyrics "la". Fields left out
        // at the end read as empty, and a chord without a beats field keeps the 1 beat given to
        // addChord. Text after a fourth colon is ignored.
        for (const QString& c : chords) {
            const QStringList f = c.split(QLatin1Char(':'));
            p->addChord(ovChord(f.value(0).toInt(), f.value(1), 0, 4), 1);
            QString shown;
            if (f.size() > 2)
                p->myChords.last()->setBeatsWithString(f[2], shown);
            p->myChords.last()->setLyrics(f.value(3));
        }
        return p;
    }

    // Adds the progressions, saves them and opens the editor.
    progressionsWindow* editorWith(const QList<ovProgressionPtr>& ps) {
        // Appends to what is already listed, so a test that calls this repeatedly must clear
        // Progressions itself to start afresh.
        for (const auto& p : ps)
            ovProgressionManager::Progressions << p;
        // Saved before the window opens, so that stored() gives a valid baseline before the first
        // edit.
        ovProgressionManager::writeToPrefs();
        progressionsWindow* w = progressionsWindow::instance();
        // Qt gives keyboard focus only to widgets of the active window, and many edits are
        // committed by a change of focus.
        QApplication::setActiveWindow(w);
        return w;
    }

    static void select(progressionsWindow* w, int row) { w->grouplist()->setListIndex(row); }

    // One line per progression, such as "A|by A|120|once|1 Major 1, 3 Minor 1 la". The space
    // before the lyrics is added only when there are some.
    static QString describe(const ovProgression& p) {
        QStringList chords;
        for (const auto& c : p.myChords)
            chords << QStringLiteral("%1 %2 %3%4")
                          .arg(c->getRoot())
                          .arg(c->getType(), c->formatBeats(),
                               c->getLyrics().isEmpty() ? QString()
                                                        : QStringLiteral(" ") + c->getLyrics());
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(p.getTitle(), p.getComposer())
            .arg(p.getTempo())
            .arg(p.playLooped ? QStringLiteral("loop") : QStringLiteral("once"))
            .arg(chords.join(QStringLiteral(", ")));
    }

    // The progressions as the preference file holds them, one description each.
    static QStringList stored() {
        // Reads the file afresh instead of the list in memory, so a change that was made but not
        // saved shows. The bracketed texts tell a missing file from a missing list in a failed
        // comparison.
        QFile f(ovPrefsLayer::prefsFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no file>")};
        const plst_PropertyList doc = plst_PropertyList::fromUtf8(f.readAll());
        const auto array = std::dynamic_pointer_cast<plst_ArrayProperty>(
            doc.GetItem(QStringLiteral("progressions")));
        if (!array)
            return {QStringLiteral("<no list>")};
        QStringList out;
        // Array items are numbered from 1, so the loop runs up to and including Count().
        for (int i = 1; i <= array->Count(); ++i)
            out << describe(
                ovProgression(std::dynamic_pointer_cast<plst_DictProperty>(array->GetItem(i))));
        return out;
    }
    static QString storedTitles() {
        QStringList t;
        for (const QString& s : stored())
            t << s.section(QLatin1Char('|'), 0, 0);
        return t.join(QLatin1Char(','));
    }
    // Trimming drops the space that an empty lyrics cell would leave: "C Major 2 x, G 7 1".
    static QString rows(const ChordTable* t) {
        QStringList out;
        for (int r = 0; r < t->ListCount(); ++r)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(t->Cell(r, 0), t->Cell(r, 1), t->Cell(r, 2), t->Cell(r, 3))
                       .trimmed();
        return out.join(QStringLiteral(", "));
    }
    static QString listRows(const MetalListBox* l) {
        QStringList out;
        for (int r = 0; r < l->count(); ++r)
            out << l->item(r)->text();
        return out.join(QLatin1Char(','));
    }
    MenuItem* item(const char* name) const { return services->bar.Find(QLatin1String(name)); }

    // Each test runs on a new fixture object, so each gets its own folder, removed when the object
    // is destroyed.
    QTemporaryDir dir;
    std::shared_ptr<EditorServices> services;
    QList<ovProgressionChordPtr> clip;
    QList<ovChordPtr> results;
    QList<int> lookups;
    int editorBeeps = 0;
    // How far the editor's idea of now runs ahead of the virtual clock: a step made late.
    std::int64_t nowLag = 0;
};
