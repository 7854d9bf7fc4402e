// Which mounted volumes count as players, and what the mount table says about them.
#include "IpodFixture.h"
#include "ipodMountTable.h"
#include "ipodVolumes.h"
#include "support/SilentFuse.h"
#include <QDeadlineTimer>
#include <QSet>
#include <QTest>
#include <functional>
#include <sys/sysmacros.h>

namespace {

// Serves the tests that run the whole scan over the fixture's own list of volumes. The mount table
// tests further down are plain TESTs, because they work on given text or on the running system's
// table and need no folders made for them.
class VolumesTest : public IpodTest {};

// Each row differs from a good player in one respect. "Network" is refused by its name in either
// case, the nfs4 and cifs rows by their file system, and "Remote" by its server:/pod device, since
// a plain fuse mount can be local. The control entry may be in lower case or a plain file, but it
// must stand at the top, and a link counts when its target exists.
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
    // "Linked" points here, while "nowhere" is not created, which is what leaves the link of
    // "Dangling" without a target.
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
        // The path is given as bytes, in the encoding of the file system, and the last member, the
        // mount's identity, stays empty: the scan has to do without it here.
        volumes->volumes << ipodVolume{QFile::encodeName(top),
                                       QLatin1String(m.name),
                                       QLatin1String(m.fileSystem),
                                       QLatin1String(m.device),
                                       {}};
    }
    // This folder is not created, so the list names a volume whose mount point cannot be looked
    // into.
    volumes->volumes << ipodVolume{
        QFile::encodeName(root.path() + "/mnt/Ejected"), "Ejected", "vfat", "/dev/sdj1", {}};

    QStringList found;
    for (const ipodVolume& v : ipodVolumes::players(*volumes))
        found << v.name;
    // The order is that of the mount list, which the popup's rows depend on.
    EXPECT_EQ(found, QStringList({"Alpha", "Lower", "AsFile", "Linked", "Omega"}));
}

// Mounts whose server never answers, between two players: a local FUSE file system and a
// network one of each kind the scan meets. The players are listed and the scan does not wait on
// the dead mounts; the network one is never touched, and a local one still stuck from the first
// scan is not asked again by the next.
TEST_F(VolumesTest, MountsThatNeverAnswerAreLeftOutWithoutHoldingUpTheScan) {
    if (!TestMount::available())
        GTEST_SKIP() << "the test cannot have a mount namespace of its own";
    const struct {
        const char* type;
        bool network;
    } dead[] = {{"fuse.hung", false}, {"fuse.sshfs", true}, {"fuse", false}};
    addVolume("Before");
    // Holding the mounts here keeps them in place through both scans; they go when the test ends.
    std::vector<std::unique_ptr<SilentFuse>> mounts;
    std::vector<int> untouched;
    for (const auto& d : dead) {
        const QString at = root.path() + "/mnt/" + QLatin1String(d.type);
        ASSERT_TRUE(QDir().mkpath(at));
        mounts.push_back(SilentFuse::mount(at, d.type, std::chrono::seconds(30)));
        ASSERT_TRUE(mounts.back()) << "no FUSE mount of type " << d.type;
        // Mounting may itself leave requests waiting, so the count before the scan is kept and the
        // later checks look at the difference from it.
        untouched.push_back(mounts.back()->waiting());
        ASSERT_GE(untouched.back(), 0);
        volumes->volumes << ipodVolume{QFile::encodeName(at),
                                       QLatin1String(d.type),
                                       QLatin1String(d.type),
                                       QStringLiteral("silent"),
                                       {}};
    }
    // This one stands behind all three dead mounts, so it is listed only if the scan gets past
    // each of them.
    addVolume("After");

    // Every call runs a new scan, so the second call below shows what is remembered from the
    // first.
    const auto listed = [&] {
        QStringList names;
        for (const ipodVolume& v : ipodVolumes::players(*volumes))
            names << v.name;
        return names;
    };
    // Polls every 20 ms and tests the condition once more after the time is up, so a change during
    // the last wait still counts.
    const auto eventually = [](const std::function<bool()>& condition, int ms) {
        const QDeadlineTimer until(ms);
        while (!condition() && !until.hasExpired())
            QTest::qWait(20);
        return condition();
    };
    EXPECT_EQ(listed(), QStringList({"Before", "After"}));
    for (const auto& mount : mounts)
        ASSERT_FALSE(mount->cutOff()) << "the scan waited on a mount that never answers";
    for (size_t i = 0; i < std::size(dead); ++i) {
        SCOPED_TRACE(dead[i].type);
        // A network mount must show no new request at all. A local one is asked once, and as that
        // request may reach the mount after the scan has returned, the check waits for it.
        if (dead[i].network) {
            EXPECT_EQ(mounts[i]->waiting(), untouched[i]) << "the network mount was looked into";
        } else {
            EXPECT_TRUE(eventually([&] { return mounts[i]->waiting() == untouched[i] + 1; }, 20000))
                << "the local mount was not looked into";
        }
    }

    EXPECT_EQ(listed(), QStringList({"Before", "After"}));
    for (const auto& mount : mounts)
        ASSERT_FALSE(mount->cutOff()) << "the second scan waited on a mount that never answers";
    for (size_t i = 0; i < std::size(dead); ++i) {
        SCOPED_TRACE(dead[i].type);
        // Here the good result is that nothing happens, so the whole second passes for each mount.
        // That gives a late request time to show up.
        EXPECT_FALSE(eventually([&] { return mounts[i]->waiting() > untouched[i] + 1; }, 1000))
            << "the second scan asked a mount still stuck from the first";
    }
}

