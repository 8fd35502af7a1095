// The record decoder and the call header: whole records from pieces of any size, the bound
// held at the header that breaks it, and calls that are not calls.
#include "sim_server/rpc_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_server/rpc_message.h"
#include "sim_server/xdr.h"

namespace {

using simserver::RecordDecoder;
using simserver::RecordProblem;

// A fragment is its header, with the top bit set for a last fragment and the length below it,
// followed by the data.
std::string fragment(const std::string& data, bool last) {
    std::string out;
    simserver::xdrPutU32(out, (last ? 0x80000000U : 0U) | static_cast<std::uint32_t>(data.size()));
    return out + data;
}

// Feeds `stream` in pieces of `piece` bytes; the records it gave, and whether it refused.
struct Fed {
    std::vector<std::string> records;
    RecordProblem problem = RecordProblem::none;
    bool midRecord = false;
};
// Splits the stream into pieces and calls take on each piece until it returns false, so several
// records inside one piece all come out. For example, 10 bytes in pieces of 3 are fed at offsets
// 0, 3, 6 and 9, the last piece being one byte long.
Fed feed(const std::string& stream, std::size_t piece, std::size_t bound) {
    RecordDecoder decoder(bound);
    Fed fed;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        std::string_view input(stream.data() + at, std::min(piece, stream.size() - at));
        std::string record;
        while (decoder.take(input, record)) {
            fed.records.push_back(record);
        }
    }
    // Both are read after all input has been fed, so they describe the decoder's final state.
    fed.problem = decoder.problem();
    fed.midRecord = decoder.midRecord();
    return fed;
}

struct RecordCase {
    const char* name;
    std::string stream;
    std::vector<std::string> records;
    RecordProblem problem;
    bool midRecord;
};

TEST(RecordDecoder, GivesWholeRecordsFromPiecesOfAnySizeAndRefusesWhatBreaksTheBound) {
    // A bound of 16 means a 16-byte record is accepted and a 17-byte one refused.
    const std::size_t bound = 16;
    // For "fragments that add up past the bound", 10 + 7 = 17 > 16, so the refusal comes at the
    // second header before any of its data. For "cut short in the data", the 8-byte fragment cut
    // to 6 bytes leaves a whole header and 2 data bytes: no record, still mid-record.
    const std::vector<RecordCase> cases = {
        {"one fragment", fragment("abcd", true), {"abcd"}, RecordProblem::none, false},
        {"two fragments, two records",
         fragment("ab", false) + fragment("cd", true) + fragment("ef", true),
         {"abcd", "ef"},
         RecordProblem::none,
         false},
        {"an empty last fragment ends a record",
         fragment("ab", false) + fragment("", true),
         {"ab"},
         RecordProblem::none,
         false},
        {"exactly the bound",
         fragment(std::string(16, 'x'), true),
         {std::string(16, 'x')},
         RecordProblem::none,
         false},
        {"one fragment past the bound",
         fragment(std::string(17, 'x'), true),
         {},
         RecordProblem::tooLong,
         false},
        {"fragments that add up past the bound",
         fragment(std::string(10, 'x'), false) + fragment(std::string(7, 'y'), true),
         {},
         RecordProblem::tooLong,
         false},
        {"a header claiming two gigabytes",
         std::string("\xFF\xFF\xFF\xFF", 4) + "abc",
         {},
         RecordProblem::tooLong,
         false},
        {"cut short in the data",
         fragment("abcd", true).substr(0, 6),
         {},
         RecordProblem::none,
         true},
        {"cut short in the header", std::string("\x80\x00", 2), {}, RecordProblem::none, true},
        {"an empty fragment, not the last: a record begun",
         fragment("", false),
         {},
         RecordProblem::none,
         true},
        {"a record after a whole one, begun by an empty fragment",
         fragment("ab", true) + fragment("", false),
         {"ab"},
         RecordProblem::none,
         true},
    };
    for (const RecordCase& c : cases) {
        // Pieces of 1, 3 and 1000 bytes cover byte-at-a-time feeding, headers split across pieces,
        // and the whole stream at once.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            const Fed fed = feed(c.stream, piece, bound);
            EXPECT_EQ(fed.records, c.records) << c.name << ", pieces of " << piece;
            EXPECT_EQ(fed.problem, c.problem) << c.name << ", pieces of " << piece;
            EXPECT_EQ(fed.midRecord, c.midRecord) << c.name << ", pieces of " << piece;
        }
    }
}

