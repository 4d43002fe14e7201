#pragma once
// Starts tests/fixtures/http_server.py on an ephemeral loopback port and stops it again.

#include "PythonServer.h"

#include <cstdio>
#include <string>

namespace httptest {

class HttpTestServer {
public:
    // True once the server has printed its port and the MD5s of its packs.
    bool start() {
        if (!_server.start(std::string(TEST_SOURCE_DIR) + "/fixtures/http_server.py")) return false;
        char pack[64] = {0}, notZip[64] = {0}, outside[64] = {0}, shortPack[64] = {0};
        int port = 0;
        bool ok = std::sscanf(_server.firstLine().c_str(),
                              "PORT=%d PACK_MD5=%63s NOTZIP_MD5=%63s OUTSIDE_MD5=%63s SHORT_MD5=%63s", &port, pack,
                              notZip, outside, shortPack) == 5;
        _packMd5 = pack;
        _notZipMd5 = notZip;
        _outsideMd5 = outside;
        _shortMd5 = shortPack;
        if (!ok) stop();
        return ok;
    }

    void stop() { _server.stop(); }

    int port() const { return _server.port(); }
    std::string url(const std::string& path) const { return _server.url(path); }
    const std::string& packMd5() const { return _packMd5; }
    const std::string& notZipMd5() const { return _notZipMd5; }
    // The pack with an entry leading outside, and the one with an entry cut short.
    const std::string& outsideMd5() const { return _outsideMd5; }
    const std::string& shortMd5() const { return _shortMd5; }

private:
    testsupport::PythonServer _server;
    std::string _packMd5;
    std::string _notZipMd5;
    std::string _outsideMd5;
    std::string _shortMd5;
};

} // namespace httptest
