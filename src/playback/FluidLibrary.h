#pragma once
// The FluidSynth library, loaded when the synthesizer first starts rather than when the program
// starts: it brings a long tail of audio libraries whose loading would otherwise delay the first
// window. Loaded once, on the synthesizer's own thread; null when it cannot be loaded.
#include <fluidsynth.h>

struct FluidLibrary {
    decltype(&::new_fluid_settings) new_settings;
    decltype(&::delete_fluid_settings) delete_settings;
    decltype(&::fluid_settings_setnum) settings_setnum;
    decltype(&::fluid_settings_setint) settings_setint;
    decltype(&::fluid_settings_getint) settings_getint;
    decltype(&::fluid_settings_setstr) settings_setstr;
    decltype(&::new_fluid_synth) new_synth;
    decltype(&::delete_fluid_synth) delete_synth;
    decltype(&::fluid_synth_sfload) synth_sfload;
    decltype(&::fluid_synth_noteon) synth_noteon;
    decltype(&::fluid_synth_noteoff) synth_noteoff;
    decltype(&::fluid_synth_program_change) synth_program_change;
    decltype(&::fluid_synth_unset_program) synth_unset_program;
    decltype(&::fluid_synth_pin_preset) synth_pin_preset;
    decltype(&::fluid_synth_unpin_preset) synth_unpin_preset;
    decltype(&::fluid_synth_all_sounds_off) synth_all_sounds_off;
    decltype(&::fluid_synth_get_active_voice_count) synth_get_active_voice_count;
    decltype(&::fluid_synth_write_float) synth_write_float;
    decltype(&::fluid_synth_process) synth_process;
    decltype(&::fluid_set_log_function) set_log_function;

    // The loaded library, or null (with the reason in *error) when it is missing.
    static const FluidLibrary* get(const char** error = nullptr);
};
