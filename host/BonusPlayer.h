#pragma once
// The host's player in a theme bonus game, between START and the end popup: it taps one enabled
// item, tile or card at a time, or HIGHER or LOWER by the kept number, and prints a line per pick
// with what it revealed and the running win. It reads the game through its node tree: the pick
// buttons, their labels, digits and icons, the win labels and the reel's pictures.
#include <string>

class BonusGameLayer;
class Button;

namespace host {

class BonusPlayer {
public:
    // Forgets the last game.
    void reset();
    // One frame of play; nothing while no pick is open.
    void advance(BonusGameLayer* game);
    int picks() const { return _picks; }

private:
    void report(BonusGameLayer* game);
    Button* nextPick(BonusGameLayer* game, std::string& what);

    long _frames = 0;
    int _picks = 0;
    Button* _picked = nullptr; // the last pick, until its line is printed
    std::string _guess;
    std::string _reached; // the high-low row reached, as its label reads
    int _kept = 0;
};

} // namespace host
