// Test helper: collects the debug lines written while it lives (from any
// thread) through the debug listener.
#pragma once
#include "cv/dbg.h"

#include <mutex>
#include <string>
#include <vector>

class SysDbgCapture {
public:
    SysDbgCapture() { ZI50::cvSetDbgListener(&SysDbgCapture::OnLine, this); }
    ~SysDbgCapture() { ZI50::cvSetDbgListener(nullptr, nullptr); }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }
    // Number of lines containing the text.
    int Count(const std::string& text)
    {
        int n = 0;
        for (const auto& line : Lines())
            n += line.find(text) != std::string::npos;
        return n;
    }

private:
    static void OnLine(const ZI50::str& line, void* user)
    {
        auto* self = static_cast<SysDbgCapture*>(user);
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mLines.emplace_back(line.get_utf8(), size_t(line.bytes()));
    }

    std::mutex mMutex;
    std::vector<std::string> mLines;
};
