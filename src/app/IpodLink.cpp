/*
 * Registers two callbacks, so the window and the App instance are fetched only when these run.
 */
#include "IpodLink.h"
#include "App.h"
#include "AppHooks.h"
#include "ipod.h"

namespace IpodLink {

void install() {
    AppHooks::registry().showIpodExport = [] { ipod::instance()->Show(); };
    ipod::setVolumeStore([]() -> QString& { return App::instance()->iPodToGenerate; });
}

} // namespace IpodLink
