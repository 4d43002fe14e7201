#pragma once
#include "2d/Node.h"
#include "media/Texture2D.h"
#include "platform/Value.h"

#include <string>

namespace engine {

// An emitter with its settable values. Headless: no particle is simulated. A system is active from
// its entry for its duration (-1: for ever). With auto-remove on it removes itself (with cleanup)
// once duration + life + life variance has passed since its entry, or life + variance after
// stopSystem. Times run on the node's own timers, so they stand still while it is off stage.
class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    enum class Kind { Explosion };
    enum class EmitterMode { GRAVITY, RADIUS };

    // Null when the plist is missing or holds no emitter (an engine error).
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithTotalParticles(int count);
    static ParticleSystem* createBuiltIn(Kind kind);

    virtual bool initWithFile(const std::string& plist);
    virtual bool initWithTotalParticles(int count);
    // Reads the emitter values; the texture file is relative to `folder`.
    bool initWithDictionary(const ValueMap& dict, const std::string& folder);
    ~ParticleSystem() override;

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    const Vec2& getPosVar() const { return _posVar; }
    void setLife(float v) { _life = v; }
    float getLife() const { return _life; }
    void setLifeVar(float v) { _lifeVar = v; }
    float getLifeVar() const { return _lifeVar; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setStartSize(float v) { _startSize = v; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setEndSize(float v) { _endSize = v; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setSpeed(float v) { _speed = v; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float v) { _speedVar = v; }
    float getSpeedVar() const { return _speedVar; }
    void setGravity(const Vec2& g) { _gravity = g; }
    const Vec2& getGravity() const { return _gravity; }
    void setAngle(float v) { _angle = v; }
    float getAngle() const { return _angle; }
    void setAngleVar(float v) { _angleVar = v; }
    float getAngleVar() const { return _angleVar; }
    void setTotalParticles(int count) { _totalParticles = count > 0 ? count : 0; }
    int getTotalParticles() const { return _totalParticles; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmitterMode(EmitterMode mode) { _emitterMode = mode; }
    EmitterMode getEmitterMode() const { return _emitterMode; }
    // Read when the system enters the stage (and by resetSystem).
    void setDuration(float d) { _duration = d; }
    float getDuration() const { return _duration; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    // Ends emission now; auto-remove follows once life + variance has passed.
    void stopSystem();
    // Active again for its duration, counted from now.
    void resetSystem();
    bool isActive() const { return _active; }

    void onEnter() override;
    // One particles entry while active.
    void draw(Renderer* renderer, const Transform& transform, uint32_t flags) override;

protected:
    ParticleSystem();
    void startTimers();
    void expire();

    Texture2D* _texture = nullptr;
    Vec2 _posVar, _gravity;
    float _life = 0, _lifeVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    float _startSize = 0, _startSizeVar = 0, _endSize = START_SIZE_EQUAL_TO_END_SIZE, _endSizeVar = 0;
    float _speed = 0, _speedVar = 0, _angle = 0, _angleVar = 0;
    int _totalParticles = 0;
    float _emissionRate = 0;
    EmitterMode _emitterMode = EmitterMode::GRAVITY;
    float _duration = DURATION_INFINITY;
    bool _autoRemoveOnFinish = false;
    BlendFunc _blend;

    bool _active = true;
    bool _started = false;
    bool _stopped = false;
};

// The quad-drawing emitter the game creates from plists.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plist);
    static ParticleSystemQuad* createWithTotalParticles(int count);

protected:
    friend class ParticleSystem;
    ParticleSystemQuad() = default;
};

} // namespace engine
