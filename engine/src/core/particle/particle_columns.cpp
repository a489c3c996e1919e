// The column form of a particle stream: build (resolving every stack entry to
// uniforms and columns) and run (uniforms once per pass, then each column
// operation over a batch of particles). Results equal the per-particle
// interpreter's float for float; only the order in which random numbers are
// drawn differs (operation by operation instead of particle by particle).
#include "particle_columns.h"

#include <cmath>
#include <cstring>

#include "cv/particleops.h"

namespace ZI50 {

namespace {

const uint32_t kMaxTemps = 96;
const uint32_t kNoStop = 0xffffffffu;
const uint32_t B = TParticleColumns::kBatch;

template <class T>
T* As(TParticleFunction* f)
{
    return dynamic_cast<T*>(f);
}

// out[p] = f(a, b) over n lanes; a uniform operand is read once.
template <class F>
inline void Map2(float* __restrict out, const float* a, bool au, const float* b, bool bu, uint32_t n, F f)
{
    if (!au && !bu) {
        for (uint32_t p = 0; p < n; ++p) out[p] = f(a[p], b[p]);
    } else if (!au) {
        const float bv = *b;
        for (uint32_t p = 0; p < n; ++p) out[p] = f(a[p], bv);
    } else if (!bu) {
        const float av = *a;
        for (uint32_t p = 0; p < n; ++p) out[p] = f(av, b[p]);
    } else {
        const float v = f(*a, *b);
        for (uint32_t p = 0; p < n; ++p) out[p] = v;
    }
}

template <class F>
inline void Map1(float* __restrict out, const float* a, bool au, uint32_t n, F f)
{
    if (!au) {
        for (uint32_t p = 0; p < n; ++p) out[p] = f(a[p]);
    } else {
        const float v = f(*a);
        for (uint32_t p = 0; p < n; ++p) out[p] = v;
    }
}

}  // namespace

uint16_t TParticleColumns::NewUniform(float v)
{
    mUni.push_back(v);
    mConstSlot.push_back(true);
    return uint16_t(mUni.size() - 1);
}

uint16_t TParticleColumns::NewTemp()
{
    uint16_t idx;
    if (!mFreeTemps.empty()) {
        idx = mFreeTemps.back();
        mFreeTemps.pop_back();
    } else {
        idx = uint16_t(mWidth + mTemps++);
        mTempRefs.push_back(0);
    }
    return idx;
}

void TParticleColumns::Retain(const Entry& e)
{
    for (uint32_t j = 0; j < e.size; ++j)
        if (!e.c[j].uniform && e.c[j].idx >= mWidth) ++mTempRefs[e.c[j].idx - mWidth];
}

void TParticleColumns::Release(const Entry& e)
{
    for (uint32_t j = 0; j < e.size; ++j) {
        if (e.c[j].uniform || e.c[j].idx < mWidth) continue;
        uint16_t& refs = mTempRefs[e.c[j].idx - mWidth];
        if (refs > 0 && --refs == 0) mFreeTemps.push_back(e.c[j].idx);
    }
}

TParticleColumns::Entry TParticleColumns::NewTempEntry(uint8_t n)
{
    Entry e;
    e.size = n;
    for (uint32_t j = 0; j < n; ++j) {
        e.c[j].uniform = false;
        e.c[j].idx = NewTemp();
        ++mTempRefs[e.c[j].idx - mWidth];
    }
    return e;
}

bool TParticleColumns::AllUniform(const Entry* args, uint32_t argc) const
{
    for (uint32_t i = 0; i < argc; ++i)
        for (uint32_t j = 0; j < args[i].size; ++j)
            if (!args[i].c[j].uniform) return false;
    return true;
}

bool TParticleColumns::Constant(const Entry& e, float* v) const
{
    if (e.size < 1 || !e.c[0].uniform || !mConstSlot[e.c[0].idx]) return false;
    *v = mUni[e.c[0].idx];
    return true;
}

uint32_t TParticleColumns::PushArgs(const Entry* args, uint32_t argc)
{
    uint32_t first = uint32_t(mArgs.size());
    for (uint32_t i = 0; i < argc; ++i) mArgs.push_back(args[i]);
    return first;
}

void TParticleColumns::EmitUniform(TParticleFunction* fn, const Entry* args, uint32_t argc, uint8_t n,
                                   uint32_t instr, Entry& result)
{
    UOp u;
    u.fn = fn;
    u.argc = uint8_t(argc);
    u.args = PushArgs(args, argc);
    u.out = uint16_t(mUni.size());
    u.n = n;
    u.instr = instr;
    mUOps.push_back(u);
    result.size = n;
    for (uint32_t j = 0; j < n; ++j) {
        mUni.push_back(0.0f);
        mConstSlot.push_back(false);
        result.c[j].uniform = true;
        result.c[j].idx = uint16_t(u.out + j);
    }
}

void TParticleColumns::EmitColumn(EOp op, TParticleFunction* fn, const Entry* args, uint32_t argc,
                                  const Entry& result, uint32_t instr)
{
    COp c;
    c.op = op;
    c.fn = fn;
    c.argc = uint8_t(argc);
    c.args = PushArgs(args, argc);
    c.n = result.size;
    c.instr = instr;
    for (uint32_t j = 0; j < result.size; ++j) c.out[j] = result.c[j].idx;
    mOps.push_back(c);
}

void TParticleColumns::Materialize(Entry& e, uint32_t instr)
{
    Entry copy = NewTempEntry(e.size);
    EmitColumn(kCopy, nullptr, &e, 1, copy, instr);
    Release(e);
    e = copy;
}

void TParticleColumns::GuardWrite(std::vector<Entry>& stack, uint32_t from, uint32_t to, uint32_t instr)
{
    // Entries still on the stack that read the record floats about to be
    // written keep the values they had: they get their own copy first.
    for (Entry& e : stack) {
        for (uint32_t j = 0; j < e.size; ++j) {
            if (!e.c[j].uniform && e.c[j].idx >= from && e.c[j].idx < to) {
                Materialize(e, instr);
                break;
            }
        }
    }
}

bool TParticleColumns::Build(const TParticleProgram& program, const TParticleProgram::TStream& s,
                             uint32_t width)
{
    mOps.clear();
    mUOps.clear();
    mArgs.clear();
    mUni.clear();
    mConstSlot.clear();
    mTempRefs.clear();
    mFreeTemps.clear();
    mLoad.clear();
    mStore.clear();
    mTemps = 0;
    mWidth = width;
    mCanStop = false;
    mProgram = &program;
    mRead.assign(width, 0);
    std::vector<uint8_t> written(width, 0);
    std::vector<Entry> stack;
    std::vector<Entry> a;

    for (uint32_t i = 0; i < s.size(); ++i) {
        const TParticleProgram::PInstruction& in = s[i];
        TParticleFunction* fn = in.op.get();
        const uint32_t argc = in.argCount;
        if (!fn || argc > stack.size()) return false;
        a.assign(stack.end() - argc, stack.end());
        stack.resize(stack.size() - argc);
        Entry r;            // the result
        bool pushes = true;
        bool aliased = false;  // r shares the arguments' floats (retain them)
        const bool uni = AllUniform(a.data(), argc);
        const uint8_t s0 = argc > 0 ? a[0].size : 0;
        float cv = 0, cv2 = 0;

        if (auto* f1 = As<FPush<1>>(fn)) {
            r.size = 1;
            r.c[0].idx = NewUniform(f1->mValue[0]);
        } else if (auto* f2 = As<FPush<2>>(fn)) {
            r.size = 2;
            for (int j = 0; j < 2; ++j) r.c[j].idx = NewUniform(f2->mValue[j]);
        } else if (auto* f3 = As<FPush<3>>(fn)) {
            r.size = 3;
            for (int j = 0; j < 3; ++j) r.c[j].idx = NewUniform(f3->mValue[j]);
        } else if (auto* f4 = As<FPush<4>>(fn)) {
            r.size = 4;
            for (int j = 0; j < 4; ++j) r.c[j].idx = NewUniform(f4->mValue[j]);
        } else if (auto* g = As<FGetParticleParam>(fn)) {
            if (argc != 0) return false;
            if (g->mOffset >= 0) {
                if (g->mSize < 1 || g->mSize > 4 || uint32_t(g->mOffset) + g->mSize > width) return false;
                r.size = g->mSize;
                for (uint32_t j = 0; j < r.size; ++j) {
                    r.c[j].uniform = false;
                    r.c[j].idx = uint16_t(g->mOffset + j);
                    mRead[g->mOffset + j] = 1;
                }
            } else {
                TParticleFunction* src = program.GetDataSource(g->mOffset);
                uint8_t n = src ? src->GetReturnSize(0, nullptr) : 0;
                if (n < 1 || n > 4) return false;
                EmitUniform(fn, nullptr, 0, n, i, r);
            }
        } else if (As<FAssign>(fn) || As<FNewIndex>(fn)) {
            const bool assign = As<FAssign>(fn) != nullptr;
            if (argc != 3) return false;
            int at;
            uint32_t n;
            if (assign) {
                if (!Constant(a[1], &cv)) return false;
                at = int(cv);
                n = s0;
            } else {
                if (a[0].size != 1 || a[1].size != 1 || a[2].size != 1) return false;
                if (!Constant(a[0], &cv) || !Constant(a[1], &cv2)) return false;
                long t = long(int(cv)) + long(int(cv2)) - 1;
                if (int(cv) < 0 || t < 0) return false;
                at = int(t);
                n = 1;
            }
            if (at < 0 || uint32_t(at) + n > width) return false;
            Entry& v = assign ? a[0] : a[2];
            for (uint32_t j = 0; j < n; ++j) {
                if (!v.c[j].uniform && v.c[j].idx >= uint32_t(at) && v.c[j].idx < uint32_t(at) + n &&
                    v.c[j].idx != uint32_t(at) + j) {
                    Materialize(v, i);
                    break;
                }
            }
            GuardWrite(stack, uint32_t(at), uint32_t(at) + n, i);
            Entry dst;
            dst.size = uint8_t(n);
            for (uint32_t j = 0; j < n; ++j) {
                dst.c[j].uniform = false;
                dst.c[j].idx = uint16_t(at + int(j));
                written[at + j] = 1;
            }
            EmitColumn(kWrite, fn, &v, 1, dst, i);
            if (assign) {
                pushes = false;
            } else {
                r = dst;  // the value just written, read back from the record
                mRead[at] = 1;
            }
        } else if (As<FLt>(fn) || As<FLe>(fn)) {
            if (argc != 2 || a[0].size != 1 || a[1].size != 1) return false;
            if (uni) EmitUniform(fn, a.data(), argc, 1, i, r);
            else {
                r = NewTempEntry(1);
                EmitColumn(As<FLt>(fn) ? kLt : kLe, fn, a.data(), argc, r, i);
            }
        } else if (As<FAdd>(fn) || As<FSub>(fn)) {
            if (argc != 2 || a[1].size < s0) return false;
            if (uni) EmitUniform(fn, a.data(), argc, s0, i, r);
            else {
                r = NewTempEntry(s0);
                EmitColumn(As<FAdd>(fn) ? kAdd : kSub, fn, a.data(), argc, r, i);
            }
        } else if (As<FMul>(fn) || As<FDiv>(fn)) {
            if (argc != 2 || a[1].size != 1) return false;
            if (uni) EmitUniform(fn, a.data(), argc, s0, i, r);
            else {
                r = NewTempEntry(s0);
                EmitColumn(As<FMul>(fn) ? kMul : kDiv, fn, a.data(), argc, r, i);
            }
        } else if (As<FUnm>(fn) || As<FTimeScale>(fn)) {
            if (argc != 1) return false;
            if (uni) EmitUniform(fn, a.data(), argc, s0, i, r);
            else {
                r = NewTempEntry(s0);
                EmitColumn(As<FUnm>(fn) ? kUnm : kScale, fn, a.data(), argc, r, i);
            }
        } else if (As<FAge>(fn)) {
            if (argc != 0) return false;
            EmitUniform(fn, nullptr, 0, 1, i, r);
        } else if (As<FIndex>(fn)) {
            if (argc != 2 || a[0].size != 1 || a[1].size != 1) return false;
            if (!Constant(a[0], &cv) || !Constant(a[1], &cv2)) return false;
            const int base = int(cv), k = int(cv2);
            if (base >= 0) {
                long at = long(base) + k - 1;
                if (k < 1 || at >= long(width)) return false;  // reported per particle by the interpreter
                r.size = 1;
                r.c[0].uniform = false;
                r.c[0].idx = uint16_t(at);
                mRead[at] = 1;
            } else {
                EmitUniform(fn, a.data(), argc, 1, i, r);
            }
        } else if (As<FVIndex>(fn)) {
            if (argc != 2 || a[1].size < 1) return false;
            if (Constant(a[1], &cv)) {
                uint32_t k = uint32_t(int(cv) - 1);
                if (k >= s0) return false;
                r.size = 1;
                r.c[0] = a[0].c[k];
                aliased = true;
            } else if (uni) {
                EmitUniform(fn, a.data(), argc, 1, i, r);
            } else {
                r = NewTempEntry(1);
                EmitColumn(kGeneric, fn, a.data(), argc, r, i);
            }
        } else if (As<FSelect>(fn)) {
            if (argc < 2 || s0 < 1) return false;
            const uint8_t n = a[1].size;
            for (uint32_t k = 2; k < argc; ++k)
                if (a[k].size != n) return false;
            if (Constant(a[0], &cv)) {
                int k = int(cv);
                if (k < 0 || k >= int(argc) - 1) return false;
                r = a[size_t(k) + 1];
                aliased = true;
            } else if (uni) {
                EmitUniform(fn, a.data(), argc, n, i, r);
            } else {
                r = NewTempEntry(n);
                EmitColumn(kGeneric, fn, a.data(), argc, r, i);
            }
        } else if (As<FPick>(fn)) {
            if (argc == 0) return false;
            for (uint32_t k = 1; k < argc; ++k)
                if (a[k].size != s0) return false;
            r = NewTempEntry(s0);
            EmitColumn(kPick, fn, a.data(), argc, r, i);
        } else if (As<FFade>(fn)) {
            if (argc < 2) return false;
            const uint8_t n = a[1].size;
            for (uint32_t k = 3; k < argc; k += 2)
                if (a[k].size != n) return false;
            if (uni) EmitUniform(fn, a.data(), argc, n, i, r);
            else {
                r = NewTempEntry(n);
                EmitColumn(kFade, fn, a.data(), argc, r, i);
            }
        } else if (As<FHSL>(fn) || As<F2dRotation>(fn) || As<FDistance>(fn)) {
            uint8_t n;
            if (As<FHSL>(fn)) {
                if (argc != 1 || s0 != 4) return false;
                n = 4;
            } else if (As<F2dRotation>(fn)) {
                if (argc != 1 || s0 != 1) return false;
                n = 2;
            } else {
                if (argc != 2 || a[1].size < s0) return false;
                n = 1;
            }
            if (uni) EmitUniform(fn, a.data(), argc, n, i, r);
            else {
                r = NewTempEntry(n);
                EmitColumn(kGeneric, fn, a.data(), argc, r, i);
            }
        } else if (As<FOpenCycle>(fn) || As<FClosedCycle>(fn)) {
            // Stateful: the counter advances once per particle, in order.
            if (argc != 3 || a[0].size != a[1].size || a[2].size < 1) return false;
            r = NewTempEntry(1);
            EmitColumn(kGeneric, fn, a.data(), argc, r, i);
        } else if (As<FAlpha>(fn)) {
            if (argc < 2 || s0 < 3 || a[1].size < 1) return false;
            r.size = 4;
            r.c[0] = a[0].c[0];
            r.c[1] = a[0].c[1];
            r.c[2] = a[0].c[2];
            r.c[3] = a[1].c[0];
            aliased = true;
        } else if (As<FVec>(fn)) {
            uint32_t total = 0;
            for (const Entry& e : a) total += e.size;
            if (argc == 0 || argc > 4 || total < argc) return false;
            r.size = uint8_t(argc);
            uint32_t j = 0;
            for (uint32_t k = 0; k < argc && j < argc; ++k)
                for (uint32_t q = 0; q < a[k].size && j < argc; ++q) r.c[j++] = a[k].c[q];
            aliased = true;
        } else if (As<F2dRadius>(fn)) {
            if (argc < 1 || argc > 2 || s0 != 1 || (argc == 2 && a[1].size != 2)) return false;
            r = NewTempEntry(2);
            EmitColumn(kRadius, fn, a.data(), argc, r, i);
        } else if (As<FRange>(fn)) {
            if (argc != 2 || a[0].size != a[1].size) return false;
            r = NewTempEntry(s0);
            EmitColumn(kRange, fn, a.data(), argc, r, i);
        } else if (As<FExpire>(fn)) {
            if (argc != 1 || s0 != 1) return false;
            r = NewTempEntry(1);
            EmitColumn(kExpire, fn, a.data(), argc, r, i);
        } else {
            return false;  // fDebug and anything the machine does not know
        }

        if (aliased) Retain(r);
        for (const Entry& e : a) Release(e);
        if (pushes) stack.push_back(r);
        if (mTemps > kMaxTemps) return false;
    }

    for (const COp& c : mOps)
        if (c.op == kGeneric) mCanStop = true;
    for (uint32_t x = 0; x < width; ++x)
        if (mRead[x] || (mCanStop && written[x])) mLoad.push_back(uint16_t(x));
    mCols.assign(size_t(width + mTemps) * B, 0.0f);
    mScratchRecord.assign(width + 1, 0.0f);
    mStoreFlag.assign(width, 0);
    mStop = kNoStop;
    return true;
}

const float* TParticleColumns::Ptr(const Src& s) const
{
    return s.uniform ? &mUni[s.idx] : &mCols[size_t(s.idx) * B];
}

void TParticleColumns::BeginPass(uint32_t ms)
{
    mMs = ms;
    mScale = float(ms) / 1000.0f;
    mStop = kNoStop;
    float values[TParticleMachineState::kFloats];
    uint8_t sizes[TParticleMachineState::kEntries + 1] = {};
    std::fill(mScratchRecord.begin(), mScratchRecord.end(), 0.0f);
    for (const UOp& u : mUOps) {
        TParamSet stack(values, sizes, 0);
        TParticleState p(mScratchRecord.data(), nullptr, 0, mWidth);
        p.time = ms;
        TParticleMachineState m;
        m.system = const_cast<TParticleProgram*>(mProgram);
        m.stack = &stack;
        bool ok = true;
        for (uint32_t k = 0; k < u.argc && ok; ++k) {
            const Entry& e = mArgs[u.args + k];
            float v[4];
            for (uint32_t j = 0; j < e.size; ++j) v[j] = mUni[e.c[j].idx];
            ok = m.Push(v, e.size);
        }
        m.writePos = 0;
        m.argCount = u.argc;
        ok = ok && u.fn->Process(p, m) && m.writePos == 1 && sizes[0] == u.n;
        if (!ok) {
            // The interpreter stops every particle here: so does this pass.
            mStop = u.instr;
            break;
        }
        for (uint32_t j = 0; j < u.n; ++j) mUni[u.out + j] = values[j];
    }
    mStore.clear();
    std::fill(mStoreFlag.begin(), mStoreFlag.end(), 0);
    for (const COp& c : mOps) {
        if (c.instr >= mStop) break;
        if (c.op != kWrite) continue;
        for (uint32_t j = 0; j < c.n; ++j) {
            if (!mStoreFlag[c.out[j]]) {
                mStoreFlag[c.out[j]] = 1;
                mStore.push_back(c.out[j]);
            }
        }
    }
}

bool TParticleColumns::RunGeneric(const COp& c, uint32_t lane, float* out)
{
    float values[TParticleMachineState::kFloats];
    uint8_t sizes[TParticleMachineState::kEntries + 1];
    TParamSet stack(values, sizes, 0);
    TParticleState p(mScratchRecord.data(), nullptr, 0, mWidth);
    p.time = mMs;
    TParticleMachineState m;
    m.system = const_cast<TParticleProgram*>(mProgram);
    m.stack = &stack;
    for (uint32_t k = 0; k < c.argc; ++k) {
        const Entry& e = mArgs[c.args + k];
        float v[4];
        for (uint32_t j = 0; j < e.size; ++j) v[j] = Ptr(e.c[j])[e.c[j].uniform ? 0 : lane];
        if (!m.Push(v, e.size)) return false;
    }
    m.writePos = 0;
    m.argCount = c.argc;
    if (!c.fn->Process(p, m) || m.writePos != 1 || sizes[0] != c.n) return false;
    for (uint32_t j = 0; j < c.n; ++j) out[j] = values[j];
    return true;
}

void TParticleColumns::RunBatch(float* const* records, uint32_t n, bool* alive)
{
    if (n > B) n = B;
    mAnyStopped = false;
    float* cols = mCols.data();
    for (uint32_t p = 0; p < n; ++p) {
        const float* rec = records[p];
        for (uint16_t x : mLoad) cols[size_t(x) * B + p] = rec[x];
    }
    auto col = [cols](uint16_t idx) { return cols + size_t(idx) * B; };
    auto live = [this](uint32_t p) { return !mAnyStopped || !mStopped[p]; };

    for (const COp& c : mOps) {
        if (c.instr >= mStop) break;
        const Entry* a = &mArgs[c.args];
        switch (c.op) {
        case kCopy:
            for (uint32_t j = 0; j < c.n; ++j)
                Map1(col(c.out[j]), Ptr(a[0].c[j]), a[0].c[j].uniform, n, [](float v) { return v; });
            break;
        case kAdd:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(col(c.out[j]), Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[j]), a[1].c[j].uniform, n,
                     [](float x, float y) { return x + y; });
            break;
        case kSub:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(col(c.out[j]), Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[j]), a[1].c[j].uniform, n,
                     [](float x, float y) { return x - y; });
            break;
        case kMul:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(col(c.out[j]), Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, n,
                     [](float x, float y) { return x * y; });
            break;
        case kDiv:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(col(c.out[j]), Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, n,
                     [](float x, float y) { return x / y; });
            break;
        case kUnm:
            for (uint32_t j = 0; j < c.n; ++j)
                Map1(col(c.out[j]), Ptr(a[0].c[j]), a[0].c[j].uniform, n, [](float v) { return -v; });
            break;
        case kScale: {
            const float f = mScale;
            for (uint32_t j = 0; j < c.n; ++j)
                Map1(col(c.out[j]), Ptr(a[0].c[j]), a[0].c[j].uniform, n, [f](float v) { return v * f; });
            break;
        }
        case kLt:
            Map2(col(c.out[0]), Ptr(a[0].c[0]), a[0].c[0].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, n,
                 [](float x, float y) { return x < y ? 1.0f : 0.0f; });
            break;
        case kLe:
            Map2(col(c.out[0]), Ptr(a[0].c[0]), a[0].c[0].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, n,
                 [](float x, float y) { return x <= y ? 1.0f : 0.0f; });
            break;
        case kFade: {
            const uint32_t argc = c.argc;
            auto at = [&](uint32_t k, uint32_t j, uint32_t p) {
                const Src& s = a[k].c[j];
                return s.uniform ? mUni[s.idx] : cols[size_t(s.idx) * B + p];
            };
            for (uint32_t p = 0; p < n; ++p) {
                float t = at(0, 0, p);
                if (t < 0) t = 0;
                uint32_t i = 1;
                while (i + 2 < argc) {
                    float d = at(i + 1, 0, p);
                    if (t < d) break;
                    t -= d;
                    i += 2;
                }
                if (i + 2 < argc) {
                    const float d = at(i + 1, 0, p);
                    for (uint32_t j = 0; j < c.n; ++j) {
                        const float x = at(i, j, p), y = at(i + 2, j, p);
                        cols[size_t(c.out[j]) * B + p] = x + (t / d) * (y - x);
                    }
                } else {
                    for (uint32_t j = 0; j < c.n; ++j) cols[size_t(c.out[j]) * B + p] = at(i, j, p);
                }
            }
            break;
        }
        case kExpire: {
            const float* v = Ptr(a[0].c[0]);
            const bool u = a[0].c[0].uniform;
            float* out = col(c.out[0]);
            for (uint32_t p = 0; p < n; ++p) {
                const bool dies = v[u ? 0 : p] != 0.0f;
                out[p] = dies ? 1.0f : 0.0f;
                if (dies && live(p)) alive[p] = false;
            }
            break;
        }
        case kRange:
            for (uint32_t p = 0; p < n; ++p) {
                if (!live(p)) continue;
                for (uint32_t j = 0; j < c.n; ++j) {
                    const float x = Ptr(a[0].c[j])[a[0].c[j].uniform ? 0 : p];
                    const float y = Ptr(a[1].c[j])[a[1].c[j].uniform ? 0 : p];
                    cols[size_t(c.out[j]) * B + p] = x + cvParticleRandFloat() * (y - x);
                }
            }
            break;
        case kRadius:
            for (uint32_t p = 0; p < n; ++p) {
                if (!live(p)) continue;
                const float r = Ptr(a[0].c[0])[a[0].c[0].uniform ? 0 : p];
                const float th = float(2.0 * M_PI) * cvParticleRandFloat();
                cols[size_t(c.out[0]) * B + p] = r * std::cos(th);
                cols[size_t(c.out[1]) * B + p] = r * std::sin(th);
            }
            break;
        case kPick:
            for (uint32_t p = 0; p < n; ++p) {
                if (!live(p)) continue;
                const Entry& e = a[cvParticleRandom().RandRange(0, c.argc - 1)];
                for (uint32_t j = 0; j < c.n; ++j)
                    cols[size_t(c.out[j]) * B + p] = Ptr(e.c[j])[e.c[j].uniform ? 0 : p];
            }
            break;
        case kWrite:
            for (uint32_t j = 0; j < c.n; ++j) {
                const Src& s = a[0].c[j];
                if (!s.uniform && s.idx == c.out[j]) continue;  // a member assigned to itself
                float* out = col(c.out[j]);
                const float* in = Ptr(s);
                if (!mAnyStopped) {
                    Map1(out, in, s.uniform, n, [](float v) { return v; });
                } else {
                    for (uint32_t p = 0; p < n; ++p)
                        if (!mStopped[p]) out[p] = in[s.uniform ? 0 : p];
                }
            }
            break;
        case kGeneric:
            for (uint32_t p = 0; p < n; ++p) {
                if (!live(p)) continue;
                float r[4];
                if (RunGeneric(c, p, r)) {
                    for (uint32_t j = 0; j < c.n; ++j) cols[size_t(c.out[j]) * B + p] = r[j];
                } else {
                    // This particle skips the rest of the stream.
                    if (!mAnyStopped) std::memset(mStopped, 0, sizeof mStopped);
                    mAnyStopped = true;
                    mStopped[p] = true;
                }
            }
            break;
        }
    }

    for (uint32_t p = 0; p < n; ++p) {
        float* rec = records[p];
        for (uint16_t x : mStore) rec[x] = cols[size_t(x) * B + p];
    }
}

}  // namespace ZI50
