// The column form of a particle stream: build (resolving every stack entry to
// uniforms and columns) and run (uniforms once per pass, then each column
// operation over a batch of particles). Results equal the per-particle
// interpreter's float for float; only the order in which random numbers are
// drawn differs (operation by operation instead of particle by particle).
// Lanes past the batch's last particle, up to a whole group, are computed and
// written too (the pool's free floats there are never read).
#include "particle_columns.h"

#include <cmath>
#include <cstring>

#include "cv/particleops.h"

namespace ZI50 {

namespace {

// Build gives up on a stream that needs more temporary columns than this, which bounds the memory
// taken by mTempCols.
const uint32_t kMaxTemps = 96;
// Larger than the index of an instruction in a stream, so the test against mStop in RunBatch lets
// the operations through.
const uint32_t kNoStop = 0xffffffffu;
const uint32_t B = TParticleColumns::kBatch;

template <class T>
T* As(TParticleFunction* f)
{
    // Null when the function is of another type, which lets Build try one type after the other.
    return dynamic_cast<T*>(f);
}

// Four lanes at a time (GCC's vector extension: SSE or NEON; the same IEEE
// single operations as one lane at a time).
typedef float V __attribute__((vector_size(16)));
typedef int32_t VI __attribute__((vector_size(16)));
const uint32_t L = 4;

inline V Ld(const float* p)
{
    // Copied through memcpy, so the address needs no 16-byte alignment and the float array is not
    // read through a pointer of another type.
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void St(float* p, V v) { std::memcpy(p, &v, sizeof v); }
inline V Splat(float f) { return V{} + f; }
// A column's next group of lanes, or a uniform's value in every lane.
inline V At(const float* p, bool uniform, uint32_t lane) { return uniform ? Splat(*p) : Ld(p + lane); }
// A vector comparison sets a lane to all ones or all zeros, so or-ing the two 64-bit halves tells
// whether some lane was true.
inline bool Any(VI m)
{
    uint64_t w[2];
    std::memcpy(w, &m, sizeof w);
    return (w[0] | w[1]) != 0;
}

// out = f(a, b) over m lanes (a multiple of L); a uniform operand is read once.
template <class F>
inline void Map2(float* out, const float* a, bool au, const float* b, bool bu, uint32_t m, F f)
{
    if (!au && !bu) {
        // Both operands are loaded before the group is stored, so out may be the same column as a
        // or b. FoldWrite relies on this when an operation updates a member in place.
        for (uint32_t p = 0; p < m; p += L) St(out + p, f(Ld(a + p), Ld(b + p)));
    } else if (!au) {
        const V bv = Splat(*b);
        for (uint32_t p = 0; p < m; p += L) St(out + p, f(Ld(a + p), bv));
    } else if (!bu) {
        const V av = Splat(*a);
        for (uint32_t p = 0; p < m; p += L) St(out + p, f(av, Ld(b + p)));
    } else {
        const V v = f(Splat(*a), Splat(*b));
        for (uint32_t p = 0; p < m; p += L) St(out + p, v);
    }
}

template <class F>
inline void Map1(float* out, const float* a, bool au, uint32_t m, F f)
{
    if (!au) {
        for (uint32_t p = 0; p < m; p += L) St(out + p, f(Ld(a + p)));
    } else {
        // With a uniform operand the function runs once and its result fills the column.
        const V v = f(Splat(*a));
        for (uint32_t p = 0; p < m; p += L) St(out + p, v);
    }
}

}  // namespace

// Adds a slot whose value is known while building. mConstSlot marks it, so Constant may read it
// now; slots made by EmitUniform have no value until BeginPass.
uint16_t TParticleColumns::NewUniform(float v)
{
    mUni.push_back(v);
    mConstSlot.push_back(true);
    return uint16_t(mUni.size() - 1);
}

// Members and temporaries share one numbering: an index below mWidth is a float of the record, the
// rest are temporaries. With a width of 10 the third temporary is 12. A freed one is reused before
// a new one is made, and the caller does the counting.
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

// References are counted by float, not by entry, because fVec, fAlpha and an index can put single
// floats of one entry into another. Members and uniforms are not counted: they are never handed
// out again.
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
        // At zero no entry on the stack reads the column any more, so a later instruction may take
        // it for its own result.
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
        // A new entry starts with one reference for each float, held by the entry itself; the
        // matching Release comes when an instruction consumes it.
        ++mTempRefs[e.c[j].idx - mWidth];
    }
    return e;
}

