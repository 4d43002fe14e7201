/*
 * Sends one blocking form post to the root of the local game server and turns a missing address,
 * silence or a refusal into a reason for the caller.
 */
#include "TestControl.h"

#include <httplib.h>

namespace host {

std::string TestControl::rootOf(const std::string& base) {
    // The search starts behind "://", or its slashes would be taken for the path: with "http" the
    // mark is at 4 and the search begins at 7.
    const std::size_t scheme = base.find("://");
    const std::size_t path = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? base : base.substr(0, path);
}

bool TestControl::post(const std::string& serverBase, const std::string& path, const std::string& form,
                       std::string& error) {
    if (serverBase.empty()) {
        error = "needs the local server (not --server)";
        return false;
    }
    httplib::Client client(rootOf(serverBase));
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    auto answer = client.Post(path, form, "application/x-www-form-urlencoded");
    if (!answer) {
        error = "the local server did not answer " + path;
        return false;
    }
    // Only 200 passes; other success codes and redirects count as refusals.
    if (answer->status != 200) {
        error = "the local server refused " + path + " (status " + std::to_string(answer->status) + ")";
        return false;
    }
    return true;
}

} // namespace host
