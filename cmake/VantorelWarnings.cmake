# Warning flags for the project's own targets (not for third-party code).
function(vantorel_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${VANTOREL_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
      -Wconversion -Wsign-conversion -Wshadow
      $<$<BOOL:${VANTOREL_WERROR}>:-Werror>)
  endif()
endfunction()
