// The metrics programme's requests over TSimpleHttp: the post-settings fetch
// and the upload at shut-down. They run on the main thread and block it,
// querying the request every 50 ms until it ends; besides the client's own
// limits (no answer, silence, a slow reply) the whole wait is capped, so a
// server that trickles bytes cannot hold the program open at exit. All of it
// runs on real (monotonic) time: no frame advances the game's clock here.
// Depends on: cv/postmetrics.h, cv/simplehttp.h, cv/platformdata.h.
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/platformdata.h"
#include "cv/postmetrics.h"
#include "cv/simplehttp.h"

namespace ZI50 {

namespace {

const unsigned kPollMs = 50;

} // namespace

void cvHttpMetricsTransport(const TMetricsRequest& request)
{
    TSimpleHttp http;
    http.Init(request.mUrl, request.mPost, request.mDestination);
    for (const auto& field : request.mFields)
        http.AddArg(field.first, field.second);
    http.DoRequest();
    const unsigned cap = 2 * TSimpleHttp::GetTimeLimit();
    const unsigned start = cvGetMsSinceStart();
    int status = 0;
    do
    {
        TPlatformData::Sleep(kPollMs);
        status = http.GetStatus();
    } while (status == 0 && cvGetMsSinceStart() - start < cap);
    if (status == 0)
        cvWriteDbg("Warning: the metrics service took too long; the request was given up");
}

} // namespace ZI50
