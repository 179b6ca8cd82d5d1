# The fuzz entry points (fuzz/FuzzEntryPoints.cpp) and what runs them:
# - in every test build, yev_fuzz_replay feeds the committed regression corpus
#   and the seed corpora (written at build time by our own writers) through
#   them, as the CTest "fuzz_regressions";
# - with -DYEV_FUZZ=ON (clang only), one libFuzzer target per entry point,
#   everything built with the address and undefined-behaviour sanitizers
#   (flags set in the top-level CMakeLists.txt). scripts/fuzz.sh runs one.
set(YEV_FUZZ_TARGETS
    archive compressed_tree patch host_state shape section_preset
    cc_layout collection properties settings value_text midi)

add_library(yev_fuzz_entries STATIC "${PROJECT_SOURCE_DIR}/fuzz/FuzzEntryPoints.cpp")
target_include_directories(yev_fuzz_entries PUBLIC "${PROJECT_SOURCE_DIR}/fuzz")
target_link_libraries(yev_fuzz_entries PUBLIC yev_test_support PRIVATE yev_warnings)
yev_test_code_debug_info(yev_fuzz_entries)

add_executable(yev_fuzz_replay "${PROJECT_SOURCE_DIR}/fuzz/FuzzReplay.cpp")
target_link_libraries(yev_fuzz_replay PRIVATE yev_fuzz_entries yev_warnings)

set(YEV_FUZZ_SEED_DIR "${CMAKE_BINARY_DIR}/fuzz-seeds")
add_custom_command(
    OUTPUT "${YEV_FUZZ_SEED_DIR}/.written"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${YEV_FUZZ_SEED_DIR}"
    COMMAND yev_fuzz_replay --write-seeds "${YEV_FUZZ_SEED_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${YEV_FUZZ_SEED_DIR}/.written"
    DEPENDS yev_fuzz_replay
    COMMENT "Writing the fuzz seed corpora")
add_custom_target(yev_fuzz_seeds ALL DEPENDS "${YEV_FUZZ_SEED_DIR}/.written")

if(YEV_BUILD_TESTS)
    add_test(NAME fuzz_regressions
        COMMAND yev_fuzz_replay "${PROJECT_SOURCE_DIR}/fuzz/regressions" "${YEV_FUZZ_SEED_DIR}")
    set_tests_properties(fuzz_regressions PROPERTIES TIMEOUT 900)
endif()

if(YEV_FUZZ)
    foreach(target IN LISTS YEV_FUZZ_TARGETS)
        add_executable(fuzz_${target} "${PROJECT_SOURCE_DIR}/fuzz/FuzzTarget.cpp")
        target_compile_definitions(fuzz_${target} PRIVATE YEV_FUZZ_TARGET="${target}")
        target_link_libraries(fuzz_${target} PRIVATE yev_fuzz_entries)
        target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
    endforeach()
endif()
