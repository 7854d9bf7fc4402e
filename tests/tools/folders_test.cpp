// Emptying a folder tree: depth first, links deleted as links, failures named.
#include "HeldFolder.h"
#include "IpodFixture.h"
#include "Unprivileged.h"
#include "bqSpiffyPopup.h"
#include "ovGlobalToolbox_folders.h"
#include <QFile>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ovGlobalToolbox::deleteFilesFromFolder;
using namespace ipodMessages;

// A chain of depth folders named "deep" below folder, the last one holding a file; made one
// level at a time, as no path to the bottom fits the system's limit.
bool makeDeepTree(const QString& folder, int depth) {
    // From here fd is the only handle on the current level. A failed step turns it into -1, which
    // ends the loop and makes the function return false.
    int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; fd >= 0 && i < depth; ++i) {
        // Both calls take a name relative to fd, so the path handed to the system stays four
        // letters long at any depth.
        const int next =
            mkdirat(fd, "deep", 0755) == 0 ? openat(fd, "deep", O_RDONLY | O_DIRECTORY) : -1;
        // The parent is let go as soon as its child is open, so at most two descriptors are held
        // however deep the chain gets.
        close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    const int file = openat(fd, "bottom.html", O_WRONLY | O_CREAT, 0644);
    close(fd);
    return file >= 0 && close(file) == 0;
}

// While one lives, reading the listing of folder breaks off with error after its first entry.
// The tools' readdir calls come here, as this program defines the function; the system's own
// does the reading.
class FailingListing {
public:
    FailingListing(const QString& folder, int error) {
        // The folder is remembered by its inode number, so it is recognised by whatever path or
        // descriptor the code under test opens it.
        struct stat st {};
        stat(QFile::encodeName(folder).constData(), &st);
        s_folder = st.st_ino;
        s_error = error;
    }
    // A zero error switches the interception off: read() then passes each call straight on.
    ~FailingListing() { s_error = 0; }
    FailingListing(const FailingListing&) = delete;
    FailingListing& operator=(const FailingListing&) = delete;

    static dirent* read(DIR* dir) {
        // RTLD_NEXT skips this program's own readdir and finds the next one, the system's. A plain
        // call to readdir here would come back into this function without end.
        static const auto system = reinterpret_cast<dirent* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir"));
        struct stat st {};
        if (s_error == 0 || fstat(dirfd(dir), &st) != 0 || st.st_ino != s_folder)
            return system(dir);
        // A listing other than the last one seen starts its own count, so a folder opened again
        // also hands out one entry before it fails.
        if (dir != s_listing) {
            s_listing = dir;
            s_entries = 0;
        }
        // readdir returns null both at the end and on failure. Only errno tells them apart, so it
        // has to be set here.
        if (s_entries > 0) {
            errno = s_error;
            return nullptr;
        }
        dirent* entry = system(dir);
        // The dot entries do not count, because they may come at any place in the listing. Exactly
        // one real entry gets through before the error.
        if (entry && qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            ++s_entries;
        return entry;
    }

private:
    // The state is static because the C function readdir has no object to reach it through, so
    // only one folder can fail at a time.
    static inline ino_t s_folder = 0;
    static inline int s_error = 0;
    static inline DIR* s_listing = nullptr;
    static inline int s_entries = 0;
};

// Lowers the limit of open descriptors for as long as it lives.
class DescriptorLimit {
public:
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without special rights.
    explicit DescriptorLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &m_before);
        rlimit lowered = m_before;
        lowered.rlim_cur = soft;
        m_set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_before); }
    bool set() const { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
};

class FoldersTest : public IpodTest {
protected:
    // A name ending in a slash makes a folder, any other a file with its parent folders. The file
    // holds its own relative name, so a test can tell that its content is untouched. The returned
    // path keeps the trailing slash.
    QString make(const QString& rel) {
        const QString path = root.path() + QLatin1Char('/') + rel;
        if (rel.endsWith(QLatin1Char('/')))
            QDir().mkpath(path);
        else {
            QDir().mkpath(QFileInfo(path).path());
            touch(path, rel.toUtf8());
        }
        return path;
    }
};

