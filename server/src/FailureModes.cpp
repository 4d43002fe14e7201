/*
 * Parses failures and keeps them in one map by path until requests use them up. Arming a path
 * again replaces its entry, count included. arm(), take() and clear() lock the same mutex, so
 * threads can share the object.
 */
#include "FailureModes.h"

#include <cstdlib>

bool FailureModes::parseMode(const std::string& name, Mode& mode) {
    static const std::map<std::string, Mode> names = {
        {"500", Mode::Http500},         {"404", Mode::Http404},           {"empty", Mode::Empty},
        {"invalid_json", Mode::InvalidJson}, {"scalar_root", Mode::ScalarRoot}, {"no_result", Mode::NoResult},
        {"status_text", Mode::StatusText}, {"status", Mode::Status},      {"delay", Mode::Delay},
        {"close", Mode::Close}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    mode = it->second;
    return true;
}

// "/play/playResult:status:3" gives that path, Mode::Status and a count of 3; without the last
// part the count stays as the caller passed it.
bool FailureModes::parseFailOption(const std::string& option, std::string& path, Failure& failure) {
    std::size_t first = option.find(':');
    if (first == std::string::npos || first == 0) return false;
    path = option.substr(0, first);
    std::string rest = option.substr(first + 1);
    std::size_t second = rest.find(':');
    std::string mode = second == std::string::npos ? rest : rest.substr(0, second);
    if (!parseMode(mode, failure.mode)) return false;
    if (second != std::string::npos) {
        // atoi() yields 0 for text that is no number, so the check below refuses it too.
        failure.count = std::atoi(rest.c_str() + second + 1);
        if (failure.count < 1) return false;
    }
    if (failure.mode == Mode::Status) failure.message = "refused";
    if (failure.mode == Mode::Delay) failure.delayMs = 35000;
    return true;
}

void FailureModes::arm(const std::string& path, const Failure& failure) {
    std::lock_guard<std::mutex> lock(_mutex);
    _armed[path] = failure;
}

bool FailureModes::take(const std::string& path, Failure& out) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _armed.find(path);
    // An entry for the path itself goes before "*".
    if (it == _armed.end()) it = _armed.find("*");
    if (it == _armed.end()) return false;
    out = it->second;
    // A count of 1 drops to 0 here and the entry goes; out keeps the count from before.
    if (--it->second.count <= 0) _armed.erase(it);
    return true;
}

void FailureModes::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _armed.clear();
}
