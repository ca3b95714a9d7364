# Windows builds (MinGW-w64): every executable is linked statically, so that
# it needs only Windows' own DLLs (no libgcc, libstdc++ or winpthread DLL,
# even where Qt is linked statically too), and programs get their icon and
# version information from a resource script. Release executables are
# stripped at link time and carry no link time stamp, so the same sources
# give the same bytes.

if(NOT WIN32)
  return()
endif()

enable_language(RC)
if(MINGW)
  add_link_options(-static -Wl,--no-insert-timestamp $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

# vantorel_windows_resources(TARGET DESCRIPTION): the Windows icon and the
# version information (product, version, licence) for the program TARGET.
function(vantorel_windows_resources target description)
  set(VANTOREL_ICO "${PROJECT_SOURCE_DIR}/dist/windows/vantorel.ico")
  set(VANTOREL_FILE_NAME "${target}")
  set(VANTOREL_FILE_DESCRIPTION "${description}")
  configure_file("${PROJECT_SOURCE_DIR}/dist/windows/vantorel.rc.in" "${target}.rc" @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
endfunction()