// True for no arguments at all. Functions that draw random numbers or keep a counter must not rely
// on this test, as their result differs between particles even when the arguments do not.
bool TParticleColumns::AllUniform(const Entry* args, uint32_t argc) const
{
    for (uint32_t i = 0; i < argc; ++i)
        for (uint32_t j = 0; j < args[i].size; ++j)
            if (!args[i].c[j].uniform) return false;
    return true;
}

// Looks at the first float only and succeeds only for a value pushed as a literal. A uniform
// computed once per pass fails here, since offsets and selectors must be known while building.
bool TParticleColumns::Constant(const Entry& e, float* v) const
{
    if (e.size < 1 || !e.c[0].uniform || !mConstSlot[e.c[0].idx]) return false;
    *v = mUni[e.c[0].idx];
    return true;
}

// Returns an index instead of a pointer, because mArgs may move when it grows.
uint32_t TParticleColumns::PushArgs(const Entry* args, uint32_t argc)
{
    uint32_t first = uint32_t(mArgs.size());
    for (uint32_t i = 0; i < argc; ++i) mArgs.push_back(args[i]);
    return first;
}

// Plans a call that BeginPass makes once for the whole pass. Its result takes n slots in a row
// from u.out, so BeginPass can store it with one offset.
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
        // The zero only holds the place; BeginPass writes the value before the batches read it.
        mUni.push_back(0.0f);
        mConstSlot.push_back(false);
        result.c[j].uniform = true;
        result.c[j].idx = uint16_t(u.out + j);
    }
}

// Plans an operation over a batch. The result's columns must already be chosen, and its size
// decides how many floats RunBatch computes.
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

// Emits a copy into fresh temporaries and makes the entry refer to them. The new columns are taken
// before the old ones are released, so source and destination differ. The whole entry is copied,
// uniform floats included.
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

