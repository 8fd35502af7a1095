/*
 * Builds a quoted copy of a byte string by choosing, for each byte in turn, whether it goes in as
 * it is, behind a backslash, or as an escape.
 */
#include "text/quoted_bytes.h"

#include <cstdio>

namespace tolvane {

std::string quotedBytes(std::string_view bytes, LineBreaks lineBreaks) {
    std::string text = "\"";
    for (const char c : bytes) {
        // The cast keeps bytes 0x80 to 0xFF above 0x7F, where a signed char would make them
        // negative.
        const auto byte = static_cast<unsigned char>(c);
        // With AsHex, line feeds and carriage returns fall through to the hex branch below.
        if (lineBreaks == LineBreaks::AsEscapes && byte == '\n') {
            text += "\\n";
        } else if (lineBreaks == LineBreaks::AsEscapes && byte == '\r') {
            text += "\\r";
        } else if (byte == '"' || byte == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            // The buffer has room for four characters such as \x0A, plus the terminator snprintf
            // writes.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
            text += escape;
        }
    }
    return text + '"';
}

}  // namespace tolvane
