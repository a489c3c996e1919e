// Typed printf-style formatting for ZI50::str (str::getFormatted, str::format)
// and the conversion machinery of ZI50::cvStrFormat. Included by cv/str.h.
//
// Rules of the typed family:
// - The conversion letters are exactly "cdieEfgGosuxXpn"; everything between
//   '%' and the letter is the spec (flags, width, precision). "%%" is a
//   literal '%'; "%N%" (one digit N) renders argument N as text.
// - The argument's own type decides how it is rendered, whatever the letter
//   asks for, so a mismatched conversion never reads the wrong type.
// - A conversion beyond the number of arguments (or "%0%") renders the
//   first argument again; extra arguments are never rendered.
// - Width and precision are capped at kMaxFieldWidth; '*' and length
//   modifiers in a spec are ignored (the formatter chooses the width itself).
#pragma once

#include <string>
#include <type_traits>

class TUnit;

namespace ZI50 {

class str;

namespace cvStrFormat {

// Largest width or precision honoured in a conversion spec.
constexpr int kMaxFieldWidth = 4096;

enum EKind
{
    kKindText = 0,
    kKindChar = 1,
    kKindInt = 2,
    kKindDouble = 3,
    kKindLongDouble = 4
};

// Scanning state of one format. Positions are byte offsets into the format
// (every character the scanner looks for is ASCII).
struct TFormatInfo
{
    int mPosition = 0;        // where the next scan starts
    int mConversionEnd = -1;  // the conversion letter, or the closing '%' of "%N%"
    int mArgIndex = -1;       // argument this conversion renders (1 = first); -1 next in order
    int mNextArg = 1;         // number given to the next unnumbered conversion
    int mPercent = -1;        // the '%' that opened the conversion
    std::string mSpec;        // '%' .. letter, as written
    std::string mOutput;      // text rendered so far
    int mKind = kKindText;
    char mLetter = 's';
};

bool FindFormat(TFormatInfo* info, const str& format, int start);
bool ProcessFormat(TFormatInfo* info, const str& format);
// The format with every "%%" turned into '%' (what getFormatted answers with
// no arguments).
str UnescapePercents(const str& format);

// One overload per argument type. Each renders the argument for the current
// conversion (info.mKind, info.mSpec).
str HandleType(TFormatInfo& info, int v);
str HandleType(TFormatInfo& info, long v);
str HandleType(TFormatInfo& info, long long v);
str HandleType(TFormatInfo& info, short v);
str HandleType(TFormatInfo& info, unsigned int v);
str HandleType(TFormatInfo& info, unsigned long v);
str HandleType(TFormatInfo& info, unsigned long long v);
str HandleType(TFormatInfo& info, unsigned short v);
str HandleType(TFormatInfo& info, unsigned char v);
str HandleType(TFormatInfo& info, char v);
str HandleType(TFormatInfo& info, signed char v);
str HandleType(TFormatInfo& info, bool v);
str HandleType(TFormatInfo& info, float v);
str HandleType(TFormatInfo& info, double v);
str HandleType(TFormatInfo& info, long double v);
str HandleType(TFormatInfo& info, const str& v);
str HandleType(TFormatInfo& info, const std::string& v);
str HandleType(TFormatInfo& info, const char* v);
str HandleType(TFormatInfo& info, char* v);
str HandleType(TFormatInfo& info, const void* v);  // every object pointer
str HandleType(TFormatInfo& info, const ::TUnit& v);

// "[%x]" of the address (lower case, no leading zeros), or "[null]".
str ConvertPointerToStr(const void* p);
template <typename T>
str ConvertParamToStr(T* p)
{
    return ConvertPointerToStr(static_cast<const void*>(p));
}
// The C string's number read as by str::to_float (32-bit precision).
long double ConvertParamToLongDouble(const char* text);

// Routes an argument to its overload: enumerations as their integer value,
// object pointers (and nullptr) as const void*.
template <typename T>
str HandleArg(TFormatInfo& info, const T& v)
{
    using D = std::decay_t<T>;
    if constexpr (std::is_enum_v<D>)
        return HandleType(info, static_cast<std::underlying_type_t<D>>(v));
    else if constexpr (std::is_null_pointer_v<D>)
        return HandleType(info, static_cast<const void*>(nullptr));
    else if constexpr (std::is_same_v<D, char*> || std::is_same_v<D, const char*>)
        return HandleType(info, v);
    else if constexpr (std::is_pointer_v<D> && std::is_object_v<std::remove_pointer_t<D>>)
        return HandleType(info, static_cast<const void*>(v));
    else
        return HandleType(info, v);
}

}  // namespace cvStrFormat

template <typename... A>
str str::getFormatted(const str& format, A... args)
{
    if constexpr (sizeof...(A) == 0) {
        return cvStrFormat::UnescapePercents(format);
    } else {
        cvStrFormat::TFormatInfo info;
        constexpr int n = (int)sizeof...(A);
        while (cvStrFormat::ProcessFormat(&info, format)) {
            const int pick = (info.mArgIndex >= 2 && info.mArgIndex <= n) ? info.mArgIndex : 1;
            int k = 0;
            str piece;
            ((++k == pick ? (void)(piece = cvStrFormat::HandleArg(info, args)) : (void)0), ...);
            info.mOutput.append(piece.get_utf8(), (size_t)piece.bytes());
        }
        return str(info.mOutput);
    }
}

template <typename... A>
str& str::format(const str& fmt, A... args)
{
    *this = getFormatted(fmt, args...);
    return *this;
}

}  // namespace ZI50
