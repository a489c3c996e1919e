// A small HTTP/1.1 server of the tests on 127.0.0.1 (an ephemeral port), run
// by a thread of the test process: it reads each request whole, asks the
// test's handler for the reply and sends it as scripted (delays, a silent
// stall, a cut connection), one connection at a time, then closes it.
// Every wait is bounded and the server stops when destroyed.
// Also form-text helpers for checking what a client sent.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httptest {

struct Request {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::string query;   // after '?', "" when none
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    int delayMs = 0;            // wait before anything is sent
    bool silent = false;        // send nothing at all until the server stops (or silentMs)
    int silentMs = 0;           // with silent: give up after this long (0: until stopped)
    bool headThenStall = false; // send the head and part of the body, then stall for stallMs
    int stallMs = 0;
    bool cut = false;           // close the connection without a reply
    bool noLength = false;      // no Content-Length: the body ends with the connection
};

class LoopbackServer {
public:
    using Handler = std::function<Reply(const Request&)>;
    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return mPort; }
    // "http://127.0.0.1:PORT"
    std::string base() const;
    // "127.0.0.1:PORT"
    std::string host() const;
    std::vector<Request> requests();
    void setHandler(Handler handler);

private:
    void Run();
    void Serve(int fd);
    bool Wait(int ms);  // false once the server is stopping

    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    Handler mHandler;
    std::vector<Request> mRequests;
    std::thread mThread;
};

// "a%20b+c" -> "a b c".
std::string UrlDecode(const std::string& text);
// The fields of a form text in order (values decoded).
std::vector<std::pair<std::string, std::string>> FormFields(const std::string& text);
// The value of a field ("" when absent); *found tells whether it was there.
std::string FormValue(const std::string& text, const std::string& name, bool* found = nullptr);

} // namespace httptest
