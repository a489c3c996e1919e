// The column form of a compiled particle stream: the stack machine's
// instructions resolved once into a flat list of column operations that each
// run over a batch of particles at a time. Every stack entry is resolved to
// where its floats live for the whole stream: a "uniform" (one value for
// every particle of a pass: constants, time, data sources and what is
// computed from them alone, evaluated once per pass) or a column of the batch
// (a member float's column in the particle pool, read and written in place,
// or a temporary). Member reads, constant pushes, fVec, fAlpha and constant
// indexing cost nothing at run time; arithmetic runs as loops over groups of
// four lanes, and a write that follows the operation computing it is folded
// into that operation.
//
// Streams whose shapes are not fixed at compile time (argument sizes that
// differ per particle, statements that always fail, writes outside the
// record, fDebug, operations the machine does not know) are refused by Build,
// and the program runs them with the per-particle interpreter instead.
// Internal to the particle machine. Depends on cv/particle.h.
#pragma once

#include <cstdint>
#include <vector>

#include "cv/particle.h"

namespace ZI50 {

class TParticleColumns {
public:
    static constexpr uint32_t kBatch = 512;

    // Resolves s for records of width floats; false when s needs the
    // per-particle interpreter.
    bool Build(const TParticleProgram& program, const TParticleProgram::TStream& s, uint32_t width);
    // Evaluates the uniforms of one pass with the pass's milliseconds.
    void BeginPass(uint32_t ms);
    // Runs the stream over n particles (n <= kBatch) whose member float x
    // lies at members[x][0 .. n - 1], each column writable up to the next
    // multiple of 8 lanes; alive[i] is cleared for the particles the stream
    // expired; returns how many it expired.
    uint32_t RunBatch(float* const* members, uint32_t n, bool* alive);

    // What Build was made from (the program rebuilds when any differs).
    const void* mStreamData = nullptr;
    size_t mStreamSize = 0;
    uint32_t mWidth = 0;
    uint32_t mGeneration = 0;
    bool mValid = false;

private:
    // Where one float of a stack entry lives.
    struct Src {
        uint16_t idx = 0;     // uniform slot or column
        bool uniform = true;
    };
    struct Entry {
        uint8_t size = 0;
        Src c[4];
    };
    enum EOp : uint8_t {
        kCopy, kAdd, kSub, kMul, kDiv, kUnm, kScale, kLt, kLe,
        kAddScaled, kSubScaled,  // a + fTimeScale(b), a - fTimeScale(b)
        kFade, kExpire, kRange, kRadius, kPick, kWrite, kGeneric,
    };
    struct COp {
        EOp op;
        uint8_t argc = 0;
        uint8_t n = 0;          // floats written
        uint32_t instr = 0;     // index of the stream instruction it belongs to
        uint32_t args = 0;      // first argument in mArgs
        uint16_t out[4] = {0, 0, 0, 0};  // columns written
        TParticleFunction* fn = nullptr;
    };
    struct UOp {
        TParticleFunction* fn = nullptr;
        uint8_t argc = 0;
        uint32_t args = 0;      // first argument in mArgs (all uniform)
        uint16_t out = 0;       // first uniform slot of the result
        uint8_t n = 0;          // floats the result must have
        uint32_t instr = 0;
    };

    // Build helpers.
    uint16_t NewUniform(float v);
    uint16_t NewTemp();
    void Retain(const Entry& e);
    void Release(const Entry& e);
    Entry NewTempEntry(uint8_t n);
    bool AllUniform(const Entry* args, uint32_t argc) const;
    uint32_t PushArgs(const Entry* args, uint32_t argc);
    void EmitUniform(TParticleFunction* fn, const Entry* args, uint32_t argc, uint8_t n, uint32_t instr,
                     Entry& result);
    void EmitColumn(EOp op, TParticleFunction* fn, const Entry* args, uint32_t argc, const Entry& result,
                    uint32_t instr);
    void Materialize(Entry& e, uint32_t instr);
    void GuardWrite(std::vector<Entry>& stack, uint32_t from, uint32_t to, uint32_t instr);
    bool FoldWrite(const Entry& v, const Entry& dst, uint32_t instr);
    bool FuseScale(const Entry* args, bool sub, const Entry& result, uint32_t instr);
    bool Constant(const Entry& e, float* v) const;

    // Run helpers.
    const float* Ptr(const Src& s) const { return s.uniform ? &mUni[s.idx] : mColPtr[s.idx]; }
    bool RunGeneric(const COp& c, uint32_t p, float* out);

    std::vector<COp> mOps;
    std::vector<UOp> mUOps;
    std::vector<Entry> mArgs;
    std::vector<float> mUni;
    std::vector<float> mTempCols;        // temps columns of kBatch floats
    std::vector<float*> mColPtr;         // per column: its floats in this batch
    std::vector<uint16_t> mTempRefs;     // per temporary column: live references
    std::vector<uint16_t> mFreeTemps;
    std::vector<bool> mConstSlot;        // uniform slots fixed at build time
    const TParticleProgram* mProgram = nullptr;
    uint32_t mTemps = 0;
    uint32_t mStop = 0;                  // this pass runs instructions below it
    uint32_t mMs = 0;
    float mScale = 0;                    // ms / 1000 of this pass
    std::vector<float> mScratchRecord;
    bool mStopped[kBatch];
    bool mAnyStopped = false;
};

}  // namespace ZI50