// Runs the stream's stack on paper: an entry says where its floats will be found, not what they
// are. False means that the stream has no column form, and what was built so far must not be run.
// The operations keep plain pointers to the program and its functions, so the program has to
// outlive them.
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
    mTemps = 0;
    mWidth = width;
    mProgram = &program;
    std::vector<Entry> stack;
    std::vector<Entry> a;

    for (uint32_t i = 0; i < s.size(); ++i) {
        const TParticleProgram::PInstruction& in = s[i];
        TParticleFunction* fn = in.op.get();
        const uint32_t argc = in.argCount;
        if (!fn || argc > stack.size()) return false;
        // Arguments keep the order in which they were pushed: a[0] is the deepest of them on the
        // stack.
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
            // A member is not copied: the entry refers straight to the record's columns and costs
            // no operation. This is why a later write must call GuardWrite. A negative offset
            // names a data source, whose value is fetched once per pass.
            if (g->mOffset >= 0) {
                if (g->mSize < 1 || g->mSize > 4 || uint32_t(g->mOffset) + g->mSize > width) return false;
                r.size = g->mSize;
                for (uint32_t j = 0; j < r.size; ++j) {
                    r.c[j].uniform = false;
                    r.c[j].idx = uint16_t(g->mOffset + j);
                }
            } else {
                TParticleFunction* src = program.GetDataSource(g->mOffset);
                uint8_t n = src ? src->GetReturnSize(0, nullptr) : 0;
                if (n < 1 || n > 4) return false;
                EmitUniform(fn, nullptr, 0, n, i, r);
            }
        } else if (As<FAssign>(fn) || As<FNewIndex>(fn)) {
            // fAssign takes the value first and then the offset, and leaves nothing on the stack.
            // fNewIndex takes base, index and one float, and pushes that float again. Both offsets
            // must be literals, since the columns written are chosen here.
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
                // The index counts from 1: base 4 and index 2 write float 5 of the record.
                long t = long(int(cv)) + long(int(cv2)) - 1;
                if (int(cv) < 0 || t < 0) return false;
                at = int(t);
                n = 1;
            }
            if (at < 0 || uint32_t(at) + n > width) return false;
            Entry& v = assign ? a[0] : a[2];
            // Floats are written one column after the other. Storing members (5, 4) into (4, 5)
            // would overwrite float 4 before it is read for float 5, so such a value is copied
            // first. A member that lands on itself needs no copy.
            for (uint32_t j = 0; j < n; ++j) {
                if (!v.c[j].uniform && v.c[j].idx >= uint32_t(at) && v.c[j].idx < uint32_t(at) + n &&
                    v.c[j].idx != uint32_t(at) + j) {
                    Materialize(v, i);
                    break;
                }
            }
            // The copies must be emitted before the write. If one is, it becomes the last
            // operation, and FoldWrite then refuses because its output is not v.
            GuardWrite(stack, uint32_t(at), uint32_t(at) + n, i);
            Entry dst;
            dst.size = uint8_t(n);
            for (uint32_t j = 0; j < n; ++j) {
                dst.c[j].uniform = false;
                dst.c[j].idx = uint16_t(at + int(j));
            }
            if (!FoldWrite(v, dst, i)) EmitColumn(kWrite, fn, &v, 1, dst, i);
            if (assign) {
                pushes = false;
            } else {
                r = dst;  // the value just written, read back from the record
            }
        } else if (As<FLt>(fn) || As<FLe>(fn)) {
            if (argc != 2 || a[0].size != 1 || a[1].size != 1) return false;
            // With uniform arguments the comparison is the same for the whole pass, so the
            // function itself is called once in BeginPass.
            if (uni) EmitUniform(fn, a.data(), argc, 1, i, r);
            else {
                r = NewTempEntry(1);
                EmitColumn(As<FLt>(fn) ? kLt : kLe, fn, a.data(), argc, r, i);
            }
        } else if (As<FAdd>(fn) || As<FSub>(fn)) {
            // The result has the size of the first argument; further floats of the second are not
            // read.
            if (argc != 2 || a[1].size < s0) return false;
            if (uni) EmitUniform(fn, a.data(), argc, s0, i, r);
            else {
                r = NewTempEntry(s0);
                const bool sub = As<FSub>(fn) != nullptr;
                if (!FuseScale(a.data(), sub, r, i)) EmitColumn(sub ? kSub : kAdd, fn, a.data(), argc, r, i);
            }
        } else if (As<FMul>(fn) || As<FDiv>(fn)) {
            // The right operand is one float, applied to each float of the left one.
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
                // The index counts from 1, as in fNewIndex, and the float is read in place with no
                // operation. A negative base does not name a record float, so the function is
                // asked once per pass.
                long at = long(base) + k - 1;
                if (k < 1 || at >= long(width)) return false;  // reported per particle by the interpreter
                r.size = 1;
                r.c[0].uniform = false;
                r.c[0].idx = uint16_t(at);
            } else {
                EmitUniform(fn, a.data(), argc, 1, i, r);
            }
        } else if (As<FVIndex>(fn)) {
            if (argc != 2 || a[1].size < 1) return false;
            if (Constant(a[1], &cv)) {
                // Going through unsigned lets one test cover both ends: index 0 becomes 0xffffffff
                // and is refused just like one past the size.
                uint32_t k = uint32_t(int(cv) - 1);
                if (k >= s0) return false;
                r.size = 1;
                // A literal index only picks which float to refer to, so no operation is emitted.
                // The float may be a temporary of the argument, hence aliased.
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
            // The size of the result is fixed while building, so the alternatives must agree in
            // size whichever of them gets chosen.
            for (uint32_t k = 2; k < argc; ++k)
                if (a[k].size != n) return false;
            if (Constant(a[0], &cv)) {
                // The selector counts from 0 and sits in a[0]: a value of 1 takes a[2].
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
            // Always a column, even for uniform arguments, because the draw is made for each
            // particle.
            r = NewTempEntry(s0);
            EmitColumn(kPick, fn, a.data(), argc, r, i);
        } else if (As<FFade>(fn)) {
            if (argc < 2) return false;
            // The arguments are the time, a value, then pairs of a length and the next value. The
            // values are therefore at 1, 3, 5 and so on, and must have the same size.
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
                // These have no column code of their own, so RunGeneric calls the function for one
                // particle at a time.
                EmitColumn(kGeneric, fn, a.data(), argc, r, i);
            }
        } else if (As<FOpenCycle>(fn) || As<FClosedCycle>(fn)) {
            // Stateful: the counter advances once per particle, in order.
            if (argc != 3 || a[0].size != a[1].size || a[2].size < 1) return false;
            r = NewTempEntry(1);
            EmitColumn(kGeneric, fn, a.data(), argc, r, i);
        } else if (As<FAlpha>(fn)) {
            if (argc < 2 || s0 < 3 || a[1].size < 1) return false;
            // Puts together references only: three floats of the first argument and one of the
            // second. FoldWrite recognises the case where the first three are the members being
            // written.
            r.size = 4;
            r.c[0] = a[0].c[0];
            r.c[1] = a[0].c[1];
            r.c[2] = a[0].c[2];
            r.c[3] = a[1].c[0];
            aliased = true;
        } else if (As<FVec>(fn)) {
            // The result has as many floats as there are arguments, taken from their floats in
            // order. Arguments of 3 floats and 1 float give the first two floats of the first
            // argument.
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

        // Must come before the arguments are released. Otherwise a temporary shared by result and
        // argument would drop to zero and be handed out while the result still refers to it.
        if (aliased) Retain(r);
        // Done after the result took its temporaries, so NewTemp could not give it a column that
        // this instruction's own arguments occupy.
        for (const Entry& e : a) Release(e);
        if (pushes) stack.push_back(r);
        // Freed temporaries are reused without lowering mTemps, so this is the largest number in
        // use at once rather than the number of results.
        if (mTemps > kMaxTemps) return false;
    }

    mTempCols.assign(size_t(mTemps > 0 ? mTemps : 1) * B, 0.0f);
    // The first width pointers stay null until RunBatch sets them to the batch's members. Those
    // for the temporaries point into mTempCols and hold until the next Build.
    mColPtr.assign(width + mTemps, nullptr);
    for (uint32_t t = 0; t < mTemps; ++t) mColPtr[width + t] = mTempCols.data() + size_t(t) * B;
    // One float more than the width, so that the block is not empty for a record of width 0.
    mScratchRecord.assign(width + 1, 0.0f);
    mStop = kNoStop;
    return true;
}

