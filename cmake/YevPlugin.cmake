# The plug-in: the standalone application and the VST3 bundle, both thin
# wrappers around the core library.
juce_add_plugin(YEV
    PRODUCT_NAME "YEV"
    COMPANY_NAME "Brenvo"
    VERSION 1.1.0
    PLUGIN_MANUFACTURER_CODE Brvo
    PLUGIN_CODE ${YEV_PLUGIN_CODE}
    FORMATS Standalone VST3
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)

# The shared-code target holds nothing of its own: the processor and the
# editor come from the core library, so the JUCE modules compile only once.
target_link_libraries(YEV PRIVATE yev_core)
target_compile_definitions(YEV PUBLIC ${YEV_JUCE_DEFINITIONS})
yev_use_juce_module_interfaces(YEV PRIVATE)

# The standalone program is our own application (in the core library); the one
# function that creates it is compiled into this target only.
target_sources(YEV_Standalone PRIVATE "${PROJECT_SOURCE_DIR}/standalone/StandaloneApp.cpp")
target_include_directories(YEV_Standalone PRIVATE "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib")
