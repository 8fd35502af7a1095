# Each library shows the targets that link it the headers of its own folder, and no other
# folder's. Its include root, in the build tree, holds a single link: <folder> to the source
# folder. So "analyzer/burst_block.h" resolves only for a target that links tolvane_analyzer
# (or a library that links it publicly), and a layer that includes a header it does not link
# does not compile: the link lines are the layers.
#
# tolvane_folder_headers(<target>): the target's include root is its folder's.
function(tolvane_folder_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "." root_name "${folder}")
  set(root ${PROJECT_BINARY_DIR}/include-roots/${root_name})
  if(NOT EXISTS ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  # A library passes its folder on to whatever links it; an executable or a loaded module
  # keeps it to itself.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "STATIC_LIBRARY")
    target_include_directories(${target} PUBLIC ${root})
  else()
    target_include_directories(${target} PRIVATE ${root})
  endif()
endfunction()
