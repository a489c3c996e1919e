// The libcurl HTTP backend: one easy handle on its own multi handle per
// request, moved on by Pump (curl_multi_perform, never blocking), so the
// owner's polling drives the transfer. It reports a final response head,
// the body's pieces, the end and failures to the request's delegate. A file
// request is written to "<path>.part" and renamed over the destination only
// when the transfer succeeds, so a failed fetch leaves the earlier file.
// Only http and https are spoken, redirects included (followed here, or
// handed to the owner when the request asks). The silence limit
// runs on real (monotonic) time, not on the game's clock.
// Depends on: libcurl (multi interface), cv/simplehttp.h, cv/platform.h.
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"
#include "cv/simplehttp.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <strings.h>

namespace ZI50 {

namespace {

bool CurlAvailable()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ok)
            cvWriteDbg("Warning: libcurl did not start; online requests fail");
    });
    return ok;
}

class TCurlTransfer : public THttpTransfer
{
public:
    ~TCurlTransfer() override;
    bool Start(const THttpRequest& request, TConnectionDelegate* delegate) override;
    void Pump() override;

private:
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* user);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* user);
    static int ProgressCallback(void* user, curl_off_t dlTotal, curl_off_t dlNow,
                                curl_off_t ulTotal, curl_off_t ulNow);
    void OnHeaderLine(const std::string& line);
    size_t OnBody(const char* data, size_t length);
    void Finish(bool ok);
    void Fail();
    void Touch() { mLastActivity = cvGetMsSinceStart(); }
    void OpenFile();
    void CloseFile(bool keep);

    CURL* mEasy = nullptr;
    CURLM* mMulti = nullptr;
    curl_slist* mHeaders = nullptr;
    TConnectionDelegate* mDelegate = nullptr;
    bool mDone = false;
    bool mFollowRedirects = true;
    bool mLocationSeen = false;   // the head being read names a Location
    long mLastStatusCode = 0;
    std::string mFilePath;
    FILE* mFile = nullptr;
    unsigned mLimitMs = 15000;
    unsigned mLastActivity = 0;
    curl_off_t mLastDown = -1;
    curl_off_t mLastUp = -1;
};

TCurlTransfer::~TCurlTransfer()
{
    mDelegate = nullptr;
    if (mMulti && mEasy)
        curl_multi_remove_handle(mMulti, mEasy);
    if (mEasy)
        curl_easy_cleanup(mEasy);
    if (mMulti)
        curl_multi_cleanup(mMulti);
    curl_slist_free_all(mHeaders);
    CloseFile(false);
}

