# yev_test_support: tests/support compiled once for every program that uses
# it (the unit tests, the benchmarks, the standalone probe and checks, the
# fuzz entry points, the reference-render writer). A new support source is
# found by the glob; TestMain.cpp is the unit tests' own entry point.
# Test code (and the framework copy for our tools and host tests) keeps line
# tables only in RelWithDebInfo: backtraces and stepping by line work, and
# the full debug information, which made compiling a test source a fifth
# slower, stays with the product code.
function(yev_test_code_debug_info target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

find_package(GTest REQUIRED)
# The window host of the GUI tests talks to the X server directly (input shapes).
pkg_check_modules(YEV_TEST_X11 REQUIRED IMPORTED_TARGET x11 xext)

file(GLOB YEV_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
list(REMOVE_ITEM YEV_TEST_SUPPORT_SOURCES "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")

add_library(yev_test_support STATIC ${YEV_TEST_SUPPORT_SOURCES})
target_include_directories(yev_test_support PUBLIC "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(yev_test_support
    PUBLIC yev_core GTest::gtest PkgConfig::YEV_TEST_X11
    PRIVATE yev_warnings)
# The generated data, the asset manifest and style, and where snapshots go.
target_compile_definitions(yev_test_support PUBLIC
    YEV_BUILD_DATA_DIR="${YEV_DATA_DIR}"
    YEV_ASSET_MANIFEST="${YEV_ASSET_MANIFEST}"
    YEV_ASSET_STYLE="${YEV_ASSET_STYLE}"
    YEV_SNAPSHOT_DIR="${CMAKE_BINARY_DIR}/gui-snapshots")
yev_test_code_debug_info(yev_test_support)
yev_precompile_headers(yev_test_support <gtest/gtest.h>)
