# `cmake --install build` puts the VST3 bundle into the user's ~/.vst3 and the
# generated data (archives, factory patches) into the shared data folder of
# the platform layer ($YEV_SHARED_DATA_DIR, else $XDG_DATA_HOME, else
# ~/.local/share, + Brenvo/YEV). Both are read from the environment when the
# install runs.
install(CODE "set(YEV_BUNDLE_DIR \"$<TARGET_FILE_DIR:YEV_VST3>/../..\")")
install(CODE "set(YEV_SAMPLE_ARCHIVE \"${YEV_SAMPLE_ARCHIVE}\")")
install(CODE "set(YEV_FACTORY_PATCHES_DIR \"${YEV_FACTORY_PATCHES_DIR}\")")
install(CODE "set(YEV_IMAGE_ARCHIVE \"${YEV_IMAGE_ARCHIVE}\")")
install(CODE "set(YEV_MANUAL_DIR \"${PROJECT_SOURCE_DIR}/resources/manual\")")
install(CODE "set(YEV_FONT_LICENSES_DIR \"${PROJECT_SOURCE_DIR}/resources/fonts/licenses\")")
install(CODE [[
    set(home "$ENV{HOME}")
    if(home STREQUAL "")
        message(FATAL_ERROR "HOME is not set")
    endif()

    get_filename_component(bundle "${YEV_BUNDLE_DIR}" ABSOLUTE)
    file(REMOVE_RECURSE "${home}/.vst3/YEV.vst3")
    file(MAKE_DIRECTORY "${home}/.vst3")
    file(COPY "${bundle}" DESTINATION "${home}/.vst3" USE_SOURCE_PERMISSIONS)
    message(STATUS "VST3 plug-in: ${home}/.vst3/YEV.vst3")

    if(NOT "$ENV{YEV_SHARED_DATA_DIR}" STREQUAL "")
        set(shared_root "$ENV{YEV_SHARED_DATA_DIR}")
    elseif(NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
        set(shared_root "$ENV{XDG_DATA_HOME}")
    else()
        set(shared_root "${home}/.local/share")
    endif()
    file(MAKE_DIRECTORY "${shared_root}/Brenvo/YEV")
    file(COPY "${YEV_SAMPLE_ARCHIVE}" "${YEV_IMAGE_ARCHIVE}" DESTINATION "${shared_root}/Brenvo/YEV")

    # The notices of the fonts built into the program.
    file(REMOVE_RECURSE "${shared_root}/Brenvo/YEV/licenses")
    file(COPY "${YEV_FONT_LICENSES_DIR}/" DESTINATION "${shared_root}/Brenvo/YEV/licenses")

    # The user manual that the settings dialogue's "Manual" button opens.
    file(REMOVE_RECURSE "${shared_root}/Brenvo/YEV/user-manuals/YEV")
    file(COPY "${YEV_MANUAL_DIR}/" DESTINATION "${shared_root}/Brenvo/YEV/user-manuals/YEV")

    # The factory folder holds only factory patches: it is replaced whole, so
    # a patch dropped from the library does not linger.
    file(REMOVE_RECURSE "${shared_root}/Brenvo/YEV/Patches")
    file(COPY "${YEV_FACTORY_PATCHES_DIR}" DESTINATION "${shared_root}/Brenvo/YEV")
    message(STATUS "Shared data folder: ${shared_root}/Brenvo/YEV")
]])

# ---- Factory section presets and LFO shapes ---------------------------------
# Each preset folder's Factory subfolder holds only factory files and is
# replaced whole, as Patches/ is. Its User subfolder is the user's: created
# when missing, never emptied or overwritten, so a reinstall keeps every
# preset the user saved. Runs after the block above, whose shared_root it uses.
install(CODE "set(YEV_DATA_DIR \"${YEV_DATA_DIR}\")")
install(CODE "set(YEV_PRESET_FOLDERS \"${YEV_PRESET_FOLDERS}\")")
install(CODE [[
    foreach(folder IN LISTS YEV_PRESET_FOLDERS)
        set(installed "${shared_root}/Brenvo/YEV/${folder}")
        file(REMOVE_RECURSE "${installed}/Factory")
        file(MAKE_DIRECTORY "${installed}/User")
        file(COPY "${YEV_DATA_DIR}/${folder}/Factory" DESTINATION "${installed}")
    endforeach()
    message(STATUS "Factory presets and LFO shapes: ${shared_root}/Brenvo/YEV")
]])

if(YEV_BUILD_TESTS)
    # What `cmake --install` lays out, and that a reinstall keeps User folders.
    add_test(NAME install_layout
        COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${CMAKE_BINARY_DIR} -P "${PROJECT_SOURCE_DIR}/tests/install/InstallLayout.cmake")
    set_tests_properties(install_layout PROPERTIES TIMEOUT 300)
endif()
