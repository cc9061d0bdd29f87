# The directions between the folders of source/: which folders each one may include, itself
# first. The build gives each folder's library an include root holding only these folders, and
# the include_boundaries test checks every #include line against the same table.
set(VESK_SOURCE_FOLDERS engine tuning presets update processor editor)

set(VESK_MAY_INCLUDE_tuning    tuning)
set(VESK_MAY_INCLUDE_engine    engine tuning)
set(VESK_MAY_INCLUDE_presets   presets engine tuning)
set(VESK_MAY_INCLUDE_update    update)
set(VESK_MAY_INCLUDE_processor processor presets engine tuning update)
set(VESK_MAY_INCLUDE_editor    editor processor presets engine tuning update)

# Inside the engine, the directions between its own folders: the building blocks and the runtime
# pieces at the bottom, then the patch and the modulation, then the voice, the effects and the
# shared stages; the engine object (the files of engine/ itself) sees them all. The patch sees the
# voice folder for the instrument profiles' count alone.
set(VESK_ENGINE_FOLDERS dsp runtime patch modulation voice fx stages)

set(VESK_ENGINE_MAY_INCLUDE_dsp        dsp runtime)
set(VESK_ENGINE_MAY_INCLUDE_runtime    runtime)
set(VESK_ENGINE_MAY_INCLUDE_patch      patch voice)
set(VESK_ENGINE_MAY_INCLUDE_modulation modulation patch dsp)
set(VESK_ENGINE_MAY_INCLUDE_voice      voice patch dsp runtime)
set(VESK_ENGINE_MAY_INCLUDE_fx         fx dsp runtime)
set(VESK_ENGINE_MAY_INCLUDE_stages     stages voice fx patch dsp runtime)

# Of the update manager, the editor sees only its face: the manager and the status it reports.
set(VESK_UPDATE_FACE UpdateManager.h UpdateStatus.h)

# The framework modules a folder may include; the engine none, the update manager the core alone
# (it also builds as a command-line tool on that module only).
set(VESK_FRAMEWORK_engine    "")
set(VESK_FRAMEWORK_tuning    juce_core)
set(VESK_FRAMEWORK_update    juce_core)
set(VESK_FRAMEWORK_presets   juce_core juce_events juce_data_structures juce_audio_basics juce_audio_processors)
set(VESK_FRAMEWORK_processor juce_core juce_events juce_data_structures juce_audio_basics juce_audio_processors)
set(VESK_FRAMEWORK_editor    ANY)
