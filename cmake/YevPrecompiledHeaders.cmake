# Precompiled headers. Nearly every source includes the JUCE module headers,
# and parsing them costs more than compiling the source itself; a target with
# many sources (the core library, the unit tests, their support library, the
# benchmarks) parses them once into its own precompiled header instead. Each
# target gets its own: a precompiled header serves only sources compiled
# with its flags (position-independent code, visibility, definitions).
#
# ccache caches such compilations only with the sloppiness the top-level
# CMakeLists.txt and scripts/build.sh set (pch_defines, time_macros,
# include_file_mtime, include_file_ctime). Only for GCC: clang needs other
# flags for ccache (the fuzz build uses clang and goes without).
option(YEV_PRECOMPILED_HEADERS "Precompile the framework headers for the targets with many sources" ON)

set(YEV_PRECOMPILED_FRAMEWORK_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_gui_extra/juce_gui_extra.h>
    <algorithm>
    <array>
    <atomic>
    <cmath>
    <functional>
    <map>
    <memory>
    <vector>)

# yev_precompile_headers(target [HEADER...]): the framework headers and the
# given ones, precompiled for the target's sources.
function(yev_precompile_headers target)
    if(NOT YEV_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${YEV_PRECOMPILED_FRAMEWORK_HEADERS} ${ARGN})
endfunction()

# The JUCE modules' own sources, compiled into the core library and the
# programs' library, set their configuration before including any header:
# they never take a precompiled header.
foreach(module IN LISTS YEV_JUCE_MODULES)
    get_target_property(module_sources ${module} INTERFACE_SOURCES)
    if(module_sources)
        set_source_files_properties(${module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endforeach()
