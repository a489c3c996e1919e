// TUrlConnection: a link's redirections followed one request at a time, then the
// address they end at handed to the desktop's browser. Each request is made without
// following redirections, so that every step is seen: an address passed before (a
// circle), one that is not http or https, or one step too many ends the request as
// failed instead of sending the player somewhere unchecked or round for ever.
#include "cv/link.h"

#include "cv/dbg.h"
#include "cv/event.h"
#include "cv/host.h"
#include "cv/simplehttp.h"

#include <algorithm>
#include <strings.h>

namespace ZI50 {

namespace {

bool IsWebAddress(const str& address)
{
    const char* text = address.c_str();
    return cvIsOpenableUrl(text) && (strncasecmp(text, "http://", 7) == 0 || strncasecmp(text, "https://", 8) == 0);
}

} // namespace

TUrlConnection::TUrlConnection(TOutcomeSink sink, void* user) : mSink(sink), mUser(user) {}

TUrlConnection::~TUrlConnection()
{
    Cancel();
}

bool TUrlConnection::IsRunning() const
{
    return (bool)mTransfer;
}

void TUrlConnection::Cancel()
{
    mTransfer.reset();   // aborts the transfer; nothing reaches the delegate afterwards
    mDelegate.reset();
    mPassed.clear();
}

void TUrlConnection::OpenURL(const str& address)
{
    Cancel();
    if (!StartRequest(address))
        Finish(false);
}

bool TUrlConnection::StartRequest(const str& address)
{
    mLatestURL = address;
    if (!IsWebAddress(address)) {
        cvWriteDbg("Warning: link not opened: only http and https addresses are followed (%s)",
                   cvUrlForLog(address.c_str()).c_str());
        return false;
    }
    const std::string text = address.std_str();
    if (std::find(mPassed.begin(), mPassed.end(), text) != mPassed.end()) {
        cvWriteDbg("Warning: link not opened: its redirections lead back to %s", cvUrlForLog(text.c_str()).c_str());
        return false;
    }
    if ((int)mPassed.size() > kMaxRedirects) {
        cvWriteDbg("Warning: link not opened: more than %d redirections", kMaxRedirects);
        return false;
    }
    mPassed.push_back(text);
    THttpRequest request;
    request.mUrl = text;
    request.mTimeLimitMs = TSimpleHttp::GetTimeLimit();
    request.mFollowRedirects = false;
    mDelegate.reset(new TConnectionDelegate(false));
    mTransfer = cvCreateHttpTransfer();
    if (!mTransfer || !mTransfer->Start(request, mDelegate.get())) {
        cvWriteDbg("Warning: link not opened: the request for %s could not start", cvUrlForLog(text.c_str()).c_str());
        mTransfer.reset();
        return false;
    }
    return true;
}

void TUrlConnection::Poll()
{
    if (!mTransfer)
        return;
    mTransfer->Pump();
    if (!mTransfer)
        return;
    const int status = mDelegate->NetworkStatus(TSimpleHttp::GetTimeLimit());
    const str redirect = mDelegate->GetRedirect();
    if (!redirect.empty()) {
        // A redirection: its target is the next address, once its reply has ended.
        if (status == 0)
            return;
        mTransfer.reset();
        if (!StartRequest(redirect))
            Finish(false);
        return;
    }
    if (status == 2) {
        cvWriteDbg("Warning: link not opened: no answer from %s", cvUrlForLog(mLatestURL.c_str()).c_str());
        Finish(false);
        return;
    }
    // The final answer's head names where the link ends; its page is not needed.
    if (!mDelegate->GetFinalUrl().empty() || status == 1)
        Finish(cvHostLaunchBrowser(mLatestURL.c_str()));
}

void TUrlConnection::Finish(bool opened)
{
    mTransfer.reset();
    mDelegate.reset();
    mPassed.clear();
    if (mSink)
        mSink(opened ? TEvent::kLinkOpenedEvent : TEvent::kLinkFailedEvent, mUser);
}

} // namespace ZI50
