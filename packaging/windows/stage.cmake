# Lays out the portable folder, exactly what Tavrin needs to run on Windows, stripped, and packs
# it into a zip that unpacks into that one folder. Run by the build as
#   cmake -DFOLDER=<folder to create> -DZIP=<zip to write> -DSTRIP=<MinGW strip>
#         -DEXECUTABLE=<tavrin.exe> -DLIBRARIES=<DLLs beside it> -DPLUGINS=<the toolkit's plugins>
#         -DCATALOG=<the toolkit's qt_xx.qm>
#         -DLCONVERT=<lconvert> -P stage.cmake
# The zip is written under a temporary name and renamed once complete.

foreach(variable FOLDER ZIP STRIP EXECUTABLE LIBRARIES PLUGINS CATALOG LCONVERT)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "stage.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")

function(stage_binary source destination_dir)
    get_filename_component(name "${source}" NAME)
    file(MAKE_DIRECTORY "${destination_dir}")
    execute_process(COMMAND "${STRIP}" --strip-all -o "${destination_dir}/${name}" "${source}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not strip ${source} into ${destination_dir}")
    endif()
endfunction()

stage_binary("${EXECUTABLE}" "${FOLDER}")
foreach(library IN LISTS LIBRARIES)
    stage_binary("${library}" "${FOLDER}")
endforeach()
# Each plugin goes into a subfolder named as its folder in the toolkit (platforms, styles),
# which is where the toolkit looks for it beside the executable.
foreach(plugin IN LISTS PLUGINS)
    get_filename_component(plugin_dir "${plugin}" DIRECTORY)
    get_filename_component(subfolder "${plugin_dir}" NAME)
    stage_binary("${plugin}" "${FOLDER}/${subfolder}")
endforeach()

# The toolkit's catalog for a language names the module catalogs it is made of, and loads only
# when every one of them is beside it.
execute_process(COMMAND "${LCONVERT}" -i "${CATALOG}" -of ts -o -
    OUTPUT_VARIABLE description RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not read ${CATALOG}")
endif()
get_filename_component(catalog_dir "${CATALOG}" DIRECTORY)
set(catalogs "${CATALOG}")
string(REGEX MATCHALL "<dependency catalog=\"[^\"]+\"" dependencies "${description}")
foreach(dependency IN LISTS dependencies)
    string(REGEX REPLACE ".*catalog=\"([^\"]+)\"" "\\1" name "${dependency}")
    list(APPEND catalogs "${catalog_dir}/${name}.qm")
endforeach()
file(COPY ${catalogs} DESTINATION "${FOLDER}/translations")

get_filename_component(parent "${FOLDER}" DIRECTORY)
get_filename_component(folder_name "${FOLDER}" NAME)
set(partial "${ZIP}.partial")
file(REMOVE "${partial}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${partial}" --format=zip "${folder_name}"
    WORKING_DIRECTORY "${parent}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${partial}")
    message(FATAL_ERROR "Could not write ${ZIP}")
endif()
file(RENAME "${partial}" "${ZIP}")
