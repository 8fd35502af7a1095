# GoogleTest from Debian's packages, and one helper to declare a test executable.
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/TolvaneCrossTesting.cmake)
else()
  find_package(GTest REQUIRED)
endif()

# tolvane_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# One executable and one CTest entry per behaviour group.
function(tolvane_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} tolvane_warnings GTest::gmock
                                            GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
endfunction()
