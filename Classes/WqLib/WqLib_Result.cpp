// The success test of an answer's packet map.
#include "WqLib.h"

#include "Model.h"

bool WqLib::isResultOK(engine::Map<std::string, engine::Ref*>* packets) {
    return Model::hasSuccessfulResult(packets);
}
