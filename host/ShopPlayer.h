#pragma once
// The host's shop steps: `shop coins|chips|items|keys` opens the shop on that tab (from the top
// bar's buy button for coins and chips, else as a screen opens it), `buy N` taps product N of the
// open page (from 1), waits for its answer and prints the product and the balances before and
// after, `close` closes the shop on top.
#include <string>

class ShopLayer;

namespace host {

class ShopPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    // The shop over the running screen, null without one.
    static ShopLayer* runningShop();

    void reset() {
        _phase = 0;
        _waited = 0;
    }
    Progress open(const std::string& tab, std::string& error);
    Progress buy(int product, std::string& error);
    Progress close(std::string& error);

private:
    int _phase = 0;
    int _waited = 0;
    long long _coins = 0;
    long long _chips = 0;
    int _keys = 0;
    std::string _what;
};

} // namespace host
