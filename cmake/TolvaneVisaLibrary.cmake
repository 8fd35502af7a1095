# The VISA library's names on the platform built for, worked out once:
# - TOLVANE_VISA_LIBRARY_FILES: the files `tolvane` tries to load, in order. A 32-bit program
#   can load only the 32-bit visa32.dll; a 64-bit installation provides visa64.dll and often a
#   64-bit visa32.dll beside it; elsewhere the library goes by one of several names.
# - TOLVANE_VISA_LIBRARY_FILE: the first of them, the file the drop-in simulated analyzer is
#   built as.
# - TOLVANE_VISA_LIBRARY: its name without prefix and suffix (the target's OUTPUT_NAME).
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TOLVANE_VISA_LIBRARY visa32)
  set(TOLVANE_VISA_LIBRARY_FILES visa32.dll)
elseif(WIN32)
  set(TOLVANE_VISA_LIBRARY visa64)
  set(TOLVANE_VISA_LIBRARY_FILES visa64.dll visa32.dll)
else()
  set(TOLVANE_VISA_LIBRARY visa)
  set(TOLVANE_VISA_LIBRARY_FILES libvisa.so libvisa.so.0 librsvisa.so libiovisa.so)
endif()
list(GET TOLVANE_VISA_LIBRARY_FILES 0 TOLVANE_VISA_LIBRARY_FILE)

# tolvane_visa_library_output(<target>): the target is built under the platform's VISA
# library name (visa32.dll, visa64.dll, libvisa.so).
function(tolvane_visa_library_output target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${TOLVANE_VISA_LIBRARY})
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
  endif()
endfunction()
