#include "Model.h"

namespace Model {

UserPacket* UserPacket::clone() const { return autoreleasedCopy(*this); }

float UserPacket::getXpPercent() const {
    float low = static_cast<float>(minExp);
    float high = static_cast<float>(maxExp);
    if (high == low) return 0.0f;
    float percent = (static_cast<float>(exp) - low) / (high - low) * 100.0f;
    // A server that sends exp outside its level's bounds still gets a drawable bar.
    if (!(percent > 0.0f)) return 0.0f;
    if (percent > 100.0f) return 100.0f;
    return percent;
}

} // namespace Model
