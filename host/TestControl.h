#pragma once
// The local game-server's test controls ("/_test/clock", "/_test/player", ...): one form post to
// the server's root, answered at once by the server on this machine.
#include <string>

namespace host {

class TestControl {
public:
    // "http://127.0.0.1:1234" of "http://127.0.0.1:1234/base".
    static std::string rootOf(const std::string& base);
    // Posts the form to the control at `path`; false with a reason unless the server answers 200.
    static bool post(const std::string& serverBase, const std::string& path, const std::string& form,
                     std::string& error);
};

} // namespace host
