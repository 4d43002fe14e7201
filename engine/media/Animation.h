#pragma once
#include "base/Ref.h"
#include "base/Vector.h"
#include "media/SpriteFrame.h"

#include <string>

namespace engine {

// Frames shown one after another, each for the delay per unit, the whole played `loops` times.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole image; ignored (logged) when the file is missing or not decodable.
    void addSpriteFrameWithFile(const std::string& file);
    // A rectangle of the image.
    void addSpriteFrameWithFile(const std::string& file, const Rect& rect);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const Vector<SpriteFrame*>& getFrames() const { return _frames; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay > 0 ? delay : 0; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned loops) { _loops = loops; }
    unsigned getLoops() const { return _loops; }
    // Off by default: at the end the sprite keeps the last frame.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    // One loop: frames × delay.
    double getDuration() const { return double(_frames.size()) * _delayPerUnit; }

protected:
    Animation() = default;

private:
    Vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

} // namespace engine