bool TParticleColumns::FuseScale(const Entry* args, bool sub, const Entry& result, uint32_t instr)
{
    // a + fTimeScale(b) (or fTimeScale(b) + a, or a - fTimeScale(b)), the
    // scaled value used by nothing else: one pass instead of two, with the
    // same two roundings.
    if (mOps.empty() || mOps.back().op != kScale) return false;
    COp& prev = mOps.back();
    const uint8_t n = result.size;
    if (prev.n < n) return false;
    auto scaled = [&](const Entry& e) {
        for (uint32_t j = 0; j < n; ++j) {
            const Src& s = e.c[j];
            // The sum's own argument still holds its reference here, so a count of 1 means that no
            // other entry reads the scaled value.
            if (s.uniform || s.idx < mWidth || s.idx != prev.out[j] || mTempRefs[s.idx - mWidth] != 1) return false;
        }
        return true;
    };
    // The second argument is tried first. The first one can take its place only in a sum: for a
    // difference, swapping the operands would change the sign.
    int k = scaled(args[1]) ? 1 : !sub && scaled(args[0]) ? 0 : -1;
    if (k < 0) return false;
    // The plain operand goes first, since RunBatch computes x + y * f or x - y * f. The entry is
    // copied out of mArgs because PushArgs may move that vector.
    Entry pair[2] = {args[1 - k], mArgs[prev.args]};
    prev.op = sub ? kSubScaled : kAddScaled;
    prev.argc = 2;
    prev.args = PushArgs(pair, 2);
    prev.n = n;
    // The joined operation counts as the later instruction, so a stop between the two leaves it
    // out.
    prev.instr = instr;
    for (uint32_t j = 0; j < n; ++j) prev.out[j] = result.c[j].idx;
    return true;
}