// The fields between the mount options and the lone "-" vary in number, from none to two in these
// lines, so the file system and device must be found from the separator. The two lines without a
// usable separator are dropped without harm to their neighbours. Entry 104 covers the same path as
// 101 and takes its place at the head of the list, although it comes three lines later.
TEST(MountTable, MountsAreReadWithTheirEscapesAndNetworkOnesRecognised) {
    const QByteArray table =
        "101 29 8:17 / /media/anna/ANNA\\040POD rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
        "102 29 0:51 / /mnt/music rw - nfs4 server:/export rw,vers=4.2\n"
        "103 29 0:52 / /mnt/share rw shared:9 master:2 - cifs //nas/share rw\n"
        "104 101 8:33 / /media/anna/ANNA\\040POD rw - vfat /dev/sdc1 rw\n"
        "29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "105 29 0:53 / /home/me/remote rw - fuse.sshfs me@host: rw\n"
        "106 29 0:54 / /mnt/auto rw - autofs systemd-1 rw\n"
        "broken line\n"
        "107 29 8:49 / /media/no-separator rw vfat /dev/sdd9 rw\n"
        "108 29 8:49 /sub /media/back\\134slash\\011tab rw - exfat /dev/sdd1 rw\n"
        "109 29 8:65 / /media/POD\\377 rw - vfat /dev/sde1 rw\n";
    const struct {
        const char* path;
        const char* name;
        const char* fileSystem;
        const char* device;
        std::uint64_t id;
        unsigned major, minor;
        bool network;
    } expected[] = {
        // Mounted over: the later mount, in the first one's place.
        {"/media/anna/ANNA POD", "ANNA POD", "vfat", "/dev/sdc1", 104, 8, 33, false},
        {"/mnt/music", "music", "nfs4", "server:/export", 102, 0, 51, true},
        {"/mnt/share", "share", "cifs", "//nas/share", 103, 0, 52, true},
        {"/", "/", "ext4", "/dev/sda1", 29, 254, 1, false},
        {"/home/me/remote", "remote", "fuse.sshfs", "me@host:", 105, 0, 53, true},
        {"/mnt/auto", "auto", "autofs", "systemd-1", 106, 0, 54, true},
        {"/media/back\\slash\ttab", "back\\slash\ttab", "exfat", "/dev/sdd1", 108, 8, 49, false},
        {"/media/POD\xff", "POD\xef\xbf\xbd", "vfat", "/dev/sde1", 109, 8, 65, false}, // U+FFFD
    };
    // The escapes are octal: \040 is a space, \134 a backslash, \011 a tab and \377 the byte 0xFF.
    const QList<ipodVolume> got = ipodMountTable::parse(table);
    // The loop indexes the result by the expected rows, so a shorter list has to stop the test
    // here.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].path);
        // The path must keep its exact bytes, because it is used to open folders. The name is only
        // shown, so the byte 0xFF may turn into a replacement character there.
        EXPECT_EQ(got[i].path, QByteArray(expected[i].path));
        EXPECT_EQ(got[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(got[i].fileSystem, QString::fromUtf8(expected[i].fileSystem));
        EXPECT_EQ(got[i].device, QString::fromUtf8(expected[i].device));
        EXPECT_TRUE(got[i].mount.hasId);
        EXPECT_EQ(got[i].mount.id, expected[i].id);
        EXPECT_EQ(got[i].mount.device, makedev(expected[i].major, expected[i].minor));
        EXPECT_EQ(ipodVolumes::isNetworkMount(got[i]), expected[i].network);
    }
}

// Whether the player the window listed is still the volume mounted at its path, and whether the
// folder opened there is on it: an eject leaves the mount point's folder on the disk beneath.
TEST(MountTable, APlayerIsStillMountedOnlyAsTheSameDeviceAndAFolderOnlyOnItsMount) {
    const auto volume = [](const char* path, const char* device, dev_t number, std::uint64_t id) {
        ipodVolume v;
        v.path = path;
        v.device = QLatin1String(device);
        v.mount = {number, id, true};
        return v;
    };
    const dev_t sdb1 = makedev(8, 17), sdc1 = makedev(8, 33), disk = makedev(254, 1);
    const ipodVolume listed = volume("/media/POD", "/dev/sdb1", sdb1, 101);
    const ipodVolume root = volume("/", "/dev/sda1", disk, 29);
    const ipodVolume replugged = volume("/media/POD", "/dev/sdb1", sdb1, 140);
    const struct {
        const char* what;
        QList<ipodVolume> now;
        int mounted; // index into now of the volume found, or -1
    } cases[] = {
        {"still mounted", {root, listed}, 1},
        {"unmounted", {root}, -1},
        {"unmounted and another path mounted",
         {root, volume("/media/POD2", "/dev/sdb1", sdb1, 7)},
         -1},
        {"another device named the same", {root, volume("/media/POD", "/dev/sdc1", sdc1, 150)}, -1},
        {"another device numbered the same",
         {root, volume("/media/POD", "/dev/sdb1", sdc1, 150)},
         -1},
        {"mounted again", {root, replugged}, 1},
        {"mounted over by another device",
         {root, listed, volume("/media/POD", "/dev/sdc1", sdc1, 150)},
         -1},
        {"mounted over another volume",
         {root, volume("/media/POD", "/dev/sdc1", sdc1, 150), listed},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ipodVolume* found = ipodVolumes::stillMounted(listed, c.now);
        // The result has to point into the list that was passed in. Since c is const, indexing it
        // does not detach the list, and the two addresses can be compared.
        EXPECT_EQ(found, c.mounted < 0 ? nullptr : &c.now[c.mounted]);
    }

    // The mount id decides when it is known: id 140 matches even with another device number, and
    // id 150 is refused even with the same one. Only a folder without an id is judged by its
    // device number.
    const struct {
        const char* what;
        HeldFolder::Mount folder;
        bool on;
    } folders[] = {
        {"its top folder", {sdb1, 140, true}, true},
        {"the disk's folder beneath", {disk, 29, true}, false},
        {"another mount of the device", {sdb1, 150, true}, false},
        {"a subvolume numbered apart", {makedev(0, 61), 140, true}, true},
        {"no mount id told", {sdb1, 0, false}, true},
        {"no mount id told, the disk beneath", {disk, 0, false}, false},
    };
    for (const auto& f : folders) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(ipodVolumes::isOnVolume(f.folder, replugged), f.on);
    }
}

// Valid UTF-8 has to read as ordinary text, and other bytes must be carried in a form that can be
// turned back. The last but one path mixes both: U+10080 is stored in UTF-16 with U+DC80 as its
// second half, which must not be taken for an escaped byte when the text is converted back.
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
        // Bytes that survive decoding and encoding unchanged are valid UTF-8, and for these no
        // escape may appear in the text.
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(text, QString::fromUtf8(bytes));
        }
    }
    // Two paths that gave the same text would make the set smaller than the list.
    EXPECT_EQ(texts.size(), qsizetype(std::size(paths)));
}

