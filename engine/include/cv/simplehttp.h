// TSimpleHttp: the engine's small HTTP request object. One request at a time,
// form-encoded arguments, GET or POST, the reply kept in memory or written to
// a logical file, and a status that the owner polls (0 busy, 1 done, 2 failed).
// Polling drives the transfer: every GetStatus lets the backend move what
// the sockets allow without blocking, so a frame task or a wait loop that
// sleeps between queries both see the request through to its end.
// Depends on: cv/str.h. The transfer itself is a backend (THttpTransfer):
// libcurl in engine/src/posix/, or the null backend when libcurl cannot start.
#pragma once

#include "cv/str.h"

#include <memory>
#include <string>
#include <vector>

namespace ZI50 {

// The receiver of one request's transfer events, and the request's status:
// it keeps the reply of an in-memory request (with a zero byte after it that
// the length does not count) or the written-byte count of a file request.
// A final status (done or failed) is never changed again; the time limit
// after a response head applies only while the request is still busy.
class TConnectionDelegate
{
public:
    explicit TConnectionDelegate(bool toFile);

    // --- transfer events (from the backend, on the polling thread) ---
    // A final response head: what an earlier head brought is dropped.
    void OnResponse(const str& finalUrl, long long contentLength);
    void OnData(const char* bytes, size_t length);
    void OnDataWritten(size_t length);
    void OnFinished();
    void OnFailed();
    // A redirection's target, for a request that does not follow them
    // (THttpRequest::mFollowRedirects false): the request ends with it.
    void OnRedirect(const str& location);

    // Applies the time limit (milliseconds since the last response head, while
    // busy) and answers 0 busy, 1 done, 2 failed.
    int NetworkStatus(unsigned limitMs);
    const std::string& ReceivedData() const { return mReceivedData; }
    // The announced length (0 when none was announced).
    int ExpectedContentLength() const { return mDownloadLength < 0 ? 0 : mDownloadLength; }
    int CurrentContentLength() const;
    // The URL of the last response head ("" before one arrived).
    const str& GetFinalUrl() const { return mRedirectedUrl; }
    // Where a redirection not followed points ("" when none came).
    const str& GetRedirect() const { return mRedirect; }

private:
    int mStatus = 0;
    int mDownloadLength = -1;
    str mRedirectedUrl;
    str mRedirect;
    std::string mReceivedData;
    int mDownloadedSoFar = -1;
    bool mToFile;
    bool mHeadSeen = false;
    unsigned mHeadTime = 0;
};

// What a backend needs to start one request.
struct THttpRequest
{
    std::string mUrl;         // full URL (a GET carries its arguments)
    bool mPost = false;
    std::string mBody;        // a POST's form text
    std::vector<std::string> mHeaders;  // "Name: value"
    std::string mFilePath;    // disk path of a file request; "" keeps the reply in memory
    unsigned mTimeLimitMs = 15000;      // connect and idle limit
    // False: a redirection is not followed; its target goes to the delegate
    // (OnRedirect) and the request ends there.
    bool mFollowRedirects = true;
};

// One running transfer of a backend. Destroying it aborts the transfer; no
// event reaches the delegate afterwards.
class THttpTransfer
{
public:
    virtual ~THttpTransfer() {}
    // False when the request cannot be started (no event will follow).
    virtual bool Start(const THttpRequest& request, TConnectionDelegate* delegate) = 0;
    // Moves the transfer on without blocking and delivers its events.
    virtual void Pump() = 0;
};

// A transfer of the backend chosen at the first call: libcurl, or the null
// backend when libcurl cannot be initialised.
std::unique_ptr<THttpTransfer> cvCreateHttpTransfer();
// The null backend: every request fails at once.
std::unique_ptr<THttpTransfer> cvCreateNullHttpTransfer();
// Tests replace the backend (null restores the default).
typedef std::unique_ptr<THttpTransfer> (*THttpTransferFactory)();
void cvSetHttpTransferFactory(THttpTransferFactory factory);

// The request data of a TSimpleHttp: URL, destination, method, arguments,
// header text, and the running transfer with its delegate.
class THttpData
{
public:
    THttpData(const str& url, bool post, const str& file);
    virtual ~THttpData();

    void AddArg(const str& name, const str& value);
    // Aborts a running transfer and starts the request anew.
    void Start();
    int GetStatus();
    const char* GetContents(unsigned* length);

    // The URL a GET is sent to: the arguments follow a "?" (or a "&" when the
    // URL already holds a query).
    str FullUrl() const;
    const str& GetArgs() const { return mArgs; }

private:
    void Abort();

    str mUrl;
    str mFile;
    bool mPost;
    str mArgs;
    str mHeaders;  // lines of "Name:value"
    std::unique_ptr<TConnectionDelegate> mDelegate;
    std::unique_ptr<THttpTransfer> mTransfer;
    bool mFailed = false;
};

class TSimpleHttp
{
public:
    TSimpleHttp();
    virtual ~TSimpleHttp();
    TSimpleHttp(const TSimpleHttp&) = delete;
    TSimpleHttp& operator=(const TSimpleHttp&) = delete;

    // Drops the previous request (aborting its transfer and its arguments) and
    // prepares a new one; file "" keeps the reply in memory.
    void Init(const str& url, bool post, const str& file);
    // Appends name=value (the value escaped, the name as given). No effect
    // before Init.
    void AddArg(const str& name, const str& value);
    void AddArg(const str& name, int value);
    // Aborts a running transfer and starts the request; returns at once. The
    // argument has no effect. No effect before Init.
    void DoRequest(int unused = 0);
    // 0 busy, 1 done, 2 failed; 2 before Init, 0 after Init until started.
    int GetStatus();
    // The reply of a finished in-memory request, zero-terminated; null
    // otherwise (and a debug line for a file request).
    const char* GetContents();
    // The reply's length in bytes (0 when GetContents gives null).
    unsigned GetContentLength();

    // Percent-escapes an argument value: the 24 characters that carry meaning
    // in URLs and forms (space " # $ % & + , / : ; < = > ? @ [ \ ] ^ ` { | }),
    // control characters and every byte of a character above 127. Letters,
    // digits and - . _ ~ ! ' ( ) * stay as they are.
    static str HttpSafeString(const str& text);

    // The limit of each wait (connection, silence, time after a response
    // head): 15000 ms; tests shorten it.
    static void SetTimeLimit(unsigned ms);
    static unsigned GetTimeLimit();

private:
    THttpData* mData = nullptr;
};

} // namespace ZI50