// Word order: xid 7, message type, RPC version, program, version 1, procedure 11, credential
// flavour 0, then the credential length. The padded body, an empty verifier and the arguments
// "ARGS" follow.
std::string callHeader(std::uint32_t type, std::uint32_t rpcVersion, std::uint32_t credLength) {
    std::string out;
    for (std::uint32_t word : {7U, type, rpcVersion, 0x0607AFU, 1U, 11U, 0U, credLength}) {
        simserver::xdrPutU32(out, word);
    }
    // Pads the body up to a multiple of four bytes; for example, 5 becomes 8 and 401 becomes 404.
    out.append((credLength + 3U) & ~3U, 'c');
    for (std::uint32_t word : {0U, 0U}) {  // the verifier: none
        simserver::xdrPutU32(out, word);
    }
    return out + "ARGS";
}

TEST(CallHeader, TakesCredentialsOfAnyFlavourAndRefusesWhatIsNoCall) {
    // The record is kept in a named variable because the returned arguments point into it.
    const std::string record = callHeader(0, 2, 5);  // the arguments are a view into it
    const simserver::CallHeader call = simserver::decodeCall(record);
    ASSERT_EQ(call.problem, simserver::CallProblem::none);
    EXPECT_EQ(call.call.xid, 7U);
    EXPECT_EQ(call.call.program, 0x0607AFU);
    EXPECT_EQ(call.call.procedure, 11U);
    EXPECT_EQ(call.call.arguments, "ARGS");

    // Type 1 is REPLY, which is not CALL.
    EXPECT_EQ(simserver::decodeCall(callHeader(1, 2, 0)).problem, simserver::CallProblem::garbage)
        << "a reply where a call belongs";
    EXPECT_EQ(simserver::decodeCall(callHeader(0, 3, 0)).problem,
              simserver::CallProblem::rpcMismatch);
    // A 401-byte body exceeds MAX_AUTH_BYTES of 400, so the opaque read fails.
    EXPECT_EQ(simserver::decodeCall(callHeader(0, 2, 401)).problem, simserver::CallProblem::garbage)
        << "credentials beyond their 400 bytes";
    // The full header words alone take 32 bytes, so 30 bytes leave a read short; any short read
    // marks the reader failed and the call garbage.
    EXPECT_EQ(simserver::decodeCall(callHeader(0, 2, 0).substr(0, 30)).problem,
              simserver::CallProblem::garbage)
        << "cut short in the verifier";
}

TEST(XdrReader, AnOpaqueLengthPastTheBytesOrTheBoundFailsEveryLaterRead) {
    std::string bytes;
    simserver::xdrPutOpaque(bytes, "hello");
    simserver::xdrPutU32(bytes, 42);
    simserver::XdrReader in = simserver::xdrReaderOf(bytes);
    // The opaque read consumes "hello" along with its padding, so the next word read is 42.
    EXPECT_EQ(in.opaque(5), "hello");
    EXPECT_EQ(in.u32(), 42U);
    EXPECT_TRUE(in.finished());

    simserver::XdrReader bounded = simserver::xdrReaderOf(bytes);
    // A limit of 4 is below the stored length of 5, so the read fails and returns empty; the later
    // u32 then gives 0 because the failure persists.
    EXPECT_EQ(bounded.opaque(4), "");
    EXPECT_EQ(bounded.u32(), 0U);
    EXPECT_TRUE(bounded.failed);

    std::string claims;
    simserver::xdrPutU32(claims, 0xFFFFFFF0U);
    claims += "abcd";
    simserver::XdrReader past = simserver::xdrReaderOf(claims);  // a reader holds no copy
    // The claimed length runs far past the four bytes present, so even a SIZE_MAX limit cannot let
    // the read through.
    EXPECT_EQ(past.opaque(SIZE_MAX), "");
    EXPECT_TRUE(past.failed);
}

}  // namespace
