# The editor's assets, all drawn by us.
#
# resources/assets/manifest.json lists every icon, logo and archive image the
# editor asks for, with its drawing recipe; resources/assets/style.json is
# the look. yev_render_assets draws them into build/data (images/, icons/,
# logos/ and review sheets in contact-sheets/). The icons, the logos and the
# fonts become the named resources of namespace BinaryData (juceaide, called
# here directly because juce_add_binary_data cannot take files made at build
# time); the images go into the archive data.cpt5 (cmake/YevData.cmake).
# The page pictures, the application icon files and the factory patches are
# named resources too, though no code reads them.
#
# The renderer links the JUCE modules for our programs (yev_juce_programs,
# cmake/YevJuceConfig.cmake) rather than yev_core: yev_core carries the
# resources it draws.
set(YEV_ASSET_MANIFEST "${PROJECT_SOURCE_DIR}/resources/assets/manifest.json")
set(YEV_ASSET_STYLE "${PROJECT_SOURCE_DIR}/resources/assets/style.json")
set(YEV_RENDER_DIR "${CMAKE_BINARY_DIR}/data")
set(YEV_FONT_DIR "${CMAKE_BINARY_DIR}/resources/fonts")
set(YEV_BINARY_DATA_DIR "${CMAKE_BINARY_DIR}/resources/binary")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${YEV_ASSET_MANIFEST}")
file(READ "${YEV_ASSET_MANIFEST}" yev_manifest)
include(cmake/YevManifest.cmake)

# Fonts: found in the installed Debian packages, copied into the build.
set(YEV_FONT_FILES)
yev_manifest_values("${yev_manifest}" fonts file font_files)
yev_manifest_values("${yev_manifest}" fonts package font_packages)
yev_manifest_values("${yev_manifest}" fonts folder font_folders)
foreach(font_file font_package font_folder IN ZIP_LISTS font_files font_packages font_folders)
    if(NOT EXISTS "${font_folder}/${font_file}")
        message(FATAL_ERROR "Font ${font_file} not found in ${font_folder}: install the Debian package ${font_package} (scripts/install-deps.sh)")
    endif()
    configure_file("${font_folder}/${font_file}" "${YEV_FONT_DIR}/${font_file}" COPYONLY)
    list(APPEND YEV_FONT_FILES "${YEV_FONT_DIR}/${font_file}")
endforeach()

# Everything the renderer writes, named from the manifest: icon "x_svg" is
# the file "x.svg", "DM" and "LM" in front for the two themes.
set(YEV_RENDERED_ICONS)
set(YEV_RENDERED_LOGOS)
set(YEV_RENDERED_IMAGES)

yev_manifest_values("${yev_manifest}" themedIcons name names)
foreach(name IN LISTS names)
    string(REGEX REPLACE "_svg$" ".svg" file "${name}")
    list(APPEND YEV_RENDERED_ICONS "${YEV_RENDER_DIR}/icons/DM${file}" "${YEV_RENDER_DIR}/icons/LM${file}")
endforeach()

# Icons of the light theme only, after the themed ones: a file of the same
# name in second/ becomes the resource with the suffix 2.
yev_manifest_values("${yev_manifest}" lightOnlyIcons file files)
foreach(file IN LISTS files)
    list(APPEND YEV_RENDERED_ICONS "${YEV_RENDER_DIR}/icons/${file}")
endforeach()

yev_manifest_values("${yev_manifest}" plainIcons name names)
foreach(name IN LISTS names)
    string(REGEX REPLACE "_svg$" ".svg" file "${name}")
    list(APPEND YEV_RENDERED_ICONS "${YEV_RENDER_DIR}/icons/${file}")
endforeach()

yev_manifest_values("${yev_manifest}" logos file files)
foreach(file IN LISTS files)
    list(APPEND YEV_RENDERED_LOGOS "${YEV_RENDER_DIR}/logos/${file}")
endforeach()

set(YEV_RENDERED_NAMED)
foreach(list_name namedImages appIcons)
    yev_manifest_values("${yev_manifest}" ${list_name} file files)
    foreach(file IN LISTS files)
        list(APPEND YEV_RENDERED_NAMED "${YEV_RENDER_DIR}/named/${file}")
    endforeach()
endforeach()

yev_manifest_values("${yev_manifest}" themes "" themes)
yev_manifest_values("${yev_manifest}" images path paths)
foreach(theme IN LISTS themes)
    foreach(path IN LISTS paths)
        list(APPEND YEV_RENDERED_IMAGES "${YEV_RENDER_DIR}/images/${theme}/${path}"
                                        "${YEV_RENDER_DIR}/images/Half/${theme}/${path}")
    endforeach()
endforeach()

