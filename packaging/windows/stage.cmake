# Lays out the portable folder, exactly what Tavrin needs to run on Windows, stripped, and packs
# it into a zip that unpacks into that one folder. Run by the build as
#   cmake -DFOLDER=<folder to create> -DZIP=<zip to write> -DSTRIP=<MinGW strip>
#         -DEXECUTABLE=<tavrin.exe> -DCONSOLE=<tavrin.com> -DLIBRARIES=<DLLs beside it> -DPLUGINS=<the toolkit's plugins>
#         -DCATALOG=<the toolkit's qt_xx.qm> -DLCONVERT=<lconvert>
#         -DNOTICES=<the toolkit's notices> -DGCC_NOTICE=<libstdc++'s and libgcc's notice>
#         -DMINGW_NOTICE=<winpthreads' notice> -DCATALOG_NOTICE=<the catalog's notice>
#         -DCOMMON_LICENSES=<the folder of the licence texts the notices refer to>
#         -DVERSION=<Tavrin's x.y.z> -DQT_VERSION=<x.y.z>
#         -DQT_SOURCE_VERSION=<Debian's version of qt6-base>
#         -DCATALOG_VERSION=<Debian's version of qt6-translations>
#         -DSOURCES=<name of the source archive> -DHOMEPAGE=<where the release is published>
#         -P stage.cmake
# The zip is written under a temporary name and renamed once complete.

foreach(variable FOLDER ZIP STRIP EXECUTABLE CONSOLE LIBRARIES PLUGINS CATALOG LCONVERT NOTICES
        GCC_NOTICE MINGW_NOTICE CATALOG_NOTICE COMMON_LICENSES VERSION QT_VERSION
        QT_SOURCE_VERSION CATALOG_VERSION SOURCES HOMEPAGE)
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
# the catalog's, and the compiler's runtime; README.txt says which file covers what and where
# the toolkit's source is.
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
configure_file("${CATALOG_NOTICE}" "${licenses}/qttranslations.txt" COPYONLY)
get_filename_component(catalog_name "${CATALOG}" NAME)
get_filename_component(zip_name "${ZIP}" NAME)
string(REGEX REPLACE "\\.zip$" "-setup.exe" setup_name "${zip_name}")
file(WRITE "${licenses}/README.txt" "\
Tavrin ${VERSION} for Windows: the licences of the files it is shipped with

Tavrin uses the Qt toolkit, version ${QT_VERSION}, under the GNU Lesser General Public License,
version 3 (LGPL-3.0.txt, which adds its permissions to GPL-3.0.txt). Qt's files here are
${qt_files}.
They were built from Debian's source package qt6-base ${QT_SOURCE_VERSION}, with Debian's
patches and no others. You may replace them with your own build of the same Qt version.

translations\\${catalog_name}, Qt's Spanish catalog, is Debian's, from its source package
qt6-translations ${CATALOG_VERSION}, under the GNU General Public License, version 3
(GPL-3.0.txt), with The Qt Company GPL Exception 1.0: qttranslations.txt, Debian's notice of
it, holds the exception.

The corresponding source of Qt's DLLs and of its catalog (Debian's source package of
qt6-base, the configure options, the toolchain file, the catalog's qtbase_es.ts, and how to
build them again) is the archive ${SOURCES}, published with this release of Tavrin at
${HOMEPAGE} beside ${zip_name} and ${setup_name}.

Parts of Qt written by others, compiled into its DLLs, each with its notice:
${parts}
The compiler's runtime, from MinGW-w64 and GCC as Debian ships them:
  libstdc++-6.dll, libgcc_s_seh-1.dll: GPL-3.0 with the GCC Runtime Library Exception,
    both in gcc-runtime.txt (GPL-3.0.txt holds the GPL itself)
  libwinpthread-1.dll: MinGW-w64's winpthreads, under the notices in mingw-w64-runtime.txt
")

# Debian's notices refer to the licence texts of a Debian system, which Windows has not: each
# is shipped here and named instead, the GPL and the LGPL by the texts above. Every notice gets
# Windows line ends, so that Notepad shows its lines.
set(shipped_GPL GPL-3.0.txt)
set(shipped_GPL-3 GPL-3.0.txt)
set(shipped_LGPL LGPL-3.0.txt)
set(shipped_LGPL-3 LGPL-3.0.txt)
file(GLOB notices "${licenses}/*.txt")
foreach(notice IN LISTS notices)
    file(READ "${notice}" text)
    string(REGEX REPLACE "On Debian (GNU/Linux )?systems,([ \n]+)the" "The" text "${text}")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" references
        "${text}")
    list(REMOVE_DUPLICATES references)
    # Longer names first, so that GPL-3 is not taken for GPL followed by -3.
    list(SORT references ORDER DESCENDING)
    foreach(reference IN LISTS references)
        string(REPLACE "/usr/share/common-licenses/" "" name "${reference}")
        if(NOT DEFINED shipped_${name})
            if(NOT EXISTS "${COMMON_LICENSES}/${name}")
                message(FATAL_ERROR "${notice} refers to ${reference}, which is not there")
            endif()
            file(REAL_PATH "${COMMON_LICENSES}/${name}" text_file)
            configure_file("${text_file}" "${licenses}/${name}.txt" COPYONLY)
            set(shipped_${name} ${name}.txt)
        endif()
        string(REPLACE "${reference}" "${shipped_${name}}" text "${text}")
    endforeach()
    file(WRITE "${notice}" "${text}")
endforeach()
file(GLOB notices "${licenses}/*.txt")
foreach(notice IN LISTS notices)
    file(READ "${notice}" text)
    if(text MATCHES "/usr/share/")
        message(FATAL_ERROR "${notice} still refers to a Debian system's file")
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    if(NOT text MATCHES "\n$")
        string(APPEND text "\n")
    endif()
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${notice}" "${text}")
endforeach()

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
