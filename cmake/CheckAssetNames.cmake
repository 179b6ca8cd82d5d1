# cmake -DMANIFEST=<manifest.json> -DROOT=<source root> -P CheckAssetNames.cmake
#
# Every string literal under source/ and modules/ that names an icon
# ("..._svg") or an archive image ("....png") must be an asset of the
# manifest, so code that asks for a new asset without adding it fails here.
cmake_minimum_required(VERSION 3.22)
file(READ "${MANIFEST}" manifest)
set(known)

foreach(list_name themedIcons plainIcons)
    string(JSON count LENGTH "${manifest}" ${list_name})
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON name GET "${manifest}" ${list_name} ${index} name)
        list(APPEND known "${name}")
    endforeach()
endforeach()

string(JSON count LENGTH "${manifest}" images)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON path GET "${manifest}" images ${index} path)
    list(APPEND known "${path}" "DarkMode/${path}" "LightMode/${path}")
endforeach()

string(JSON count LENGTH "${manifest}" logos)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON file GET "${manifest}" logos ${index} file)
    list(APPEND known "${file}")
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
