// The particle operations: one TParticleFunction subclass per instruction of
// the particle machine, plus the compiler's push and member-read operations.
// Depends on cv/particle.h and cv/math.h.
#pragma once

#include "cv/math.h"
#include "cv/particle.h"

namespace ZI50 {

// Size is pasted into the body of GetReturnSize, so it may be an expression over n, s or the
// class's own fields. Name##_EXTRA is expanded again after pasting, so a macro of that name must
// exist before the class is declared, even an empty one, or a stray identifier breaks the class.
// The address of the factory function serves as the class id, which is why CreateFromId can simply
// call it.
#define CV_PARTICLE_OP(Name, Size)                                                   \
    class Name;                                                                      \
    TParticleFunction* Name##DynamicCreate();                                        \
    class Name : public TParticleFunction {                                          \
    public:                                                                          \
        static TParticleClassId ClassId() { return &Name##DynamicCreate; }           \
        const char* GetTypeName() const override { return #Name; }                  \
        bool IsKindOf(TParticleClassId id) const override                            \
        {                                                                            \
            return id == ClassId() || TParticleFunction::IsKindOf(id);               \
        }                                                                            \
        uint8_t GetReturnSize(uint8_t n, const uint8_t* s) const override { (void)n; (void)s; return Size; } \
        bool Process(TParticleState& p, TParticleMachineState& m) override;          \
        Name##_EXTRA                                                                 \
    };

// Size of the first argument, or 0 without arguments: sizes {3, 1} give 3. It works only where n
// and s are in scope.
#define ARG0SIZE (n > 0 ? s[0] : 0)
#define FAssign_EXTRA
#define FLt_EXTRA
#define FLe_EXTRA
#define FAdd_EXTRA
#define FSub_EXTRA
#define FMul_EXTRA
#define FDiv_EXTRA
#define FUnm_EXTRA
#define FIndex_EXTRA
#define FVIndex_EXTRA
#define FNewIndex_EXTRA
#define FTimeScale_EXTRA
#define FAge_EXTRA
#define FPick_EXTRA
#define FSelect_EXTRA
#define FFade_EXTRA
#define FHSL_EXTRA
// The counter belongs to the operation instance, not to the particle record, so it carries over
// from one particle to the next.
#define FOpenCycle_EXTRA uint32_t mStep = 0;
#define FClosedCycle_EXTRA uint32_t mStep = 0;
#define FAlpha_EXTRA
#define FDebug_EXTRA
#define FDistance_EXTRA
#define F2dRadius_EXTRA
#define F2dRotation_EXTRA
#define FVec_EXTRA
#define FRange_EXTRA
#define FExpire_EXTRA
// GetReturnSize reports mSize, so it must be set before the size is asked for; until then it is 0.
#define FGetParticleParam_EXTRA int16_t mOffset = 0; uint8_t mSize = 0;

// The second argument is the result size in floats. FFade takes it from its second argument: sizes
// {1, 4, 4} give 4.
CV_PARTICLE_OP(FAssign, 0)
CV_PARTICLE_OP(FLt, 1)
CV_PARTICLE_OP(FLe, 1)
CV_PARTICLE_OP(FAdd, ARG0SIZE)
CV_PARTICLE_OP(FSub, ARG0SIZE)
CV_PARTICLE_OP(FMul, ARG0SIZE)
CV_PARTICLE_OP(FDiv, ARG0SIZE)
CV_PARTICLE_OP(FUnm, ARG0SIZE)
CV_PARTICLE_OP(FIndex, 1)
CV_PARTICLE_OP(FVIndex, 1)
CV_PARTICLE_OP(FNewIndex, 1)
CV_PARTICLE_OP(FTimeScale, ARG0SIZE)
CV_PARTICLE_OP(FAge, 1)
CV_PARTICLE_OP(FPick, ARG0SIZE)
CV_PARTICLE_OP(FSelect, ARG0SIZE)
CV_PARTICLE_OP(FFade, (n > 1 ? s[1] : 0))
CV_PARTICLE_OP(FHSL, ARG0SIZE)
CV_PARTICLE_OP(FOpenCycle, 1)
CV_PARTICLE_OP(FClosedCycle, 1)
CV_PARTICLE_OP(FAlpha, 4)
CV_PARTICLE_OP(FDebug, 0)
CV_PARTICLE_OP(FDistance, 1)
CV_PARTICLE_OP(F2dRadius, 2)
CV_PARTICLE_OP(F2dRotation, 2)
CV_PARTICLE_OP(FVec, 1)
CV_PARTICLE_OP(FRange, ARG0SIZE)
CV_PARTICLE_OP(FExpire, 1)
CV_PARTICLE_OP(FGetParticleParam, mSize)

// Pushes a constant of N floats.
template <int N>
class FPush : public TParticleFunction {
public:
    // Copies N floats from v, which must hold that many; null gives zeros.
    explicit FPush(const float* v = nullptr)
    {
        for (int i = 0; i < N; ++i) mValue[i] = v ? v[i] : 0.0f;
    }
    const char* GetTypeName() const override { return "FPush"; }
    uint8_t GetReturnSize(uint8_t, const uint8_t*) const override { return N; }
    // Push takes 1 to 4 floats, so a larger N, like a full stack, returns false with nothing
    // written.
    bool Process(TParticleState&, TParticleMachineState& m) override { return m.Push(mValue, N); }
    float mValue[N];
};

}  // namespace ZI50
