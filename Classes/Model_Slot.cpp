/*
 * Copies a spin result, its lists and tables included, into an autoreleased packet.
 */
#include "Model.h"

namespace Model {

SlotResultPacket* SlotResultPacket::clone() const { return autoreleasedCopy(*this); }

} // namespace Model