# The renderer: our drawing code over juce_gui_basics and what it needs.
file(GLOB YEV_RENDERER_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/yev_render_assets/*.cpp")
add_executable(yev_render_assets ${YEV_RENDERER_SOURCES})
target_include_directories(yev_render_assets PRIVATE
    "${PROJECT_SOURCE_DIR}/modules/BV_Shared_Lib"
    "${PROJECT_SOURCE_DIR}/source")
target_link_libraries(yev_render_assets PRIVATE yev_juce_programs juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
# GCC 12 reports a false dangling pointer inside juce_ListenerList.h.
target_compile_options(yev_render_assets PRIVATE -Wno-dangling-pointer)
# Our warnings for our files only; the JUCE module sources compiled into
# this target keep their own.
set_source_files_properties(${YEV_RENDERER_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Wshadow;-Wno-unused-parameter")

add_custom_command(OUTPUT ${YEV_RENDERED_ICONS} ${YEV_RENDERED_LOGOS} ${YEV_RENDERED_NAMED} ${YEV_RENDERED_IMAGES}
    COMMAND yev_render_assets "${YEV_ASSET_MANIFEST}" "${YEV_ASSET_STYLE}" "${YEV_FONT_DIR}" "${YEV_RENDER_DIR}"
    DEPENDS yev_render_assets "${YEV_ASSET_MANIFEST}" "${YEV_ASSET_STYLE}" ${YEV_FONT_FILES}
    COMMENT "Rendering the editor's images, icons and logos"
    VERBATIM)

# The named resources, packed twice. yev_resources_base holds everything but
# the factory patches: the patch generator links the product code to write
# them, so it links this one. Every other program links yev_resources, the
# whole table with the patches, packed at build time (its files are known
# only then) by cmake/PackNamedResources.cmake. The code compiles against
# the base header: no code reads a patch through its array.
set(binary_data_inputs ${YEV_RENDERED_ICONS} ${YEV_RENDERED_LOGOS} ${YEV_RENDERED_NAMED} ${YEV_FONT_FILES})
set(binary_data_sources)
set(binary_data_list "")
set(number 0)
foreach(input IN LISTS binary_data_inputs)
    math(EXPR number "${number} + 1")
    list(APPEND binary_data_sources "${YEV_BINARY_DATA_DIR}/BinaryData${number}.cpp")
    string(APPEND binary_data_list "${input}\n")
endforeach()
file(CONFIGURE OUTPUT "${YEV_BINARY_DATA_DIR}/input_file_list" CONTENT "${binary_data_list}")

add_custom_command(OUTPUT ${binary_data_sources} "${YEV_BINARY_DATA_DIR}/BinaryData.h"
    COMMAND juce::juceaide binarydata BinaryData BinaryData.h "${YEV_BINARY_DATA_DIR}" "${YEV_BINARY_DATA_DIR}/input_file_list"
    DEPENDS ${binary_data_inputs} "${YEV_BINARY_DATA_DIR}/input_file_list"
    COMMENT "Packing the icons, logos, pictures and fonts into the named resources"
    VERBATIM)

add_library(yev_resources_base STATIC ${binary_data_sources})
target_include_directories(yev_resources_base PUBLIC "${YEV_BINARY_DATA_DIR}")

set(YEV_FULL_BINARY_DATA_DIR "${CMAKE_BINARY_DIR}/resources/binary-with-patches")
set(YEV_BINARY_DATA_PARTS 8)
set(full_binary_data_sources)
foreach(part RANGE 1 ${YEV_BINARY_DATA_PARTS})
    list(APPEND full_binary_data_sources "${YEV_FULL_BINARY_DATA_DIR}/BinaryDataPart${part}.cpp")
endforeach()

# The factory patches are written into the data folder (cmake/YevData.cmake).
add_custom_command(OUTPUT ${full_binary_data_sources}
    COMMAND "${CMAKE_COMMAND}" -DJUCEAIDE=$<TARGET_FILE:juce::juceaide>
        -DBASE_LIST=${YEV_BINARY_DATA_DIR}/input_file_list -DPATCHES=${YEV_RENDER_DIR}/Patches
        -DOUT=${YEV_FULL_BINARY_DATA_DIR} -DPARTS=${YEV_BINARY_DATA_PARTS}
        -P "${PROJECT_SOURCE_DIR}/cmake/PackNamedResources.cmake"
    DEPENDS ${binary_data_inputs} "${YEV_BINARY_DATA_DIR}/input_file_list" "${YEV_RENDER_DIR}/patches.stamp"
        "${PROJECT_SOURCE_DIR}/cmake/PackNamedResources.cmake"
    COMMENT "Packing the named resources with the factory patches"
    VERBATIM)

add_library(yev_resources STATIC ${full_binary_data_sources})

# The product code compiles against the base header; a program gets the
# whole table unless it is the patch generator (YEV_BUILDS_FACTORY_PATCHES).
target_include_directories(yev_core PUBLIC "${YEV_BINARY_DATA_DIR}")
add_dependencies(yev_core yev_resources_base)
target_link_libraries(yev_core INTERFACE
    "$<IF:$<BOOL:$<TARGET_PROPERTY:YEV_BUILDS_FACTORY_PATCHES>>,yev_resources_base,yev_resources>")
