#pragma once
// Starts tests/fixtures/http_server.py on an ephemeral loopback port and stops it again.

#include "PythonServer.h"

#include <cstdio>
#include <string>

namespace httptest {

class HttpTestServer {
public:
    // True once the server has printed its port and the two MD5s.
    bool start() {
        if (!_server.start(std::string(TEST_SOURCE_DIR) + "/fixtures/http_server.py")) return false;
        char pack[64] = {0}, notZip[64] = {0};
        int port = 0;
        bool ok = std::sscanf(_server.firstLine().c_str(), "PORT=%d PACK_MD5=%63s NOTZIP_MD5=%63s", &port, pack,
                              notZip) == 3;
        _packMd5 = pack;
        _notZipMd5 = notZip;
        if (!ok) stop();
        return ok;
    }

    void stop() { _server.stop(); }

    int port() const { return _server.port(); }
    std::string url(const std::string& path) const { return _server.url(path); }
    const std::string& packMd5() const { return _packMd5; }
    const std::string& notZipMd5() const { return _notZipMd5; }

private:
    testsupport::PythonServer _server;
    std::string _packMd5;
    std::string _notZipMd5;
};

} // namespace httptest
