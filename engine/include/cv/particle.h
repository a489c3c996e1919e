// The particle expression machine: value tables over float arrays, the state of
// one particle and of the stack machine, the operation base class, and the
// program (operation table, compiled streams, data sources) that runs streams
// over particle records. Depends on cv/str.h and cv/task.h (TRandom).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cv/str.h"
#include "cv/task.h"

struct lua_State;

namespace ZI50 {

class TParticleFunction;
class TParticleProgram;
class TParticleColumns;
class TParticleCollection;
class TParticleRecordPlan;

// A Lua handle to a particle member: its first float in the record and its
// size. A negative offset -j names the j-th data source. Exactly 4 bytes.
struct ParticleMember {
    int16_t offset = 0;
    uint16_t size = 0;
};
static_assert(sizeof(ParticleMember) == 4, "member handles are 4-byte userdata");

// A table of values of varying size over a float array: entry i occupies
// values[offsets[i]] .. values[offsets[i] + sizes[i] - 1]. At most 255 entries.
struct TParamSet {
    float* values = nullptr;
    uint8_t* sizes = nullptr;
    int32_t offsets[256];
    uint32_t count = 0;
    uint32_t initialCount = 0;

    TParamSet(float* v, uint8_t* s, uint32_t n);
    // Count becomes pos + n; entries pos .. pos + n - 1 take the n sizes.
    void ResetPartial(uint32_t pos, const uint8_t* newSizes, uint32_t n)
    {
        if (pos + n > 255) return;
        count = pos + n;
        for (uint32_t i = 0; i < n; ++i) {
            sizes[pos + i] = newSizes[i];
            offsets[pos + i + 1] = offsets[pos + i] + newSizes[i];
        }
    }
};

// The particle an operation works on.
struct TParticleState {
    TParamSet params;  // the particle record split into members
    uint32_t time = 0; // 0 in the init stream, the update's ms in the anim stream
    bool alive = true;
    uint32_t width = 0;  // floats in the record

    TParticleState(float* record, uint8_t* memberSizes, uint32_t memberCount, uint32_t w)
        : params(record, memberSizes, memberCount), width(w) {}
};

// The stack machine. Arguments of the running operation are the entries
// writePos .. writePos + argCount - 1; its result goes to writePos.
struct TParticleMachineState {
    static const int kEntries = 255;
    static const int kFloats = 1020;

    TParticleProgram* system = nullptr;
    TParamSet* stack = nullptr;
    uint8_t writePos = 0;
    uint8_t height = 0;
    int32_t capacity = kEntries;
    uint8_t argCount = 0;

    // Pushes n (1..4) floats at the write position. False (and nothing
    // written) when n is out of range or the stack is full.
    // Inline: every operation of every particle ends here.
    bool Push(const float* v, uint32_t n)
    {
        if (n < 1 || n > 4 || int32_t(writePos) >= capacity) return false;
        const int32_t at = stack->offsets[writePos];
        if (at + int32_t(n) > kFloats) return false;
        stack->count = uint32_t(writePos) + 1;
        stack->sizes[writePos] = uint8_t(n);
        stack->offsets[writePos + 1] = at + int32_t(n);
        float* to = stack->values + at;
        for (uint32_t i = 0; i < n; ++i) to[i] = v[i];
        ++writePos;
        height = writePos;
        return true;
    }
    bool Push(float v) { return Push(&v, 1); }
    // The data source for a negative id (-1 is the first), or null.
    TParticleFunction* GetDataSource(int id) const;

    uint32_t ArgSize(uint32_t i) const { return stack->sizes[writePos + i]; }
    const float* Arg(uint32_t i) const { return stack->values + stack->offsets[writePos + i]; }
    // Floats from argument i to the top of the stack.
    uint32_t FloatsFrom(uint32_t i) const
    {
        return uint32_t(stack->offsets[height] - stack->offsets[writePos + i]);
    }
};

// Receives the failures operations report and fDebug's text.
class TParticleFailureHandler {
public:
    virtual ~TParticleFailureHandler() = default;
    // Default: "%s(%d): %s" (file, line, message) to the debug log.
    virtual void Failure(const char* message, int line, const char* file);
    virtual void Status(const char* message);
};

typedef TParticleFunction* (*TParticleClassId)();

// The base of every particle operation.
class TParticleFunction {
public:
    static TParticleFunction* CreateFromId(TParticleClassId id) { return id ? id() : nullptr; }
    static TParticleClassId ClassId();