TEST(MountTable, TheSystemsTableListsTheRootVolume) {
    bool rootListed = false;
    for (const ipodVolume& v : ipodMountTable().mountedVolumes())
        rootListed = rootListed || v.path == QLatin1String("/");
    EXPECT_TRUE(rootListed);
}

// The table's mount is the one a folder opened at the mount point is on.
TEST(MountTable, TheSystemsTableNamesTheMountOfTheRootFolder) {
    FileOutcome outcome;
    const HeldFolder top = HeldFolder::open(QByteArray("/"), outcome);
    ASSERT_TRUE(top.isOpen());
    const QList<ipodVolume> table = ipodMountTable().mountedVolumes();
    ipodVolume listed;
    listed.path = "/";
    const ipodVolume* root = nullptr;
    // The pointer refers into table, which is const and lives to the end of the test. Without a
    // break the last entry for "/" wins, as it does in stillMounted.
    for (const ipodVolume& v : table)
        if (v.path == "/")
            root = &v;
    ASSERT_NE(root, nullptr);
    listed.device = root->device;
    listed.mount = root->mount;
    ASSERT_EQ(ipodVolumes::stillMounted(listed, table), root);
    EXPECT_TRUE(ipodVolumes::isOnVolume(top.mount(), *root));
    // With an id present, the check above compared mount ids and did not fall back on device
    // numbers.
    EXPECT_TRUE(top.mount().hasId);
}

} // namespace
