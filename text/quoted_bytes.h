// Bytes quoted for the operator or an I/O trace to read: between double quotes, printable
// ASCII as is (a backslash and a double quote behind a backslash), every other byte as \xNN.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// How a line feed and a carriage return are shown: as \x0A and \x0D like any other byte, or
// as \n and \r.
enum class LineBreaks { AsHex, AsEscapes };

std::string quotedBytes(std::string_view bytes, LineBreaks lineBreaks);

}  // namespace tolvane
