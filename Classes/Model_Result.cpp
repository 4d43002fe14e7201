// The reading of the game's result packet that WqLib::isResultOK leaves to the game, installed
// as the library loads.
#include "Model.h"
#include "WqLib.h"

namespace {

bool resultSucceeded(const engine::Ref* packet) {
    auto* result = dynamic_cast<const Model::ResultPacket*>(packet);
    return result && result->status == 0;
}

struct ResultReaderInstaller {
    ResultReaderInstaller() { WqLib::setResultReader(resultSucceeded); }
} g_resultReaderInstaller;

} // namespace
