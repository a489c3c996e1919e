// TUnit: the game's scaled length. One unit is one design pixel times the
// display scale, fixed at 1.28 (800 x 600 design size on a 1024 x 768
// display). Its integer value is the scaled length rounded half away from
// zero; string formatting renders a TUnit through that integer value.
#pragma once

class TUnit
{
public:
    static constexpr float kScale = 1.28f;

    constexpr TUnit() : mValue(0.0f) {}
    constexpr explicit TUnit(float units) : mValue(units) {}

    // Units times 1.28, rounded half away from zero.
    constexpr int ToInt() const
    {
        const float v = mValue * kScale;
        return v >= 0.0f ? (int)(v + 0.5f) : (int)(v - 0.5f);
    }
    constexpr operator int() const { return ToInt(); }
    // The scaled length without rounding (for speeds and fractional widths).
    constexpr float ToFloat() const { return mValue * kScale; }
    // The number of units as written.
    constexpr float GetUnits() const { return mValue; }

private:
    float mValue;
};
