// The particle machine: value tables, the stack, the program's operation
// table, data sources and member layout, statement checks and stream runs.
#include <algorithm>
#include <cstring>

#include "cv/dbg.h"
#include "cv/particlecollection.h"
#include "cv/particleops.h"
#include "particle_columns.h"
#include "particle_records.h"

namespace ZI50 {

// Holds a particle program and runs it. Operations are looked up by name, data sources and members
// get numeric ids, and Accumulate moves pending instructions into a stream only after simulating
// its stack. A pool run takes the column machine when the stream can be built for it; otherwise
// records are gathered, run one by one and written back. Both prepared forms are cached per stream
// and depend on mGeneration, so a change to streams, sources or layout has to advance that
// counter.
TParamSet::TParamSet(float* v, uint8_t* s, uint32_t n) : values(v), sizes(s), count(n), initialCount(n)
{
    offsets[0] = 0;
    // Running sums of the sizes: {3, 1, 2} gives offsets 0, 3, 4, 6, so entry i spans offsets[i]
    // up to offsets[i + 1].
    for (uint32_t i = 0; i < n && i < 255; ++i) offsets[i + 1] = offsets[i] + s[i];
}

TParticleFunction* TParticleMachineState::GetDataSource(int id) const
{
    return system ? system->GetDataSource(id) : nullptr;
}

void TParticleFailureHandler::Failure(const char* message, int line, const char* file)
{
    cvWriteDbg("%s(%d): %s", file, line, message);
}

void TParticleFailureHandler::Status(const char* message) { cvWriteDbg("%s", message); }

// Returns a reference to the pointer itself, so a caller installs another handler by assigning to
// the result. The pointer may be set to null; the operations test for that before reporting.
TParticleFailureHandler*& cvParticleFailureHandler()
{
    static TParticleFailureHandler sDefault;
    static TParticleFailureHandler* sHandler = &sDefault;
    return sHandler;
}

// One generator serves all random operations, so the order in which particles and instructions
// draw from it decides which values each one gets.
TRandom& cvParticleRandom()
{
    static TRandom sRandom;
    return sRandom;
}

float cvParticleRandFloat()
{
    float u = float(double(cvParticleRandom().Rand32()) * 2.3283063671497593e-10);
    return u < 1.0f ? u : 0.99999994f;  // rounding to float may reach 1
}

static TParticleFunction* TParticleFunctionDynamicCreate() { return nullptr; }
// A class is identified by the address of a creating function. The base class has one that creates
// nothing, so its id still differs from those of the concrete operations.
TParticleClassId TParticleFunction::ClassId() { return &TParticleFunctionDynamicCreate; }

uint8_t TParticleFunction::GetReturnSize(uint8_t, const uint8_t*) const { return 0; }

TParticleProgram::TParticleProgram() { ResetProgram(); }

TParticleProgram::~TParticleProgram() = default;

void TParticleProgram::ResetProgram()
{
    mPending.clear();
    mInit.clear();
    mAnim.clear();
    mOperations.clear();
    mSources.clear();
    mMemberSizes.clear();
    mWidth = 0;
    // Advanced rather than reset to zero: a refilled stream can have the same address and length
    // as the old one, and then only the generation tells the cached plans that they are stale.
    ++mGeneration;
    RegisterOperation("assign", FAssign::ClassId());
    RegisterOperation("lt", FLt::ClassId());
    RegisterOperation("le", FLe::ClassId());
    RegisterOperation("add", FAdd::ClassId());
    RegisterOperation("unm", FUnm::ClassId());
    RegisterOperation("mul", FMul::ClassId());
    RegisterOperation("div", FDiv::ClassId());
    RegisterOperation("sub", FSub::ClassId());
    RegisterOperation("index", FIndex::ClassId());
    RegisterOperation("vindex", FVIndex::ClassId());
    RegisterOperation("newindex", FNewIndex::ClassId());
}

void TParticleProgram::RegisterOperation(const str& name, TParticleClassId id) { mOperations[name] = id; }

std::shared_ptr<TParticleFunction> TParticleProgram::CreateOperation(const str& name) const
{
    auto it = mOperations.find(name);
    // The null result is not an error yet; CompileParam queues it and Accumulate refuses the
    // statement. A found name yields a new object per call, which keeps the step counter of one
    // cycle instruction apart from another's.
    if (it == mOperations.end()) return nullptr;
    return std::shared_ptr<TParticleFunction>(TParticleFunction::CreateFromId(it->second));
}

// Ids count down from -1, so the second source gets -2. That keeps them apart from member offsets,
// which start at 0, and lets an operation tell the two by sign. 0 means no source.
int TParticleProgram::RegisterDataSource(const str& name, std::shared_ptr<TParticleFunction> source)
{
    if (!source) return 0;
    source->mName = name;
    ++mGeneration;
    mSources.emplace_back(name, std::move(source));
    return -int(mSources.size());
}

TParticleFunction* TParticleProgram::GetDataSource(int id) const
{
    if (id >= 0 || size_t(-id) > mSources.size()) return nullptr;
    return mSources[size_t(-id) - 1].second.get();
}

int TParticleProgram::FindDataSource(const str& name) const
{
    for (size_t i = 0; i < mSources.size(); ++i)
        if (mSources[i].first == name) return -int(i + 1);
    return 0;
}

// Members are packed in order of allocation and the result is the offset of the first float: sizes
// 3 and then 1 give offsets 0 and 3. A refused size changes nothing and returns -1.
int TParticleProgram::AllocateMember(int size)
{
    // A record holds at most 255 floats in at most 255 members.
    if (size < 0 || size > 255 || mMemberSizes.size() >= 255 || mWidth + uint32_t(size) > 255) {
        cvWriteDbg("ERROR: particle member of %d floats does not fit the record", size);
        return -1;
    }
    int at = int(mWidth);
    ++mGeneration;
    mMemberSizes.push_back(uint8_t(size));
    mWidth += size;
    return at;
}

// Whether the op pushes a value (every operation except assign and fDebug).
static bool Pushes(const TParticleFunction& f)
{
    return !f.IsKindOf(FAssign::ClassId()) && !f.IsKindOf(FDebug::ClassId());
}

void TParticleProgram::Accumulate(TStream& to)
{
    // Simulate the stack of the whole stream with the new statement: every
    // instruction must find its arguments and the stack must stay in bounds.
    int height = 0;
    bool ok = true;
    const char* why = "";
    // The first pass replays the statements already accepted, the second the new one on top of the
    // height they leave. For two pushes and an add the height goes 1, 2, 1.
    for (int pass = 0; pass < 2 && ok; ++pass) {
        for (const PInstruction& in : pass ? mPending : to) {
            if (!in.op) { ok = false; why = "unknown operation"; break; }
            if (in.argCount > height) { ok = false; why = "missing arguments"; break; }
            height -= in.argCount;
            if (Pushes(*in.op)) ++height;
            if (height > TParticleMachineState::kEntries) { ok = false; why = "stack overflow"; break; }
        }
    }
    if (!ok) {
        cvWriteDbg("ERROR: particle statement refused (%s)", why);
        // A refused statement is dropped as a whole; the stream keeps its earlier statements and
        // the next statement starts with an empty list.
        mPending.clear();
        return;
    }
    for (PInstruction& in : mPending) to.push_back(std::move(in));
    mPending.clear();
    ++mGeneration;
}

// One record through the stream with a machine set up for the pass: only the record, the
// alive flag, the write position and the height are reset here.
static bool RunOne(const TParticleProgram::TStream& s, TParticleState& p, TParticleMachineState& m,
                   float* record)
{
    p.params.values = record;
    p.alive = true;
    m.writePos = 0;
    m.height = 0;
    for (const TParticleProgram::PInstruction& in : s) {
        if (in.argCount > m.height) break;  // never for a checked stream
        m.argCount = in.argCount;
        // The write position is set to the first argument, so a result replaces the arguments. At
        // height 5 with 2 arguments it is 3: pushing one entry leaves height 4, pushing none
        // leaves 3.
        m.writePos = uint8_t(m.height - in.argCount);
        // A failing operation ends the stream for this record only. Floats already written to the
        // record stay written, and an alive flag cleared earlier stays cleared.
        if (!in.op || !in.op->Process(p, m)) break;
        m.height = m.writePos;
    }
    return p.alive;
}

bool TParticleProgram::RunStream(const TStream& s, float* record, uint32_t ms, uint32_t width)
{
    bool alive = true;
    RunStreamRecords(s, &record, 1, ms, width, &alive);
    return alive;
}

// The value stack, the particle state and the machine live on the call stack for the whole
// pass (setting them up per particle cost as much as running a short stream).
void TParticleProgram::RunStreamRecords(const TStream& s, float* const* records, uint32_t n, uint32_t ms,
                                        uint32_t width, bool* alive)
{
    float values[TParticleMachineState::kFloats];
    uint8_t sizes[TParticleMachineState::kEntries + 1] = {};
    TParamSet stack(values, sizes, 0);
    // The record checks in the operations use this width, so it must exceed neither the caller's
    // records nor the declared layout.
    TParticleState p(nullptr, mMemberSizes.data(), uint32_t(mMemberSizes.size()), std::min(width, mWidth));
    p.time = ms;
    TParticleMachineState m;
    m.system = this;
    m.stack = &stack;
    if (const TParticleRecordPlan* plan = Records(s)) {
        for (uint32_t i = 0; i < n; ++i) {
            p.params.values = records[i];
            p.alive = true;
            m.writePos = m.height = 0;
            alive[i] = plan->Run(p, m);
        }
        return;
    }
    for (uint32_t i = 0; i < n; ++i) alive[i] = RunOne(s, p, m, records[i]);
}

const TParticleRecordPlan* TParticleProgram::Records(const TStream& s)
{
    // Streams are recognised by address. Any stream other than the two members has no plan slot
    // and runs through RunOne.
    std::unique_ptr<TParticleRecordPlan>* slot =
        &s == &mInit ? &mInitRecords : &s == &mAnim ? &mAnimRecords : nullptr;
    if (!slot) return nullptr;
    if (!*slot) slot->reset(new TParticleRecordPlan());
    TParticleRecordPlan& plan = **slot;
    if (plan.mStreamData != s.data() || plan.mStreamSize != s.size() || plan.mGeneration != mGeneration) {
        plan.Build(s);
        plan.mStreamData = s.data();
        plan.mStreamSize = s.size();
        plan.mGeneration = mGeneration;
    }
    return &plan;
}

TParticleColumns* TParticleProgram::Columns(const TStream& s, uint32_t width)
{
    if (!mColumnMachine) return nullptr;
    std::unique_ptr<TParticleColumns>* slot = &s == &mInit ? &mInitColumns : &s == &mAnim ? &mAnimColumns : nullptr;
    if (!slot) return nullptr;
    if (!*slot) slot->reset(new TParticleColumns());
    TParticleColumns& c = **slot;
    // Clamped before the comparison below, so records wider than the layout do not cause a rebuild
    // by their extra floats.
    width = std::min(width, mWidth);
    if (c.mStreamData != s.data() || c.mStreamSize != s.size() || c.mWidth != width ||
        c.mGeneration != mGeneration) {
        // A failed build is remembered as well: until one of the keys changes, later calls return
        // null without trying again.
        c.mValid = c.Build(*this, s, width);
        c.mStreamData = s.data();
        c.mStreamSize = s.size();
        c.mWidth = width;
        c.mGeneration = mGeneration;
    }
    return c.mValid ? &c : nullptr;
}

bool TParticleProgram::RunsColumnWise(const TStream& s, uint32_t width) { return Columns(s, width) != nullptr; }

uint32_t TParticleProgram::RunStreamPool(const TStream& s, TParticleCollection& pool, uint32_t first, uint32_t ms,
                                     bool* alive)
{
    const uint32_t count = uint32_t(pool.GetCount());
    // Comparing first avoids an unsigned wrap when the start lies past the last particle; the pass
    // then covers nothing and alive is left untouched.
    const uint32_t n = first < count ? count - first : 0;
    std::fill(alive, alive + n, true);
    if (n == 0) return 0;
    const uint32_t width = uint32_t(pool.GetWidth());
    if (TParticleColumns* c = Columns(s, width)) {
        // The machine reads and writes the pool's columns in place.
        float* cols[256];
        const uint32_t used = std::min(width, mWidth);
        // Uniforms are evaluated once for the whole pass, so this must precede the first batch,
        // and all batches see the same values. 1200 particles run as batches of 512, 512 and 176.
        c->BeginPass(ms);
        uint32_t expired = 0;
        for (uint32_t i = 0; i < n; i += TParticleColumns::kBatch) {
            for (uint32_t x = 0; x < used; ++x) cols[x] = pool.Column(x) + first + i;
            expired += c->RunBatch(cols, std::min(n - i, TParticleColumns::kBatch), alive + i);
        }
        return expired;
    }
    // Record by record: a group of records gathered from the columns, run, and put back.
    const uint32_t kGroup = 64;
    mGathered.resize(size_t(kGroup) * (width > 0 ? width : 1));
    float* records[kGroup];
    for (uint32_t i = 0; i < n; i += kGroup) {
        const uint32_t k = std::min(n - i, kGroup);
        for (uint32_t j = 0; j < k; ++j) records[j] = mGathered.data() + size_t(j) * width;
        // Copies column by column, turning the pool's layout into consecutive records of width
        // floats. All columns are copied, including those beyond the program's own layout, so the
        // write-back below returns them unchanged.
        for (uint32_t x = 0; x < width; ++x) {
            const float* col = pool.Column(x) + first + i;
            for (uint32_t j = 0; j < k; ++j) records[j][x] = col[j];
        }
        RunStreamRecords(s, records, k, ms, width, alive + i);
        // Expired records are written back too; removing them is left to the caller, who learns
        // about them from alive and the returned count.
        for (uint32_t x = 0; x < width; ++x) {
            float* col = pool.Column(x) + first + i;
            for (uint32_t j = 0; j < k; ++j) col[j] = records[j][x];
        }
    }
    return uint32_t(std::count(alive, alive + n, false));
}

}  // namespace ZI50
