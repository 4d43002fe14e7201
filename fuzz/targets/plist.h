#pragma once
// Fuzz body: the XML property-list reader on arbitrary text. A refused text leaves an empty map, and
// reading is the same every time. Returns what went wrong, or nullptr.
#include "platform/PlistParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline const char* plistOne(const uint8_t* data, std::size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    engine::ValueMap first;
    first["left over"] = engine::Value(1); // a refusal must clear what the map held
    bool ok = engine::PlistParser::parse(xml, first);
    if (!ok && !first.empty()) return "a refused plist left values in the map";
    engine::ValueMap second;
    if (engine::PlistParser::parse(xml, second) != ok) return "a second parse of the same text differs";
    if (first.size() != second.size()) return "a second parse gave another number of keys";
    return nullptr;
}

} // namespace fuzz
