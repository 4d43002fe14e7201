#pragma once
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

// One recorded audio call.
struct AudioCall {
    std::string op;        // "preloadEffect", "playEffect", "stopEffect", "setEffectsVolume", ...
    std::string file;      // the file named, for the calls that take one
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
    float value = 0.0f;    // the volume passed to the set*Volume calls (before clamping)
    bool releaseData = false;
    unsigned id = 0;       // returned by playEffect (0 when missing); the target of stopEffect
    bool missing = false;  // the file was not found through Files
    float effectsVolume = 1.0f;  // volumes after the call
    float musicVolume = 1.0f;
    uint64_t step = 0;     // Director::getTotalFrames at the time
};

// The audio engine: plays nothing and records every call. Main thread.
class Audio {
public:
    static Audio* getInstance();

    void preloadEffect(const std::string& file);
    // A new non-zero id, also at volume 0; 0 when the file is missing.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // An unknown id is ignored.
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Clamped to [0, 1].
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

    // One music at a time; playing replaces it. A missing file stops the old one and plays nothing.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True from play until stop, false while paused.
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    // Test side.
    std::vector<AudioCall> calls() const;
    std::vector<AudioCall> callsOf(const std::string& op) const;
    std::vector<std::string> preloadOrder() const;
    bool isEffectPlaying(unsigned id) const;
    std::size_t playingEffectCount() const;
    bool areEffectsPaused() const;
    bool isBackgroundMusicPaused() const;
    std::string currentBackgroundMusic() const;
    // Forgets the record only.
    void clearRecord();
    // Back to the start state: no record, no music or effects, volumes 1, ids from 1.
    void reset();

private:
    Audio() = default;
    AudioCall makeCall(const char* op, const std::string& file = std::string()) const;
    void record(AudioCall call);
    // Takes the lock, stores the clamped volume in target and records op with the volume asked for.
    void setVolume(float& target, const char* op, float volume);

    mutable std::mutex _mutex;
    std::vector<AudioCall> _calls;
    std::vector<std::string> _preloaded;
    std::set<unsigned> _playing;
    bool _effectsPaused = false;
    unsigned _nextId = 1;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    std::string _music;
    bool _musicPlaying = false;
    bool _musicPaused = false;
};

} // namespace engine
