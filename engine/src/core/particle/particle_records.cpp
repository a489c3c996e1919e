// TParticleRecordPlan: the record-by-record machine's steps (see particle_records.h).
// Depends on cv/particleops.h.
#include "particle_records.h"

#include "cv/particleops.h"

namespace ZI50 {

namespace {

// The constant an instruction pushes, when it is an FPush of 1 to 4 floats.
bool ConstantOf(TParticleFunction* op, TParticleRecordStep* step)
{
    // Each push width is a template instance of its own, so the widths are tried in turn. The step
    // is written only on a match; on false it keeps its defaults, and Build can go on to test the
    // operation as a member read.
    if (auto* c = dynamic_cast<FPush<1>*>(op)) {
        step->size = 1;
        step->value[0] = c->mValue[0];
    } else if (auto* c2 = dynamic_cast<FPush<2>*>(op)) {
        step->size = 2;
        std::copy(c2->mValue, c2->mValue + 2, step->value);
    } else if (auto* c3 = dynamic_cast<FPush<3>*>(op)) {
        step->size = 3;
        std::copy(c3->mValue, c3->mValue + 3, step->value);
    } else if (auto* c4 = dynamic_cast<FPush<4>*>(op)) {
        step->size = 4;
        std::copy(c4->mValue, c4->mValue + 4, step->value);
    } else {
        return false;
    }
    step->kind = TParticleRecordStep::kConstant;
    return true;
}

} // namespace

// Steps keep raw pointers to the stream's operations, so the stream must outlive the plan or the
// plan must be built again. An instruction that fits no special form stays kCall, and Run goes
// through its Process.
void TParticleRecordPlan::Build(const TParticleProgram::TStream& s)
{
    mSteps.clear();
    mSteps.reserve(s.size());
    for (const TParticleProgram::PInstruction& in : s) {
        TParticleRecordStep step;
        step.op = in.op.get();
        step.argCount = in.argCount;
        if (in.argCount == 0 && step.op && !ConstantOf(step.op, &step)) {
            auto* member = dynamic_cast<FGetParticleParam*>(step.op);
            // A negative offset or a size outside 1 to 4 stays a virtual call, so Run can treat a
            // kMember offset as unsigned.
            if (member && member->mOffset >= 0 && member->mSize >= 1 && member->mSize <= 4) {
                step.kind = TParticleRecordStep::kMember;
                step.offset = member->mOffset;
                step.size = member->mSize;
            }
        }
        // "push target, push size, assign": the target is known, the assignment writes the
        // value below them straight into the record.
        const size_t n = mSteps.size();
        // The test looks at the steps emitted so far, not at instructions. For a value, push 3,
        // push 1, assign, the two pushes are dropped and one kAssignMember with offset 3 and
        // argCount 1 takes their place; Run takes the float count from the value itself.
        if (in.argCount == 3 && dynamic_cast<FAssign*>(step.op) && n >= 2 &&
            mSteps[n - 2].kind == TParticleRecordStep::kConstant && mSteps[n - 2].size == 1 &&
            mSteps[n - 1].kind == TParticleRecordStep::kConstant && mSteps[n - 1].size == 1) {
            TParticleRecordStep fused;
            fused.kind = TParticleRecordStep::kAssignMember;
            fused.argCount = 1;
            fused.offset = int32_t(mSteps[n - 2].value[0]);   // as FAssign converts it
            mSteps.resize(n - 2);
            mSteps.push_back(fused);
            continue;
        }
        mSteps.push_back(step);
    }
}

// A step that fails ends the run early but does not count as expiry: the result is p.alive as it
// stands at that point.
bool TParticleRecordPlan::Run(TParticleState& p, TParticleMachineState& m) const
{
    for (const TParticleRecordStep& st : mSteps) {
        if (st.argCount > m.height)
            break;   // never for a checked stream
        m.argCount = st.argCount;
        // Results go where the arguments began: with height 3 and one argument, writePos is 2. An
        // assignment pushes nothing, so height is 2 after the step.
        m.writePos = uint8_t(m.height - st.argCount);
        switch (st.kind) {
        case TParticleRecordStep::kConstant:
            if (!m.Push(st.value, st.size))
                return p.alive;
            break;
        case TParticleRecordStep::kMember:
            // Offset 8 with size 4 needs 12 floats, so a record of width 10 stops here instead of
            // being read past its end.
            if (uint32_t(st.offset) + st.size > p.width || !m.Push(p.params.values + st.offset, st.size))
                return p.alive;
            break;
        case TParticleRecordStep::kAssignMember: {
            // The two pushes it stands for would have failed on a full stack.
            const int32_t top = m.stack->offsets[m.height];
            if (int32_t(m.height) + 2 > m.capacity || top + 2 > TParticleMachineState::kFloats)
                return p.alive;
            const uint32_t n = m.ArgSize(0);
            if (st.offset < 0 || uint32_t(st.offset) + n > p.width)
                return p.alive;
            const float* v = m.Arg(0);
            for (uint32_t i = 0; i < n; ++i)
                p.params.values[st.offset + i] = v[i];
            break;
        }
        default:
            if (!st.op || !st.op->Process(p, m))
                return p.alive;
            break;
        }
        m.height = m.writePos;
    }
    return p.alive;
}

} // namespace ZI50
