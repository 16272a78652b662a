# shellcheck shell=bash
# Sourced by whatever runs a Windows program of the build: sets wine to Wine's 64-bit loader,
# which runs every one of them (the installer included). /usr/bin/wine would pick the 32-bit
# loader whenever Wine's 32-bit half is installed, also for 64-bit programs, and that loader
# cannot start on hosts that run no 32-bit code.
#   source wine-loader.sh; "$wine" PROGRAM [ARGS...]
wine=/usr/lib/wine/wine64
export WINELOADER=$wine
