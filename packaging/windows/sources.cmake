# Packs the toolkit's corresponding source (Debian's source package of qt6-base as the DLLs were
# built from it, the configure options, the toolchain file and how to build them again) into
# an archive that unpacks into one folder. Run by the build as
#   cmake -DSOURCE=<the toolkit's source folder> -DFOLDER=<folder to create>
#         -DARCHIVE=<tar.xz to write> -P sources.cmake
# The archive is written under a temporary name and renamed once complete.

foreach(variable SOURCE FOLDER ARCHIVE)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "sources.cmake needs -D${variable}=...")
    endif()
endforeach()

file(GLOB files LIST_DIRECTORIES false "${SOURCE}/*")
# The stamp that says the folder is complete is no source.
list(FILTER files EXCLUDE REGEX "/\\.[^/]*$")
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY ${files} DESTINATION "${FOLDER}")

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
