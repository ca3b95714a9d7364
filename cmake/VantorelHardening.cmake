# Compiler and linker hardening as Debian builds its packages, for every
# optimised build (Release, RelWithDebInfo, MinSizeRel) on a Debian system:
# the flags that dpkg-buildflags gives with DEB_BUILD_MAINT_OPTIONS set to
# hardening=+all, read from it when the build is configured, so that each
# release gets its own set (Debian 12: the strong stack protector,
# _FORTIFY_SOURCE=2, full RELRO with immediate binding; later releases add
# more). Only the optimisation and debug-information flags are left out of
# what it gives: the build type sets those. -fstack-clash-protection and
# -fcf-protection are added where the compiler has them and dpkg-buildflags
# does not give them.
#
# Debug builds, and builds of no type, are left as they are (_FORTIFY_SOURCE
# needs the optimiser), and so are the sanitizer, fuzz and Windows builds.
# Without dpkg-buildflags (Debian dpkg-dev) nothing is added.

option(VANTOREL_HARDENING "Build optimised builds with Debian's hardening flags (dpkg-buildflags)" ON)
file(REMOVE "${PROJECT_BINARY_DIR}/hardening-flags.txt") # written below where there are some

if(NOT VANTOREL_HARDENING OR VANTOREL_SANITIZE OR VANTOREL_FUZZ OR WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()

find_program(VANTOREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VANTOREL_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (Debian dpkg-dev): no hardening flags")
  return()
endif()

# vantorel_buildflags(OUT NAME): the value of dpkg-buildflags' NAME, as a list.
function(vantorel_buildflags out name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      "${VANTOREL_DPKG_BUILDFLAGS}" --get "${name}"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
  endif()
  separate_arguments(value UNIX_COMMAND "${value}")
  # The build type chooses the optimisation and debug information.
  list(FILTER value EXCLUDE REGEX "^-(O[0-9sgz]?|g[0-9a-z]*)$")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

vantorel_buildflags(vantorel_cppflags CPPFLAGS)
vantorel_buildflags(vantorel_cxxflags CXXFLAGS)
vantorel_buildflags(vantorel_ldflags LDFLAGS)

include(CheckCXXCompilerFlag)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
  if(NOT flag IN_LIST vantorel_cxxflags AND NOT "${vantorel_cxxflags}" MATCHES "(^|;)${flag}=")
    string(MAKE_C_IDENTIFIER "VANTOREL_HAS${flag}" has_flag)
    check_cxx_compiler_flag("${flag}" ${has_flag})
    if(${has_flag})
      list(APPEND vantorel_cxxflags "${flag}")
    endif()
  endif()
endforeach()

set(VANTOREL_HARDENING_FLAGS ${vantorel_cppflags} ${vantorel_cxxflags})
message(STATUS "Hardening (optimised builds): ${VANTOREL_HARDENING_FLAGS}; linker: ${vantorel_ldflags}")
# The package test builds a small program with the same flags, to tell what
# hardening-check can find on this system at all.
list(JOIN VANTOREL_HARDENING_FLAGS " " compile)
list(JOIN vantorel_ldflags " " link)
file(WRITE "${PROJECT_BINARY_DIR}/hardening-flags.txt" "${compile}\n${link}\n")
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
foreach(flag IN LISTS VANTOREL_HARDENING_FLAGS)
  add_compile_options("$<${optimised}:${flag}>")
endforeach()
foreach(flag IN LISTS vantorel_ldflags)
  add_link_options("$<${optimised}:${flag}>")
endforeach()
