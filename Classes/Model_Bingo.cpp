/*
 * Copies a bingo packet, its lists included, into an autoreleased object.
 */
#include "Model.h"

namespace Model {

BingoPacket* BingoPacket::clone() const { return autoreleasedCopy(*this); }

} // namespace Model
