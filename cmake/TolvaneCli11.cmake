# CLI11, the header-only command-line parser of Debian's package libcli11-dev, as the
# INTERFACE target tolvane_cli11. The MinGW-w64 cross compilers must not search the build
# machine's /usr/include (its C library headers would break them), so every build, native
# or cross, is given CLI11's own folder only: a link to /usr/include/CLI in a folder of the
# build tree, included as a system folder so that CLI11 is not held to this project's
# warnings.
find_path(TOLVANE_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH DOC "The folder holding CLI/CLI.hpp (Debian package libcli11-dev)")
if(NOT TOLVANE_CLI11_INCLUDE_DIR)
  message(FATAL_ERROR "CLI11 not found: install the Debian package libcli11-dev")
endif()
set(tolvane_cli11_dir ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${tolvane_cli11_dir})
file(CREATE_LINK ${TOLVANE_CLI11_INCLUDE_DIR}/CLI ${tolvane_cli11_dir}/CLI SYMBOLIC COPY_ON_ERROR)
add_library(tolvane_cli11 INTERFACE)
target_include_directories(tolvane_cli11 SYSTEM INTERFACE ${tolvane_cli11_dir})
