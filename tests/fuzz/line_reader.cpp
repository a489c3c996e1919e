// Fuzz target: the line reader and byte reader over a file of any bytes. The
// first byte picks the buffer size; every line must stay within the buffer and
// the reader must reach the end.
#include "cv/file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ZI50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int n = 1 + data[0] % 64;
    TFile file;
    file.Open(str("buffer:"), kFileWrite);
    file.Write(data + 1, (unsigned long)(size - 1));
    file.Seek(0, kSeekStart);
    std::vector<char> buf(size_t(n) + 16, '#');
    size_t total = 0;
    for (size_t guard = 0; guard <= size + 1; ++guard)
    {
        char* end = cv_gets(&file, buf.data(), n);
        if (!end)
            break;
        // Lines may hold NUL bytes: the length is where the terminator went.
        size_t len = size_t(end - buf.data());
        if (end < buf.data() || int(len) > n - 1 || *end != 0 || buf[size_t(n)] != '#')
            abort();
        total += len;
        if (n == 1)
            break;
    }
    if (n > 1 && total > size)
        abort();
    file.Seek(0, kSeekStart);
    while (cv_getc(&file) >= 0)
    {
    }
    return 0;
}
