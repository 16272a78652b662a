# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, posix thread model (the toolkit
# uses std::thread and friends). Used both for building the toolkit and for building Tavrin.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The toolkit lives in a cache outside the MinGW root, and its host tools' packages come from
# the host, so packages are looked for in both places; the given prefix is searched first.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
