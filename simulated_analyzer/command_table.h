// The analyzer's command tree: every header it knows, in long form with the short form in
// upper case, optional nodes in brackets and numeric suffixes marked '#', whether the header
// takes a command form, a query form or both, and what the unit does. One row per header.
#pragma once

#include <string_view>
#include <vector>

#include "simulated_analyzer/scpi_errors.h"
#include "simulated_analyzer/scpi_parser.h"

namespace sim {

struct CommandUnit;

// What a resolved unit does to the analyzer's state, and the reply it leaves.
using CommandHandler = void (*)(CommandUnit& unit);

enum class Forms {
    CommandOnly,
    QueryOnly,
    CommandAndQuery,
};

struct CommandEntry {
    // Nodes separated by ':'; [NODE] is optional; a trailing # takes a numeric suffix, which
    // must then lie in suffixMin..suffixMax (1 when none is typed). A leading * marks a
    // common command.
    std::string_view pattern;
    Forms forms;
    CommandHandler handler;
    int suffixMin = 1;
    int suffixMax = 1;
};

struct ResolvedHeader {
    const CommandEntry* command = nullptr;  // set when the header names a known form
    ScpiError error = NO_ERROR;             // why not, otherwise
};

// Resolves a complete header: for a compound header `nodes` is the path from the root (the
// current path already put in front of a relative header).
ResolvedHeader resolveHeader(bool common, const std::vector<HeaderNode>& nodes, bool query);

}  // namespace sim
