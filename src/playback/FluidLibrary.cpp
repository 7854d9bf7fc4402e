/*
 * Opens the FluidSynth shared library at run time and fills a table of function pointers from it.
 * The first get() runs load(), which tries two file names and then needs every symbol to be found.
 * The outcome, table or null, is kept with its error text for later calls, so a failure is not
 * tried again.
 */
#include "FluidLibrary.h"
#include <dlfcn.h>
#include <mutex>

namespace {

// The slot's own type decides the cast of dlsym's untyped address; a missing symbol leaves the
// slot null and gives false.
template <typename F> bool bind(void* handle, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

// Points to a string literal, so it never needs freeing; stays null after a successful load.
const char* loadError = nullptr;

const FluidLibrary* load() {
    static FluidLibrary lib;
    void* handle = nullptr;
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols from libraries loaded afterwards.
    for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so"}) {
        handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle)
            break;
    }
    if (!handle) {
        loadError = "the FluidSynth library (libfluidsynth.so.3) is not installed";
        return nullptr;
    }
    // Stops at the first missing symbol; the half-filled table is then never handed out.
    const bool ok =
        bind(handle, "new_fluid_settings", lib.new_settings) &&
        bind(handle, "delete_fluid_settings", lib.delete_settings) &&
        bind(handle, "fluid_settings_setnum", lib.settings_setnum) &&
        bind(handle, "fluid_settings_setint", lib.settings_setint) &&
        bind(handle, "fluid_settings_getint", lib.settings_getint) &&
        bind(handle, "fluid_settings_setstr", lib.settings_setstr) &&
        bind(handle, "new_fluid_synth", lib.new_synth) &&
        bind(handle, "delete_fluid_synth", lib.delete_synth) &&
        bind(handle, "fluid_synth_sfload", lib.synth_sfload) &&
        bind(handle, "fluid_synth_noteon", lib.synth_noteon) &&
        bind(handle, "fluid_synth_noteoff", lib.synth_noteoff) &&
        bind(handle, "fluid_synth_program_change", lib.synth_program_change) &&
        bind(handle, "fluid_synth_unset_program", lib.synth_unset_program) &&
        bind(handle, "fluid_synth_pin_preset", lib.synth_pin_preset) &&
        bind(handle, "fluid_synth_unpin_preset", lib.synth_unpin_preset) &&
        bind(handle, "fluid_synth_all_sounds_off", lib.synth_all_sounds_off) &&
        bind(handle, "fluid_synth_get_active_voice_count", lib.synth_get_active_voice_count) &&
        bind(handle, "fluid_synth_write_float", lib.synth_write_float) &&
        bind(handle, "fluid_synth_process", lib.synth_process) &&
        bind(handle, "fluid_set_log_function", lib.set_log_function);
    if (!ok) {
        loadError = "the installed FluidSynth library lacks functions this program needs";
        return nullptr;
    }
    // The library stays loaded for the life of the process.
    return &lib;
}

} // namespace

const FluidLibrary* FluidLibrary::get(const char** error) {
    static std::once_flag once;
    static const FluidLibrary* lib = nullptr;
    // Threads that arrive during the first load wait here until it ends.
    std::call_once(once, [] { lib = load(); });
    if (error)
        *error = loadError;
    return lib;
}
