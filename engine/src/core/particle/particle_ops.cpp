// The particle operations. Each reads its arguments from the machine's stack,
// checks counts, sizes and record bounds, computes into a local array and
// pushes at most one result. Failing returns false and skips the rest of the
// stream for the current particle.
#include <cmath>
#include <cstdio>
#include <string>

#include "cv/particleops.h"

namespace ZI50 {

// Implements the operations that streams are made of: record access, arithmetic, random values,
// fades, cycles, colours and expiry. The runner sets argCount and writePos before each Process
// call, and a pushed result lands where the arguments were, so results are computed in locals
// before Push. Most operations depend on their arguments alone; the rest also touch the record,
// the alive flag, the pass time, the shared random generator or, for the cycles, a step kept in
// the operation object.
#define CV_FACTORY(Name) \
    TParticleFunction* Name##DynamicCreate() { return new Name(); }
CV_FACTORY(FAssign) CV_FACTORY(FLt) CV_FACTORY(FLe) CV_FACTORY(FAdd) CV_FACTORY(FSub)
CV_FACTORY(FMul) CV_FACTORY(FDiv) CV_FACTORY(FUnm) CV_FACTORY(FIndex) CV_FACTORY(FVIndex)
CV_FACTORY(FNewIndex) CV_FACTORY(FTimeScale) CV_FACTORY(FAge) CV_FACTORY(FPick)
CV_FACTORY(FSelect) CV_FACTORY(FFade) CV_FACTORY(FHSL) CV_FACTORY(FOpenCycle)
CV_FACTORY(FClosedCycle) CV_FACTORY(FAlpha) CV_FACTORY(FDebug) CV_FACTORY(FDistance)
CV_FACTORY(F2dRadius) CV_FACTORY(F2dRotation) CV_FACTORY(FVec) CV_FACTORY(FRange)
CV_FACTORY(FExpire) CV_FACTORY(FGetParticleParam)

namespace {
void Report(const char* msg, int line)
{
    if (TParticleFailureHandler* h = cvParticleFailureHandler()) h->Failure(msg, line, __FILE__);
}
bool Scalar(const TParticleMachineState& m, uint32_t i) { return m.ArgSize(i) == 1; }
}  // namespace

bool FAssign::Process(TParticleState& p, TParticleMachineState& m)
{
    if (m.argCount != 3) return false;
    int base = int(m.Arg(1)[0]);
    uint32_t n = m.ArgSize(0);
    // The sign is tested before the cast, since a negative base would otherwise turn into a huge
    // unsigned number. A value of 3 floats at base 4 fills floats 4 to 6 and needs a width of at
    // least 7.
    if (base < 0 || uint32_t(base) + n > p.width) return false;
    const float* v = m.Arg(0);
    for (uint32_t i = 0; i < n; ++i) p.params.values[base + i] = v[i];
    // Nothing is pushed, which is what Pushes in the stack simulation assumes for this operation;
    // changing one requires changing the other.
    return true;
}

bool FLt::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount != 2 || !Scalar(m, 0) || !Scalar(m, 1)) return false;
    return m.Push(m.Arg(0)[0] < m.Arg(1)[0] ? 1.0f : 0.0f);
}

bool FLe::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount != 2 || !Scalar(m, 0) || !Scalar(m, 1)) return false;
    return m.Push(m.Arg(0)[0] <= m.Arg(1)[0] ? 1.0f : 0.0f);
}

// Element-wise a op b over a's floats; b must be at least as long as a.
template <typename F>
static bool Binary(TParticleMachineState& m, F f)
{
    if (m.argCount != 2) return false;
    uint32_t n = m.ArgSize(0);
    // Extra floats of b are ignored: a 3-float a with a 4-float b gives 3 floats, while the
    // reverse order fails.
    if (m.ArgSize(1) < n) return false;
    float r[4];
    const float* a = m.Arg(0);
    const float* b = m.Arg(1);
    for (uint32_t i = 0; i < n; ++i) r[i] = f(a[i], b[i]);
    return m.Push(r, n);
}

bool FAdd::Process(TParticleState&, TParticleMachineState& m)
{
    return Binary(m, [](float a, float b) { return a + b; });
}

bool FSub::Process(TParticleState&, TParticleMachineState& m)
{
    return Binary(m, [](float a, float b) { return a - b; });
}

