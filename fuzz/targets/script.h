#pragma once
// Fuzz body: host::Script::parse on arbitrary text. A script it takes must be one the host can
// play: every step has a verb and the line it came from (in order, within the text), every word
// the player reads as a number is a finite number in range, and the steps written back out as
// text parse again to the same words. Returns what went wrong, or nullptr.
#include "Script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

namespace detail {

// Positions of the words the player reads as numbers, per verb (seconds, counts, balances).
inline std::vector<std::size_t> numberPositions(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    if (verb == "wait" || verb == "tap") return {3};
    if (verb == "alert") return {2};
    if (verb == "background" || verb == "pause") return {1};
    if (verb == "open") return {2, 3};
    if (verb == "spin") return {2};
    if (verb == "expect") return {3};
    if (verb == "set" && w.size() > 1 && w[1] == "reachable") return {2};
    return {};
}

// A word as a script line writes it: bare when the tokenizer keeps it whole, else quoted.
inline std::string quoted(const std::string& word) {
    if (word.empty() || word.find_first_of(" \t\r#") != std::string::npos || word[0] == '"') return '"' + word + '"';
    return word;
}

} // namespace detail

inline const char* scriptOne(const uint8_t* data, std::size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<host::Step> steps;
    std::string error;
    if (!host::Script::parse(source, steps, error)) return error.empty() ? "a refused script gave no message" : nullptr;

    std::size_t lines = 1;
    for (char c : source)
        if (c == '\n') ++lines;
    int previous = 0;
    std::string again;
    for (const host::Step& step : steps) {
        if (step.words.empty()) return "a step without a verb";
        if (step.line <= previous || static_cast<std::size_t>(step.line) > lines) return "a step's line is out of order";
        previous = step.line;
        for (std::size_t at : detail::numberPositions(step.words)) {
            if (at >= step.words.size()) continue;
            char* end = nullptr;
            double value = std::strtod(step.words[at].c_str(), &end);
            if (!std::isfinite(value) || std::fabs(value) > 1e9) return "a number the player reads is out of range";
        }
        std::string line;
        for (const std::string& word : step.words) line += (line.empty() ? "" : " ") + detail::quoted(word);
        again += line + "\n";
    }

    std::vector<host::Step> reparsed;
    if (!host::Script::parse(again, reparsed, error)) return "the steps written out again are refused";
    if (reparsed.size() != steps.size()) return "the steps written out again are not as many";
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (reparsed[i].words != steps[i].words) return "the steps written out again read differently";
    return nullptr;
}

} // namespace fuzz
