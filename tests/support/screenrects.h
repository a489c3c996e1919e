// Screen boxes in layout tests: whether two meet, and how one reads in a failure line.
#pragma once
#include "cv/math.h"
#include <sstream>
#include <string>

namespace screenrects {

inline bool overlap(const ZI50::TRect& a, const ZI50::TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline std::string describe(const ZI50::TRect& r)
{
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

} // namespace screenrects
