// The success test of an answer's packet map.
#include "WqLib.h"

namespace {
// Zero before any code runs, so a program without the game's reader simply finds none.
WqLib::ResultReader g_reader;
} // namespace

void WqLib::setResultReader(ResultReader reader) { g_reader = reader; }

bool WqLib::isResultOK(engine::Map<std::string, engine::Ref*>* packets) {
    if (!packets || !g_reader) return false;
    engine::Ref* result = packets->at("RESULT_PACKET");
    return result && g_reader(result);
}