    virtual const char* GetTypeName() const { return "TParticleFunction"; }
    virtual bool IsKindOf(TParticleClassId id) const { return id == ClassId(); }
    bool _IsKindOf(TParticleClassId id) const { return IsKindOf(id); }
    virtual ~TParticleFunction() = default;
    virtual void InitFrame() {}
    virtual uint8_t GetReturnSize(uint8_t argCount, const uint8_t* argSizes) const;
    virtual bool Process(TParticleState& p, TParticleMachineState& m) = 0;

    str mName;  // set for data sources
};

// The process-wide failure handler and random generator of the particles.
TParticleFailureHandler*& cvParticleFailureHandler();
TRandom& cvParticleRandom();
// U in [0, 1): the next 32-bit output times just under 2^-32.
float cvParticleRandFloat();

// Operation table, compiled streams and data sources; runs streams over
// particle records. The Lua particle system builds on it.
class TParticleProgram {
public:
    struct PInstruction {
        std::shared_ptr<TParticleFunction> op;
        uint8_t argCount = 0;
        std::vector<uint8_t> argSizes;
    };
    typedef std::vector<PInstruction> TStream;

    TParticleProgram();
    virtual ~TParticleProgram();

    // Empties the streams and resets the table to the built-in operations.
    void ResetProgram();
    void RegisterOperation(const str& name, TParticleClassId id);
    // A new instance of the named operation, or null (the caller alerts).
    std::shared_ptr<TParticleFunction> CreateOperation(const str& name) const;
    const std::map<str, TParticleClassId>& Operations() const { return mOperations; }

    // Data sources: RegisterDataSource returns the negative id (-1, -2, ...).
    int RegisterDataSource(const str& name, std::shared_ptr<TParticleFunction> source);
    TParticleFunction* GetDataSource(int id) const;
    int FindDataSource(const str& name) const;

    // Member layout of the particle record.
    int AllocateMember(int size);  // the new member's offset, or -1 (record over 255 floats)
    uint32_t Width() const { return mWidth; }
    const std::vector<uint8_t>& MemberSizes() const { return mMemberSizes; }

    // Compiles the Lua value at index idx of L onto the pending list and
    // pushes its reported size (or nothing); returns the number of results.
    int CompileParam(lua_State* L, int idx);
    // Moves the pending list to the end of a stream. A statement whose
    // arguments do not balance is refused with a debug line.
    void AccumulateInitStream() { Accumulate(mInit); }
    void AccumulateAnimStream() { Accumulate(mAnim); }

    // Runs a stream over one record of width floats (the pool's record size,
    // which may be less than Width() when members were allocated after the
    // pool was sized); false when the particle expired.
    bool RunStream(const TStream& s, float* record, uint32_t ms, uint32_t width);
    // Runs a stream over the live particles of a pool from first (0 the
    // oldest) to the newest, with the same results as RunStream on each record
    // in turn (random numbers are drawn operation by operation, though): the
    // init or anim stream runs column-wise on the pool's columns when its
    // shapes are fixed, otherwise record by record. alive[j] receives
    // RunStream's result for particle first + j; returns how many expired.
    uint32_t RunStreamPool(const TStream& s, TParticleCollection& pool, uint32_t first, uint32_t ms, bool* alive);
    // RunStream over n records in turn, with one machine set up for them all.
    void RunStreamRecords(const TStream& s, float* const* records, uint32_t n, uint32_t ms, uint32_t width,
                          bool* alive);
    // Whether RunStreamPool runs s column-wise for records of width floats.
    bool RunsColumnWise(const TStream& s, uint32_t width);
    // Off: every stream runs record by record (for comparisons).
    void SetColumnMachine(bool on) { mColumnMachine = on; }

    TStream mPending, mInit, mAnim;

protected:
    // Hands text to the script's _ALERT as a value (never as Lua source); a
    // debug line when the script has no _ALERT.
    static void Alert(lua_State* L, const str& text);

private:
    void Accumulate(TStream& to);
    TParticleColumns* Columns(const TStream& s, uint32_t width);
    const TParticleRecordPlan* Records(const TStream& s);

    std::map<str, TParticleClassId> mOperations;
    std::vector<std::pair<str, std::shared_ptr<TParticleFunction>>> mSources;
    std::vector<uint8_t> mMemberSizes;
    uint32_t mWidth = 0;
    // Column forms of the init and anim streams; rebuilt when the streams,
    // the data sources or the record width change.
    std::unique_ptr<TParticleColumns> mInitColumns, mAnimColumns;
    // Record-by-record forms of the same streams, rebuilt when the streams change.
    std::unique_ptr<TParticleRecordPlan> mInitRecords, mAnimRecords;
    // Records gathered from a pool's columns for the record-by-record form.
    std::vector<float> mGathered;
    uint32_t mGeneration = 0;
    bool mColumnMachine = true;
};

}  // namespace ZI50
