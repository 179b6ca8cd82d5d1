# Reading resources/assets/manifest.json from CMake (the build and the
# asset-name check share this).

# The values of one field over every entry of a manifest list, e.g.
# yev_manifest_values("${manifest}" images path paths).
function(yev_manifest_values manifest list_name field out_var)
    string(JSON count LENGTH "${manifest}" ${list_name})
    set(values)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            if(field STREQUAL "")
                string(JSON value GET "${manifest}" ${list_name} ${index})
            else()
                string(JSON value GET "${manifest}" ${list_name} ${index} ${field})
            endif()
            list(APPEND values "${value}")
        endforeach()
    endif()
    set(${out_var} "${values}" PARENT_SCOPE)
endfunction()
