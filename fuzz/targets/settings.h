#pragma once
// Fuzz body: the settings file reader on arbitrary text. What it accepts must be written back by the
// writer in a form it reads again to the same values. Returns what went wrong, or nullptr.
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzz {

inline const char* settingsOne(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values{{"kept", "on refusal"}};
    if (!engine::Settings::fromJson(text, values)) {
        if (values.size() != 1 || values.count("kept") != 1) return "a refused file changed the values";
        return nullptr;
    }
    std::string written = engine::Settings::toJson(values);
    std::map<std::string, std::string> reread;
    if (!engine::Settings::fromJson(written, reread)) return "the writer's own output is refused";
    if (reread != values) return "values change through a write and a read";
    return nullptr;
}

} // namespace fuzz
