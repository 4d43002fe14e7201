#include "SendRequest.h"

#include "WqURLRequest.h"

namespace testsupport {

Model::ResponseData* sendAndWait(FrameDriver& frames, REQUEST::RequestType type, const std::string& params,
                                 double seconds) {
    // The token drops a late answer once this call has returned, so the callback never sees a
    // dead frame.
    WqLifeToken owner;
    Model::ResponseData* answer = nullptr;
    bool done = false;
    HttpUtil::SharedUtil()->requestData(
        owner,
        [&](Model::ResponseData* r) {
            answer = r;
            done = true;
        },
        params, type, 10);
    frames.stepUntilRealTime([&] { return done; }, seconds);
    return answer;
}

} // namespace testsupport
