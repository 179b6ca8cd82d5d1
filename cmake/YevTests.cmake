# Unit tests: one GoogleTest executable over the core library, registered
# with CTest. The real-host test is its own executable with its own copy of
# the JUCE modules, since hosting VST3 changes juce_audio_processors.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE YEV_TEST_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/tests/unit/*.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")

add_executable(yev_tests ${YEV_TEST_SOURCES})
target_include_directories(yev_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(yev_tests PRIVATE yev_core yev_warnings GTest::gtest)
gtest_discover_tests(yev_tests
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "YEV_TEST_SUITE=1")

# The real-host test loads the built YEV.vst3 bundle.
add_executable(yev_host_tests
    "${PROJECT_SOURCE_DIR}/tests/host/Vst3HostTest.cpp"
    "${PROJECT_SOURCE_DIR}/tests/host/HostTestMain.cpp")
target_link_libraries(yev_host_tests PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_gui_basics
    PkgConfig::YEV_CODECS
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    GTest::gtest)
target_compile_definitions(yev_host_tests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_STANDALONE_APPLICATION=1
    YEV_VST3_PATH="$<TARGET_FILE_DIR:YEV_VST3>/../..")
add_dependencies(yev_host_tests YEV_VST3)
gtest_discover_tests(yev_host_tests DISCOVERY_TIMEOUT 120)
