# yev_core: every line of product code (the shared library under
# modules/BV_Shared_Lib and the product under source/) compiled once, together
# with the JUCE modules it uses. The plug-in, the tests, the benchmarks and the
# asset tools link it.
file(GLOB_RECURSE YEV_CORE_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib/*.cpp"
    "${PROJECT_SOURCE_DIR}/source/*.cpp")
file(GLOB_RECURSE YEV_CORE_HEADERS CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib/*.h"
    "${PROJECT_SOURCE_DIR}/source/*.h")

# The table builds' inverse transform (BSD-3-Clause, from Debian).
pkg_check_modules(YEV_KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)

# Vector lanes for the voice stages (Apache-2.0, from Debian): each kernel is
# built for every x86-64 vector target and picked at run time. Kernels keep
# a voice's operations exactly, so no multiply-add may be fused there.
find_package(hwy REQUIRED)
set_source_files_properties("${PROJECT_SOURCE_DIR}/source/dsp/LaneKernels.cpp"
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")

add_library(yev_core STATIC ${YEV_CORE_SOURCES} ${YEV_CORE_HEADERS})
yev_precompile_headers(yev_core)

# The plug-in exports only its entry points. With every symbol of the library
# visible, each call inside YEV.so went through the procedure linkage table
# and could not be inlined (the symbol might be interposed), which made the
# same engine code a third slower in a host than in the test programs.
set_target_properties(yev_core PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

target_include_directories(yev_core PUBLIC
    "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib"
    "${PROJECT_SOURCE_DIR}/source")

# The module targets are linked privately so their sources compile into this
# library only; their include folders and definitions are re-exported.
target_link_libraries(yev_core
    PRIVATE
        ${YEV_JUCE_MODULES}
        yev_warnings
        PkgConfig::YEV_KISSFFT
        hwy::hwy
    PUBLIC
        PkgConfig::YEV_CODECS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(yev_core PUBLIC ${YEV_JUCE_DEFINITIONS})

yev_use_juce_module_interfaces(yev_core PUBLIC)

# Where the settings dialogue's "Manual" button leads: <host>/user-manuals/YEV.
# Empty: the manual that the install step puts into the shared data folder.
set(YEV_MANUAL_HOST "" CACHE STRING "Web address (scheme and host) of the user manual; empty for the installed copy")
set_source_files_properties("${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib/gui/bv_PluginSettingsDialogue.cpp"
    PROPERTIES COMPILE_DEFINITIONS "YEV_MANUAL_HOST=\"${YEV_MANUAL_HOST}\"")

# The four-character plug-in code. The plug-in target gets it through
# juce_add_plugin (YevPlugin.cmake); the core library builds the collection
# file extension (".BvzkCol") from the same value, so the two cannot disagree.
set(YEV_PLUGIN_CODE Bvzk)
string(LENGTH "${YEV_PLUGIN_CODE}" yev_plugin_code_length)
if(NOT yev_plugin_code_length EQUAL 4)
    message(FATAL_ERROR "YEV_PLUGIN_CODE must have four characters: ${YEV_PLUGIN_CODE}")
endif()
set_source_files_properties("${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib/ksv/bv_PluginCode.cpp"
    PROPERTIES COMPILE_DEFINITIONS "YEV_PLUGIN_CODE=\"${YEV_PLUGIN_CODE}\"")

# Space's grain loop in vector lanes keeps each grain's operations exactly too.
set_source_files_properties("${PROJECT_SOURCE_DIR}/source/dsp/GrainLanes.cpp"
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")

# So do Time's four taps in vector lanes.
set_source_files_properties("${PROJECT_SOURCE_DIR}/source/dsp/TimeTapLanes.cpp"
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")

# So does the table build's inverse transform, which keeps KISS FFT's
# operations exactly in every lane.
set_source_files_properties("${PROJECT_SOURCE_DIR}/source/dsp/TableTransformLanes.cpp"
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")

# The vector-lane sources compile themselves once per vector target, with
# options of their own: no precompiled header.
set_source_files_properties(
    "${PROJECT_SOURCE_DIR}/source/dsp/LaneKernels.cpp"
    "${PROJECT_SOURCE_DIR}/source/dsp/GrainLanes.cpp"
    "${PROJECT_SOURCE_DIR}/source/dsp/TimeTapLanes.cpp"
    "${PROJECT_SOURCE_DIR}/source/dsp/TableTransformLanes.cpp"
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
