# Lays out the portable folder, exactly what Tavrin needs to run on Windows, stripped, and packs
# it into a zip that unpacks into that one folder. Run by the build as
#   cmake -DFOLDER=<folder to create> -DZIP=<zip to write> -DSTRIP=<MinGW strip>
#         -DEXECUTABLE=<tavrin.exe> -DCONSOLE=<tavrin.com> -DLIBRARIES=<DLLs beside it> -DPLUGINS=<the toolkit's plugins>
#         -DCATALOG=<the toolkit's qt_xx.qm> -DLCONVERT=<lconvert>
#         -DNOTICES=<the toolkit's notices> -DGCC_NOTICE=<libstdc++'s and libgcc's notice>
#         -DMINGW_NOTICE=<winpthreads' notice> -DVERSION=<Tavrin's x.y.z>
#         -DQT_VERSION=<x.y.z> -DQT_SOURCE_VERSION=<Debian's version of qt6-base>
#         -DSOURCES=<name of the source archive> -P stage.cmake
# The zip is written under a temporary name and renamed once complete.

foreach(variable FOLDER ZIP STRIP EXECUTABLE CONSOLE LIBRARIES PLUGINS CATALOG LCONVERT NOTICES
        GCC_NOTICE MINGW_NOTICE VERSION QT_VERSION QT_SOURCE_VERSION SOURCES)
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
stage_binary("${CONSOLE}" "${FOLDER}")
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

# The licences of everything in the folder that is not Tavrin's own: the toolkit's LGPL with
# the GPL it builds on, a notice for each third-party part compiled into a DLL that is here,
# and the compiler's runtime; README.txt says which file covers what and where the toolkit's
# source is.
set(licenses "${FOLDER}/licenses")
file(MAKE_DIRECTORY "${licenses}")
file(COPY "${NOTICES}/LGPL-3.0.txt" "${NOTICES}/GPL-3.0.txt" DESTINATION "${licenses}")
file(GLOB qt_dlls RELATIVE "${FOLDER}" "${FOLDER}/Qt6*.dll")
file(GLOB qt_plugins RELATIVE "${FOLDER}" "${FOLDER}/*/q*.dll")
list(SORT qt_dlls)
list(APPEND qt_dlls ${qt_plugins})
string(REPLACE ";" ", " qt_files "${qt_dlls}")
string(REPLACE "/" "\\" qt_files "${qt_files}")
set(parts "")
file(STRINGS "${NOTICES}/parts.tsv" lines)
list(SORT lines)
foreach(line IN LISTS lines)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 dll)
    list(GET fields 1 id)
    list(GET fields 2 name)
    list(GET fields 3 license)
    list(GET fields 4 notice)
    if(EXISTS "${FOLDER}/${dll}")
        configure_file("${NOTICES}/${notice}" "${licenses}/qt-${id}.txt" COPYONLY)
        string(APPEND parts "  ${dll}: ${name} (${license}): qt-${id}.txt\n")
    endif()
endforeach()
configure_file("${GCC_NOTICE}" "${licenses}/gcc-runtime.txt" COPYONLY)
configure_file("${MINGW_NOTICE}" "${licenses}/mingw-w64-runtime.txt" COPYONLY)
file(WRITE "${licenses}/README.txt" "\
Tavrin ${VERSION} for Windows: the licences of the files it is shipped with

Tavrin uses the Qt toolkit, version ${QT_VERSION}, under the GNU Lesser General Public License,
version 3 (LGPL-3.0.txt, which adds its permissions to GPL-3.0.txt). Qt's files here are
${qt_files}
and the toolkit's catalogs in translations\\.

The DLLs were built from Debian's source package qt6-base ${QT_SOURCE_VERSION}, with
Debian's patches and no others; the catalogs are those of Debian's qt6-translations-l10n.
The DLLs' source, with the configure options, the toolchain file and how to build them
again, is the archive ${SOURCES}, published beside this package.
You may replace Qt's DLLs with your own build of the same Qt version.

Parts of Qt written by others, compiled into its DLLs, each with its notice:
${parts}
The compiler's runtime, from MinGW-w64 and GCC as Debian ships them:
  libstdc++-6.dll, libgcc_s_seh-1.dll: GPL-3.0 with the GCC Runtime Library Exception,
    both in gcc-runtime.txt (GPL-3.0.txt holds the GPL itself)
  libwinpthread-1.dll: MinGW-w64's winpthreads, under the notices in mingw-w64-runtime.txt
")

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
