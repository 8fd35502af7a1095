// Finding and naming the bus's resources: viFindRsrc and viFindNext with VISA's resource
// expressions, viParseRsrc and viParseRsrcEx. The one resource is the analyzer,
// GPIB0::18::INSTR, and only while something listens at its address.
#pragma once

#include <string>

#include "instrument_io/visa_client_interface.h"

namespace sim {

// The analyzer's canonical resource name.
std::string analyzerResourceName();

// viFindRsrc. The expression is VISA's: '?' any one character, '*' and '+' any number (at
// least one) of what precedes, '[...]' and '[^...]' a set, '(...)' and '|' groups and
// alternatives, '\' the next character as it is; matched whole, in any case. VI_ERROR_INV_EXPR
// for a null or malformed expression (an attribute expression in braces among them),
// VI_ERROR_RSRC_NFOUND when nothing matches. Every output may be null; the find list, when
// asked for, holds the matches after the first and is closed with viClose.
ViStatus findResources(ViSession resourceManager, const char* expression, ViFindList* findList,
                       ViUInt32* matchCount, ViChar* firstMatch);
// viFindNext: VI_ERROR_RSRC_NFOUND once the list is used up.
ViStatus findNextResource(ViFindList findList, ViChar* nextMatch);
// Releases a find list; false if the handle is none.
bool closeFindList(ViObject findList);
bool isFindList(ViObject object);

// viParseRsrc and viParseRsrcEx: the interface type and board of a GPIB instrument name, its
// class and canonical name (an alias is never defined: empty). The name need not be present
// on the bus. VI_ERROR_INV_SESSION for a handle that is no resource manager,
// VI_ERROR_INV_RSRC_NAME for a name that does not parse, VI_ERROR_USER_BUF for a null
// interface type or number; the texts may be null.
ViStatus parseResource(ViSession resourceManager, const char* resource, ViUInt16* interfaceType,
                       ViUInt16* interfaceNumber, ViChar* resourceClass, ViChar* canonicalName,
                       ViChar* alias);

}  // namespace sim
