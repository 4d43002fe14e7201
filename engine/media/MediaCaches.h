#pragma once

namespace engine {

// Empties the texture and sprite-frame caches and forgets the virtual images, the fonts' advance
// factors and the PVR switch: the media half of a test teardown.
void resetMediaCaches();

} // namespace engine
