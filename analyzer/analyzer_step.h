// The steps of a measurement whose library status decides whether it goes on: each is one
// or two calls on the instrument session, and the first that ends with an error status
// stops the measurement there. Warnings (positive statuses) are successes. The serial-poll
// wait, the block read and the error-queue drain are not among them: they read what the
// analyzer says and keep rules of their own for reads that fail.
#pragma once

#include "instrument_io/visa_types.h"

namespace tolvane {

enum class AnalyzerStep {
    SetTimeout,           // viSetAttribute of VI_ATTR_TMO_VALUE
    ClearDevice,          // viClear
    SendSetup,            // the setup string
    SendSweepTime,        // :WAV:SWE:TIME
    ReadOperationEvents,  // STAT:OPER:EVENT?
    StartCapture,         // INIT:IMM
    WaitForCapture,       // *OPC?
    RequestBurstRms,      // :CALC:DATA0:COMP?
    EnableDisplay,        // DISP:ENAB 1
};

struct StepResult {
    AnalyzerStep step = AnalyzerStep::SetTimeout;  // the last step made: the failed one, if any
    ViStatus status = VI_SUCCESS;                  // the status of its last call

    bool failed() const { return status < VI_SUCCESS; }
};

}  // namespace tolvane
