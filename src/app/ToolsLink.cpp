#include "ToolsLink.h"
#include "AppHooks.h"
#include "metronome.h"
#include "reverseLookup.h"
#include "tempoFinder.h"

namespace ToolsLink {

void install() {
    AppHooks::Registry& hooks = AppHooks::registry();
    hooks.showReverseLookup = [] { reverseLookup::instance()->Show(); };
    // A drop never opens the window: with it closed, or the row gone, there is no chord.
    hooks.reverseLookupResult = [](int index) -> ovChordPtr {
        reverseLookup* window = reverseLookup::existing();
        if (!window || index < 0 || index >= window->resultCount())
            return nullptr;
        return window->getResult(index);
    };
    hooks.showMetronome = [] { metronome::instance()->Show(); };
    hooks.showTempoFinder = [] { tempoFinder::instance()->Show(); };
}

} // namespace ToolsLink
