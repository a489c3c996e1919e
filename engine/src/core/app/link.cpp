// Link checks and escaping, the loading indicator's placement and the inert
// Flash host.
#include "cv/link.h"
#include <cctype>
#include <cstring>
#include <string>
#include "cv/handheld.h"

namespace ZI50 {

bool cvIsOpenableUrl(const char* url)
{
    if (!url)
        return false;
    size_t skip = 0;
    if (strncasecmp(url, "http://", 7) == 0)
        skip = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        skip = 8;
    else
        return false;
    if (url[skip] == '\0' || url[skip] == '/')
        return false; // no host
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p; ++p) {
        if (*p <= 0x20 || *p == 0x7F)
            return false;
    }
    return true;
}

str cvEscapeUrl(const char* url)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url ? url : ""); *p; ++p) {
        unsigned char c = *p;
        bool keep = c > 0x20 && c < 0x7F && !strchr("\"<>\\^`{|}", c);
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return str(out.c_str());
}

str cvUrlForLog(const char* url)
{
    std::string s(url ? url : "");
    size_t cut = s.find_first_of("?#");
    if (cut != std::string::npos)
        s.erase(cut);
    return str(s.c_str());
}

TActivityIndicator* TActivityIndicator::msInstance = nullptr;

namespace {
int HalfSize()
{
    return static_cast<int>(18.0f * THandheldPlatform::GetInstance()->GetDeviceScale());
}
} // namespace

TActivityIndicator::TActivityIndicator() {}

TActivityIndicator* TActivityIndicator::GetInstance()
{
    return msInstance;
}

TActivityIndicator* TActivityIndicator::Create()
{
    if (msInstance)
        return msInstance;
    TActivityIndicator* a = new TActivityIndicator();
    TPlatform::TDisplayMode mode = THandheldPlatform::GetInstance()->GetDisplayMode();
    int half = HalfSize();
    int cx = static_cast<int>(static_cast<float>(mode.mWidth) * 0.5f);
    int cy = static_cast<int>(static_cast<float>(mode.mHeight) * 0.5f);
    a->mBounds = TRect(cx - half, cy - half, cx + half, cy + half);
    a->mAnimating = true;
    msInstance = a;
    return a;
}

void TActivityIndicator::Destroy()
{
    delete msInstance;
    msInstance = nullptr;
}

void TActivityIndicator::StartAnimating(int style, int x, int y)
{
    int half = HalfSize();
    mBounds = TRect(x - half, y - half, x + half, y + half);
    mAnimating = true;
}

void TActivityIndicator::StopAnimating()
{
    mAnimating = false;
}

TFlashHost::TFlashHost(const str& movieName) {}

TFlashHost::~TFlashHost() {}

} // namespace ZI50
