# Builds that hunt for memory and undefined-behaviour faults. Both need clang.
#
# TOLVANE_SANITIZE=ON: every target, the tests included, is built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the first fault found ends the process (no recovery). The
# standard library's own checks are on too, so an index past the end of a std::array or a
# std::vector is caught even where it stays inside one object.
#
# TOLVANE_FUZZ=ON: the same, plus libFuzzer's coverage instrumentation on every library, so
# that the harnesses under fuzz/ can steer their inputs through the program's code.
option(TOLVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TOLVANE_FUZZ "Build the libFuzzer harnesses (implies TOLVANE_SANITIZE)" OFF)

if(TOLVANE_SANITIZE OR TOLVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TOLVANE_SANITIZE and TOLVANE_FUZZ need clang: configure with "
                        "-DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  set(tolvane_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${tolvane_sanitizers} -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(${tolvane_sanitizers})
  # clang's -Wconversion also warns of every change of signedness, which GCC's does not; the
  # project's warnings are those of the normal GCC build, so these builds keep the same set.
  target_compile_options(tolvane_warnings INTERFACE -Wno-sign-conversion)
endif()

# TOLVANE_TSAN=ON: every target built with ThreadSanitizer, for the drop-in library's clients
# that share it from several threads (scripts/tsan.sh).
option(TOLVANE_TSAN "Build with ThreadSanitizer" OFF)
if(TOLVANE_TSAN)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR TOLVANE_SANITIZE OR TOLVANE_FUZZ)
    message(FATAL_ERROR "TOLVANE_TSAN needs clang (-DCMAKE_CXX_COMPILER=clang++-14) and no "
                        "other sanitizer")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  target_compile_options(tolvane_warnings INTERFACE -Wno-sign-conversion)
endif()

if(TOLVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
