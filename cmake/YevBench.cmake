# Benchmarks (Google Benchmark). CI runs them only as a short smoke run.
find_package(benchmark REQUIRED)

file(GLOB YEV_BENCH_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/bench/*.cpp")
add_executable(yev_bench ${YEV_BENCH_SOURCES})
target_link_libraries(yev_bench PRIVATE yev_test_support yev_warnings benchmark::benchmark)
yev_test_code_debug_info(yev_bench)
yev_precompile_headers(yev_bench <benchmark/benchmark.h>)

if(YEV_BUILD_TESTS)
    # A short smoke run only: the benchmarks must start and finish. Not the
    # import of a 5,000-patch backup (850 MB of patch files, a minute or more
    # on two cores): it is run by hand.
    add_test(NAME bench_smoke COMMAND yev_bench --benchmark_min_time=0.01 --benchmark_filter=-^CollectionImport)
    # Benchmarks time themselves and start threads of their own: on a
    # two-core machine (CI) CTest runs them alone.
    set_tests_properties(bench_smoke PROPERTIES TIMEOUT 600 PROCESSORS 2)
endif()

# The default-patch cases load the generated archive and factory patches.
target_compile_definitions(yev_bench PRIVATE YEV_BENCH_EDITOR_IMAGES=1)
add_dependencies(yev_bench yev_data)

# The built plug-in through the framework's VST3 hosting, as a host runs it:
# the host path's cost against the direct benchmarks, and memory per instance.
if(YEV_BUILD_TESTS)
    add_executable(yev_host_bench
        "${PROJECT_SOURCE_DIR}/bench/host/HostRenderBench.cpp"
        "${PROJECT_SOURCE_DIR}/bench/host/HostBenchInstance.cpp"
        "${PROJECT_SOURCE_DIR}/bench/host/PatchChangeBlockBench.cpp"
        "${PROJECT_SOURCE_DIR}/bench/host/RestoreWhilePlayingBench.cpp"
        "${PROJECT_SOURCE_DIR}/bench/host/HostStateBench.cpp"
        "${PROJECT_SOURCE_DIR}/bench/BenchMain.cpp")
    yev_use_vst3_host_harness(yev_host_bench)
    target_link_libraries(yev_host_bench PRIVATE benchmark::benchmark)
endif()