bool TCurlTransfer::Start(const THttpRequest& request, TConnectionDelegate* delegate)
{
    mDelegate = delegate;
    mLimitMs = request.mTimeLimitMs;
    mFilePath = request.mFilePath;
    mEasy = curl_easy_init();
    mMulti = curl_multi_init();
    if (!mEasy || !mMulti)
        return false;
    for (const std::string& h : request.mHeaders)
        mHeaders = curl_slist_append(mHeaders, h.c_str());
    // The request carries no "Expect: 100-continue" wait.
    mHeaders = curl_slist_append(mHeaders, "Expect:");

    bool ok = curl_easy_setopt(mEasy, CURLOPT_URL, request.mUrl.c_str()) == CURLE_OK;
    curl_easy_setopt(mEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(mEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    mFollowRedirects = request.mFollowRedirects;
    curl_easy_setopt(mEasy, CURLOPT_FOLLOWLOCATION, mFollowRedirects ? 1L : 0L);
    curl_easy_setopt(mEasy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(mEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(mEasy, CURLOPT_CONNECTTIMEOUT_MS, (long)mLimitMs);
    curl_easy_setopt(mEasy, CURLOPT_HTTPHEADER, mHeaders);
    curl_easy_setopt(mEasy, CURLOPT_USERAGENT, "Vantrel");
    if (request.mPost)
    {
        curl_easy_setopt(mEasy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.mBody.size());
        curl_easy_setopt(mEasy, CURLOPT_COPYPOSTFIELDS, request.mBody.c_str());
    }
    else
        curl_easy_setopt(mEasy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(mEasy, CURLOPT_HEADERFUNCTION, &TCurlTransfer::HeaderCallback);
    curl_easy_setopt(mEasy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(mEasy, CURLOPT_WRITEFUNCTION, &TCurlTransfer::WriteCallback);
    curl_easy_setopt(mEasy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(mEasy, CURLOPT_XFERINFOFUNCTION, &TCurlTransfer::ProgressCallback);
    curl_easy_setopt(mEasy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(mEasy, CURLOPT_NOPROGRESS, 0L);
    if (!ok || curl_multi_add_handle(mMulti, mEasy) != CURLM_OK)
        return false;
    Touch();
    Pump();
    return true;
}

void TCurlTransfer::Pump()
{
    if (mDone || !mMulti)
        return;
    int running = 0;
    curl_multi_perform(mMulti, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(mMulti, &left))
    {
        if (msg->msg != CURLMSG_DONE || mDone)
            continue;
        long code = 0;
        curl_easy_getinfo(mEasy, CURLINFO_RESPONSE_CODE, &code);
        char* redirect = nullptr;
        if (!mFollowRedirects && code >= 300 && code < 400 &&
            curl_easy_getinfo(mEasy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect && mDelegate)
            mDelegate->OnRedirect(str(redirect));
        // An error page must not replace the file the request would update.
        bool ok = msg->data.result == CURLE_OK && (mFilePath.empty() || code < 400);
        Finish(ok);
    }
    // Silence (nothing sent or received) as long as the limit ends the wait.
    if (!mDone && cvGetMsSinceStart() - mLastActivity >= mLimitMs)
        Fail();
}

void TCurlTransfer::Finish(bool ok)
{
    mDone = true;
    if (!ok)
    {
        CloseFile(false);
        if (mDelegate)
            mDelegate->OnFailed();
        return;
    }
    if (!mFilePath.empty())
    {
        // A reply without a body still creates the (empty) file.
        if (!mFile)
            OpenFile();
        if (!mFile)
        {
            if (mDelegate)
                mDelegate->OnFailed();
            return;
        }
        CloseFile(true);
    }
    if (mDelegate)
        mDelegate->OnFinished();
}

void TCurlTransfer::Fail()
{
    if (mMulti && mEasy)
        curl_multi_remove_handle(mMulti, mEasy);
    Finish(false);
}

void TCurlTransfer::OpenFile()
{
    TFile::MakeFoldersFor(str(mFilePath.c_str()));
    mFile = std::fopen((mFilePath + ".part").c_str(), "wb");
}

void TCurlTransfer::CloseFile(bool keep)
{
    if (mFile)
    {
        bool written = std::fclose(mFile) == 0;
        mFile = nullptr;
        std::string part = mFilePath + ".part";
        if (keep && written && std::rename(part.c_str(), mFilePath.c_str()) == 0)
            return;
        std::remove(part.c_str());
    }
}

size_t TCurlTransfer::HeaderCallback(char* data, size_t size, size_t count, void* user)
{
    TCurlTransfer* self = static_cast<TCurlTransfer*>(user);
    self->Touch();
    self->OnHeaderLine(std::string(data, size * count));
    return size * count;
}

void TCurlTransfer::OnHeaderLine(const std::string& line)
{
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        size_t blank = line.find(' ');
        mLastStatusCode = blank == std::string::npos ? 0 : std::atol(line.c_str() + blank + 1);
        mLocationSeen = false;
        return;
    }
    if (line.size() > 9 && strncasecmp(line.c_str(), "location:", 9) == 0)
        mLocationSeen = true;
    if (line != "\r\n" && line != "\n")
        return;
    // The end of a head. Interim heads and redirections that will be
    // followed are not the response the owner sees.
    if (mLastStatusCode >= 100 && mLastStatusCode < 200)
        return;
    char* redirect = nullptr;
    curl_easy_getinfo(mEasy, CURLINFO_REDIRECT_URL, &redirect);
    // A redirection not followed is handed to the owner when the transfer ends
    // (libcurl names its target only then).
    if (mLastStatusCode >= 300 && mLastStatusCode < 400 && (redirect || (!mFollowRedirects && mLocationSeen)))
        return;
    char* url = nullptr;
    curl_easy_getinfo(mEasy, CURLINFO_EFFECTIVE_URL, &url);
    curl_off_t length = -1;
    curl_easy_getinfo(mEasy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (!mFilePath.empty())
    {
        CloseFile(false);
        OpenFile();
    }
    if (mDelegate)
        mDelegate->OnResponse(str(url ? url : ""), (long long)length);
}

size_t TCurlTransfer::WriteCallback(char* data, size_t size, size_t count, void* user)
{
    TCurlTransfer* self = static_cast<TCurlTransfer*>(user);
    self->Touch();
    return self->OnBody(data, size * count);
}

size_t TCurlTransfer::OnBody(const char* data, size_t length)
{
    if (mFilePath.empty())
    {
        if (mDelegate)
            mDelegate->OnData(data, length);
        return length;
    }
    // A body before any final head (or a file that cannot be written)
    // stops the transfer.
    if (!mFile || std::fwrite(data, 1, length, mFile) != length)
        return 0;
    if (mDelegate)
        mDelegate->OnDataWritten(length);
    return length;
}

int TCurlTransfer::ProgressCallback(void* user, curl_off_t, curl_off_t dlNow, curl_off_t,
                                    curl_off_t ulNow)
{
    TCurlTransfer* self = static_cast<TCurlTransfer*>(user);
    if (dlNow != self->mLastDown || ulNow != self->mLastUp)
    {
        self->mLastDown = dlNow;
        self->mLastUp = ulNow;
        self->Touch();
    }
    return 0;
}

} // namespace

std::unique_ptr<THttpTransfer> cvCreateHttpTransfer()
{
    if (!CurlAvailable())
        return cvCreateNullHttpTransfer();
    return std::unique_ptr<THttpTransfer>(new TCurlTransfer);
}

} // namespace ZI50
