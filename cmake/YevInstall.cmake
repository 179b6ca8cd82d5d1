# `cmake --install build` puts the VST3 bundle into the user's ~/.vst3 and the
# generated data (archives, factory patches) into the shared data folder of
# the platform layer ($YEV_SHARED_DATA_DIR, else $XDG_DATA_HOME, else
# ~/.local/share, + Brenvo/YEV). Both are read from the environment when the
# install runs.
install(CODE "set(YEV_BUNDLE_DIR \"$<TARGET_FILE_DIR:YEV_VST3>/../..\")")
install(CODE "set(YEV_SAMPLE_ARCHIVE \"${YEV_SAMPLE_ARCHIVE}\")")
install(CODE "set(YEV_FACTORY_PATCHES_DIR \"${YEV_FACTORY_PATCHES_DIR}\")")
install(CODE "set(YEV_IMAGE_ARCHIVE \"${YEV_IMAGE_ARCHIVE}\")")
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

    # The factory folder holds only factory patches: it is replaced whole, so
    # a patch dropped from the library does not linger.
    file(REMOVE_RECURSE "${shared_root}/Brenvo/YEV/Patches")
    file(COPY "${YEV_FACTORY_PATCHES_DIR}" DESTINATION "${shared_root}/Brenvo/YEV")
    message(STATUS "Shared data folder: ${shared_root}/Brenvo/YEV")
]])
