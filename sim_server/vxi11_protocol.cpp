/*
 * Decodes each VXI-11 core procedure's XDR arguments into its parameter struct and encodes each
 * procedure's results back into XDR. Every decoder reads the fields in wire order through an
 * XdrReader, which marks itself failed at the first short or overlong field instead of stopping.
 * Only at the end does `whole` check that nothing failed and no byte is left over, so a malformed
 * call gives nothing rather than a half-filled struct. Each encoder appends its result fields to a
 * fresh string: big-endian words, or opaque data with a length prefix and padding.
 */
#include "sim_server/vxi11_protocol.h"

#include "sim_server/xdr.h"

namespace simserver::vxi11 {
namespace {

// Gives the parameters back only when the reader took exactly all the bytes without failing. A
// call with four extra trailing bytes, or one cut short inside its last field, gives nullopt even
// though every field was assigned.
template <typename Parms>
std::optional<Parms> whole(const XdrReader& in, Parms parms) {
    if (!in.finished()) {
        return std::nullopt;
    }
    return parms;
}

}  // namespace

std::optional<CreateLinkParms> decodeCreateLink(std::string_view arguments) {
    XdrReader in = xdrReaderOf(arguments);
    CreateLinkParms parms;
    parms.clientId = in.i32();
    parms.lockDevice = in.boolean();
    parms.lockTimeoutMs = in.u32();
    // A declared length above MAX_DEVICE_NAME fails the reader, so the whole call decodes to
    // nothing rather than to a truncated name.
    parms.device = std::string(in.opaque(MAX_DEVICE_NAME));
    return whole(in, parms);
}

std::optional<WriteParms> decodeWrite(std::string_view arguments, std::uint32_t maxData) {
    XdrReader in = xdrReaderOf(arguments);
    WriteParms parms;
    parms.link = in.i32();
    parms.ioTimeoutMs = in.u32();
    parms.lockTimeoutMs = in.u32();
    parms.flags = in.u32();
    // The caller passes the largest data length it accepts, so that limit is set per call rather
    // than here.
    parms.data = std::string(in.opaque(maxData));
    return whole(in, parms);
}

std::optional<ReadParms> decodeRead(std::string_view arguments) {
    XdrReader in = xdrReaderOf(arguments);
    ReadParms parms;
    parms.link = in.i32();
    parms.requestSize = in.u32();
    parms.ioTimeoutMs = in.u32();
    parms.lockTimeoutMs = in.u32();
    parms.flags = in.u32();
    // Only the low byte of the word is kept; the upper 24 bits are dropped, not checked.
    parms.termChar = static_cast<unsigned char>(in.u32() & 0xFFU);  // a char is sent as a word
    return whole(in, parms);
}

std::optional<GenericParms> decodeGeneric(std::string_view arguments) {
    XdrReader in = xdrReaderOf(arguments);
    GenericParms parms;
    parms.link = in.i32();
    parms.flags = in.u32();
    parms.lockTimeoutMs = in.u32();
    parms.ioTimeoutMs = in.u32();
    return whole(in, parms);
}

std::optional<LockParms> decodeLock(std::string_view arguments) {
    XdrReader in = xdrReaderOf(arguments);
    LockParms parms;
    parms.link = in.i32();
    parms.flags = in.u32();
    parms.lockTimeoutMs = in.u32();
    return whole(in, parms);
}

std::optional<std::int32_t> decodeLink(std::string_view arguments) {
    XdrReader in = xdrReaderOf(arguments);
    const std::int32_t link = in.i32();
    return whole(in, link);
}

std::string encodeCreateLinkResp(std::int32_t error, std::int32_t link, std::uint16_t abortPort,
                                 std::uint32_t maxRecvSize) {
    std::string out;
    xdrPutI32(out, error);
    xdrPutI32(out, link);
    // The 16-bit port is widened to a full XDR word.
    xdrPutU32(out, abortPort);
    xdrPutU32(out, maxRecvSize);
    return out;
}

std::string encodeWriteResp(std::int32_t error, std::uint32_t size) {
    std::string out;
    xdrPutI32(out, error);
    xdrPutU32(out, size);
    return out;
}

std::string encodeReadResp(std::int32_t error, std::int32_t reason, std::string_view data) {
    std::string out;
    xdrPutI32(out, error);
    xdrPutI32(out, reason);
    xdrPutOpaque(out, data);
    return out;
}

std::string encodeReadStbResp(std::int32_t error, unsigned char statusByte) {
    std::string out;
    xdrPutI32(out, error);
    // The status byte travels as a whole 32-bit word, just as decodeRead receives the termination
    // character.
    xdrPutU32(out, statusByte);
    return out;
}

std::string encodeError(std::int32_t error) {
    std::string out;
    xdrPutI32(out, error);
    return out;
}

std::string encodeDocmdResp(std::int32_t error) {
    std::string out;
    xdrPutI32(out, error);
    // An empty opaque is a length word of zero with no padding, so the result is eight bytes in
    // all.
    xdrPutOpaque(out, {});
    return out;
}

}  // namespace simserver::vxi11
