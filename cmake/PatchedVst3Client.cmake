# The framework's VST3 client is built from a patched copy of Debian's juce_audio_plugin_client
# module; every other module stays as Debian installs it.
#
# cmake/juce-vst3-private-data-size.patch: JUCE 7.0.5's client reads the size of its
# "JUCEPrivateData" block from the end of the state that a host hands back and subtracts it from
# the chunk's length unchecked, so a damaged project makes the plug-in read outside the chunk
# before any of its own checks run. Its editor view also answers getSize() with the new size as
# soon as the editor resizes itself, so a host that follows the SDK's sizing sequence (resize the
# window and call onSize() only when getSize() still differs from the size asked for) never
# resizes its window.
#
# cmake/juce-vst3-audio-thread.patch: the client's process call allocates, locks and posts to the
# message thread. It copies a channel map in every block and makes a heap message of every SysEx;
# host automation calls the parameters' listeners there (locks, and the editor's posts); the
# processor's callback lock is taken in every block; a thread_local allocates once per audio
# thread. The patch writes events straight into a MIDI buffer reserved at activation, sets
# automated values in process and calls their listeners from a message-thread timer, keeps
# prepare and release apart from process without a lock, and keeps that flag in a thread key.
# The channel map and the MIDI conversion live in juce_VST3Common.h of the audio-processors
# module, so the client takes a patched copy of that one header beside it, which it alone
# includes (the plug-in builds no VST3 hosting, the other user of the header).
#
# cmake/juce-vst3-run-loops.patch: on Linux one object of the client, shared by every instance in
# the process, attaches the plug-in's file descriptors (its X connection, its message queue) to one
# host run loop and keeps an entry per attached view. Removing a view erased every entry of its
# loop, so closing one editor left every other editor of every instance without repaints, clicks
# or timers. A view also gave back only the loop its frame answered at removal: nothing when the
# host had cleared the frame first (the SDK's editor host does) or released the view without
# removed(), so a loop the host had closed could stay attached; and the references its queries
# took were never released. Each view now keeps the loop it registered, with its reference, and
# gives back that one entry when it is removed, attached again or destroyed.
#
# cmake/juce-vst3-host-programs.patch: a program that the host selects on the edit controller
# (its program-change parameter, also a program list's program) runs on the host's thread, and
# the controller kept showing the old program's values and never told the host; with the editor
# attached to the host's run loop it sent every parameter back as an edit and echoed the program.
# The controller now applies such a program without reporting its changes, takes every value from
# the processor and restarts the host once with kParamValuesChanged. Whether a thread is inside a
# change the host asked for (a program or a state) is kept per thread, in place of a flag that the
# host's thread wrote while the message thread read it.
#
# cmake/juce-vst3-teardown.patch, applied last: the editor view kept the edit controller alive but
# read the processor through a plain reference, and the controller lets go of the processor when
# it is terminated. A host that terminated and released both halves of an instance while its view
# was open (in either order, then closing the view or releasing it without removed()) left the
# editor's timers, and the editor's own destruction, reading a freed processor. The view now holds
# a reference to the processor until its editor has gone, and lets go of it with the message
# manager locked, as the component does. The controller also added and removed itself on the
# processor's listener list on the host's thread while the flush of automated values could be
# walking that list on the message thread, which the framework's parameters do without the
# processor's lock; the flush and those two changes now hold one mutex of the processor's. (Not the
# message manager lock: once the component and the view have gone there is no message thread left
# to grant it.)
#
# cmake/juce-vst3-midi-mapping.patch: the edit controller looked up the host's channel and
# controller numbers in its table of controller parameters unchecked; a host that asks for the
# program change, poly pressure or quarter frame numbers (130 to 132), as the SDK's validator does,
# or for a channel outside 0..15, read past the table. Those are now answered with kResultFalse.
#
# Included after find_package(JUCE) and before juce_add_plugin.

set(VESK_CLIENT_PATCHES
    "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-private-data-size.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-audio-thread.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-run-loops.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-host-programs.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-teardown.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-midi-mapping.patch")
set(VESK_CLIENT_ORIGINAL "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(VESK_CLIENT_COMMON "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
set(VESK_CLIENT_COPY "${CMAKE_BINARY_DIR}/juce-patched")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${VESK_CLIENT_PATCHES} "${VESK_CLIENT_ORIGINAL}/VST3/juce_VST3_Wrapper.cpp" "${VESK_CLIENT_COMMON}")

# Copied and patched again only when a patch or Debian's sources changed.
set(vesk_stamp_text "")
foreach(source ${VESK_CLIENT_PATCHES} "${VESK_CLIENT_ORIGINAL}/VST3/juce_VST3_Wrapper.cpp" "${VESK_CLIENT_COMMON}")
    file(SHA256 "${source}" vesk_source_hash)
    string(APPEND vesk_stamp_text "${vesk_source_hash} ")
endforeach()
set(vesk_stamp "${VESK_CLIENT_COPY}/patched.stamp")
set(vesk_old_stamp "")
if(EXISTS "${vesk_stamp}")
    file(READ "${vesk_stamp}" vesk_old_stamp)
endif()

if(NOT vesk_old_stamp STREQUAL vesk_stamp_text)
    find_program(VESK_PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE "${VESK_CLIENT_COPY}")
    file(COPY "${VESK_CLIENT_ORIGINAL}" DESTINATION "${VESK_CLIENT_COPY}")
    file(COPY "${VESK_CLIENT_COMMON}" DESTINATION "${VESK_CLIENT_COPY}/juce_audio_processors/format_types")
    foreach(patch_file ${VESK_CLIENT_PATCHES})
        execute_process(
            COMMAND "${VESK_PATCH_PROGRAM}" -p1 --forward --batch --quiet -i "${patch_file}"
            WORKING_DIRECTORY "${VESK_CLIENT_COPY}"
            RESULT_VARIABLE vesk_patch_result)
        if(NOT vesk_patch_result EQUAL 0)
            message(FATAL_ERROR "${patch_file} does not apply to the VST3 client of ${JUCE_MODULES_DIR}")
        endif()
    endforeach()
    file(WRITE "${vesk_stamp}" "${vesk_stamp_text}")
endif()

set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    "${VESK_CLIENT_COPY}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
