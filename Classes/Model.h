#pragma once
// Records of the server protocol: one class per JSON object of an answer, filled by
// HttpUtil::parse. Answer packets are autoreleased; a keeper clones and retains.
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "base/Vector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Model {

// Packet map of one answer: map key ("USER_PACKET", "THEME_PACKETS", ...) to a packet, an
// engine array of packets or a boxed string. The map retains what it holds.
using PacketMap = engine::Map<std::string, engine::Ref*>;

using IntList = std::vector<int>;
using IntTable = std::vector<IntList>;

// Leading decimal number of a text, as the protocol reads text numbers: blanks skipped, an
// optional sign, digits up to the first other character; no digits give 0. Out-of-range
// values saturate at the type's limits. A null text reads as 0.
int textToInt(const char* text);
long long textToInt64(const char* text);

class ResultPacket : public engine::Ref {
public:
    int status = -1;
    std::string message;
};

class Notice : public engine::Ref {
public:
    int id = 0;
    std::string title;
    std::string description;
};

class UpdatePacket : public engine::Ref {
public:
    ~UpdatePacket() override = default;
    virtual UpdatePacket* clone() const;

    std::string notice;
    std::string url;
    std::string version;
    int forceUpgrade = 0;
};

class UserPacket : public engine::Ref, public engine::Clonable {
public:
    ~UserPacket() override = default;
    UserPacket* clone() const override;

    // Progress through the current level in percent, 0 to 100; 0 when the level has no span.
    float getXpPercent() const;

    int userId = 0;
    std::string userCode;
    std::string facebookId;
    std::string facebookName;
    std::string facebookPic;
    std::string checkCode;
    int level = 0;
    int exp = 0;
    int minExp = 0;
    int maxExp = 0;
    int maxCard = 0;
    int minSelf = 0;
    int maxBet = 0;
    int levelUpCoins = 0;
    int levelUpChips = 0;
    long long coins = 0;
    int msgCount = 0;
    int collectCount = 0;
    bool review = false;
    int chips = 0;
    int keys = 0;
    int itemCoins = 0;
    int itemChips = 0;
    int itemDaubx1 = 0;
    int itemDaubx2 = 0;
    int itemInstantx1 = 0;
    int itemChest = 0;
    int itemDaubx3 = 0;
    int itemDaubx4 = 0;
    int itemInstantx2 = 0;
    float bonusDate = 0;
    float dailyEvent = 0;
    IntList freeSpin;
    IntList bet;
};

class SlotResultPacket : public engine::Ref, public engine::Clonable {
public:
    ~SlotResultPacket() override = default;
    SlotResultPacket* clone() const override;

    int wildCount = 0;
    int bonusCount = 0;
    int winCount = 0;
    int totalScore = 0;
    int spinExp = 0;
    bool levelUp = false;
    long long jackpotCurrent = 0;
    long long jackpotEarned = 0;
    bool isJackpot = false;
    IntList winLines;
    IntList winImageCount;
    IntList bonusPoint;
    IntList scatterPoint;
    IntTable winPoint;
    IntTable resultData;
    std::string lastJackpot;
    int collectionPosition = -1;
    int collectionItem = -1;
};

class HotelPacket : public engine::Ref, public engine::Clonable {
public:
    ~HotelPacket() override = default;
    HotelPacket* clone() const override;

    int hotelId = 0;
    int version = 0;
    int openLevel = 1;
    std::string name;
    std::string shortName;
    std::string url;
    std::string checksum;
    std::string machineType;
    std::string machineTheme;
};

class ThemePacket : public engine::Ref, public engine::Clonable {
public:
    ~ThemePacket() override = default;
    ThemePacket* clone() const override;

    int version = 0;
    std::string checksum;
    int type = 0;
    std::string name;
    int columnCount = 0;
    int fixedCost = 0;
    std::string url;
    std::string category;
    int bonusGameType = 0;
    int line = 0;
    int betMin = 1;
    int cardMax = 4;
    int bgmId = 0;
    long long jackpotCoin = 0;
    IntTable bonusGameScore;
    IntTable bingoBonusGameScore;
    IntTable payout;
    IntTable itemReward;
    IntList xpDaub;
    std::string jackpotLastWinText;
    int hotelId = 0;
};

class LeaderboardPacket : public engine::Ref, public engine::Clonable {
public:
    ~LeaderboardPacket() override = default;
    LeaderboardPacket* clone() const override;

    int userId = 0;
    std::string name;
    std::string picture;
    int rank = 0;
    int level = 0;
    long long totalWin = 0;
};

class FriendPacket : public engine::Ref, public engine::Clonable {
public:
    ~FriendPacket() override = default;
    FriendPacket* clone() const override;

    std::string id;
    std::string firstName;
    std::string lastName;
    std::string picture;
    bool installed = false;
    bool isSentGift = false;
    int level = 0;
};

class InvitePacket : public engine::Ref, public engine::Clonable {
public:
    ~InvitePacket() override = default;
    InvitePacket* clone() const override;

