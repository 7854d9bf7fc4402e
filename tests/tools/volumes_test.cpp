// Which mounted volumes count as players, and what the mount table says about them.
#include "IpodFixture.h"
#include "ipodMountTable.h"
#include "ipodVolumes.h"
#include <QSet>

namespace {

class VolumesTest : public IpodTest {};

TEST_F(VolumesTest, OnlyLocalVolumesWithATopLevelControlFolderAreFound) {
    const struct {
        const char* name;
        const char* entry; // created at the volume's top: "dir/", "file" or "link>target"
        const char* fileSystem;
        const char* device;
    } mounts[] = {
        {"Alpha", "iPod_Control/", "vfat", "/dev/sdb1"},
        {"Network", "iPod_Control/", "vfat", "/dev/sdc1"},
        {"NETWORK", "iPod_Control/", "vfat", "/dev/sdc2"},
        {"Plain Disk", "Music/", "ext4", "/dev/sda2"},
        {"Nested", "Stuff/iPod_Control/", "vfat", "/dev/sdd1"},
        {"Shared", "iPod_Control/", "nfs4", "server:/export"},
        {"Samba", "iPod_Control/", "cifs", "//nas/pod"},
        {"Remote", "iPod_Control/", "fuse", "server:/pod"},
        {"Lower", "ipod_control/", "vfat", "/dev/sde1"},
        {"AsFile", "iPod_Control", "hfsplus", "/dev/sdf1"},
        {"Dangling", "iPod_Control>nowhere", "vfat", "/dev/sdg1"},
        {"Linked", "iPod_Control>elsewhere", "vfat", "/dev/sdh1"},
        {"Omega", "iPod_Control/", "vfat", "/dev/sdi1"},
    };
    QDir().mkpath(root.path() + "/elsewhere");
    for (const auto& m : mounts) {
        const QString top = root.path() + "/mnt/" + QLatin1String(m.name);
        QDir().mkpath(top);
        const QString entry = QLatin1String(m.entry);
        if (entry.endsWith('/'))
            QDir().mkpath(top + '/' + entry);
        else if (entry.contains('>'))
            QFile::link(root.path() + '/' + entry.section('>', 1),
                        top + '/' + entry.section('>', 0, 0));
        else
            touch(top + '/' + entry);
        volumes->volumes << ipodVolume{QFile::encodeName(top), QLatin1String(m.name),
                                       QLatin1String(m.fileSystem), QLatin1String(m.device)};
    }
    volumes->volumes << ipodVolume{QFile::encodeName(root.path() + "/mnt/Ejected"), "Ejected",
                                   "vfat", "/dev/sdj1"};

    QStringList found;
    for (const ipodVolume& v : ipodVolumes::players(*volumes))
        found << v.name;
    EXPECT_EQ(found, QStringList({"Alpha", "Lower", "AsFile", "Linked", "Omega"}));
}

TEST(MountTable, MountsAreReadWithTheirEscapesAndNetworkOnesRecognised) {
    const QByteArray table = "/dev/sdb1 /media/anna/ANNA\\040POD vfat rw,nosuid 0 0\n"
                             "server:/export /mnt/music nfs4 rw 0 0\n"
                             "//nas/share /mnt/share cifs rw 0 0\n"
                             "/dev/sdc1 /media/anna/ANNA\\040POD vfat rw 0 0\n"
                             "/dev/sda1 / ext4 rw 0 0\n"
                             "sshfs#me@host: /home/me/remote fuse.sshfs rw 0 0\n"
                             "systemd-1 /mnt/auto autofs rw 0 0\n"
                             "broken line\n"
                             "/dev/sdd1 /media/back\\134slash\\011tab exfat rw 0 0\n"
                             "/dev/sde1 /media/POD\\377 vfat rw 0 0\n";
    const struct {
        const char* path;
        const char* name;
        const char* fileSystem;
        bool network;
    } expected[] = {
        {"/media/anna/ANNA POD", "ANNA POD", "vfat", false},
        {"/mnt/music", "music", "nfs4", true},
        {"/mnt/share", "share", "cifs", true},
        {"/", "/", "ext4", false},
        {"/home/me/remote", "remote", "fuse.sshfs", true},
        {"/mnt/auto", "auto", "autofs", true},
        {"/media/back\\slash\ttab", "back\\slash\ttab", "exfat", false},
        {"/media/POD\xff", "POD\xef\xbf\xbd", "vfat", false}, // shown with U+FFFD
    };
    const QList<ipodVolume> got = ipodMountTable::parse(table);
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(got[i].path, QByteArray(expected[i].path));
        EXPECT_EQ(got[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(got[i].fileSystem, QString::fromUtf8(expected[i].fileSystem));
        EXPECT_EQ(ipodVolumes::isNetworkMount(got[i]), expected[i].network);
    }
}

TEST(MountTable, APathKeptAsTextGivesBackItsBytes) {
    const char* paths[] = {
        "/media/anna/POD",
        "/media/Ann\xc3\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb5",
        "/media/POD\xff",
        "/media/\xef\xbf\xbd",         // a real U+FFFD
        "/media/\xed\xb3\xbf",         // an encoded lone surrogate
        "/media/\xc0\xaf",             // an overlong "/"
        "/media/\xe2\x99",             // cut short
        "/media/\xf4\x90\x80\x80",     // past U+10FFFF
        "/media/\xf0\x90\x82\x80\xff", // U+10080 (its low half is in the escapes' range)
        "/media/\x80\xbf\xfe",
    };
    QSet<QString> texts;
    for (const char* p : paths) {
        SCOPED_TRACE(p);
        const QByteArray bytes(p);
        const QString text = ipodVolumes::pathText(bytes);
        EXPECT_EQ(ipodVolumes::pathBytes(text), bytes);
        texts.insert(text);
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(text, QString::fromUtf8(bytes));
        }
    }
    EXPECT_EQ(texts.size(), qsizetype(std::size(paths)));
}

TEST(MountTable, TheSystemsTableListsTheRootVolume) {
    bool rootListed = false;
    for (const ipodVolume& v : ipodMountTable().mountedVolumes())
        rootListed = rootListed || v.path == QLatin1String("/");
    EXPECT_TRUE(rootListed);
}

} // namespace
