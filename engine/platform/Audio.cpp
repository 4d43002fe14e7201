/*
 * Keeps the state a player would have, such as live effect ids, volumes and the current music, and
 * logs the operations that change it. A typical call resolves its file, takes the mutex, updates
 * the state and then hands an AudioCall to record, which stamps it with the volumes and the frame
 * count. The queries take the same mutex and return copies, so later calls can't alter what a
 * caller holds. The mutex is not recursive, so code that holds it must not call a public method.
 */
#include "platform/Audio.h"

#include "base/Director.h"
#include "platform/Files.h"

#include <cmath>

namespace engine {

namespace {
float clampVolume(float v) {
    // NaN fails both range comparisons and would pass through unchanged, so it is mapped to 0
    // explicitly. For example, -0.5 gives 0 and 1.7 gives 1.
    if (std::isnan(v) || v < 0.0f) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

bool fileMissing(const std::string& file) { return Files::getInstance()->fullPathForFilename(file).empty(); }
} // namespace

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

AudioCall Audio::makeCall(const char* op, const std::string& file) const {
    AudioCall c;
    c.op = op;
    c.file = file;
    return c;
}

// Called with the mutex held.
void Audio::record(AudioCall call) {
    // Stamped after the caller has changed its state, so setEffectsVolume(0.3) logs a call whose
    // effectsVolume is already 0.3.
    call.effectsVolume = _effectsVolume;
    call.musicVolume = _musicVolume;
    call.step = Director::getInstance()->getTotalFrames();
    _calls.push_back(std::move(call));
}

void Audio::setVolume(float& target, const char* op, float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    target = clampVolume(volume);
    AudioCall c = makeCall(op);
    // The raw request is kept next to the clamped result: for 1.5, value is 1.5 while the stamped
    // volume is 1.
    c.value = volume;
    record(std::move(c));
}

void Audio::preloadEffect(const std::string& file) {
    // Resolved before locking, so the disk lookup doesn't hold up other callers and the two locks
    // are not nested.
    bool missing = fileMissing(file);
    std::lock_guard<std::mutex> lock(_mutex);
    AudioCall c = makeCall("preloadEffect", file);
    c.missing = missing;
    // Missing files and repeats are listed too, in call order.
    _preloaded.push_back(file);
    record(std::move(c));
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    bool missing = fileMissing(file);
    std::lock_guard<std::mutex> lock(_mutex);
    AudioCall c = makeCall("playEffect", file);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    c.missing = missing;
    // A missing file uses up no id: c.id keeps its default 0, which is also what the caller gets.
    if (!missing) {
        c.id = _nextId++;
        if (_nextId == 0) _nextId = 1;  // ids are never 0
        // Nothing ends an effect on its own. Even one that doesn't loop stays in the set until
        // stopEffect, stopAllEffects or reset.
        _playing.insert(c.id);
    }
    unsigned id = c.id;
    record(std::move(c));
    return id;
}

void Audio::stopEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(_mutex);
    AudioCall c = makeCall("stopEffect");
    c.id = id;
    // Erasing an unknown id changes nothing, but the call is still recorded.
    _playing.erase(id);
    record(std::move(c));
}

void Audio::stopAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    _playing.clear();
    // Stopping everything also lifts the pause, so effects played afterwards don't start out
    // paused.
    _effectsPaused = false;
    record(makeCall("stopAllEffects"));
}

void Audio::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    // The pause is one flag for all effects. The ids stay in _playing, so isEffectPlaying remains
    // true meanwhile.
    _effectsPaused = true;
    record(makeCall("pauseAllEffects"));
}

void Audio::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    _effectsPaused = false;
    record(makeCall("resumeAllEffects"));
}

void Audio::setEffectsVolume(float volume) { setVolume(_effectsVolume, "setEffectsVolume", volume); }

float Audio::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsVolume;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    bool missing = fileMissing(file);
    std::lock_guard<std::mutex> lock(_mutex);
    AudioCall c = makeCall("playBackgroundMusic", file);
    c.loop = loop;
    c.missing = missing;
    _music = missing ? std::string() : file;
    _musicPlaying = !missing;
    _musicPaused = false;
    record(std::move(c));
}

void Audio::stopBackgroundMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Built before _music can be cleared, so the record names the music being stopped. Without
    // releaseData the name is kept, and later pause or resume records still carry it.
    AudioCall c = makeCall("stopBackgroundMusic", _music);
    c.releaseData = releaseData;
    _musicPlaying = false;
    _musicPaused = false;
    if (releaseData) _music.clear();
    record(std::move(c));
}

void Audio::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    // With no music playing the flag stays clear, so isBackgroundMusicPaused can't report a pause
    // of nothing.
    if (_musicPlaying) _musicPaused = true;
    record(makeCall("pauseBackgroundMusic", _music));
}

void Audio::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    _musicPaused = false;
    record(makeCall("resumeBackgroundMusic", _music));
}

bool Audio::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicPlaying && !_musicPaused;
}

void Audio::setBackgroundMusicVolume(float volume) { setVolume(_musicVolume, "setBackgroundMusicVolume", volume); }

float Audio::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

std::vector<AudioCall> Audio::calls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
}

std::vector<AudioCall> Audio::callsOf(const std::string& op) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<AudioCall> out;
    for (const auto& c : _calls)
        if (c.op == op) out.push_back(c);
    return out;
}

std::vector<std::string> Audio::preloadOrder() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _preloaded;
}

bool Audio::isEffectPlaying(unsigned id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _playing.count(id) != 0;
}

std::size_t Audio::playingEffectCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _playing.size();
}

bool Audio::areEffectsPaused() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsPaused;
}

bool Audio::isBackgroundMusicPaused() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicPaused;
}

std::string Audio::currentBackgroundMusic() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicPlaying ? _music : std::string();
}

void Audio::clearRecord() {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.clear();
    _preloaded.clear();
}

void Audio::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.clear();
    _preloaded.clear();
    _playing.clear();
    _effectsPaused = false;
    // Ids start over, so one kept from before a reset may match a new effect.
    _nextId = 1;
    _effectsVolume = 1.0f;
    _musicVolume = 1.0f;
    _music.clear();
    _musicPlaying = false;
    _musicPaused = false;
}

} // namespace engine
