// The shell's editor hooks: an opened document and a ChordPro import show the editor and its
// list holds the new progression; the editor copies into the application's chord clipboard and
// takes dropped reverse-lookup rows from the shell's reverse lookup.
#include "App.h"
#include "ChordTable.h"
#include "EditorHooks.h"
#include "EditorLink.h"
#include "FileDialogs.h"
#include "MetalListBox.h"
#include "ShellFixture.h"
#include "progressionsWindow.h"
#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// Drives the application, the progression manager and the editor window directly, then reads the
// effect back from the editor's lists, the clipboard or the progression itself. The hooks, the
// dialog handlers, the progression list and the window outlive a single test, so the fixture
// installs the link after the shell's own set-up and undoes everything in TearDown. A test that
// adds further global state has to clear it there too.
class EditorLinkTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        EditorLink::install();
    }
    void TearDown() override {
        // A test may end without having opened the editor, so the window can be null here.
        if (progressionsWindow* w = progressionsWindow::existing())
            w->close();
        // Deletions put off with deleteLater() wait for an event loop, which is not running here.
        // Sending them now lets a closed window go before the hooks and progressions are cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditorHooks::registry() = EditorHooks::Registry{};
        ovFileDialogs::install({});
        ovProgressionManager::Progressions.clear();
        ShellFixture::TearDown();
    }
    // The titles in list order, joined by commas, as in "A,B". The editor window must already
    // exist.
    static QString rows() {
        QStringList out;
        const MetalListBox* l = progressionsWindow::existing()->grouplist();
        for (int r = 0; r < l->count(); ++r)
            out << l->item(r)->text();
        return out.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(EditorLinkTest, OpeningANativeDocumentShowsItInTheEditor) {
    QFile example(QStringLiteral(":/examples/Pop Progression in C.ovprog"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QTemporaryDir folder;
    QFile doc(folder.filePath("song.ovprog"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    // The new title differs from the bundled example's, so the row expected below can only come
    // from this file.
    doc.write(example.readAll().replace("Pop Progression in C", "Opened Song"));
    // Closing writes out the buffered bytes before the application reads the file.
    doc.close();

    App* app = App::instance();
    app->Event_Open();
    app->openDocuments({doc.fileName()});
    ASSERT_NE(progressionsWindow::existing(), nullptr);
    EXPECT_TRUE(progressionsWindow::existing()->isVisible());
    EXPECT_EQ(rows(), "Opened Song");
}

TEST_F(EditorLinkTest, AChordProImportAppearsInTheOpenEditor) {
    // The import reaches the editor through the file-dialog handlers, as the shell wires them.
    ovFileDialogs::Handlers dialogs;
    dialogs.showEditor = [] { AppHooks::registry().showProgressionEditor(); };
    dialogs.refreshEditor = [] { AppHooks::registry().reloadProgressionList(); };
    ovFileDialogs::install(dialogs);
    progressionsWindow* w = progressionsWindow::instance();
    ovProgressionManager::loadChordPro(QStringLiteral("{title: Imported}\n[C]la [G7]li"));
    // The window was created before the import, which must fill that same one and not open
    // another.
    EXPECT_EQ(progressionsWindow::existing(), w);
    EXPECT_TRUE(rows().contains("Imported"));
    // No row is selected after the import.
    EXPECT_EQ(w->grouplist()->ListIndex(), -1);
}

TEST_F(EditorLinkTest, CopiedChordsGoIntoTheApplicationsClipboard) {
    auto p = std::make_shared<ovProgression>(QStringLiteral("A"), QString(), 120);
    p->addChord(ovChord(1, QStringLiteral("Major"), 0, 4), 2);
    ovProgressionManager::Progressions << p;
    progressionsWindow* w = progressionsWindow::instance();
    w->grouplist()->setListIndex(0);
    // The clipboard belongs to the application and may hold chords from before, so it is emptied
    // for the count of 1 to mean this copy alone.
    App::instance()->chordClip.clear();
    w->proglist()->setListIndex(0);
    w->copySelChord();
    ASSERT_EQ(App::instance()->chordClip.size(), 1);
    // The 2 is the beat count given to addChord above.
    EXPECT_EQ(App::instance()->chordClip[0]->formatBeats(), "2");
    EXPECT_TRUE(w->pasteAvailable());
    // Wrapped in QByteArray so that the texts are compared and not the addresses of two constants.
    EXPECT_EQ(QByteArray(EditorHooks::clipMimeType), QByteArray(ovrdMimeType));
}

TEST_F(EditorLinkTest, ADroppedReverseLookupRowIsAskedOfTheShellAtTheDrop) {
    auto p = std::make_shared<ovProgression>(QStringLiteral("A"), QString(), 120);
    ovProgressionManager::Progressions << p;
    progressionsWindow* w = progressionsWindow::instance();
    w->grouplist()->setListIndex(0);
    QMimeData row;
    // The payload is the row's index as text: "4" reaches the hook as the number 4.
    row.setData(QLatin1String(progressionsWindow::resultMimeType), "4");
    // A refused drop must also add nothing, which the count of one chord at the end confirms.
    EXPECT_FALSE(w->proglist_DropObject(&row, true)) << "no reverse lookup installed yet";
    // Installed after the editor's link, as the tool windows' link may be.
    QList<int> asked;
    // Only index 4 yields a chord, so a wrongly parsed index would get null.
    AppHooks::registry().reverseLookupResult = [&asked](int index) -> ovChordPtr {
        asked << index;
        return index == 4 ? std::make_shared<ovChord>(3, QStringLiteral("Minor"), 0, 4) : nullptr;
    };
    EXPECT_TRUE(w->proglist_DropObject(&row, true));
    // Exactly one question, asked during the drop.
    EXPECT_EQ(asked, QList<int>{4});
    ASSERT_EQ(p->myChords.size(), 1);
    EXPECT_EQ(p->myChords[0]->getRoot(), 3);
    EXPECT_EQ(p->myChords[0]->getType(), "Minor");
}
