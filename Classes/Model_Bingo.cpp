#include "Model.h"

namespace Model {

BingoPacket* BingoPacket::clone() const {
    auto* copy = new BingoPacket(*this);
    copy->autorelease();
    return copy;
}

} // namespace Model
