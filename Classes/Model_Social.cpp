// Packets of the social screens, the leaderboard and the shop.
#include "Model.h"

namespace Model {

LeaderboardPacket* LeaderboardPacket::clone() const { return autoreleasedCopy(*this); }
FriendPacket* FriendPacket::clone() const { return autoreleasedCopy(*this); }
InvitePacket* InvitePacket::clone() const { return autoreleasedCopy(*this); }
InboxPacket* InboxPacket::clone() const { return autoreleasedCopy(*this); }
ProductPacket* ProductPacket::clone() const { return autoreleasedCopy(*this); }

} // namespace Model
