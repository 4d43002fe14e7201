#pragma once
// The social popup's and the leaderboard's plain rules: the parameter texts of their requests,
// the reply codes, the inbox item codes, and how levels, ranks and invite choices are written.
// No scene, no network.
#include <string>
#include <vector>

namespace Model {
class UserPacket;
}

namespace social {

// Parameter texts. Each returns "" when a part to be joined holds the text's separator ("::"),
// so that a crafted id can never add or shift a field; such a request is not sent.
std::string facebookListParams(const std::string& token, const std::string& facebookId, const std::string& bundleId);
std::string inboxParams(int userId);
std::string sendGiftParams(const std::string& facebookId, const std::string& friendId, const std::string& bundleId);
std::string collectParams(int userId, int messageId);
std::string leaderboardParams(int themeId, int userId);

// A part may be joined into a "::" text: it holds no ':' pair.
bool isJoinable(const std::string& part);

// A reply's result message cut at every '?': the code and its fields.
struct Reply {
    std::string code;
    std::vector<std::string> fields;
};
Reply parseReply(const std::string& message);

// The power item of a "response" message's item code: the flash frame and the player's counter.
// Null for a code outside the table.
const char* itemFlashFrame(int itemCode);
int* itemCounter(Model::UserPacket& player, int itemCode);

// What an inbox collection does to the player, in place. Kinds "gift" and "reward" credit the
// message's coins and chips; "response" adds one of the item of the code. Returns false (and
// changes nothing, msgCount included) for a "response" whose code is outside the table. Any other
// kind credits nothing. msgCount goes down by one, never below 0.
bool applyCollect(Model::UserPacket& player, const std::string& kind, int coins, int chips, int itemCode);

// A friend's level as shown: levels of 1000 and more either way read as 0.
int shownLevel(int level);
// A rank as shown: below 1 one em dash.
std::string rankText(int rank);
// True when the address's text after its last '.' is exactly "gif": such pictures are never fetched.
bool isGifAddress(const std::string& url);
// The invite dialog's id text: each id followed by ','. Ids that are empty or hold a ',' are left
// out (they would split or merge entries).
std::string inviteIdText(const std::vector<std::string>& ids);

} // namespace social
