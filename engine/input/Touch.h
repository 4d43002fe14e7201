#pragma once
#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

// One finger: world points (window coordinates, y up). At the beginning all three locations are equal.
class Touch : public Ref {
public:
    Touch(int id, const Vec2& location);

    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    // Current minus previous location.
    Vec2 getDelta() const { return _location - _previous; }

    // The current location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    int _id;
    Vec2 _start, _previous, _location;
};

} // namespace engine