// Applies one scalar to each float of the first argument. Order matters: a vector followed by a
// scalar works, a scalar followed by a vector is refused.
template <typename F>
static bool ByScalar(TParticleMachineState& m, F f)
{
    if (m.argCount != 2 || !Scalar(m, 1)) return false;
    uint32_t n = m.ArgSize(0);
    float s = m.Arg(1)[0], r[4];
    const float* a = m.Arg(0);
    for (uint32_t i = 0; i < n; ++i) r[i] = f(a[i], s);
    return m.Push(r, n);
}

bool FMul::Process(TParticleState&, TParticleMachineState& m)
{
    return ByScalar(m, [](float a, float s) { return a * s; });
}

bool FDiv::Process(TParticleState&, TParticleMachineState& m)
{
    return ByScalar(m, [](float a, float s) { return a / s; });
}

bool FUnm::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount != 1) return false;
    uint32_t n = m.ArgSize(0);
    float r[4];
    for (uint32_t i = 0; i < n; ++i) r[i] = -m.Arg(0)[i];
    return m.Push(r, n);
}

bool FIndex::Process(TParticleState& p, TParticleMachineState& m)
{
    if (m.argCount != 2 || !Scalar(m, 0) || !Scalar(m, 1)) return false;
    // The sign selects the meaning: 0 and above is a member's offset in the record, below 0 is the
    // id of a data source.
    int base = int(m.Arg(0)[0]);
    int k = int(m.Arg(1)[0]);
    char msg[160];
    if (base >= 0) {
        // Script indices start at 1, so base 4 with index 2 reads float 5 of the record.
        long at = long(base) + k - 1;
        if (k < 1 || at >= long(p.width)) {
            snprintf(msg, sizeof msg, "Out of range parameter index [%d]", k);
            Report(msg, __LINE__);
            return false;
        }
        return m.Push(p.params.values[at]);
    }
    TParticleFunction* src = m.GetDataSource(base);
    if (!src) return false;
    uint32_t size = src->GetReturnSize(0, nullptr);
    if (k < 1 || uint32_t(k - 1) >= size) {
        snprintf(msg, sizeof msg, "Out of range parameter index [%d] when indexing %s", k,
                 src->mName.c_str());
        Report(msg, __LINE__);
        return false;
    }
    // The source pushes in place of the arguments; keep float k - 1 of it.
    uint8_t pos = m.writePos, count = m.argCount;
    // The source runs as if it were an instruction of its own without arguments; FAge, for one,
    // refuses any other count. Its value overwrites base and index, which were therefore read
    // beforehand.
    m.argCount = 0;
    bool ok = src->Process(p, m);
    m.writePos = pos;
    m.argCount = count;
    float v = 0.0f;
    // With the position and count restored, argument 0 is now the value the source pushed. If the
    // source failed or pushed too few floats, the result is 0 and the stream goes on.
    if (ok && uint32_t(k - 1) < m.ArgSize(0)) v = m.Arg(0)[k - 1];
    return m.Push(v);
}

bool FVIndex::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount != 2 || m.ArgSize(1) < 1) return false;
    // An index of 0 becomes -1 and wraps to the largest unsigned value, so the single comparison
    // below refuses indices that are too small as well as too large.
    uint32_t k = uint32_t(int(m.Arg(1)[0]) - 1);
    if (k >= m.ArgSize(0)) return false;
    return m.Push(m.Arg(0)[k]);
}

bool FNewIndex::Process(TParticleState& p, TParticleMachineState& m)
{
    if (m.argCount != 3 || !Scalar(m, 0) || !Scalar(m, 1) || !Scalar(m, 2)) return false;
    int base = int(m.Arg(0)[0]);
    long at = long(base) + long(int(m.Arg(1)[0])) - 1;
    if (base < 0 || at < 0 || at >= long(p.width)) return false;
    float x = m.Arg(2)[0];
    p.params.values[at] = x;
    // Unlike FAssign, the stored value is also pushed, so the write can stand inside a larger
    // expression and leaves one entry on the stack.
    return m.Push(x);
}

bool FTimeScale::Process(TParticleState& p, TParticleMachineState& m)
{
    if (m.argCount != 1) return false;
    uint32_t n = m.ArgSize(0);
    // Turns an amount per second into the amount for this pass: 30 at 16 ms gives 0.48.
    float r[4], f = float(p.time) / 1000.0f;
    for (uint32_t i = 0; i < n; ++i) r[i] = m.Arg(0)[i] * f;
    return m.Push(r, n);
}

bool FAge::Process(TParticleState& p, TParticleMachineState& m)
{
    if (m.argCount != 0) return false;
    // This is the time given to the pass, so all records of one pass get the same number.
    return m.Push(float(p.time));
}

