#pragma once
#include "platform/Value.h"

#include <string>

namespace engine {

// A small reader for XML property lists: dict, array, key, string, integer, real, true, false,
// date and data (both kept as text). Malformed input gives an empty map and false; it never reads
// past the text and limits nesting so that hostile files cannot exhaust the stack.
class PlistParser {
public:
    static bool parse(const std::string& xml, ValueMap& out);
};

} // namespace engine
