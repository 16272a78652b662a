# Packs the corresponding source of the toolkit's files in the packages into an archive that
# unpacks into one folder: Debian's source package of qt6-base as the DLLs were built from it,
# the configure options and the toolchain file, the catalog in its translatable form (a .ts,
# which lrelease turns into the shipped catalog byte for byte), and a README.txt on building
# both again. Run by the build as
#   cmake -DSOURCE=<the toolkit's source folder> -DCATALOG=<the shipped qtbase_xx.qm>
#         -DLCONVERT=<lconvert> -DCATALOG_VERSION=<Debian's version of qt6-translations>
#         -DREADME=<sources-readme.txt.in> -DQT_VERSION=<x.y.z>
#         -DQT_BINARY_VERSION=<Debian's version of qt6-base-dev> -DFOLDER=<folder to create>
#         -DARCHIVE=<tar.xz to write> -P sources.cmake
# The archive is written under a temporary name and renamed once complete.

foreach(variable SOURCE CATALOG LCONVERT CATALOG_VERSION README QT_VERSION QT_BINARY_VERSION
        FOLDER ARCHIVE)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "sources.cmake needs -D${variable}=...")
    endif()
endforeach()

file(GLOB dsc "${SOURCE}/qt6-base_*.dsc")
list(LENGTH dsc count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${SOURCE} should hold one qt6-base_*.dsc: ${dsc}")
endif()
file(STRINGS "${dsc}" QT_SOURCE_VERSION REGEX "^Version: ")
string(REPLACE "Version: " "" QT_SOURCE_VERSION "${QT_SOURCE_VERSION}")
get_filename_component(QT_DSC "${dsc}" NAME)
get_filename_component(CATALOG_QM "${CATALOG}" NAME)
string(REGEX REPLACE "\\.qm$" ".ts" CATALOG_TS "${CATALOG_QM}")

# Stamps that say a folder is complete are no source, and this README replaces any kept there.
file(GLOB files LIST_DIRECTORIES false "${SOURCE}/*")
list(FILTER files EXCLUDE REGEX "/\\.[^/]*$")
list(FILTER files EXCLUDE REGEX "/README\\.txt$")
file(GLOB toolchain RELATIVE "${SOURCE}" "${SOURCE}/*.cmake")
set(TOOLCHAIN "${toolchain}")
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY ${files} DESTINATION "${FOLDER}")
configure_file("${README}" "${FOLDER}/README.txt" @ONLY)
execute_process(COMMAND "${LCONVERT}" -i "${CATALOG}" -of ts -o "${FOLDER}/${CATALOG_TS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not write ${CATALOG_TS} from ${CATALOG}")
endif()

get_filename_component(parent "${FOLDER}" DIRECTORY)
get_filename_component(folder_name "${FOLDER}" NAME)
set(partial "${ARCHIVE}.partial")
file(REMOVE "${partial}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cJf "${partial}" "${folder_name}"
    WORKING_DIRECTORY "${parent}" RESULT_VARIABLE result)
file(REMOVE_RECURSE "${FOLDER}")
if(NOT result EQUAL 0)
    file(REMOVE "${partial}")
    message(FATAL_ERROR "Could not write ${ARCHIVE}")
endif()
file(RENAME "${partial}" "${ARCHIVE}")
