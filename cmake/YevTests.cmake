# Unit tests: one GoogleTest executable over the core library and the test
# support library (cmake/YevTestSupport.cmake), registered with CTest. The
# real-host test is its own executable over the JUCE modules for our programs
# (yev_juce_programs), since hosting VST3 changes juce_audio_processors.
include(GoogleTest)

file(GLOB_RECURSE YEV_TEST_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/unit/*.cpp")

add_executable(yev_tests ${YEV_TEST_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
target_link_libraries(yev_tests PRIVATE yev_test_support yev_warnings)
yev_test_code_debug_info(yev_tests)
# Beside the framework, the two largest headers most test sources include,
# the processor and the editor. (Not the support headers: a test that uses
# their namespace may name a helper of its own like one of theirs.)
yev_precompile_headers(yev_tests <gtest/gtest.h>
    "${PROJECT_SOURCE_DIR}/source/processor/PluginProcessor.h"
    "${PROJECT_SOURCE_DIR}/source/editor/PluginEditor.h")
# X11's own headers declare a global `Time`, as the product's Time effect is
# named: a test that includes them compiles without those headers.
set_source_files_properties("${PROJECT_SOURCE_DIR}/tests/unit/XErrorsTest.cpp"
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# The factory-library tests read the generated archive and patches; the
# asset tests read the manifest, the style and the rendered files, and run
# the renderer (the support library gives the data, manifest, style and
# snapshot folders).
target_compile_definitions(yev_tests PRIVATE
    YEV_BUILD_FONT_DIR="${YEV_FONT_DIR}"
    YEV_RENDERER="$<TARGET_FILE:yev_render_assets>"
    YEV_REFERENCE_RENDERS_DIR="${PROJECT_SOURCE_DIR}/tests/data/reference-renders")
add_dependencies(yev_tests yev_data yev_render_assets)

# Writes the reference renders (tests/data/reference-renders) from the engine
# of the commit it is built from.
add_executable(yev_make_reference_renders "${PROJECT_SOURCE_DIR}/tests/reference/MakeReferenceRenders.cpp")
target_link_libraries(yev_make_reference_renders PRIVATE yev_test_support yev_warnings)
yev_test_code_debug_info(yev_make_reference_renders)
add_dependencies(yev_make_reference_renders yev_data)

# The unit tests run as a few shards, each one process, so suites that share
# one processor build it once per shard rather than once per test.
set(YEV_TEST_SHARDS 4)
math(EXPR last_shard "${YEV_TEST_SHARDS} - 1")
foreach(shard RANGE ${last_shard})
    add_test(NAME unit_tests_shard_${shard} COMMAND yev_tests --gtest_brief=1)
    set_tests_properties(unit_tests_shard_${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${YEV_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}"
        TIMEOUT 1800)
endforeach()

# Tests too long for every run, on request: -DYEV_LONG_TESTS=ON.
option(YEV_LONG_TESTS "Register the long tests (real-host churn and round trips)" OFF)

# Every icon or image the code names is an asset of the manifest, and the
# renderer writes the same bytes every time.
add_test(NAME asset_names_in_manifest
    COMMAND "${CMAKE_COMMAND}" -DMANIFEST=${YEV_ASSET_MANIFEST} -DROOT=${PROJECT_SOURCE_DIR}
        -P "${PROJECT_SOURCE_DIR}/cmake/CheckAssetNames.cmake")
add_test(NAME rendered_assets_reproducible
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-rendered-assets.sh" "$<TARGET_FILE:yev_render_assets>" "${YEV_FONT_DIR}")
set_tests_properties(rendered_assets_reproducible PROPERTIES TIMEOUT 600)

# The factory library is the same on every build, generative patterns too.
add_test(NAME factory_patches_reproducible
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-reproducible.sh" "factory patches"
        "$<TARGET_FILE:yev_make_factory_patches>")

# What the programs that host the built YEV.vst3 through the framework's VST3
# hosting share (the real-host test, the host benchmark), compiled once over
# the JUCE modules for our programs.
add_library(yev_host_harness STATIC
    "${PROJECT_SOURCE_DIR}/tests/host/HostTestSupport.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/TestFolders.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/AudioMeasure.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/WavFixtures.cpp"
    "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib/CPT/bvlCPTWriter.cpp"
    "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib/CPT/bvlCPTCipher.cpp")
target_include_directories(yev_host_harness PUBLIC
    "${PROJECT_SOURCE_DIR}/tests"
    "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib")
target_link_libraries(yev_host_harness
    PUBLIC
        yev_juce_programs
        PkgConfig::YEV_CODECS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        GTest::gtest
    PRIVATE yev_warnings)
target_compile_definitions(yev_host_harness PUBLIC
    YEV_VST3_PATH="$<TARGET_FILE_DIR:YEV_VST3>/../.."
    YEV_BUILD_DATA_DIR="${YEV_DATA_DIR}")
yev_test_code_debug_info(yev_host_harness)

# A program that hosts the built YEV.vst3 (the real-host test, the host
# benchmark).
function(yev_use_vst3_host_harness target)
    target_link_libraries(${target} PRIVATE yev_host_harness)
    yev_test_code_debug_info(${target})
    # The patch-change tests play the generated archive and factory patches.
    add_dependencies(${target} YEV_VST3 yev_data)
endfunction()

# The real-host test loads the built YEV.vst3 bundle.
add_executable(yev_host_tests
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3HostTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3RenderTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3StateTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3LifecycleTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3ControllerTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3ParameterSnapTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3PatchChangeTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3ChurnTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3RoundTripTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/HostTestMain.cpp")
yev_use_vst3_host_harness(yev_host_tests)
add_test(NAME real_host_vst3 COMMAND yev_host_tests)
# Its churn case keeps two cores busy besides the test's own threads: on a
# two-core machine (CI) CTest runs it alone.
set_tests_properties(real_host_vst3 PROPERTIES TIMEOUT 600 PROCESSORS 2)

# Long runs of the host's churn and of the state round trip, too slow for
# every build: configure with YEV_LONG_TESTS=ON and run `ctest -L long`.
if(YEV_LONG_TESTS)
    add_test(NAME real_host_vst3_churn_long COMMAND yev_host_tests --gtest_filter=HostChurn.*)
    set_tests_properties(real_host_vst3_churn_long PROPERTIES
        ENVIRONMENT "YEV_HOST_CHURN_LIVES=500" TIMEOUT 3600 LABELS long)
    add_test(NAME real_host_vst3_round_trip_long COMMAND yev_host_tests --gtest_filter=HostStateRoundTrip.*)
    set_tests_properties(real_host_vst3_round_trip_long PROPERTIES
        ENVIRONMENT "YEV_ROUND_TRIP_PROCESSES=20" TIMEOUT 3600 LABELS long)
endif()

# The standalone app starts, stays up and quits when its window is closed,
# and sets damaged settings files aside.
# It needs a display with a window manager; without one it is skipped.
add_test(NAME standalone_smoke
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/standalone-smoke.sh" "$<TARGET_FILE:YEV_Standalone>"
        "$<TARGET_FILE:yev_e2e_check>")
set_tests_properties(standalone_smoke PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

# End to end on JACK: the standalone program with a test entry that plays one
# note, the checks the script runs on settings files and recordings, and the
# script itself (each case with its own private JACK server).
add_executable(yev_standalone_probe
    "${PROJECT_SOURCE_DIR}/tests/e2e/StandaloneProbe.cpp"
    "${PROJECT_SOURCE_DIR}/tests/e2e/IdleCostScript.cpp")
target_link_libraries(yev_standalone_probe PRIVATE yev_test_support yev_warnings)
yev_test_code_debug_info(yev_standalone_probe)

add_executable(yev_e2e_check "${PROJECT_SOURCE_DIR}/tests/e2e/E2ECheck.cpp")
target_link_libraries(yev_e2e_check PRIVATE yev_test_support yev_warnings)
yev_test_code_debug_info(yev_e2e_check)

add_test(NAME standalone_e2e
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/standalone-e2e.sh" "$<TARGET_FILE:YEV_Standalone>"
        "$<TARGET_FILE:yev_standalone_probe>" "$<TARGET_FILE:yev_e2e_check>")
set_tests_properties(standalone_e2e PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

# What the open editor costs in CPU time and memory, printed for the log; it
# fails only when the program cannot be measured (timing depends on the machine).
add_test(NAME editor_idle_cost
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/editor-idle-cost.sh" "$<TARGET_FILE:yev_standalone_probe>")
# Its figures mean something only with nothing else running beside it.
set_tests_properties(editor_idle_cost PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 RUN_SERIAL ON)
