// Fuzzes the network server's RPC record decoder and call header (sim_server/rpc_record.h,
// rpc_message.h) and the VXI-11 argument decoders behind them.
//
// Input: the first byte sets the size of the pieces in which the rest reaches the decoder, as
// a TCP stream would bring it (0: whole). What must hold: every call returns; no record is
// longer than the bound; once refused the decoder gives nothing more; between pieces it tells
// whether a record has begun; every record's call header and every VXI-11 decoder either
// takes it or refuses it, and what a decoder takes lies within the record (a device_write's
// data within its bound).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "sim_server/rpc_message.h"
#include "sim_server/rpc_record.h"
#include "sim_server/vxi11_protocol.h"

namespace {

// Small, so that the fuzzer reaches the bound often.
constexpr std::size_t RECORD_BOUND = 512;
constexpr std::uint32_t WRITE_BOUND = 256;

void decodeEverything(const std::string& record) {
    fuzzing::require(record.size() <= RECORD_BOUND, "a record within the bound");
    const simserver::CallHeader header = simserver::decodeCall(record);
    if (header.problem != simserver::CallProblem::none) {
        return;
    }
    const std::string_view arguments = header.call.arguments;
    fuzzing::require(arguments.size() <= record.size(), "arguments within the record");
    (void)simserver::vxi11::decodeCreateLink(arguments);
    const auto write = simserver::vxi11::decodeWrite(arguments, WRITE_BOUND);
    fuzzing::require(!write || write->data.size() <= WRITE_BOUND, "device_write data bounded");
    (void)simserver::vxi11::decodeRead(arguments);
    (void)simserver::vxi11::decodeGeneric(arguments);
    (void)simserver::vxi11::decodeLock(arguments);
    (void)simserver::vxi11::decodeLink(arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input{data, size};
    const std::size_t piece = input.takeByte();
    simserver::RecordDecoder decoder(RECORD_BOUND);
    std::string record;
    std::size_t sinceRecord = 0;  // bytes taken since the last whole record
    while (!input.empty()) {
        const std::uint8_t* bytes = nullptr;
        const std::size_t taken = input.takeBytes(piece == 0 ? input.remaining() : piece, bytes);
        std::string_view stream(reinterpret_cast<const char*>(bytes), taken);
        while (true) {
            const std::size_t before = stream.size();
            const bool whole = decoder.take(stream, record);
            sinceRecord += before - stream.size();
            if (!whole) {
                break;
            }
            fuzzing::require(decoder.problem() == simserver::RecordProblem::none,
                             "no record after a refusal");
            decodeEverything(record);
            sinceRecord = 0;
        }
        if (decoder.problem() == simserver::RecordProblem::none) {
            // What a stalled client is judged by: a record begun, even by empty fragments.
            fuzzing::require(decoder.midRecord() == (sinceRecord > 0),
                             "a record begun and not whole is told from none");
        } else {
            fuzzing::require(!decoder.midRecord(), "a refused stream holds nothing");
            std::string_view more("\x80\x00\x00\x00", 4);
            fuzzing::require(!decoder.take(more, record), "nothing taken after a refusal");
        }
    }
    return 0;
}
