// The tests' loopback HTTP server and form helpers.
#include "loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace httptest {

namespace {

// A request head may not grow past this; a body past 1 MiB is cut.
const size_t kMaxHead = 65536;
const size_t kMaxBody = 1 << 20;
// A client that says nothing for this long is dropped.
const int kReadTimeoutMs = 5000;

// The cast to unsigned char matters: tolower is undefined for a negative char, which a byte above
// 127 can be.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL makes a closed peer a failed
// send instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += (size_t)n;
    }
    return true;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

LoopbackServer::LoopbackServer(Handler handler) : mHandler(std::move(handler))
{
    mListen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below. If bind or
    // listen fails, mPort stays 0.
    addr.sin_port = 0;
    if (::bind(mListen, (sockaddr*)&addr, sizeof addr) == 0 && ::listen(mListen, 16) == 0) {
        socklen_t len = sizeof addr;
        ::getsockname(mListen, (sockaddr*)&addr, &len);
        mPort = ntohs(addr.sin_port);
    }
    // Started last, since Run reads mListen without a lock and must find it set.
    mThread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer()
{
    // The order counts: the flag ends every wait loop, the join waits for Run to return, and only
    // then is the socket it polls closed.
    mStop = true;
    if (mThread.joinable())
        mThread.join();
    if (mListen >= 0)
        ::close(mListen);
}

std::string LoopbackServer::base() const
{
    return "http://" + host();
}

std::string LoopbackServer::host() const
{
    return "127.0.0.1:" + std::to_string(mPort);
}

std::vector<Request> LoopbackServer::requests()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

// Takes effect from the next request handled; one already past its copy of the handler finishes
// with the old one.
void LoopbackServer::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mHandler = std::move(handler);
}

// Sleeps in slices of 5 ms so that a long scripted delay doesn't hold up the destructor's join.
bool LoopbackServer::Wait(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (mStop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !mStop;
}

void LoopbackServer::Run()
{
    while (!mStop && mListen >= 0) {
        pollfd p{mListen, POLLIN, 0};
        // The short timeout brings the loop back to check mStop about every 20 ms even when no
        // client connects.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int fd = ::accept(mListen, nullptr, nullptr);
        if (fd < 0)
            continue;
        Serve(fd);
        ::close(fd);
    }
}

void LoopbackServer::Serve(int fd)
{
    std::string data;
    size_t headEnd = std::string::npos;
    size_t need = 0;
    // Appends one chunk to data, or returns false on a closed connection, an error, a stop or the
    // timeout. The waited time starts again at each call, so the limit is on silence and not on
    // the whole request.
    auto readMore = [&]() {
        pollfd p{fd, POLLIN, 0};
        int waited = 0;
        while (!mStop && waited < kReadTimeoutMs) {
            if (::poll(&p, 1, 20) > 0) {
                char buffer[4096];
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return false;
                data.append(buffer, (size_t)n);
                return true;
            }
            waited += 20;
        }
        return false;
    };
    // The blank line may arrive split over two chunks, so all of data is searched again after each
    // read. Bytes already read past it are the start of the body.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHead || !readMore())
            return;
    }
    Request request;
    std::string head = data.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4, the path "/a" and the query "b=1". With fewer than two spaces the connection is dropped
    // and nothing is recorded.
    size_t s1 = first.find(' '), s2 = first.rfind(' ');
    if (s1 == std::string::npos || s2 <= s1)
        return;
    request.method = first.substr(0, s1);
    request.target = first.substr(s1 + 1, s2 - s1 - 1);
    size_t q = request.target.find('?');
    request.path = request.target.substr(0, q);
    request.query = q == std::string::npos ? "" : request.target.substr(q + 1);
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t e = head.find("\r\n", at);
        std::string line = head.substr(at, e == std::string::npos ? std::string::npos : e - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // Names are lowered so that lookups don't depend on the client's spelling. A repeated
            // header keeps its last value.
            request.headers[Lower(line.substr(0, colon))] = value;
        }
        if (e == std::string::npos)
            break;
        at = e + 2;
    }
    auto length = request.headers.find("content-length");
    // No length header, or one that isn't a number, means no body. A length of 5000000 is cut to
    // 1048576.
    need = length == request.headers.end() ? 0 : std::min((size_t)std::atol(length->second.c_str()), kMaxBody);
    // If the client stops early, the request still goes on with the part of the body that came.
    while (data.size() - (headEnd + 4) < need)
        if (!readMore())
            break;
    request.body = data.substr(headEnd + 4, need);

    // The request is recorded before the handler runs, so a test sees it even when the reply is
    // cut or silent. The handler is copied and called outside the lock, so it may itself call
    // requests() or setHandler() without a deadlock.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRequests.push_back(request);
        handler = mHandler;
    }
    Reply reply = handler ? handler(request) : Reply();
    if (reply.delayMs > 0 && !Wait(reply.delayMs))
        return;
    if (reply.cut)
        return;
    if (reply.silent) {
        // 1 << 30 ms is about 12 days, so in practice this wait ends when the server is destroyed.
        Wait(reply.silentMs > 0 ? reply.silentMs : 1 << 30);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    if (!reply.noLength)
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const std::string& h : reply.headers)
        out += h + "\r\n";
    out += "\r\n";
    // Content-Length, when sent, gives the full size, so the client goes on waiting: of a 10-byte
    // body it gets 5.
    if (reply.headThenStall) {
        // The head and half the body, then silence.
        SendAll(fd, out + reply.body.substr(0, reply.body.size() / 2));
        Wait(reply.stallMs);
        return;
    }
    SendAll(fd, out + reply.body);
    ::shutdown(fd, SHUT_WR);
}

// A '%' without two hex digits after it is kept as it stands: "%2F" gives "/", but "%2" and "%zz"
// stay unchanged.
std::string UrlDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+')
            out += ' ';
        else if (c == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1]) &&
                 std::isxdigit((unsigned char)text[i + 2])) {
            out += (char)std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16);
            i += 2;
        } else
            out += c;
    }
    return out;
}

// Splits before decoding, so an encoded "%26" or "%3D" stays inside its value. "a=1&&b" gives
// ("a","1"), ("","") and ("b",""); a trailing '&' adds no field.
std::vector<std::pair<std::string, std::string>> FormFields(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t e = text.find('&', at);
        std::string pair = text.substr(at, e == std::string::npos ? std::string::npos : e - at);
        size_t eq = pair.find('=');
        out.emplace_back(UrlDecode(pair.substr(0, eq)), eq == std::string::npos ? "" : UrlDecode(pair.substr(eq + 1)));
        if (e == std::string::npos)
            break;
        at = e + 1;
    }
    return out;
}

// The first field of that name wins. Pass found to tell an empty value from an absent field; it
// may be null.
std::string FormValue(const std::string& text, const std::string& name, bool* found)
{
    for (const auto& field : FormFields(text))
        if (field.first == name) {
            if (found)
                *found = true;
            return field.second;
        }
    if (found)
        *found = false;
    return "";
}

} // namespace httptest
