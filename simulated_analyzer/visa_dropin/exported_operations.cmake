# Every operation the drop-in VISA library exports: the one list from which its Linux
# version script and its Windows .def files are written, and against which the Windows
# binaries are checked. A fixed-argument operation carries the size of its arguments, as
# its stdcall name has it on 32-bit Windows; the variadic ones (cdecl) carry none.
set(TOLVANE_VISA_DROPIN_OPERATIONS
    viOpenDefaultRM@4 viOpen@20 viClose@4 viFindRsrc@20 viFindNext@8 viParseRsrc@16
    viParseRsrcEx@28 viStatusDesc@12 viGetAttribute@12 viSetAttribute@12 viWrite@16 viRead@16
    viReadSTB@8 viClear@4 viFlush@8 viGpibControlREN@8 viPrintf viVPrintf@12 viScanf
    viVScanf@12 viQueryf viVQueryf@16 viEnableEvent@16 viDisableEvent@12 viDiscardEvents@12
    viWaitOnEvent@20)

# The plain names, as every platform exports them.
set(TOLVANE_VISA_DROPIN_EXPORTS "")
foreach(operation IN LISTS TOLVANE_VISA_DROPIN_OPERATIONS)
  string(REGEX REPLACE "@[0-9]+$" "" name "${operation}")
  list(APPEND TOLVANE_VISA_DROPIN_EXPORTS ${name})
endforeach()
