# Every operation the drop-in VISA library exports: the one list from which its Linux
# version script and its Windows .def files are written, and against which the Windows
# binaries are checked. A fixed-argument operation carries the size of its arguments, as
# its stdcall name has it on 32-bit Windows (each argument takes 4 bytes, a 64-bit one 8);
# the variadic ones (cdecl) carry none.
set(TOLVANE_VISA_DROPIN_OPERATIONS
    # The operations the library carries out.
    viOpenDefaultRM@4 viOpen@20 viClose@4 viFindRsrc@20 viFindNext@8 viParseRsrc@16
    viParseRsrcEx@28 viStatusDesc@12 viGetAttribute@12 viSetAttribute@12 viWrite@16 viRead@16
    viReadSTB@8 viClear@4 viFlush@8 viGpibControlREN@8 viPrintf viVPrintf@12 viScanf
    viVScanf@12 viQueryf viVQueryf@16 viEnableEvent@16 viDisableEvent@12 viDiscardEvents@12
    viWaitOnEvent@20 viLock@20 viUnlock@4 viAssertTrigger@8 viInstallHandler@16
    viUninstallHandler@16
    # The rest of the VISA C interface, which answers VI_ERROR_NSUP_OPER.
    viTerminate@12 viReadAsync@16 viWriteAsync@16 viReadToFile@16 viWriteFromFile@16
    viSetBuf@12 viBufWrite@16 viBufRead@16 viSPrintf viVSPrintf@16 viSScanf viVSScanf@16
    viIn8@16 viOut8@16 viIn16@16 viOut16@16 viIn32@16 viOut32@16 viIn64@16 viOut64@20
    viIn8Ex@20 viOut8Ex@20 viIn16Ex@20 viOut16Ex@20 viIn32Ex@20 viOut32Ex@20 viIn64Ex@20
    viOut64Ex@24 viMoveIn8@20 viMoveOut8@20 viMoveIn16@20 viMoveOut16@20 viMoveIn32@20
    viMoveOut32@20 viMoveIn64@20 viMoveOut64@20 viMoveIn8Ex@24 viMoveOut8Ex@24
    viMoveIn16Ex@24 viMoveOut16Ex@24 viMoveIn32Ex@24 viMoveOut32Ex@24 viMoveIn64Ex@24
    viMoveOut64Ex@24 viMove@32 viMoveAsync@36 viMoveEx@40 viMoveAsyncEx@44 viMapAddress@28
    viMapAddressEx@32 viUnmapAddress@4 viMemAlloc@12 viMemAllocEx@12 viMemFree@8
    viMemFreeEx@12 viPeek8@12 viPoke8@12 viPeek16@12 viPoke16@12 viPeek32@12 viPoke32@12
    viPeek64@12 viPoke64@16 viGpibControlATN@8 viGpibSendIFC@4 viGpibCommand@16
    viGpibPassControl@12 viVxiCommandQuery@16 viAssertUtilSignal@8 viAssertIntrSignal@12
    viMapTrigger@16 viUnmapTrigger@12 viUsbControlOut@28 viUsbControlIn@32
    viPxiReserveTriggers@20)

# The plain names, as every platform exports them.
set(TOLVANE_VISA_DROPIN_EXPORTS "")
foreach(operation IN LISTS TOLVANE_VISA_DROPIN_OPERATIONS)
  string(REGEX REPLACE "@[0-9]+$" "" name "${operation}")
  list(APPEND TOLVANE_VISA_DROPIN_EXPORTS ${name})
endforeach()
