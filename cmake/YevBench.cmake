# Benchmarks (Google Benchmark). CI runs them only as a short smoke run.
find_package(benchmark REQUIRED)

file(GLOB YEV_BENCH_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/bench/*.cpp")
add_executable(yev_bench ${YEV_BENCH_SOURCES}
    "${PROJECT_SOURCE_DIR}/tests/support/ProcessorFixture.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/TestFolders.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/AudioMeasure.cpp")
target_include_directories(yev_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(yev_bench PRIVATE yev_core yev_warnings benchmark::benchmark)
