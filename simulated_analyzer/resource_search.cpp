/*
 * Answers VISA resource searches and name parsing for a bus whose only resource is the analyzer.
 * findResources checks the resource-manager session and the expression, translates the expression
 * into an ECMAScript pattern and matches it case-insensitively against the analyzer's canonical
 * name. When the caller asks for a find list, it stores the matches after the first under a fresh
 * object handle in a process-wide map. findNextResource hands out the stored names in order,
 * closeFindList removes an entry and isFindList tests a handle. parseResource reuses the GPIB name
 * parser and rebuilds the canonical form from the parsed address.
 */
#include "simulated_analyzer/resource_search.h"

#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <vector>

#include "simulated_analyzer/resource_name.h"
#include "simulated_analyzer/simulated_bus.h"

namespace sim {
namespace {

// Longer expressions are refused: no client needs one, and the matcher's work stays small.
constexpr std::size_t MAX_EXPRESSION_LENGTH = 255;
// Only '.', '^' and '$' reach the check that uses this set, since the other characters are handled
// earlier; each gets a backslash, so "." matches a dot only.
constexpr const char* REGEX_SPECIALS = ".^$|()[]{}*+?\\";

// Keyed by find-list handle, each vector holds the names not yet returned. Entries leave only
// through closeFindList, even after they are used up.
std::map<ViObject, std::vector<std::string>>& findLists() {
    static std::map<ViObject, std::vector<std::string>> lists;
    return lists;
}

// Numbers come from std::to_string, so they have no leading zeros; board 0 and primary 18 give
// "GPIB0::18::INSTR". parseResource also uses this to normalize names typed in another case or as
// bare "GPIB".
std::string canonicalName(const sim::GpibAddress& address) {
    std::string name =
        "GPIB" + std::to_string(address.board) + "::" + std::to_string(address.primary) + "::";
    if (address.secondary) {
        name += std::to_string(*address.secondary) + "::";
    }
    return name + std::string(sim::INSTRUMENT_CLASS);
}

// VISA's expression as an ECMAScript one, or nothing when it is malformed.
std::optional<std::string> translateExpression(std::string_view expression) {
    std::string pattern;
    bool inSet = false;
    // A single pass where inSet marks an open '['; up to the closing ']' characters pass
    // unchanged, so '^' and ranges inside a set keep their regex meaning. For example, "GPIB?*"
    // becomes "GPIB.*".
    for (std::size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (c == '\\') {
            // A trailing lone backslash has nothing to escape and makes the expression malformed.
            if (++i == expression.size()) {
                return std::nullopt;
            }
            pattern += '\\';
            pattern += expression[i];
        } else if (inSet) {
            if (c == ']') {
                inSet = false;
            }
            pattern += c;
        } else if (c == '?') {
            pattern += '.';
        } else if (c == '[') {
            inSet = true;
            pattern += c;
        } else if (c == '{' || c == '}') {
            // Braces would begin an attribute expression, which is refused rather than
            // interpreted.
            return std::nullopt;
        } else if (c == '*' || c == '+' || c == '(' || c == ')' || c == '|' || c == ']') {
            pattern += c;
        } else {
            if (std::strchr(REGEX_SPECIALS, c) != nullptr) {
                pattern += '\\';
            }
            pattern += c;
        }
    }
    // An unclosed '[' is refused here rather than passed to the regex constructor.
    if (inSet) {
        return std::nullopt;
    }
    return pattern;
}

// Writes at most VI_FIND_BUFLEN - 1 characters plus the terminator, so a longer name is cut short;
// a null out is skipped.
void copyName(ViChar* out, const std::string& name) {
    if (out != nullptr) {
        const std::string text = name.substr(0, VI_FIND_BUFLEN - 1U);
        std::memcpy(out, text.c_str(), text.size() + 1U);
    }
}

}  // namespace

std::string analyzerResourceName() {
    return canonicalName(
        sim::GpibAddress{sim::ANALYZER_BOARD, sim::ANALYZER_PRIMARY_ADDRESS, std::nullopt});
}

ViStatus findResources(ViSession resourceManager, const char* expression, ViFindList* findList,
                       ViUInt32* matchCount, ViChar* firstMatch) {
    // Outputs are cleared before any check, so every error return leaves a null list and a zero
    // count.
    if (findList != nullptr) {
        *findList = VI_NULL;
    }
    if (matchCount != nullptr) {
        *matchCount = 0;
    }
    if (!sim::isOpenResourceManager(resourceManager)) {
        return VI_ERROR_INV_SESSION;
    }
    if (expression == nullptr || std::strlen(expression) > MAX_EXPRESSION_LENGTH) {
        return VI_ERROR_INV_EXPR;
    }
    const std::optional<std::string> pattern = translateExpression(expression);
    if (!pattern) {
        return VI_ERROR_INV_EXPR;
    }
    std::vector<std::string> matches;
    // A translated pattern can still be rejected by std::regex, for example an unbalanced '(';
    // regex_error becomes VI_ERROR_INV_EXPR.
    try {
        const std::regex matcher(*pattern, std::regex::ECMAScript | std::regex::icase);
        const std::string analyzer = analyzerResourceName();
        // regex_match requires the whole name to match, so "GPIB" alone finds nothing. The
        // analyzer is listed only while analyzerOnBus() is true.
        if (sim::analyzerOnBus() && std::regex_match(analyzer, matcher)) {
            matches.push_back(analyzer);
        }
    } catch (const std::regex_error&) {
        return VI_ERROR_INV_EXPR;
    }
    if (matches.empty()) {
        return VI_ERROR_RSRC_NFOUND;
    }
    copyName(firstMatch, matches.front());
    if (matchCount != nullptr) {
        *matchCount = static_cast<ViUInt32>(matches.size());
    }
    // The first match is already returned, so it is dropped before storing. With one resource the
    // stored list is empty, and the first findNextResource gives VI_ERROR_RSRC_NFOUND.
    if (findList != nullptr) {
        const ViObject handle = sim::newObjectHandle();
        matches.erase(matches.begin());
        findLists()[handle] = std::move(matches);
        *findList = handle;
    }
    return VI_SUCCESS;
}

ViStatus findNextResource(ViFindList findList, ViChar* nextMatch) {
    const auto found = findLists().find(findList);
    if (found == findLists().end()) {
        return VI_ERROR_INV_OBJECT;
    }
    // The handle is checked before the buffer, so an unknown handle with a null buffer reports
    // VI_ERROR_INV_OBJECT.
    if (nextMatch == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    std::vector<std::string>& left = found->second;
    if (left.empty()) {
        return VI_ERROR_RSRC_NFOUND;
    }
    copyName(nextMatch, left.front());
    left.erase(left.begin());
    return VI_SUCCESS;
}

bool closeFindList(ViObject findList) {
    return findLists().erase(findList) != 0;
}

bool isFindList(ViObject object) {
    return findLists().count(object) != 0;
}

ViStatus parseResource(ViSession resourceManager, const char* resource, ViUInt16* interfaceType,
                       ViUInt16* interfaceNumber, ViChar* resourceClass, ViChar* canonical,
                       ViChar* alias) {
    if (!sim::isOpenResourceManager(resourceManager)) {
        return VI_ERROR_INV_SESSION;
    }
    if (resource == nullptr) {
        return VI_ERROR_INV_RSRC_NAME;
    }
    if (interfaceType == nullptr || interfaceNumber == nullptr) {
        return VI_ERROR_USER_BUF;
    }
    const std::optional<sim::GpibAddress> address = sim::parseGpibResource(resource);
    // The interface number output is 16-bit, so a larger board is refused rather than truncated by
    // the cast below.
    if (!address || address->board > 0xFFFFU) {
        return VI_ERROR_INV_RSRC_NAME;
    }
    *interfaceType = VI_INTF_GPIB;
    *interfaceNumber = static_cast<ViUInt16>(address->board);
    copyName(resourceClass, std::string(sim::INSTRUMENT_CLASS));
    copyName(canonical, canonicalName(*address));
    copyName(alias, "");
    return VI_SUCCESS;
}

}  // namespace sim
