// The start-up update notice's test against the installed app.
#include "Model.h"

#include "WqLib.h"

bool isNewestVersion(const std::string& version) {
    return Model::isNewerVersion(version, WqLib::getAppVersion());
}
