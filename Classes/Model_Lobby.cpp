// Packets of the street and the lobby: hotels, themes, news, events, promotions, the update notice.
#include "Model.h"

namespace Model {

HotelPacket* HotelPacket::clone() const { return autoreleasedCopy(*this); }
ThemePacket* ThemePacket::clone() const { return autoreleasedCopy(*this); }
NewsPacket* NewsPacket::clone() const { return autoreleasedCopy(*this); }
EventPacket* EventPacket::clone() const { return autoreleasedCopy(*this); }
PromotionPacket* PromotionPacket::clone() const { return autoreleasedCopy(*this); }
UpdatePacket* UpdatePacket::clone() const { return autoreleasedCopy(*this); }

} // namespace Model