static bool PushCopy(TParticleMachineState& m, uint32_t i)
{
    // The local copy is needed because Push writes over the arguments, and the chosen one may
    // overlap the place it is copied to.
    float r[4];
    uint32_t n = m.ArgSize(i);
    for (uint32_t j = 0; j < n; ++j) r[j] = m.Arg(i)[j];
    return m.Push(r, n);
}

bool FPick::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount == 0) return false;
    return PushCopy(m, uint32_t(cvParticleRandom().RandRange(0, m.argCount - 1)));
}

bool FSelect::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount < 2 || m.ArgSize(0) < 1) return false;
    // The selector counts from 0 and is cut to an integer: with 4 arguments, 0 to 2 are valid and
    // 0 yields argument 1. Anything outside that fails instead of being clamped.
    int i = int(m.Arg(0)[0]);
    if (i < 0 || i >= m.argCount - 1) return false;
    return PushCopy(m, uint32_t(i) + 1);
}

// Arguments are a time, then values separated by durations. For (250, A, 100, B, 300, C) the first
// segment uses up 100, leaving 150 of the 300 from B to C, so the result is halfway between them.
// At 450 both segments are used up and C is held.
bool FFade::Process(TParticleState&, TParticleMachineState& m)
{
    uint32_t c = m.argCount;
    if (c < 2 || m.ArgSize(0) < 1) return false;
    float t = m.Arg(0)[0];
    if (t < 0) t = 0;
    uint32_t i = 1;
    // Walk whole segments; a trailing duration without a value ends the walk.
    while (i + 2 < c) {
        float d = m.Arg(i + 1)[0];
        // Because the comparison is strict, a segment of zero length is skipped. The blend below
        // is reached only with d greater than t and t not negative, so it cannot divide by zero.
        if (t < d) break;
        t -= d;
        i += 2;
    }
    if (i + 2 < c) {
        uint32_t n = m.ArgSize(i);
        if (m.ArgSize(i + 2) != n || m.ArgSize(i + 1) < 1) return false;
        float d = m.Arg(i + 1)[0], r[4];
        const float* x = m.Arg(i);
        const float* y = m.Arg(i + 2);
        for (uint32_t j = 0; j < n; ++j) r[j] = x[j] + (t / d) * (y[j] - x[j]);
        return m.Push(r, n);
    }
    return PushCopy(m, i);
}

bool FHSL::Process(TParticleState&, TParticleMachineState& m)
{
    char msg[96];
    if (m.argCount != 1) {
        snprintf(msg, sizeof msg, "fHsl: Wrong number of parameters. Expecting 1, found %d",
                 int(m.argCount));
        Report(msg, __LINE__);
        return false;
    }
    if (m.ArgSize(0) != 4) {
        Report("fHsl: Parameter not a Color() value", __LINE__);
        return false;
    }
    const float* v = m.Arg(0);
    TColor col;
    col.FromHSL(v[0], v[1], v[2], v[3]);
    float r[4] = {col.r, col.g, col.b, col.a};
    return m.Push(r, 4);
}

// Steps from a to b in n calls and starts over. With a = 0, b = 1 and n = 4 the open form gives 0,
// 0.25, 0.5, 0.75, leaving out b, while the closed form gives 0, 1/3, 2/3, 1. Only the first float
// of a and b is used.
static bool Cycle(TParticleMachineState& m, uint32_t& step, bool closed)
{
    if (m.argCount != 3 || m.ArgSize(0) != m.ArgSize(1) || m.ArgSize(2) < 1) return false;
    float n = m.Arg(2)[0];
    float div = closed ? n - 1.0f : n;
    if (!(div > 0.0f)) return false;  // n = 0 (open) or n <= 1 (closed) divides by zero
    float a = m.Arg(0)[0], b = m.Arg(1)[0];
    float v = a + float(step) / div * (b - a);
    // The step belongs to the instruction, not to a particle, so successive particles get
    // successive values. A refused call returns earlier and does not advance it.
    step = (float(step + 1) >= n) ? 0 : step + 1;
    return m.Push(v);
}

bool FOpenCycle::Process(TParticleState&, TParticleMachineState& m) { return Cycle(m, mStep, false); }
bool FClosedCycle::Process(TParticleState&, TParticleMachineState& m) { return Cycle(m, mStep, true); }

bool FAlpha::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount < 2 || m.ArgSize(0) < 3 || m.ArgSize(1) < 1) return false;
    // Keeps the first three floats and replaces or adds the fourth: (1, 0.5, 0, 1) with 0.25 gives
    // (1, 0.5, 0, 0.25).
    float r[4] = {m.Arg(0)[0], m.Arg(0)[1], m.Arg(0)[2], m.Arg(1)[0]};
    return m.Push(r, 4);
}