    std::string id;
    std::string name;
    std::string picture;
};

class InboxPacket : public engine::Ref, public engine::Clonable {
public:
    ~InboxPacket() override = default;
    InboxPacket* clone() const override;

    int id = 0;
    std::string from;
    std::string facebookName;
    std::string facebookPic;
    std::string type;
    int coins = 0;
    int chips = 0;
    std::string message;
};

class ProductPacket : public engine::Ref, public engine::Clonable {
public:
    ~ProductPacket() override = default;
    ProductPacket* clone() const override;

    int productType = 0;
    std::string productId;
    int quantity = 0;
    int quantitySpecial = 0;
    int bonusRate = 0;
    int price = 0;
    int level = 0;
};

class NewsPacket : public engine::Ref, public engine::Clonable {
public:
    ~NewsPacket() override = default;
    NewsPacket* clone() const override;

    int newsId = 0;
    int openRate = 0;
    int target = 0;
    std::string picture;
    std::string type;
    std::string buttonName;
    engine::Vec2 buttonPosition;
};

class EventPacket : public engine::Ref, public engine::Clonable {
public:
    ~EventPacket() override = default;
    EventPacket* clone() const override;

    int id = 0;
    int openRate = 0;
    std::string picture;
    std::vector<std::string> productIds;
    std::vector<std::string> buttonNames;
    std::vector<engine::Vec2> buttonPositions;
};

class PromotionPacket : public engine::Ref, public engine::Clonable {
public:
    ~PromotionPacket() override = default;
    PromotionPacket* clone() const override;

    std::string picture;
    std::string buttonName;
    std::string url;
    std::string urlScheme;
    int openRate = 0;
};

class BingoPacket : public engine::Ref, public engine::Clonable {
public:
    ~BingoPacket() override = default;
    BingoPacket* clone() const override;

    int botCount = 0;
    int bingoablePercent = 0;
    int itemCool = 20;
    int collectionRedraw = 0;
    int collectionPercent = 0;
    int botCoin = 0;
    int botChip = 0;
    int botDaubx1 = 0;
    int botDaubx2 = 0;
    int botDaubx3 = 0;
    int botDaubx4 = 0;
    int botInstantx1 = 0;
    int botInstantx2 = 0;
    int botChest = 0;
    int botMaxCard = 2;
    std::vector<float> botCardDist;
    std::vector<float> botMissRate;
};

class CollectionPacket : public engine::Ref {
public:
    std::map<int, IntList> collections;
    IntList completion;
    IntList rewarded;
};

// One row of the bet table: the bet offered from a player level on.
struct BetInfoPacket {
    int level = 0;
    int value = 0;
};

// A heap copy of a packet, autoreleased: what every packet's clone() returns.
template <class T>
T* autoreleasedCopy(const T& source) {
    auto* copy = new T(source);
    copy->autorelease();
    return copy;
}

// An engine object array of packets, as the packet map holds the list keys ("THEME_PACKETS").
template <class T>
class PacketArray : public engine::Ref {
public:
    // Autoreleased.
    static PacketArray* create() {
        auto* array = new PacketArray();
        array->autorelease();
        return array;
    }
    engine::Vector<T*> items;
};

// The array of packets of class T stored under key, or null when absent or of another class.
template <class T>
const engine::Vector<T*>* packetList(const PacketMap* packets, const std::string& key) {
    auto* array = packets ? dynamic_cast<PacketArray<T>*>(packets->at(key)) : nullptr;
    return array ? &array->items : nullptr;
}

// One parsed answer. Starts with one reference, owned by whoever receives it; owns its packet
// map, whose packets it keeps alive until the response itself goes.
class ResponseData : public engine::Ref {
public:
    ResponseData() = default;
    ~ResponseData() override;
    ResponseData(const ResponseData&) = delete;
    ResponseData& operator=(const ResponseData&) = delete;

    // The object stored under key, or null.
    engine::Ref* packet(const std::string& key) const;
    // The packet of class T under key, or null when absent or of another class.
    template <class T>
    T* packetAs(const std::string& key) const {
        return dynamic_cast<T*>(packet(key));
    }
    // The list of packets of class T under a list key, or null.
    template <class T>
    const engine::Vector<T*>* list(const std::string& key) const {
        return packetList<T>(packets.get(), key);
    }

    int requestType = -1;
    std::unique_ptr<PacketMap> packets;
    int resultCode = -1;
    std::string message;
};

// True when the map holds a result packet whose status is 0: the one success test of an answer.
bool hasSuccessfulResult(const PacketMap* packets);

// True when candidate is strictly newer than installed, comparing the first three
// dot-separated numbers (missing or non-numeric parts count 0).
bool isNewerVersion(const std::string& candidate, const std::string& installed);

} // namespace Model

// Success test of an answer: a result packet whose status is 0.
bool isResponseOK(Model::ResponseData* response);
// Ends the handler's reference to the response; null is ignored.
void releaseResponseData(Model::ResponseData* response);
// True when version is strictly newer than the installed app's version.
bool isNewestVersion(const std::string& version);
