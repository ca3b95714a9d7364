# Warning flags for the project's own targets (not for third-party code).
function(vantorel_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${VANTOREL_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
      -Wconversion -Wsign-conversion -Wshadow
      $<$<BOOL:${VANTOREL_WERROR}>:-Werror>
      # GCC 12 at -O3 in C++20 reports an overlapping memcpy inside
      # std::string for "literal" + string, a known false positive that would
      # stop Release builds (ui/mainform.cpp); it stays a warning.
      $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>>:-Wno-error=restrict>)
  endif()
endfunction()
