# Asset tools: every folder under tools/ is one command-line program linking
# the core library (the wavetable and noise generator, the archive packer...).
# The image renderer is the exception: yev_core carries what it draws, so it
# is built on its own in cmake/YevAssets.cmake.
file(GLOB YEV_TOOL_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/*")
foreach(tool_dir IN LISTS YEV_TOOL_DIRS)
    get_filename_component(tool_name "${tool_dir}" NAME)
    if(IS_DIRECTORY "${tool_dir}" AND NOT tool_name STREQUAL "yev_render_assets")
        file(GLOB_RECURSE tool_sources CONFIGURE_DEPENDS "${tool_dir}/*.cpp")
        if(tool_sources)
            add_executable(${tool_name} ${tool_sources})
            target_link_libraries(${tool_name} PRIVATE yev_core yev_warnings)
        endif()
    endif()
endforeach()
