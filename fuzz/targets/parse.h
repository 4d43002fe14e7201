/*
 * Takes one input through the life of a server answer and counts live engine objects at both ends.
 * parseOne clears the shared state and takes a baseline count, then parses, checks the packet map,
 * merges it into StaticVars and releases the response. The count is compared only after StaticVars
 * is reset and the autorelease pool drained again, since either may still hold objects of the
 * answer. That state is global, so a run that skipped the clearing would disturb the next one's
 * count.
 */
#pragma once
// Fuzz body: HttpUtil::parse on arbitrary text, then what the handlers do with an answer: the
// success test, both merges into the game state and a clone of every clonable packet. Checks that
// every map key holds the class it names and that nothing outlives the answer.
// Returns what went wrong, or nullptr.
#include "HttpUtil.h"
#include "Model.h"
#include "StaticVars.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/BoxedValues.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

namespace parsedetail {

// An empty list passes; only a null from packetList fails. The clones are not kept, so one that
// outlives the pool drain shows up in parseOne's count.
template <class T>
bool holdsList(const Model::PacketMap& map, const std::string& key) {
    const engine::Vector<T*>* list = Model::packetList<T>(&map, key);
    if (!list) return false;
    for (T* packet : *list) packet->clone();
    return true;
}

// A null entry fails as well, because dynamic_cast of a null pointer gives null.
template <class T>
bool holds(const Model::PacketMap& map, const std::string& key) {
    return dynamic_cast<T*>(map.at(key)) != nullptr;
}

// Every key is one the parser makes, holding the class that key names.
inline const char* checkKeys(const Model::PacketMap& map) {
    using namespace Model;
    for (const std::string& key : map.keys()) {
        bool ok = false;
        if (key == "RESULT_PACKET") ok = holds<ResultPacket>(map, key);
        else if (key == "MAINTENANCE") ok = holds<engine::String>(map, key);
        else if (key == "UPDATE_PACKET") ok = holds<UpdatePacket>(map, key);
        else if (key == "REWARD") ok = holds<Notice>(map, key);
        else if (key == "USER_PACKET") ok = holds<UserPacket>(map, key);
        else if (key == "EVENT_PACKET") ok = holds<EventPacket>(map, key);
        else if (key == "MYRANK_PACKETS") ok = holds<LeaderboardPacket>(map, key);
        else if (key == "COLLECTION_PACKET") ok = holds<CollectionPacket>(map, key);
        else if (key == "BINGOCONFIG_PACKET") ok = holds<BingoPacket>(map, key);
        else if (key == "SLOT_PACKET") ok = holds<SlotResultPacket>(map, key);
        else if (key == "PROMOTION_PACKETS") ok = holdsList<PromotionPacket>(map, key);
        else if (key == "NEWS_PACKETS") ok = holdsList<NewsPacket>(map, key);
        else if (key == "HOTEL_PACKETS") ok = holdsList<HotelPacket>(map, key);
        else if (key == "THEME_PACKETS") ok = holdsList<ThemePacket>(map, key);
        else if (key == "LEADERBOARD_PACKETS") ok = holdsList<LeaderboardPacket>(map, key);
        else if (key == "FRIEND_PACKETS") ok = holdsList<FriendPacket>(map, key);
        else if (key == "INVITE_PACKETS") ok = holdsList<InvitePacket>(map, key);
        else if (key == "INBOX_PACKETS") ok = holdsList<InboxPacket>(map, key);
        else if (key == "PRODUCT_PACKETS") ok = holdsList<ProductPacket>(map, key);
        // A key that matched no branch leaves ok false, so a new parser key needs its own branch
        // above.
        if (!ok) return "the packet map holds an unknown key or a key of the wrong class";
        if (auto* u = dynamic_cast<UserPacket*>(map.at(key))) {
            float xp = u->getXpPercent();
            // Written as a negated range so that NaN, which fails both comparisons, is reported
            // too.
            if (!(xp >= 0.0f && xp <= 100.0f)) return "getXpPercent outside [0, 100]";
        }
    }
    // Lists were cloned in holdsList; these keys hold single packets. A null from at() fails the
    // cast and is skipped.
    for (const char* single : {"USER_PACKET", "EVENT_PACKET", "MYRANK_PACKETS", "BINGOCONFIG_PACKET",
                               "SLOT_PACKET", "UPDATE_PACKET"}) {
        if (auto* c = dynamic_cast<engine::Clonable*>(map.at(single))) c->clone();
        if (auto* u = dynamic_cast<UpdatePacket*>(map.at(single))) u->clone();
    }
    return nullptr;
}

} // namespace parsedetail

inline const char* parseOne(const uint8_t* data, std::size_t size) {
    engine::Log::setEcho(false);
    // Leftovers from an earlier input must go before the count is taken, or freeing them later
    // would distort the comparison.
    engine::AutoreleasePool::drain();
    StaticVars::reset();
    const long before = engine::Ref::liveCount();

    std::string text(reinterpret_cast<const char*>(data), size);  // parsed up to its first NUL
    const char* problem = nullptr;
    {
        auto* response = new Model::ResponseData();
        response->packets = HttpUtil::parse(text.c_str());
        if (response->packets) {
            problem = parsedetail::checkKeys(*response->packets);
            // Runs even after checkKeys has failed, and a disagreement here replaces its message.
            if (isResponseOK(response) != Model::hasSuccessfulResult(response->packets.get()))
                problem = "isResponseOK and the map's success test disagree";
            // Both overloads run on the same packets, so the second merges into state the first
            // has already filled.
            StaticVars::updatePacket(response->packets.get());
            StaticVars::updatePacket(response);
        }
        releaseResponseData(response);
    }
    StaticVars::reset();
    engine::AutoreleasePool::drain();
    // An earlier problem keeps its message. Any difference counts, fewer objects as well as more.
    if (!problem && engine::Ref::liveCount() != before) problem = "engine objects outlive the answer";
    return problem;
}

} // namespace fuzz
