#include "Model.h"

namespace Model {

SlotResultPacket* SlotResultPacket::clone() const {
    auto* copy = new SlotResultPacket(*this);
    copy->autorelease();
    return copy;
}

} // namespace Model
