# The Windows build links static libraries made by scripts/build-windows (found through
# QUORVANE_WIN_PREFIXES, see cmake/windows-mingw64.cmake). Two of them need help that CMake's
# find modules do not give for MinGW: ICU's static libraries are named sicu*, and their users
# must be compiled with U_STATIC_IMPLEMENTATION.

# Before find_package(ICU): point its cache entries at the static libraries.
foreach(part uc i18n data)
  set(name sicu${part})
  if(part STREQUAL "i18n")
    set(name sicuin)
  elseif(part STREQUAL "data")
    set(name sicudt)
  endif()
  string(TOUPPER "${part}" upper)
  find_library(ICU_${upper}_LIBRARY_RELEASE NAMES ${name} REQUIRED)
endforeach()

# After the find calls: link order and system libraries of the static archives.
function(quorvane_windows_link_fixes)
  set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)
  set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)
  set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data advapi32)
  # Every program is one self-contained .exe, except the window (see ui/CMakeLists.txt), which
  # shares the C++ runtime DLLs with Qt.
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:QUORVANE_SHARED_RUNTIME>>>:-static>")
endfunction()
