# JUCE configuration shared by every target that compiles JUCE modules for the
# product: the core library compiles them, the plug-in wrappers see the same
# flags through the core library's interface.
set(YEV_JUCE_DEFINITIONS
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_JACK_CLIENT_NAME="YEV"
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1
    JUCE_USE_XSHM=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Gives a target that compiles (or includes) the JUCE modules their headers
# and definitions without linking the modules' sources again.
# include_scope: PUBLIC when the target's users include JUCE through it.
function(yev_use_juce_module_interfaces target include_scope)
    foreach(module IN LISTS YEV_JUCE_MODULES)
        target_include_directories(${target} SYSTEM ${include_scope}
            $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PUBLIC
            $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
endfunction()

set(YEV_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_dsp)

# yev_juce_programs: the JUCE modules compiled once for our programs that are
# not the product and are applications of their own: the asset renderer and
# the programs that host the built plug-in (the real-host test and its
# benchmark). Hosting VST3 changes juce_audio_processors, so they cannot use
# the core library's copy; they share this one rather than each compiling
# the modules again. The modules are linked privately so their sources
# compile here only; their include folders and definitions are re-exported.
add_library(yev_juce_programs STATIC)
target_link_libraries(yev_juce_programs PRIVATE ${YEV_JUCE_MODULES})
target_compile_definitions(yev_juce_programs PUBLIC
    JUCE_STANDALONE_APPLICATION=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
# GCC 12 reports a false dangling pointer inside juce_ListenerList.h.
target_compile_options(yev_juce_programs PRIVATE -Wno-dangling-pointer)
# Line tables only, as for the test code (cmake/YevTestSupport.cmake).
target_compile_options(yev_juce_programs PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)

yev_use_juce_module_interfaces(yev_juce_programs PUBLIC)
