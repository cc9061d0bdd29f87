# JUCE 7.0.5's VST3 client reads the size of its "JUCEPrivateData" block from the end of the state
# that a host hands back and subtracts it from the chunk's length unchecked, so a damaged project
# makes the plug-in read outside the chunk before any of its own checks run. Its editor view also
# answers getSize() with the new size as soon as the editor resizes itself, so a host that follows
# the SDK's sizing sequence (resize the window and call onSize() only when getSize() still differs
# from the size asked for) never resizes its window. The VST3 client is therefore built from a copy
# of Debian's juce_audio_plugin_client module with one small patch for each
# (cmake/juce-vst3-private-data-size.patch); every other module stays as Debian installs it.
# Included after find_package(JUCE) and before juce_add_plugin.

set(VESK_CLIENT_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-private-data-size.patch")
set(VESK_CLIENT_ORIGINAL "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(VESK_CLIENT_COPY "${CMAKE_BINARY_DIR}/juce-patched")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${VESK_CLIENT_PATCH}" "${VESK_CLIENT_ORIGINAL}/VST3/juce_VST3_Wrapper.cpp")

# Copied and patched again only when the patch or Debian's wrapper changed.
file(SHA256 "${VESK_CLIENT_PATCH}" vesk_patch_hash)
file(SHA256 "${VESK_CLIENT_ORIGINAL}/VST3/juce_VST3_Wrapper.cpp" vesk_wrapper_hash)
set(vesk_stamp "${VESK_CLIENT_COPY}/patched.stamp")
set(vesk_stamp_text "${vesk_patch_hash} ${vesk_wrapper_hash}")
set(vesk_old_stamp "")
if(EXISTS "${vesk_stamp}")
    file(READ "${vesk_stamp}" vesk_old_stamp)
endif()

if(NOT vesk_old_stamp STREQUAL vesk_stamp_text)
    find_program(VESK_PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE "${VESK_CLIENT_COPY}")
    file(COPY "${VESK_CLIENT_ORIGINAL}" DESTINATION "${VESK_CLIENT_COPY}")
    execute_process(
        COMMAND "${VESK_PATCH_PROGRAM}" -p1 --forward --batch --quiet -i "${VESK_CLIENT_PATCH}"
        WORKING_DIRECTORY "${VESK_CLIENT_COPY}"
        RESULT_VARIABLE vesk_patch_result)
    if(NOT vesk_patch_result EQUAL 0)
        message(FATAL_ERROR "The VST3 client patch does not apply to ${VESK_CLIENT_ORIGINAL}")
    endif()
    file(WRITE "${vesk_stamp}" "${vesk_stamp_text}")
endif()

set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    "${VESK_CLIENT_COPY}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