bool TParticleColumns::FoldWrite(const Entry& v, const Entry& dst, uint32_t instr)
{
    // The operation just emitted computed v into temporaries nothing else
    // holds: it writes the member floats itself. Not after an operation that
    // may stop single particles (their members must keep their values).
    if (mOps.empty()) return false;
    COp& prev = mOps.back();
    switch (prev.op) {
    case kCopy: case kAdd: case kSub: case kMul: case kDiv: case kUnm: case kScale: case kLt: case kLe:
    case kAddScaled: case kSubScaled:
        break;
    case kFade:
        // A fade of several floats reads the time again for each of them. If the time were a
        // member being written, the second float would see the new value.
        if (prev.n == 1) break;
        return false;
    default:
        return false;
    }
    // A generic call anywhere earlier in the stream may have stopped particles. A write through
    // kWrite skips them, while the operations accepted above fill whole groups of lanes.
    for (const COp& c : mOps)
        if (c.op == kGeneric) return false;
    if (v.size != dst.size) return false;
    auto fresh = [&](const Src& s, uint16_t temp) {
        // A count of 1 is the reference held by v itself, so nothing on the stack will look for
        // the value in the temporary later.
        return !s.uniform && s.idx >= mWidth && s.idx == temp && mTempRefs[s.idx - mWidth] == 1;
    };
    if (prev.n == 1) {
        // One float computed (reading all its arguments before writing it);
        // the others, if any, are members written to themselves (fAlpha).
        int at = -1;
        for (uint32_t j = 0; j < v.size; ++j) {
            const Src& s = v.c[j];
            if (fresh(s, prev.out[0]) && at < 0) at = int(j);
            else if (s.uniform || s.idx != dst.c[j].idx) return false;
        }
        if (at < 0) return false;
        // For fAlpha with only the fourth float computed, at is 3 and the operation writes just
        // that member; the other three already hold their values.
        prev.out[0] = dst.c[at].idx;
        prev.instr = instr;
        return true;
    }
    if (prev.n != v.size) return false;
    for (uint32_t j = 0; j < v.size; ++j)
        if (!fresh(v.c[j], prev.out[j])) return false;
    // With several floats, float j is written before float j + 1 is computed:
    // only the same float of an argument may be a member being written.
    for (uint32_t k = 0; k < prev.argc; ++k) {
        const Entry& e = mArgs[prev.args + k];
        for (uint32_t q = 0; q < e.size; ++q) {
            if (e.c[q].uniform) continue;
            for (uint32_t j = 0; j < dst.size; ++j) {
                if (e.c[q].idx != dst.c[j].idx) continue;
                // fMul and fDiv read float 0 of their second argument for every float they
                // compute. Scaling members (4, 5) by member 4 would use the changed value for
                // float 5, so this is refused even where the positions match.
                const bool perFloat = !(k == 1 && (prev.op == kMul || prev.op == kDiv));
                if (q != j || !perFloat) return false;
            }
        }
    }
    for (uint32_t j = 0; j < dst.size; ++j) prev.out[j] = dst.c[j].idx;
    prev.instr = instr;  // runs only where the write would
    return true;
}

