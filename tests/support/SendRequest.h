#pragma once
// Sends one game request through the HTTP helper and steps frames (the transfer runs on a real
// thread) until its answer has been delivered on the main thread.
#include "FrameDriver.h"
#include "HttpUtil.h"

#include <string>

namespace Model {
class ResponseData;
}

namespace testsupport {

// The answer the callback got (the caller releases it), or null when none came within `seconds`.
Model::ResponseData* sendAndWait(FrameDriver& frames, REQUEST::RequestType type, const std::string& params,
                                 double seconds = 20);

} // namespace testsupport
