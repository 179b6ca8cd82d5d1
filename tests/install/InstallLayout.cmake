# What `cmake --install` lays out in the shared data folder, and what a second
# install keeps and replaces. Run as a CTest:
#
#     cmake -DBUILD_DIR=<build folder> -P InstallLayout.cmake
#
# HOME and YEV_SHARED_DATA_DIR point into a fresh folder under the build
# folder, so the real home is never touched. The lists below are the layout:
# add a path here when the install step gains one.

# Files directly in Brenvo/YEV.
set(expected_files
    "data.cpt5"
    "data2.cpt5"
    "user-manuals/YEV/index.html")

# Folders in Brenvo/YEV that the install fills and replaces whole.
set(expected_folders
    "Patches"
    "licenses"
    "user-manuals/YEV")

# Preset folders: each with a Factory folder (replaced whole, never empty)
# and a User folder (created when missing, never touched).
set(preset_folders
    "Filter Presets"
    "Osc Presets"
    "Colour Presets"
    "Time Presets"
    "Space Presets"
    "LFO Shape Presets")

if(NOT BUILD_DIR)
    message(FATAL_ERROR "BUILD_DIR is not set")
endif()

string(RANDOM LENGTH 8 token)
set(scratch "${BUILD_DIR}/Testing/install-layout-${token}")
set(product "${scratch}/share/Brenvo/YEV")
file(REMOVE_RECURSE "${scratch}")
file(MAKE_DIRECTORY "${scratch}/home" "${scratch}/share")

set(ENV{HOME} "${scratch}/home")
set(ENV{YEV_SHARED_DATA_DIR} "${scratch}/share")
unset(ENV{XDG_DATA_HOME})
unset(ENV{XDG_CONFIG_HOME})

set(failures "")

macro(fail text)
    list(APPEND failures "${text}")
endmacro()

function(run_install)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

    if(NOT status EQUAL 0)
        file(REMOVE_RECURSE "${scratch}")
        message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
    endif()
endfunction()

function(check_layout)
    foreach(name IN LISTS expected_files)
        if(NOT EXISTS "${product}/${name}" OR IS_DIRECTORY "${product}/${name}")
            fail("missing file ${name}")
        endif()
    endforeach()

    foreach(name IN LISTS expected_folders)
        file(GLOB entries "${product}/${name}/*")
        if(NOT IS_DIRECTORY "${product}/${name}" OR NOT entries)
            fail("missing or empty folder ${name}")
        endif()
    endforeach()

    foreach(name IN LISTS preset_folders)
        file(GLOB installed RELATIVE "${product}/${name}/Factory" "${product}/${name}/Factory/*.xml")
        file(GLOB built RELATIVE "${BUILD_DIR}/data/${name}/Factory" "${BUILD_DIR}/data/${name}/Factory/*.xml")
        list(SORT installed)
        list(SORT built)

        if(NOT installed OR NOT installed STREQUAL built)
            fail("${name}/Factory holds [${installed}], the build wrote [${built}]")
        endif()

        if(NOT IS_DIRECTORY "${product}/${name}/User")
            fail("missing folder ${name}/User")
        endif()
    endforeach()

    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A first install into an empty folder.
run_install()
check_layout()

if(NOT IS_DIRECTORY "${scratch}/home/.vst3/YEV.vst3")
    fail("the VST3 bundle is not in ~/.vst3")
endif()

# The user saves presets and a stale file lies in a Factory folder; the
# next install keeps the first and removes the second.
foreach(name IN LISTS preset_folders)
    file(WRITE "${product}/${name}/User/My Own.xml" "user ${name}")
    file(WRITE "${product}/${name}/Factory/Dropped Design.xml" "stale")
endforeach()
file(REMOVE_RECURSE "${product}/Osc Presets/User")
file(WRITE "${product}/Patches/Dropped Patch.xml" "stale")

run_install()
check_layout()

foreach(name IN LISTS preset_folders)
    if(NOT name STREQUAL "Osc Presets")
        set(kept "")
        if(EXISTS "${product}/${name}/User/My Own.xml")
            file(READ "${product}/${name}/User/My Own.xml" kept)
        endif()
        if(NOT kept STREQUAL "user ${name}")
            fail("${name}/User/My Own.xml did not survive the reinstall")
        endif()
    endif()

    if(EXISTS "${product}/${name}/Factory/Dropped Design.xml")
        fail("${name}/Factory kept a stale file")
    endif()
endforeach()

if(EXISTS "${product}/Patches/Dropped Patch.xml")
    fail("Patches kept a stale file")
endif()

file(REMOVE_RECURSE "${scratch}")

if(failures)
    list(JOIN failures "\n  " report)
    message(FATAL_ERROR "install layout:\n  ${report}")
endif()

message(STATUS "install layout: ${product} as expected")