// Must run before the batches of a pass: it sets the time scale, computes the uniforms and decides
// where the pass stops. 16 ms give a scale of 0.016.
void TParticleColumns::BeginPass(uint32_t ms)
{
    mMs = ms;
    mScale = float(ms) / 1000.0f;
    mStop = kNoStop;
    float values[TParticleMachineState::kFloats];
    uint8_t sizes[TParticleMachineState::kEntries + 1] = {};
    // No particle belongs to a uniform, so the functions are given a record of zeros.
    std::fill(mScratchRecord.begin(), mScratchRecord.end(), 0.0f);
    // Run in the order of the stream, because a later call may take the result of an earlier one
    // as its argument.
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
        // Push moved the position past the arguments. It goes back to 0, so the result replaces
        // them and is found at the start of values and sizes.
        m.writePos = 0;
        m.argCount = u.argc;
        // Success also needs exactly one entry of the size planned in Build; another size would
        // not fit the slots reserved for it.
        ok = ok && u.fn->Process(p, m) && m.writePos == 1 && sizes[0] == u.n;
        if (!ok) {
            // The interpreter stops every particle here: so does this pass.
            mStop = u.instr;
            // The uniforms after this one keep old values. The operations that read them belong to
            // later instructions, which RunBatch leaves out because of mStop.
            break;
        }
        for (uint32_t j = 0; j < u.n; ++j) mUni[u.out + j] = values[j];
    }
}

// Calls the function for one particle, with its arguments gathered from the columns. The function
// sees the scratch record, not the particle's own. False means that the call failed or did not
// leave one entry of the planned size; out is then untouched.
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
        // A uniform has a single float, so it is read at 0 for every lane.
        for (uint32_t j = 0; j < e.size; ++j) v[j] = Ptr(e.c[j])[e.c[j].uniform ? 0 : lane];
        if (!m.Push(v, e.size)) return false;
    }
    m.writePos = 0;
    m.argCount = c.argc;
    if (!c.fn->Process(p, m) || m.writePos != 1 || sizes[0] != c.n) return false;
    for (uint32_t j = 0; j < c.n; ++j) out[j] = values[j];
    return true;
}