TEST_F(FoldersTest, AnEmptyFolderStaysAsItIs) {
    const QString f = make(QStringLiteral("empty/"));
    EXPECT_TRUE(deleteFilesFromFolder(f).ok);
    EXPECT_TRUE(QFileInfo(f).isDir());
    EXPECT_EQ(entries(f), QStringList());
}

TEST_F(FoldersTest, ANestedTreeLeavesTheFolderEmptyAndEveryFolderBelowGone) {
    make(QStringLiteral("top/a.html"));
    make(QStringLiteral("top/.hidden"));
    make(QStringLiteral("top/one/two/three/deep.html"));
    make(QStringLiteral("top/one/empty/"));
    make(QStringLiteral("top/other/x"));
    const FileOutcome outcome = deleteFilesFromFolder(root.path() + QStringLiteral("/top"));
    EXPECT_TRUE(outcome.ok) << outcome.describe().toStdString();
    EXPECT_EQ(entries(root.path()), QStringList({"top/"}));
}

TEST_F(FoldersTest, LinksInsideAreDeletedAndTheirTargetsLeftWhole) {
    make(QStringLiteral("outside/keep/precious.txt"));
    make(QStringLiteral("outside/alone.txt"));
    make(QStringLiteral("top/sub/page.html"));
    const QString top = root.path() + QStringLiteral("/top");
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/outside/keep"), top + "/dirlink"));
    ASSERT_TRUE(
        QFile::link(root.path() + QStringLiteral("/outside/alone.txt"), top + "/sub/filelink"));
    // A link without a target counts as not existing in checks that follow links, yet it still has
    // to be deleted as an entry.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/nowhere"), top + "/dangling"));

    EXPECT_TRUE(deleteFilesFromFolder(top).ok);
    EXPECT_EQ(entries(top), QStringList());
    EXPECT_EQ(entries(root.path() + QStringLiteral("/outside")),
              QStringList({"alone.txt", "keep/", "keep/precious.txt"}));
    EXPECT_EQ(bytes(root.path() + QStringLiteral("/outside/keep/precious.txt")),
              "outside/keep/precious.txt");
}

TEST_F(FoldersTest, AFolderThatIsItselfALinkIsNotEmptied) {
    make(QStringLiteral("outside/precious.txt"));
    const QString link = root.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/outside"), link));
    const FileOutcome outcome = deleteFilesFromFolder(link);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.path, link);
    EXPECT_EQ(entries(root.path() + QStringLiteral("/outside")), QStringList({"precious.txt"}));
}

TEST_F(FoldersTest, AnEntryThatCannotBeDeletedIsNamedAndTheWalkGoesOn) {
    make(QStringLiteral("top/a.html"));
    make(QStringLiteral("top/locked/inner.html"));
    make(QStringLiteral("top/z.html"));
    const QString locked = root.path() + QStringLiteral("/top/locked");
    // Under root the guard turns the thread into a user who owns none of these folders, so the
    // permissions for others decide. In an ordinary run the owner's do. Both sets are given alike,
    // here and below.
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    QFile::setPermissions(root.path() + "/top", QFile::ReadOther | QFile::WriteOther |
                                                    QFile::ExeOther | QFile::ReadOwner |
                                                    QFile::WriteOwner | QFile::ExeOwner);
    // Deleting a file needs write permission on its folder, not on the file, so leaving it out
    // here protects inner.html.
    QFile::setPermissions(locked,
                          QFile::ReadOther | QFile::ExeOther | QFile::ReadOwner | QFile::ExeOwner);
    FileOutcome outcome;
    {
        Unprivileged guard;
        if (!guard.works())
            GTEST_SKIP() << "cannot act as an ordinary user here";
        outcome = deleteFilesFromFolder(root.path() + QStringLiteral("/top"));
    }
    // Write permission comes back so that the tree can be removed after the test, also when it
    // does not run as root.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(outcome.ok);
    // The folder "locked" cannot go either while it holds a file, but the outcome names the file
    // that caused it.
    EXPECT_EQ(outcome.path, locked + QStringLiteral("/inner.html"));
    EXPECT_EQ(outcome.reason, QStringLiteral("Permission denied"));
    EXPECT_EQ(entries(root.path() + QStringLiteral("/top")),
              QStringList({"locked/", "locked/inner.html"}));
}

