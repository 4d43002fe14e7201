#pragma once
#include "base/Ref.h"
#include "base/SharedString.h"
#include "base/Types.h"

#include <string>

namespace engine {

// A texture: its size and the key it is cached under (the image's full path). No pixels.
class Texture2D : public Ref {
public:
    // An autoreleased texture of that size and key.
    static Texture2D* create(const std::string& key, const Size& size);

    const std::string& getPath() const { return _key.str(); }
    const SharedString& getPathShared() const { return _key; }
    const Size& getContentSize() const { return _size; }
    int getPixelsWide() const { return static_cast<int>(_size.width); }
    int getPixelsHigh() const { return static_cast<int>(_size.height); }

    // Nearest sampling; only recorded.
    void setAliasTexParameters() { _alias = true; }
    void setAntiAliasTexParameters() { _alias = false; }
    bool isAliasTexParameters() const { return _alias; }

protected:
    Texture2D() = default;

private:
    SharedString _key;
    Size _size;
    bool _alias = false;
};

} // namespace engine
