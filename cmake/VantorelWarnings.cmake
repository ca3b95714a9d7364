# Warning flags for the project's own targets (not for third-party code).
function(vantorel_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${VANTOREL_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
      -Wconversion -Wsign-conversion -Wshadow
      $<$<BOOL:${VANTOREL_WERROR}>:-Werror>
      # GCC 12 at -O3 (Release) reports an overlapping memcpy inside
      # std::string when a one-character literal is prepended ("(" + text),
      # which cannot happen (GCC bug 105329).
      $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  endif()
endfunction()