bool FDebug::Process(TParticleState&, TParticleMachineState& m)
{
    std::string text = "Particle Values: ";
    char buf[48];
    for (uint32_t i = 0; i < m.argCount; ++i) {
        text += "(";
        for (uint32_t j = 0; j < m.ArgSize(i); ++j) {
            snprintf(buf, sizeof buf, j ? ",%f" : "%f", double(m.Arg(i)[j]));
            text += buf;
        }
        text += ") ";
    }
    if (TParticleFailureHandler* h = cvParticleFailureHandler()) h->Status(text.c_str());
    // Succeeds without pushing, so the arguments are consumed and the stack ends up lower by their
    // number; Pushes in the program's check counts on that.
    return true;
}

bool FDistance::Process(TParticleState&, TParticleMachineState& m)
{
    // The first argument sets the number of dimensions and surplus floats of the second are
    // ignored. (1, 2) and (4, 6) give 5.
    if (m.argCount != 2 || m.ArgSize(1) < m.ArgSize(0)) return false;
    float sum = 0;
    for (uint32_t i = 0; i < m.ArgSize(0); ++i) {
        float d = m.Arg(0)[i] - m.Arg(1)[i];
        sum += d * d;
    }
    return m.Push(std::sqrt(sum));
}

bool F2dRadius::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount < 1 || m.argCount > 2 || !Scalar(m, 0)) return false;
    if (m.argCount == 2 && m.ArgSize(1) != 2) return false;
    float r = m.Arg(0)[0];
    // One random draw picks the angle, so the point lies on the circle of radius r, not inside it.
    // A draw of 0.25 with r = 2 gives about (0, 2).
    float th = float(2.0 * M_PI) * cvParticleRandFloat();
    float v[2] = {r * std::cos(th), r * std::sin(th)};
    return m.Push(v, 2);
}

bool F2dRotation::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount != 1 || !Scalar(m, 0)) return false;
    float a = m.Arg(0)[0];
    // The angle is in radians and the result is a vector of length 1: 0 gives (1, 0).
    float v[2] = {std::cos(a), std::sin(a)};
    return m.Push(v, 2);
}

bool FVec::Process(TParticleState&, TParticleMachineState& m)
{
    uint32_t n = m.argCount;
    // As many floats are taken as there are arguments, read consecutively from the first one on,
    // which relies on entries being packed without gaps. The total is checked because an argument
    // may hold no floats.
    if (n == 0 || n > 4 || m.FloatsFrom(0) < n) return false;
    float r[4];
    for (uint32_t i = 0; i < n; ++i) r[i] = m.Arg(0)[i];
    return m.Push(r, n);
}

bool FRange::Process(TParticleState&, TParticleMachineState& m)
{
    if (m.argCount != 2 || m.ArgSize(0) != m.ArgSize(1)) return false;
    uint32_t n = m.ArgSize(0);
    float r[4];
    for (uint32_t i = 0; i < n; ++i) {
        float a = m.Arg(0)[i], b = m.Arg(1)[i];
        // Each float gets its own draw, so a vector result can lie anywhere in the box between a
        // and b, not just on the line joining them. From (0, 10) to (1, 20), draws of 0.5 and 0.2
        // give (0.5, 12).
        r[i] = a + cvParticleRandFloat() * (b - a);
    }
    return m.Push(r, n);
}

bool FExpire::Process(TParticleState& p, TParticleMachineState& m)
{
    if (m.argCount != 1 || !Scalar(m, 0)) return false;
    if (m.Arg(0)[0] != 0.0f) {
        // Only the flag changes here. The operation still succeeds, so the remaining instructions
        // run for this particle, and the pushed 1 or 0 can be used by them.
        p.alive = false;
        return m.Push(1.0f);
    }
    return m.Push(0.0f);
}

bool FGetParticleParam::Process(TParticleState& p, TParticleMachineState& m)
{
    // A negative offset is a data source id. The source then pushes its value as this
    // instruction's own result, and mSize plays no part.
    if (mOffset < 0) {
        TParticleFunction* src = m.GetDataSource(mOffset);
        return src && src->Process(p, m);
    }
    // Size 0 also stands for a member too large for the size field, as set by CompileParam, and is
    // refused here.
    if (mSize < 1 || mSize > 4 || uint32_t(mOffset) + mSize > p.width) return false;
    return m.Push(p.params.values + mOffset, mSize);
}

}  // namespace ZI50
