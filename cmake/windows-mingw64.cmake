# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread and
# std::filesystem work). QUORVANE_WIN_PREFIXES lists the folders that hold the Windows builds of
# the libraries (scripts/build-windows sets it); tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-gcc-ranlib-posix CACHE FILEPATH "")

# Try-compile projects inherit the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_WIN_PREFIXES)
if(NOT QUORVANE_WIN_PREFIXES AND DEFINED ENV{QUORVANE_WIN_PREFIXES})
  set(QUORVANE_WIN_PREFIXES "$ENV{QUORVANE_WIN_PREFIXES}")
endif()
set(CMAKE_FIND_ROOT_PATH ${QUORVANE_WIN_PREFIXES} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the Windows libraries only, never the Linux ones.
set(pc_dirs "")
foreach(prefix IN LISTS QUORVANE_WIN_PREFIXES)
  list(APPEND pc_dirs "${prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" pc_dirs "${pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
