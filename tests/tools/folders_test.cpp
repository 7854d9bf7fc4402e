// Emptying a folder tree: depth first, links deleted as links, failures named.
#include "IpodFixture.h"
#include "Unprivileged.h"
#include "ovGlobalToolbox_folders.h"
#include <QFile>

namespace {

using ovGlobalToolbox::deleteFilesFromFolder;

class FoldersTest : public IpodTest {
protected:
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
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    QFile::setPermissions(root.path() + "/top", QFile::ReadOther | QFile::WriteOther |
                                                    QFile::ExeOther | QFile::ReadOwner |
                                                    QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(locked,
                          QFile::ReadOther | QFile::ExeOther | QFile::ReadOwner | QFile::ExeOwner);
    FileOutcome outcome;
    {
        Unprivileged guard;
        if (!guard.works())
            GTEST_SKIP() << "cannot act as an ordinary user here";
        outcome = deleteFilesFromFolder(root.path() + QStringLiteral("/top"));
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.path, locked + QStringLiteral("/inner.html"));
    EXPECT_EQ(outcome.reason, QStringLiteral("Permission denied"));
    EXPECT_EQ(entries(root.path() + QStringLiteral("/top")),
              QStringList({"locked/", "locked/inner.html"}));
}

} // namespace
