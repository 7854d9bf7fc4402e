// The shell opens the export window from its own handler and from the browser's tools row,
// and keeps the chosen volume in the application object.
#include "App.h"
#include "BrowserHooks.h"
#include "BrowserLink.h"
#include "IpodLink.h"
#include "MenuBar2.h"
#include "ShellFixture.h"
#include "ipod.h"
#include <QCoreApplication>

namespace {

// Reports no volumes, so the window under test does not depend on what is mounted on the machine.
class NoVolumes : public ipodVolumeSource {
public:
    QList<ipodVolume> mountedVolumes() const override { return {}; }
};

class IpodLinkTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Set before a test can open the window, so the window finds this source in place.
        ipod::setVolumeSource(std::make_shared<NoVolumes>());
    }
    // The window goes first, while the source it was opened with is still set. The rest resets
    // state that outlives a single test: the source, the store, the hooks and the application's
    // field.
    void TearDown() override {
        closeWindow();
        ipod::setVolumeSource(nullptr);
        ipod::setVolumeStore({});
        BrowserHooks::registry() = BrowserHooks::Registry{};
        App::instance()->iPodToGenerate.clear();
        ShellFixture::TearDown();
    }
    static void closeWindow() {
        if (ipod* w = ipod::existing())
            w->close();
        // close() leaves the deletion to a posted event, and no event loop runs here to deliver
        // it. Sending it by hand makes existing() return null again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The name is bound to a handler, yet looking up a menu item under it finds none.
TEST_F(IpodLinkTest, TheHandlerIsBoundByNameWithoutAMenuItem) {
    ApplicationAddMenuHandlers();
    EXPECT_TRUE(MenuBar2::instance()->isBound(QStringLiteral("ToolsOrvellaforiPOd")));
    EXPECT_EQ(MenuBar2::instance()->Find(QStringLiteral("ToolsOrvellaforiPOd")), nullptr);
}

TEST_F(IpodLinkTest, TheHandlerAndTheToolsRowBothOpenTheWindow) {
    IpodLink::install();
    BrowserLink::install();
    // The two routes: the application's menu action, and the hook that the browser's tools row
    // calls.
    const std::function<void()> ways[] = {
        [] { EXPECT_TRUE(App::instance()->ToolsOrvellaforiPOd_Action()); },
        [] { BrowserHooks::registry().showIpodExport(); },
    };
    for (const auto& open : ways) {
        // In the second round this also proves that closeWindow() really got rid of the first
        // window.
        ASSERT_EQ(ipod::existing(), nullptr);
        open();
        ipod* w = ipod::existing();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Orvella for iPod"));
        closeWindow();
    }
}

TEST_F(IpodLinkTest, TheChosenVolumeIsTheApplicationsField) {
    IpodLink::install();
    // Assigns through the reference that iPodToGenerate() returns; after install() that has to be
    // the application's own field, not a copy.
    ipod::iPodToGenerate() = QStringLiteral("/media/anna/POD");
    EXPECT_EQ(App::instance()->iPodToGenerate, QStringLiteral("/media/anna/POD"));
}

} // namespace
