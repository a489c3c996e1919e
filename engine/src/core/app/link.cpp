// Link checks and escaping, the loading indicator's placement and the inert
// Flash host.
#include "cv/link.h"
#include <cctype>
#include <cstring>
#include <string>
#include "cv/handheld.h"

namespace ZI50 {

namespace {

bool IsUnreserved(unsigned char c)
{
    // isalnum is defined only for unsigned char values and EOF, hence the parameter type; a
    // negative plain char would be undefined behaviour.
    return isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsHex(char c)
{
    return isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A field value of a mail link: unreserved characters, "@" (addresses) and
// %XX escapes only, so no separator, quote or blank reaches the mail program
// unescaped.
bool IsEscapedValue(const std::string& v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%') {
            // Both digits must lie inside the string: "%41" passes, while "%4" at the end fails
            // before v[i + 2] is read.
            if (i + 2 >= v.size() || !IsHex(v[i + 1]) || !IsHex(v[i + 2]))
                return false;
            i += 2;
        } else if (!IsUnreserved(static_cast<unsigned char>(v[i])) && v[i] != '@') {
            return false;
        }
    }
    // An empty value passes, so "subject=" is accepted.
    return true;
}

// "mailto:" [address] ["?" field "=" value ("&" field "=" value)*], with the
// fields a mail program fills in (never one that attaches files).
bool IsMailLink(const std::string& url)
{
    static const char* const kFields[] = {"to", "cc", "bcc", "subject", "body"};
    size_t query = url.find('?');
    // Relies on the caller having matched the seven characters of "mailto:". For
    // "mailto:a@b?subject=x" the query mark is at 10, so three characters, "a@b", are taken.
    std::string address = url.substr(7, query == std::string::npos ? std::string::npos : query - 7);
    for (unsigned char c : address)
        if (!IsUnreserved(c) && c != '@' && c != '+' && c != ',' && c != '%')
            return false;
    // Without fields an address is required; with them it may be empty, as in
    // "mailto:?subject=Hi".
    if (query == std::string::npos)
        return !address.empty();
    std::string rest = url.substr(query + 1);
    size_t at = 0;
    // The bound includes rest.size() so that an empty last pair is still examined and refused:
    // both "mailto:a?" and a trailing "&" fail for want of "=".
    while (at <= rest.size()) {
        size_t end = rest.find('&', at);
        std::string pair = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t eq = pair.find('=');
        if (eq == std::string::npos)
            return false;
        std::string name = pair.substr(0, eq);
        // Field names match in any letter case, so "Subject" is found as "subject".
        for (char& c : name)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        bool known = false;
        for (const char* f : kFields)
            known = known || name == f;
        // The value starts after the first "="; a second one inside it must be escaped as %3D or
        // the link is refused.
        if (!known || !IsEscapedValue(pair.substr(eq + 1)))
            return false;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return true;
}

} // namespace

bool cvIsOpenableUrl(const char* url)
{
    if (!url)
        return false;
    // Blanks and control characters are refused for every scheme before the prefix is looked at.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p; ++p) {
        if (*p <= 0x20 || *p == 0x7F)
            return false;
    }
    if (strncasecmp(url, "mailto:", 7) == 0)
        return IsMailLink(url);
    size_t skip = 0;
    if (strncasecmp(url, "http://", 7) == 0)
        skip = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        skip = 8;
    else
        return false;
    return url[skip] != '\0' && url[skip] != '/'; // a host
}

// Escapes each byte that is not unreserved, so "a b&c" becomes "a%20b%26c" and can't end the field
// early. The output satisfies IsEscapedValue; a multi-byte character becomes one escape per byte.
str cvEscapeMailField(const str& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str()); *p; ++p) {
        if (IsUnreserved(*p)) {
            out += static_cast<char>(*p);
        } else {
            out += '%';
            out += kHex[*p >> 4];
            out += kHex[*p & 15];
        }
    }
    return str(out.c_str());
}

str cvEscapeUrl(const char* url)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url ? url : ""); *p; ++p) {
        unsigned char c = *p;
        // Separators and "%" stay, so the URL keeps its structure and existing escapes are not
        // escaped twice. The range test comes first because strchr would also match a zero byte.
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
    // Half the side of the square bounds, with fractions dropped; a scale of 1.0 gives 18, a box
    // 36 across.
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
    // An existing indicator is returned untouched: it is neither centred again nor restarted if it
    // was stopped.
    if (msInstance)
        return msInstance;
    TActivityIndicator* a = new TActivityIndicator();
    TPlatform::TDisplayMode mode = THandheldPlatform::GetInstance()->GetDisplayMode();
    int half = HalfSize();
    int cx = static_cast<int>(static_cast<float>(mode.mWidth) * 0.5f);
    int cy = static_cast<int>(static_cast<float>(mode.mHeight) * 0.5f);
    // Centred on the display: 1024 by 768 gives centre (512, 384) and bounds 494, 366, 530, 402.
    a->mBounds = TRect(cx - half, cy - half, cx + half, cy + half);
    a->mAnimating = true;
    msInstance = a;
    return a;
}

void TActivityIndicator::Destroy()
{
    delete msInstance;
    // Cleared so that DrawShown finds no indicator and the next Create builds a new one; pointers
    // handed out earlier are dangling from here on.
    msInstance = nullptr;
}

void TActivityIndicator::StartAnimating(int style, int x, int y)
{
    int half = HalfSize();
    // The point is the centre, not a corner. Calling this while the indicator is already running
    // just moves it.
    mBounds = TRect(x - half, y - half, x + half, y + half);
    mAnimating = true;
}

void TActivityIndicator::StopAnimating()
{
    // The instance and its bounds remain; Draw tests this flag and skips the spinner.
    mAnimating = false;
}

TFlashHost::TFlashHost(const str& movieName) {}

TFlashHost::~TFlashHost() {}

} // namespace ZI50