// Runs the planned operations over at most kBatch particles and returns how many expired. A larger
// n is cut, so the caller has to split its particles. The member columns must have room up to the
// next whole group: for 5 particles, 8 floats are written.
uint32_t TParticleColumns::RunBatch(float* const* members, uint32_t n, bool* alive)
{
    if (n > B) n = B;
    if (n == 0) return 0;
    uint32_t expired = 0;
    const uint32_t m = (n + L - 1) / L * L;  // whole groups of lanes (the pool pads to 8)
    // Stops last for one batch. mStopped holds nothing useful until the first failure clears it,
    // so it may be read only when this flag is set.
    mAnyStopped = false;
    for (uint32_t x = 0; x < mWidth; ++x) mColPtr[x] = members[x];
    float* const* cols = mColPtr.data();
    // Asked wherever an operation has an effect beyond temporaries or draws a random number.
    auto live = [this](uint32_t p) { return !mAnyStopped || !mStopped[p]; };
    auto lane = [this, cols](const Src& s, uint32_t p) { return s.uniform ? mUni[s.idx] : cols[s.idx][p]; };
    const V one = Splat(1.0f), zero = Splat(0.0f);

    for (const COp& c : mOps) {
        // Operations stand in the order of their instructions, so the first one at or past the
        // stop ends the batch.
        if (c.instr >= mStop) break;
        const Entry* a = &mArgs[c.args];
        switch (c.op) {
        case kCopy:
            for (uint32_t j = 0; j < c.n; ++j)
                Map1(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, m, [](V v) { return v; });
            break;
        case kAdd:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[j]), a[1].c[j].uniform, m,
                     [](V x, V y) { return x + y; });
            break;
        case kSub:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[j]), a[1].c[j].uniform, m,
                     [](V x, V y) { return x - y; });
            break;
        case kMul:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, m,
                     [](V x, V y) { return x * y; });
            break;
        case kDiv:
            for (uint32_t j = 0; j < c.n; ++j)
                Map2(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, m,
                     [](V x, V y) { return x / y; });
            break;
        case kUnm:
            for (uint32_t j = 0; j < c.n; ++j)
                Map1(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, m, [](V v) { return -v; });
            break;
        case kScale: {
            // The seconds of this pass in every lane, as set by BeginPass.
            const V f = Splat(mScale);
            for (uint32_t j = 0; j < c.n; ++j)
                Map1(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, m, [f](V v) { return v * f; });
            break;
        }
        case kAddScaled:
        case kSubScaled: {
            const V f = Splat(mScale);
            for (uint32_t j = 0; j < c.n; ++j) {
                if (c.op == kAddScaled)
                    Map2(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[j]), a[1].c[j].uniform, m,
                         [f](V x, V y) { return x + y * f; });
                else
                    Map2(cols[c.out[j]], Ptr(a[0].c[j]), a[0].c[j].uniform, Ptr(a[1].c[j]), a[1].c[j].uniform, m,
                         [f](V x, V y) { return x - y * f; });
            }
            break;
        }
        case kLt:
            Map2(cols[c.out[0]], Ptr(a[0].c[0]), a[0].c[0].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, m,
                 [one, zero](V x, V y) { return x < y ? one : zero; });
            break;
        case kLe:
            Map2(cols[c.out[0]], Ptr(a[0].c[0]), a[0].c[0].uniform, Ptr(a[1].c[0]), a[1].c[0].uniform, m,
                 [one, zero](V x, V y) { return x <= y ? one : zero; });
            break;
        case kFade:
            if (c.argc == 4) {
                // One segment: from a to b over d, then b.
                const Src& ts = a[0].c[0];
                const Src& ds = a[2].c[0];
                for (uint32_t j = 0; j < c.n; ++j) {
                    const Src& xs = a[1].c[j];
                    const Src& ys = a[3].c[j];
                    float* out = cols[c.out[j]];
                    if (!ts.uniform && ds.uniform && xs.uniform && ys.uniform) {
                        // Constant ends and length: the usual fade over age.
                        const float* tp = Ptr(ts);
                        // Loaded once before the loop, as these are the same in every lane; the
                        // formula is that of the general loop below.
                        const V d = Splat(*Ptr(ds)), x = Splat(*Ptr(xs)), y = Splat(*Ptr(ys)), span = y - x;
                        for (uint32_t p = 0; p < m; p += L) {
                            V t = Ld(tp + p);
                            t = t < zero ? zero : t;
                            St(out + p, t < d ? x + (t / d) * span : y);
                        }
                        continue;
                    }
                    for (uint32_t p = 0; p < m; p += L) {
                        V t = At(Ptr(ts), ts.uniform, p);
                        // A negative time counts as 0 and gives the first value. With a length of
                        // 0 no time is below it, so the end value is chosen and the quotient is
                        // not used.
                        t = t < zero ? zero : t;
                        const V d = At(Ptr(ds), ds.uniform, p);
                        const V x = At(Ptr(xs), xs.uniform, p), y = At(Ptr(ys), ys.uniform, p);
                        // A time of 0.5 over a length of 2 from 10 to 20 gives 10 + 0.25 * 10 =
                        // 12.5.
                        St(out + p, t < d ? x + (t / d) * (y - x) : y);
                    }
                }
                break;
            }
            for (uint32_t p = 0; p < n; ++p) {
                float t = lane(a[0].c[0], p);
                if (t < 0) t = 0;
                uint32_t i = 1;
                // Walks the segments and takes each finished length off the time. For lengths 2
                // and 4 and a time of 5, the first leaves 3 and moves i to the second value; 3 is
                // below 4, so the result lies three quarters of the way to the third.
                while (i + 2 < c.argc) {
                    float d = lane(a[i + 1].c[0], p);
                    if (t < d) break;
                    t -= d;
                    i += 2;
                }
                if (i + 2 < c.argc) {
                    const float d = lane(a[i + 1].c[0], p);
                    for (uint32_t j = 0; j < c.n; ++j) {
                        const float x = lane(a[i].c[j], p), y = lane(a[i + 2].c[j], p);
                        cols[c.out[j]][p] = x + (t / d) * (y - x);
                    }
                } else {
                    // Past the last segment, or with no segment at all, i is at the last value
                    // reached, which then holds.
                    for (uint32_t j = 0; j < c.n; ++j) cols[c.out[j]][p] = lane(a[i].c[j], p);
                }
            }
            break;
        case kExpire: {
            const Src& vs = a[0].c[0];
            float* out = cols[c.out[0]];
            for (uint32_t p = 0; p < m; p += L) {
                const VI dies = At(Ptr(vs), vs.uniform, p) != zero;
                // The result is written for the whole group, but alive is touched below n only, as
                // it has no entries for the padding lanes.
                St(out + p, dies ? one : zero);
                if (!Any(dies)) continue;
                for (uint32_t q = p; q < p + L && q < n; ++q) {
                    // Testing alive keeps a particle from being counted twice when the stream
                    // expires it more than once. An expired particle still goes through the
                    // operations that follow.
                    if (dies[q - p] && live(q) && alive[q]) {
                        alive[q] = false;
                        ++expired;
                    }
                }
            }
            break;
        }
        case kRange:
            for (uint32_t p = 0; p < n; ++p) {
                // A stopped particle draws nothing, so it does not use up numbers meant for the
                // others.
                if (!live(p)) continue;
                for (uint32_t j = 0; j < c.n; ++j) {
                    const float x = lane(a[0].c[j], p), y = lane(a[1].c[j], p);
                    // One draw for each float, so the floats vary independently: between 2 and 6 a
                    // draw of 0.25 gives 3.
                    cols[c.out[j]][p] = x + cvParticleRandFloat() * (y - x);
                }
            }
            break;
        case kRadius:
            for (uint32_t p = 0; p < n; ++p) {
                if (!live(p)) continue;
                const float r = lane(a[0].c[0], p);
                // One draw gives the angle and the radius is used as it is, so the point lies on
                // the circle and not inside it.
                const float th = float(2.0 * M_PI) * cvParticleRandFloat();
                cols[c.out[0]][p] = r * std::cos(th);
                cols[c.out[1]][p] = r * std::sin(th);
            }
            break;
        case kPick:
            for (uint32_t p = 0; p < n; ++p) {
                if (!live(p)) continue;
                // One draw for the whole entry, so the floats of a result come from the same
                // argument.
                const Entry& e = a[cvParticleRandom().RandRange(0, c.argc - 1)];
                for (uint32_t j = 0; j < c.n; ++j) cols[c.out[j]][p] = lane(e.c[j], p);
            }
            break;
        case kWrite:
            for (uint32_t j = 0; j < c.n; ++j) {
                const Src& s = a[0].c[j];
                if (!s.uniform && s.idx == c.out[j]) continue;  // a member assigned to itself
                float* out = cols[c.out[j]];
                if (!mAnyStopped) {
                    Map1(out, Ptr(s), s.uniform, m, [](V v) { return v; });
                } else {
                    // Once a particle has stopped, whole groups can no longer be stored: that
                    // would change its members, which must keep the values they had at the stop.
                    for (uint32_t p = 0; p < n; ++p)
                        if (!mStopped[p]) out[p] = lane(s, p);
                }
            }
            break;
        case kGeneric:
            for (uint32_t p = 0; p < n; ++p) {
                if (!live(p)) continue;
                float r[4];
                if (RunGeneric(c, p, r)) {
                    for (uint32_t j = 0; j < c.n; ++j) cols[c.out[j]][p] = r[j];
                } else {
                    // This particle skips the rest of the stream.
                    if (!mAnyStopped) std::memset(mStopped, 0, sizeof mStopped);
                    mAnyStopped = true;
                    // From here on the particle's members, its alive flag and the random draws are
                    // left alone. Plain arithmetic still runs over its lane but reaches
                    // temporaries only, because FoldWrite refuses to fold after a generic call.
                    mStopped[p] = true;
                }
            }
            break;
        }
    }
    return expired;
}

}  // namespace ZI50
