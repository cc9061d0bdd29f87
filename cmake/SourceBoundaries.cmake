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
