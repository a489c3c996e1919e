// TSimpleHttp and its request data: argument text and escaping, building the
// request for the backend, the status with its time limit, and the reply.
// Depends on: cv/simplehttp.h, cv/file.h (destination paths), cv/platform.h
// (the monotonic clock), cv/dbg.h. The time limits run on real time, never
// on the game's clock, which a fixed frame clock holds still between frames.
#include "cv/simplehttp.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/platform.h"

#include <atomic>

namespace ZI50 {

namespace {

// Atomic, so a limit set while another thread runs a request is read whole. It is read again at
// each status query, so a change also reaches requests already under way.
std::atomic<unsigned> gTimeLimitMs(15000);
// Null means that the platform's own transfer from cvCreateHttpTransfer is used.
std::atomic<THttpTransferFactory> gFactory(nullptr);

const char kFormHeader[] = "Content-Type:application/x-www-form-urlencoded";

// The 24 characters of URLs and forms that an argument value may not carry.
bool IsReserved(unsigned char c)
{
    static const char kReserved[] = " \"#$%&+,/:;<=>?@[\\]^`{|}";
    // The loop ends at the terminator, so a zero byte is not reported here; HttpSafeString catches
    // it with its test for control characters.
    for (const char* p = kReserved; *p; ++p)
        if ((unsigned char)*p == c)
            return true;
    return false;
}

} // namespace

// --- the delegate ---

TConnectionDelegate::TConnectionDelegate(bool toFile) : mToFile(toFile)
{
    mReceivedData.reserve(1024);
}

// A head that arrives after the request finished or failed is ignored. Bytes kept from an earlier
// head are dropped, so the body is that of the last response.
void TConnectionDelegate::OnResponse(const str& finalUrl, long long contentLength)
{
    if (mStatus != 0)
        return;
    mRedirectedUrl = finalUrl;
    if (!mToFile)
        mReceivedData.clear();
    // The length is held in an int, and -1 stands for unknown: a negative length and one past
    // 0x7fffffff, such as 3000000000, both become -1.
    mDownloadLength = contentLength < 0 || contentLength > 0x7fffffff ? -1 : (int)contentLength;
    // Until this is set NetworkStatus applies no limit; the limit counts from the head, not from
    // the start of the request.
    mHeadSeen = true;
    mHeadTime = cvGetMsSinceStart();
}

void TConnectionDelegate::OnRedirect(const str& location)
{
    if (mStatus == 0)
        mRedirect = location;
}

void TConnectionDelegate::OnData(const char* bytes, size_t length)
{
    if (mStatus == 0)
        mReceivedData.append(bytes, length);
}

void TConnectionDelegate::OnDataWritten(size_t length)
{
    if (mStatus != 0)
        return;
    // A negative count means that nothing was written yet, so the first block replaces it instead
    // of being added to it.
    mDownloadedSoFar = mDownloadedSoFar < 0 ? (int)length : mDownloadedSoFar + (int)length;
}

void TConnectionDelegate::OnFinished()
{
    if (mStatus == 0)
        mStatus = 1;
}

// Partial data is thrown away before the status becomes 2. The first final status stands, so a
// failure reported after OnFinished changes nothing.
void TConnectionDelegate::OnFailed()
{
    if (mStatus != 0)
        return;
    mReceivedData.clear();
    mDownloadedSoFar = 0;
    mStatus = 2;
}

// Returns 0 while running, 1 when finished and 2 when failed. With a head at 1000 ms and a limit
// of 15000, a query at 15999 still gives 0 and one at 16000 fails the request. The limit is tested
// only when someone asks.
int TConnectionDelegate::NetworkStatus(unsigned limitMs)
{
    // A late query never turns a finished request into a failed one.
    if (mStatus == 0 && mHeadSeen && cvGetMsSinceStart() - mHeadTime >= limitMs)
        OnFailed();
    return mStatus;
}

int TConnectionDelegate::CurrentContentLength() const
{
    if (!mToFile)
        return (int)mReceivedData.size();
    return mDownloadedSoFar < 0 ? 0 : mDownloadedSoFar;
}

// --- backends ---

void cvSetHttpTransferFactory(THttpTransferFactory factory)
{
    gFactory = factory;
}

namespace {

std::unique_ptr<THttpTransfer> NewTransfer()
{
    // Read once into a local, so the pointer tested is the pointer called even if another thread
    // changes the factory in between.
    THttpTransferFactory factory = gFactory;
    return factory ? factory() : cvCreateHttpTransfer();
}

} // namespace

// --- request data ---

THttpData::THttpData(const str& url, bool post, const str& file)
    : mUrl(url), mFile(file), mPost(post), mHeaders(kFormHeader)
{
}

THttpData::~THttpData()
{
    Abort();
}

// Only the value is escaped; the name goes in as given, so the caller must pass one that needs no
// escaping. Two calls build text such as a=1&b=x%20y.
void THttpData::AddArg(const str& name, const str& value)
{
    if (!mArgs.empty())
        mArgs += "&";
    mArgs += name;
    mArgs += "=";
    mArgs += TSimpleHttp::HttpSafeString(value);
}

// A post carries its arguments in the body, so its URL stays bare. Otherwise they follow '?', or
// '&' if the URL already has a query.
str THttpData::FullUrl() const
{
    if (mPost || mArgs.empty())
        return mUrl;
    return mUrl + (mUrl.find('?') >= 0 ? "&" : "?") + mArgs;
}

void THttpData::Abort()
{
    // The transfer goes first because it was given a raw pointer to the delegate.
    mTransfer.reset();
    mDelegate.reset();
    mFailed = false;
}

void THttpData::Start()
{
    Abort();
    THttpRequest request;
    request.mUrl = FullUrl().std_str();
    request.mPost = mPost;
    if (mPost)
        request.mBody = mArgs.std_str();
    request.mTimeLimitMs = TSimpleHttp::GetTimeLimit();
    // Each header line splits at its first ':'; a line without one is skipped.
    std::string headers = mHeaders.std_str();
    size_t at = 0;
    while (at <= headers.size())
    {
        // The default header text becomes "Content-Type: application/x-www-form-urlencoded". The
        // last line needs no newline after it.
        size_t end = headers.find('\n', at);
        std::string line = headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.mHeaders.push_back(line.substr(0, colon) + ": " + line.substr(colon + 1));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    if (!mFile.empty())
    {
        str path = TFile::TranslateResource(mFile, false);
        if (path.empty())
        {
            // No delegate exists at this point, so mFailed alone makes GetStatus return 2 rather
            // than 0.
            mFailed = true;
            return;
        }
        request.mFilePath = path.std_str();
    }
    mDelegate.reset(new TConnectionDelegate(!mFile.empty()));
    mTransfer = NewTransfer();
    if (!mTransfer || !mTransfer->Start(request, mDelegate.get()))
    {
        mTransfer.reset();
        mDelegate.reset();
        mFailed = true;
    }
}

int THttpData::GetStatus()
{
    if (mFailed)
        return 2;
    if (!mDelegate)
        return 0;
    // The backend gets its turn before the status is read, so callbacks it makes from Pump count
    // in this same query.
    if (mTransfer)
        mTransfer->Pump();
    return mDelegate->NetworkStatus(TSimpleHttp::GetTimeLimit());
}

// The pointer belongs to the delegate and ends with the next Start, Abort or Init. The length is 0
// whenever null is returned.
const char* THttpData::GetContents(unsigned* length)
{
    *length = 0;
    if (!mFile.empty())
    {
        cvWriteDbg("Called GetContents on TSimpleHttp that is downloading to file.  This is illegal.");
        return nullptr;
    }
    if (mFailed || !mDelegate || mDelegate->NetworkStatus(TSimpleHttp::GetTimeLimit()) != 1)
        return nullptr;
    // std::string keeps a zero byte after its contents.
    *length = (unsigned)mDelegate->ReceivedData().size();
    return mDelegate->ReceivedData().c_str();
}

// --- TSimpleHttp ---

TSimpleHttp::TSimpleHttp() = default;

TSimpleHttp::~TSimpleHttp()
{
    delete mData;
}

void TSimpleHttp::Init(const str& url, bool post, const str& file)
{
    // Replacing the data aborts a running request through its destructor and drops the arguments
    // added so far.
    delete mData;
    mData = new THttpData(url, post, file);
}

void TSimpleHttp::AddArg(const str& name, const str& value)
{
    if (mData)
        mData->AddArg(name, value);
}

void TSimpleHttp::AddArg(const str& name, int value)
{
    AddArg(name, str::getFormatted("%d", value));
}

void TSimpleHttp::DoRequest(int)
{
    if (mData)
        mData->Start();
}

int TSimpleHttp::GetStatus()
{
    // Without Init there is no request to wait for, so the answer is failure rather than running.
    return mData ? mData->GetStatus() : 2;
}

const char* TSimpleHttp::GetContents()
{
    unsigned length = 0;
    return mData ? mData->GetContents(&length) : nullptr;
}

unsigned TSimpleHttp::GetContentLength()
{
    unsigned length = 0;
    if (mData)
        mData->GetContents(&length);
    return length;
}

// Works byte by byte, so UTF-8 text comes out as one escape for each byte: 0xC3 0xA9 gives %C3%A9.
// '%' is escaped too, so text passed through twice changes again: a space becomes %20, then %2520.
str TSimpleHttp::HttpSafeString(const str& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    const char* p = text.c_str();
    for (int i = 0, n = text.bytes(); i < n; ++i)
    {
        unsigned char c = (unsigned char)p[i];
        if (IsReserved(c) || c < 0x20 || c >= 0x7f)
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += (char)c;
    }
    return str(out);
}

void TSimpleHttp::SetTimeLimit(unsigned ms)
{
    gTimeLimitMs = ms;
}

unsigned TSimpleHttp::GetTimeLimit()
{
    return gTimeLimitMs;
}

} // namespace ZI50
