# Windows builds (MinGW-w64): every executable is linked statically, so that
# it needs only Windows' own DLLs (no libgcc, libstdc++ or winpthread DLL,
# even where Qt is linked statically too), and programs get their icon and
# version information from a resource script, and an application manifest. Release executables are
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

# vantorel_windows_manifest(TARGET [UTF8]): the application manifest of the
# program TARGET (dist/windows/vantorel.manifest.in), embedded as its
# resource 1 of type 24, where Windows looks for it. UTF8 makes UTF-8 the
# program's active code page, so that the system's byte-string functions
# take and give UTF-8 (Windows 10 1903 and later).
function(vantorel_windows_manifest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UTF8" "" "")
  set(VANTOREL_FILE_NAME "${target}")
  set(VANTOREL_CODE_PAGE "")
  if(arg_UTF8)
    set(VANTOREL_CODE_PAGE "\n      <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>")
  endif()
  set(manifest "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/dist/windows/vantorel.manifest.in" "${manifest}" @ONLY)
  file(CONFIGURE OUTPUT "${target}-manifest.rc" @ONLY
       CONTENT "// The application manifest of @target@.exe.\n1 24 \"@manifest@\"\n")
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc")
  # The resource compiler does not see the manifest as a dependency.
  set_property(SOURCE "${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc" APPEND PROPERTY
               OBJECT_DEPENDS "${manifest}")
endfunction()
