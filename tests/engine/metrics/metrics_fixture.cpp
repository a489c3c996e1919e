// The hand-driven clocks of the metrics tests.
#include "metrics_fixture.h"

namespace metricstest {

// Platform milliseconds, moved by the tests and not by real time; the fixture sets it back to 1000
// before each test.
unsigned gNowMs = 1000;

// tm_year counts from 1900 and tm_mon from 0, so month 2 is March.
void FixedLocalTime(std::tm* out)
{
    *out = std::tm();
    out->tm_year = 2012 - 1900;
    out->tm_mon = 2;
    out->tm_mday = 4;
    out->tm_hour = 9;
    out->tm_min = 5;
    out->tm_sec = 3;
}

// A last piece without "\r\n" is kept, so an unfinished line shows up in a comparison: "a\r\nb"
// gives a and b. Empty input gives no lines.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;)
    {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
        {
            if (start < bytes.size())
                lines.push_back(bytes.substr(start));
            return lines;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
}

} // namespace metricstest