// Far deeper than the descriptors a process may hold: emptying holds a few at a time.
TEST_F(FoldersTest, ATreeDeeperThanTheDescriptorLimitIsEmptied) {
    // A walk holding one descriptor for each level would run out before level 128 of 3000. A full
    // path to the bottom would need over 15,000 bytes, as each level adds the five of "/deep".
    constexpr int depth = 3000;
    constexpr rlim_t limit = 128;
    enum Way { Empty, Uninstall, Update };
    const struct {
        const char* name;
        Way way;
        QString message;
    } cases[] = {
        {"deleteFilesFromFolder", Empty, {}},
        {"Uninstall", Uninstall, removed},
        {"Update", Update, installed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->messages.clear();
        const QString volume = addVolume(QLatin1String(c.name));
        ipod* w = ipod::instance();
        // The volume just added is the last in the list.
        w->availpods->setListIndex(w->availpods->ListCount() - 1);
        // The first press installs the export. In the Update case the same button is pressed again
        // below, over the deep tree.
        w->crbutton_Action();
        const QString top = ipod::exportFolder(volume);
        ASSERT_TRUE(makeDeepTree(top + "/Browse Chords", depth));
        // Drops the message of the installation, so that only the action under test is compared.
        services->messages.clear();
        FileOutcome emptied;
        {
            // The limit covers just the action: building the tree and checking the result run
            // under the former one.
            const DescriptorLimit lowered(limit);
            ASSERT_TRUE(lowered.set());
            if (c.way == Empty)
                emptied = deleteFilesFromFolder(top);
            else if (c.way == Uninstall)
                w->unin_Action();
            else
                w->crbutton_Action();
        }
        EXPECT_TRUE(emptied.ok) << emptied.describe().toStdString();
        EXPECT_EQ(services->messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_FALSE(QFileInfo::exists(top + "/Browse Chords/deep"));
        // Uninstalling takes the export folder away as well, while the other two ways keep it.
        EXPECT_EQ(QDir(volume + "/Notes")
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.way == Uninstall ? QStringList() : QStringList({"Orvella for iPod"}));
        if (c.way == Empty) {
            EXPECT_TRUE(QDir(top).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
        if (c.way == Update) {
            // An update fills the folder again with 12 entries; a surviving "deep" would be one
            // more.
            EXPECT_EQ(QDir(top + "/Browse Chords")
                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                          .size(),
                      12);
        }
        w->close();
        // No event loop runs between the cases, so deletions put off by closing are carried out
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A listing that breaks off with an error, as a failing device's does, leaves entries behind:
// that is a failure, never the end of the folder.
TEST_F(FoldersTest, AListingThatBreaksOffIsReported) {
    // At depth 0 the failing folder is the one being emptied; at depth 2 it is top2/sub/sub, so
    // the error has to travel up through two levels.
    for (const int depth : {0, 2}) {
        SCOPED_TRACE(depth);
        QString folder = make(QStringLiteral("top%1/").arg(depth));
        for (int i = 0; i < depth; ++i)
            folder = make(folder.mid(root.path().size() + 1) + QStringLiteral("sub/"));
        // With four files and one entry handed out before the error, at least three must remain.
        for (const char* name : {"a.html", "b.html", "c.html", "d.html"})
            touch(folder + QLatin1String(name));
        const QString top = root.path() + QStringLiteral("/top%1").arg(depth);
        FileOutcome outcome;
        {
            const FailingListing failing(folder, EIO);
            outcome = deleteFilesFromFolder(top);
        }
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.describe(),
                  QStringLiteral("Could not read the folder “%1”: Input/output error.")
                      .arg(folder.chopped(1)));
        // The guard is gone by now, so this reads the real listing.
        EXPECT_FALSE(QDir(folder).isEmpty());
    }
}

} // namespace

// C linkage gives the function the very symbol that callers of readdir look for. Without a living
// FailingListing it behaves like the system's.
extern "C" dirent* readdir(DIR* dir) {
    return FailingListing::read(dir);
}
