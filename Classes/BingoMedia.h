#pragma once
// The bingo screens' sounds and picture swaps, one place for each: every bingo sound plays only
// while the sound switch is on, and the caller's voice files take the voice prefix of the run
// ("w_" or "m_", StaticVars::s_sound_prefix) after "sounds/".
#include <string>

namespace engine {
class Sprite;
}

namespace BingoMedia {

// A plain effect, e.g. "sounds/daub.mp3".
void playSound(const std::string& file);
// The caller's voice: "sounds/" + prefix + name + ".mp3", e.g. voiceFile("bad_bingo").
std::string voiceFile(const std::string& name);
void playVoice(const std::string& name);

// Shows picture `name` on the sprite: the atlas frame of that name when one is cached, else the
// picture file itself. An unknown name leaves the sprite as it was; false then (or for no sprite).
bool setPicture(engine::Sprite* sprite, const std::string& name);
// A sprite of picture `name` (frame or file); null when neither exists.
engine::Sprite* makePicture(const std::string& name);

} // namespace BingoMedia
