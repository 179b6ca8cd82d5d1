# cmake -DMANIFEST=<manifest.json> -DROOT=<source root> -P CheckAssetNames.cmake
#
# Every string literal under source/ and modules/ that names an icon
# ("..._svg") or an archive image ("....png") must be an asset of the
# manifest, so code that asks for a new asset without adding it fails here.
cmake_minimum_required(VERSION 3.22)
file(READ "${MANIFEST}" manifest)
include("${CMAKE_CURRENT_LIST_DIR}/YevManifest.cmake")

yev_manifest_values("${manifest}" themedIcons name themed)
yev_manifest_values("${manifest}" plainIcons name plain)
yev_manifest_values("${manifest}" lightOnlyIcons name lightOnly)
yev_manifest_values("${manifest}" logos file logos)
yev_manifest_values("${manifest}" images path images)
set(known ${themed} ${lightOnly} ${plain} ${logos} ${images})
foreach(path IN LISTS images)
    list(APPEND known "DarkMode/${path}" "LightMode/${path}")
endforeach()

file(GLOB_RECURSE sources "${ROOT}/source/*.h" "${ROOT}/source/*.cpp" "${ROOT}/modules/*.h" "${ROOT}/modules/*.cpp")
set(unknown)
set(checked 0)

foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "(_svg|\\.png)\"")
    foreach(line IN LISTS lines)
        string(REGEX MATCHALL "\"[^\"]*(_svg|\\.png)\"" literals "${line}")
        foreach(literal IN LISTS literals)
            string(REGEX REPLACE "^\"(.*)\"$" "\\1" name "${literal}")
            math(EXPR checked "${checked} + 1")
            if(NOT name IN_LIST known)
                file(RELATIVE_PATH where "${ROOT}" "${source}")
                list(APPEND unknown "${where}: \"${name}\"")
            endif()
        endforeach()
    endforeach()
endforeach()

if(unknown)
    list(JOIN unknown "\n  " report)
    message(FATAL_ERROR "Assets asked for by the code but missing from ${MANIFEST}:\n  ${report}")
endif()

message(STATUS "asset names: ${checked} literals, all in the manifest")
