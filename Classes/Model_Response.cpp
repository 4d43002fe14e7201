/*
 * Answers the questions a handler asks of a parsed answer: which packet lies under a key, whether
 * the request succeeded, and whether one version is newer. A missing answer, map or result packet
 * counts as failure, not as an error.
 */
#include "Model.h"

#include <sstream>

namespace Model {

ResponseData::~ResponseData() = default;

engine::Ref* ResponseData::packet(const std::string& key) const {
    return packets ? packets->at(key) : nullptr;
}

bool hasSuccessfulResult(const PacketMap* map) {
    if (!map) return false;
    auto* result = dynamic_cast<ResultPacket*>(map->at("RESULT_PACKET"));
    return result && result->status == 0;
}

namespace {
// Major, minor and patch of a dotted version text.
void versionParts(const std::string& text, int parts[3]) {
    parts[0] = parts[1] = parts[2] = 0;
    std::istringstream in(text);
    std::string piece;
    for (int i = 0; i < 3 && std::getline(in, piece, '.'); ++i) parts[i] = textToInt(piece.c_str());
}
} // namespace

bool isNewerVersion(const std::string& candidate, const std::string& installed) {
    int a[3], b[3];
    versionParts(candidate, a);
    versionParts(installed, b);
    // The first differing part decides: 2.10 is newer than 2.9 because 10 > 9, while 2.1 and 2.1.0
    // are equal and give false.
    for (int i = 0; i < 3; ++i) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return false;
}

} // namespace Model

bool isResponseOK(Model::ResponseData* response) {
    return response && Model::hasSuccessfulResult(response->packets.get());
}

void releaseResponseData(Model::ResponseData* response) {
    if (response) response->release();
}
