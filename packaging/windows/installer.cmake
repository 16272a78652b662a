# Makes the installer from the portable folder: the include that installs the folder's files,
# writes their list (which the uninstaller removes) and removes them, then makensis. Run by the
# build as
#   cmake -DFOLDER=<portable folder> -DOUTFILE=<installer to write> -DMAKENSIS=<makensis>
#         -DSCRIPT=<tavrin.nsi> -DICON=<tavrin.ico> -DVERSION=<x.y.z> -DFULL_VERSION=<x.y.z.w>
#         -P installer.cmake
# The installer is written under a temporary name and renamed once complete.

foreach(variable FOLDER OUTFILE MAKENSIS SCRIPT ICON VERSION FULL_VERSION)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "installer.cmake needs -D${variable}=...")
    endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "${FOLDER} is empty")
endif()

set(install "!macro INSTALL_PROGRAM_FILES\n")
set(list "!macro WRITE_FILE_LIST handle\n")
set(remove "!macro REMOVE_PROGRAM_FILES\n")
set(folders "")
set(current_folder "-")
foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    if(NOT folder STREQUAL current_folder)
        string(REPLACE "/" "\\" windows_folder "${folder}")
        if(folder STREQUAL "")
            string(APPEND install "    SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "    SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
            list(APPEND folders "${windows_folder}")
        endif()
        set(current_folder "${folder}")
    endif()
    # A read-only file of that name would stop the installer.
    string(APPEND install "    SetFileAttributes \"$INSTDIR\\${windows_file}\" NORMAL\n")
    string(APPEND install "    File \"${FOLDER}/${file}\"\n")
    string(APPEND list "    FileWrite \${handle} \"${windows_file}$\\r$\\n\"\n")
    string(APPEND remove "    Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
# Deepest folders first, so that each is empty when its turn comes.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(APPEND remove "    RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND list "!macroend\n")
string(APPEND remove "!macroend\n")
get_filename_component(parent "${FOLDER}" DIRECTORY)
set(include "${parent}/installer-files.nsh")
file(WRITE "${include}" "${install}${list}${remove}")

set(partial "${OUTFILE}.partial")
file(REMOVE "${partial}")
execute_process(COMMAND "${MAKENSIS}" -V2 -NOCD
        "-DVERSION=${VERSION}" "-DFULL_VERSION=${FULL_VERSION}" "-DFILES=${include}"
        "-DICON=${ICON}" "-DOUTFILE=${partial}" "${SCRIPT}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${partial}")
    message(FATAL_ERROR "makensis could not make ${OUTFILE}")
endif()
file(RENAME "${partial}" "${OUTFILE}")
