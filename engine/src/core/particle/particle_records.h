// The record-by-record form of a stream: the instructions as plain steps, with the pushes
// of constants and members and the assignments to fixed members done in place instead of
// through a virtual call. Built once per stream (like the column form) and run over one
// particle record at a time, with the same results as the instructions themselves.
// Depends on cv/particle.h and cv/particleops.h.
#pragma once
#include "cv/particle.h"

#include <vector>

namespace ZI50 {

struct TParticleRecordStep {
    enum EKind : uint8_t { kCall, kConstant, kMember, kAssignMember };
    TParticleFunction* op = nullptr;   // kCall: the operation (owned by the stream)
    uint8_t argCount = 0;
    EKind kind = kCall;
    uint8_t size = 0;                  // kConstant, kMember: floats pushed
    int32_t offset = 0;                // kMember: first float; kAssignMember: the target
    float value[4] = {0, 0, 0, 0};     // kConstant
};

class TParticleRecordPlan {
public:
    void Build(const TParticleProgram::TStream& s);
    // Runs the plan over p's record with the machine m (set up for the pass); false when
    // the particle expired.
    bool Run(TParticleState& p, TParticleMachineState& m) const;

    const void* mStreamData = nullptr;   // what the plan was built from
    size_t mStreamSize = 0;
    uint32_t mGeneration = 0;

private:
    std::vector<TParticleRecordStep> mSteps;
};

} // namespace ZI50
