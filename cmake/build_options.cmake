# The compiler settings every target of the project links through seriesplot_build_options:
# the warnings the code is kept free of, the chosen sanitizers and a fuzz build's instrumentation.
add_library(seriesplot_build_options INTERFACE)
target_compile_options(seriesplot_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion)

set(SERIESPLOT_SANITIZE OFF CACHE STRING
  "Sanitizers: OFF; ON or address (AddressSanitizer and UndefinedBehaviorSanitizer); thread")
set_property(CACHE SERIESPLOT_SANITIZE PROPERTY STRINGS OFF ON address thread)

string(TOLOWER "${SERIESPLOT_SANITIZE}" sanitize)
if(sanitize MATCHES "^(on|address)$")
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(sanitize STREQUAL "thread")
  set(sanitizer_flags -fsanitize=thread)
elseif(NOT sanitize MATCHES "^(off|)$")
  message(FATAL_ERROR "SERIESPLOT_SANITIZE is ${SERIESPLOT_SANITIZE}; use OFF, ON, address or thread")
endif()

# A fuzz build (clang only; fuzz/ says so otherwise) instruments every target for libFuzzer's
# coverage and builds it with AddressSanitizer and UndefinedBehaviorSanitizer, whose first
# finding ends the run. libFuzzer's own main is linked into the fuzz targets alone.
if(SERIESPLOT_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  if(sanitizer_flags)
    message(FATAL_ERROR "A fuzz build brings its own sanitizers: leave SERIESPLOT_SANITIZE OFF")
  endif()
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
  target_compile_options(seriesplot_build_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(sanitizer_flags)
  target_compile_options(seriesplot_build_options INTERFACE ${sanitizer_flags} -fno-omit-frame-pointer)
  target_link_options(seriesplot_build_options INTERFACE ${sanitizer_flags})
endif()

# A target added without the project's settings would build without its warnings and, worse,
# uninstrumented inside a sanitizer build; this names any such target at configure time.
function(seriesplot_check_build_options directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT "seriesplot_build_options" IN_LIST links)
        message(FATAL_ERROR "Target ${target} (${directory}) does not link seriesplot_build_options: "
          "add it to its target_link_libraries (PRIVATE).")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    seriesplot_check_build_options(${subdirectory})
  endforeach()
endfunction()
