/*
 * Builds particle emitters from plist values or from code and times their active period with node
 * timers. Each factory goes through build, which runs an init method and hands back an
 * autoreleased object or null. The first onEnter starts two timers: one ends the active state, the
 * other calls expire, which may remove the node. stopSystem and resetSystem work on the same two
 * keys, and the _started and _stopped flags decide whether entering the stage still has to start
 * the timers. While _active is set, draw records the emitter's settings for the renderer.
 */
#include "2d/ParticleSystem.h"

#include "base/Log.h"
#include "media/TextureCache.h"
#include "platform/Files.h"
#include "render/FrameRecord.h"
#include "render/Renderer.h"

#include <new>

namespace engine {

namespace {

const char* const kEndKey = "particles.end";
const char* const kRemoveKey = "particles.remove";

// Keeps the concrete type T, so a quad factory gets a quad back. A failed init deletes the object,
// and its destructor gives back a texture already retained; a null system passes straight through
// to the null result.
template <class T, class Init>
T* build(T* system, Init init) {
    if (system && init(system)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

// The fallback is used only for a null value, so a stored 0 stays 0.
float num(const ValueMap& dict, const char* key, float fallback = 0) {
    const Value& v = valueAt(dict, key);
    return v.isNull() ? fallback : v.asFloat();
}

// Joins the prefix with each channel name: "startColor" reads startColorRed, startColorGreen and
// so on. An absent channel becomes 0, alpha included.
Color4F color(const ValueMap& dict, const std::string& prefix) {
    return Color4F(num(dict, (prefix + "Red").c_str()), num(dict, (prefix + "Green").c_str()),
                   num(dict, (prefix + "Blue").c_str()), num(dict, (prefix + "Alpha").c_str()));
}

// The cases are OpenGL enum values, so a plist's 770 (0x302) gives SRC_ALPHA. Other numbers return
// the fallback.
backend::BlendFactor blendFactor(int gl, backend::BlendFactor fallback) {
    switch (gl) {
    case 0: return backend::BlendFactor::ZERO;
    case 1: return backend::BlendFactor::ONE;
    case 0x302: return backend::BlendFactor::SRC_ALPHA;
    case 0x303: return backend::BlendFactor::ONE_MINUS_SRC_ALPHA;
    case 0x304: return backend::BlendFactor::DST_ALPHA;
    case 0x305: return backend::BlendFactor::ONE_MINUS_DST_ALPHA;
    default: return fallback;
    }
}

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    return build(new (std::nothrow) ParticleSystem(), [&](ParticleSystem* p) { return p->initWithFile(plist); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    return build(new (std::nothrow) ParticleSystem(), [&](ParticleSystem* p) { return p->initWithTotalParticles(count); });
}

ParticleSystem* ParticleSystem::createBuiltIn(Kind kind) {
    // The result is already autoreleased here, and the settings below are written straight into
    // its fields.
    ParticleSystem* system = ParticleSystemQuad::createWithTotalParticles(700);
    if (!system) return nullptr;
    switch (kind) {
    case Kind::Explosion:
        // A short burst of long-lived particles flying out in every direction.
        system->_duration = 0.1f;
        system->_emitterMode = EmitterMode::GRAVITY;
        system->_gravity = Vec2::ZERO;
        system->_speed = 70;
        system->_speedVar = 40;
        system->_angle = 90;
        system->_angleVar = 360;
        system->_life = 5;
        system->_lifeVar = 2;
        system->_startSize = 15;
        system->_startSizeVar = 10;
        system->_endSize = START_SIZE_EQUAL_TO_END_SIZE;
        system->_startColor = Color4F(0.7f, 0.1f, 0.2f, 1);
        system->_startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0);
        system->_endColor = Color4F(0.5f, 0.5f, 0.5f, 0);
        system->_endColorVar = Color4F(0.5f, 0.5f, 0.5f, 0);
        // Needs the duration and particle count set first: 700 / 0.1 gives 7000 per second, enough
        // to emit the whole count within the duration.
        system->_emissionRate = float(system->_totalParticles) / system->_duration;
        break;
    }
    return system;
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plist) {
    Files* files = Files::getInstance();
    std::string full = files->fullPathForFilename(plist);
    if (full.empty()) {
        engineError("ParticleSystem: plist not found: %s", plist.c_str());
        return false;
    }
    ValueMap dict = files->getValueMapFromFile(full);
    if (dict.empty()) {
        engineError("ParticleSystem: no emitter in %s", plist.c_str());
        return false;
    }
    // Passes on the folder with its trailing slash: "fx/fire.plist" gives "fx/". Without a slash,
    // find_last_of returns npos, npos + 1 wraps to 0, and the folder is empty.
    return initWithDictionary(dict, full.substr(0, full.find_last_of('/') + 1));
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& folder) {
    if (!Node::init()) return false;
    // setTotalParticles turns a negative count into 0, and the emission rate below relies on that.
    setTotalParticles(int(num(dict, "maxParticles")));
    _duration = num(dict, "duration", DURATION_INFINITY);
    _life = num(dict, "particleLifespan");
    _lifeVar = num(dict, "particleLifespanVariance");
    _startSize = num(dict, "startParticleSize");
    _startSizeVar = num(dict, "startParticleSizeVariance");
    _endSize = num(dict, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    _endSizeVar = num(dict, "finishParticleSizeVariance");
    _speed = num(dict, "speed");
    _speedVar = num(dict, "speedVariance");
    _angle = num(dict, "angle");
    _angleVar = num(dict, "angleVariance");
    _gravity = Vec2(num(dict, "gravityx"), num(dict, "gravityy"));
    _posVar = Vec2(num(dict, "sourcePositionVariancex"), num(dict, "sourcePositionVariancey"));
    _startColor = color(dict, "startColor");
    _startColorVar = color(dict, "startColorVariance");
    _endColor = color(dict, "finishColor");
    _endColorVar = color(dict, "finishColorVariance");
    // Only 1 selects RADIUS; a missing key or another number means GRAVITY.
    _emitterMode = int(num(dict, "emitterType")) == 1 ? EmitterMode::RADIUS : EmitterMode::GRAVITY;
    // The default is -1 because 0 is a real factor (ZERO). With -1 a missing key reaches the
    // fallback and the current factor stays.
    _blend.src = blendFactor(int(num(dict, "blendFuncSource", -1)), _blend.src);
    _blend.dst = blendFactor(int(num(dict, "blendFuncDestination", -1)), _blend.dst);
    // 100 particles with a life of 2 give 50 per second. A life of 0 or less gives 0 and avoids
    // the division.
    _emissionRate = _life > 0 ? float(_totalParticles) / _life : 0;

    std::string textureName = valueAt(dict, "textureFileName").asString();
    if (!textureName.empty()) {
        std::string path = textureName[0] == '/' ? textureName : folder + textureName;
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        // Second try with the name as written, for an image that is not in the plist's folder. If
        // this fails too, the emitter is only logged about and still created without a texture.
        if (!texture) texture = TextureCache::getInstance()->addImage(textureName);
        if (texture)
            setTexture(texture);
        else
            log("ParticleSystem: texture missing: %s", textureName.c_str());
    }
    return true;
}

// Holds one reference to the current texture, given back on the next change or in the destructor.
// Null clears it.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Only the first entry starts the timers, so leaving and returning does not restart the
    // duration. If stopSystem ran before that, its removal timer must stay, and startTimers would
    // drop it.
    if (!_started) {
        _started = true;
        if (!_stopped) startTimers();
    }
}

// Both deadlines count from the same moment, so neither waits for the other's step.
void ParticleSystem::startTimers() {
    // Clears what an earlier run or stopSystem left, so an old removal cannot cut the new run
    // short.
    unschedule(kEndKey);
    unschedule(kRemoveKey);
    // A negative duration sets no deadline, and the system stays active until stopSystem.
    if (_duration < 0) return;
    scheduleOnce([this](float) { _active = false; }, _duration, kEndKey);
    // With duration 2, life 1 and variance 0.5, the system goes inactive at 2 seconds and expires
    // at 3.5, leaving time for the longest-lived particle.
    scheduleOnce([this](float) { expire(); }, _duration + _life + _lifeVar, kRemoveKey);
}

void ParticleSystem::expire() {
    _active = false;
    // Removal can release the last reference to this object, so no member may be touched after it.
    if (_autoRemoveOnFinish) removeFromParentAndCleanup(true);
}

void ParticleSystem::stopSystem() {
    _active = false;
    // Remembered for onEnter, in case the system is stopped before it first enters the stage.
    _stopped = true;
    unschedule(kEndKey);
    scheduleOnce([this](float) { expire(); }, _life + _lifeVar, kRemoveKey);
}

void ParticleSystem::resetSystem() {
    _active = true;
    _stopped = false;
    // Before the first entry nothing is scheduled here; with _stopped cleared, onEnter starts the
    // timers.
    if (_started) startTimers();
}

void ParticleSystem::draw(Renderer* renderer, const Transform& transform, uint32_t) {
    if (!renderer || !_active) return;
    FrameEntry& entry = renderer->addDraw(this, transform, DrawKind::Particles);
    if (_texture) entry.texture = _texture->getPathShared();
    entry.startColor = _startColor;
    entry.endColor = _endColor;
    entry.blend = _blend;
}

ParticleSystemQuad* ParticleSystemQuad::create() {
    return build(new (std::nothrow) ParticleSystemQuad(), [](ParticleSystemQuad* p) { return p->initWithTotalParticles(0); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
    return build(new (std::nothrow) ParticleSystemQuad(), [&](ParticleSystemQuad* p) { return p->initWithFile(plist); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return build(new (std::nothrow) ParticleSystemQuad(),
                 [&](ParticleSystemQuad* p) { return p->initWithTotalParticles(count); });
}

} // namespace engine
