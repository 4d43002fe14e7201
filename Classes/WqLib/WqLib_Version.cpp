// Whether the server announces a version newer than the app's own.
#include "WqLib.h"

bool WqLib::isNewestVersion(const std::string& version) {
    return isNewerVersion(version, getAppVersion());
}
