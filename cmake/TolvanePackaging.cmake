# The Windows packages: one zip per target (cpack in the build folder), holding the two
# programs and the README at the top and the simulated analyzer's drop-in VISA library in a
# folder of its own, so that it never shadows the bench's real visa32.dll.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(tolvane_package_target win32)
  else()
    set(tolvane_package_target win64)
  endif()
  install(TARGETS tolvane tolvane-sim RUNTIME DESTINATION .)
  install(TARGETS tolvane_visa_dropin LIBRARY DESTINATION simulated-analyzer)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME tolvane)
  set(CPACK_PACKAGE_VENDOR "Tolvane")
  set(CPACK_PACKAGE_FILE_NAME tolvane-${PROJECT_VERSION}-${tolvane_package_target})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
