// ONC RPC record marking over TCP: a record is one or more fragments, each behind a four-byte
// header holding its length in the low 31 bits and, in the top bit, whether it is the
// record's last. The decoder is fed the bytes as they arrive, in pieces of any size, and
// hands out whole records. It never allocates what a header claims: a record whose fragments
// would take it past its bound is refused at the header that says so, before its data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace simserver {

enum class RecordProblem {
    none,
    tooLong,  // the fragments announce more than the bound
};

class RecordDecoder {
  public:
    explicit RecordDecoder(std::size_t maxRecordBytes) : bound_(maxRecordBytes) {}

    // Takes bytes from the front of `input` (advancing it) until a record is whole, the input
    // is used up, or the stream is refused. Returns true when `record` holds a whole record.
    // Once refused, the decoder takes nothing more.
    bool take(std::string_view& input, std::string& record);

    RecordProblem problem() const { return problem_; }
    // True while a record (or its header) has begun and is not yet whole, even when all it has
    // had so far are empty fragments.
    bool midRecord() const { return headerHave_ != 0 || recordBegun_; }

  private:
    std::size_t bound_;
    RecordProblem problem_ = RecordProblem::none;
    unsigned char header_[4] = {};
    std::size_t headerHave_ = 0;
    std::size_t fragmentLeft_ = 0;
    bool lastFragment_ = false;
    bool inFragment_ = false;
    bool recordBegun_ = false;  // a fragment header of a record not yet whole has been taken
    std::string record_;
};

// A record as one last fragment.
std::string recordOf(std::string_view message);

}  // namespace simserver
