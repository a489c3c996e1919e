// COLLADA import: each library_animations becomes one skeletal animation named "animation"
// from its whole-matrix channels ("<node>/transform" or "<node>/matrix"): one key per INPUT
// time, decomposed into translation, scale and rotation. Depends on daeparser.h.
#include "core/model/daeparser.h"

#include "cv/dbg.h"

#include <cmath>

namespace ZI50 {

bool TDAEModelParser::ReadAllAnimations()
{
    bool ok = true;
    // The parse call stands to the left of "&& ok", so later libraries are still read after one
    // has failed. The same pattern is used throughout the importer.
    dae::ForEachChild(mRoot, "library_animations",
                      [&](const TiXmlElement* library) { ok = ParseLibraryAnimations(library) && ok; });
    return ok;
}

// Channels from all the animation elements of a library are gathered into one animation with a
// common duration. A library without a usable channel adds nothing to mAnimations, and that alone
// is not a failure.
bool TDAEModelParser::ParseLibraryAnimations(const TiXmlElement* library)
{
    std::vector<TAnimationChannel> channels;
    float duration = 0;
    bool ok = true;
    dae::ForEachChild(library, "animation", [&](const TiXmlElement* animation) {
        ok = ParseAnimations(animation, channels, duration) && ok;
    });
    if (!channels.empty())
        mAnimations.PushBack(std::make_shared<TSkeletalAnimation>(str("animation"), channels, duration));
    return ok;
}

bool TDAEModelParser::ParseAnimations(const TiXmlElement* animation,
                                      std::vector<TAnimationChannel>& channels, float& duration)
{
    bool ok = true;
    // The sources are read before the channels, because the sampler inputs below are resolved to
    // them.
    dae::ForEachChild(animation, "source", [&](const TiXmlElement* source) { ok = ParseSource(source) && ok; });
    dae::ForEachChild(animation, "channel", [&](const TiXmlElement* channel) {
        std::string samplerId = dae::Ref(channel, "source");
        std::string target = dae::Attr(channel, "target");
        size_t at = target.find("/transform");
        if (at == std::string::npos)
            at = target.find("/matrix");
        // Element selections such as "/transform(0)(3)" are not understood.
        if (at == std::string::npos || target.find('(', at) != std::string::npos)
            return;
        // For the target "Hips/transform" this yields "Hips", the name given to the channel. The
        // returns in this lambda skip only the channel at hand and leave ok unchanged.
        std::string nodeId = target.substr(0, at);
        const TiXmlElement* sampler = nullptr;
        // The sampler is searched for among the children of this animation element, and the first
        // with the wanted id is used.
        dae::ForEachChild(animation, "sampler", [&](const TiXmlElement* s) {
            if (!sampler && dae::Attr(s, "id") == samplerId)
                sampler = s;
        });
        if (!sampler)
            return;
        const ArrayAccessor<float>* times = nullptr;
        const ArrayAccessor<float>* values = nullptr;
        dae::ForEachChild(sampler, "input", [&](const TiXmlElement* input) {
            std::string semantic = dae::Attr(input, "semantic");
            if (semantic == "INPUT")
                times = GetFloatSourceFromInput(input);
            else if (semantic == "OUTPUT")
                values = GetFloatSourceFromInput(input);
        });
        if (!times || !values || times->Count() <= 0)
            return;
        // The duration becomes the largest final key time of all channels, starting from 0. For
        // final times of 1.5 and 2.0 it is 2.0. A time that is not finite is ignored, since it
        // would spoil the duration of the whole animation.
        float last = (*times)((unsigned)(times->Count() - 1), 0);
        if (std::isfinite(last) && last > duration)
            duration = last;
        std::vector<TMat4> matrices;
        ok = ReadMat4s(matrices, *values, mUnitScale) && ok;
        TAnimationChannel out{str(nodeId)};
        for (int k = 0; k < times->Count(); ++k) {
            // Keys the OUTPUT source lacks hold the last matrix it has (the identity if none).
            TMat4 m = matrices.empty() ? TMat4::IDENTITY
                                       : matrices[std::min((size_t)k, matrices.size() - 1)];
            // The translation is in the fourth column. It is saved first and then cleared, because
            // the row lengths measured below include that column and would otherwise be too large.
            out.mTranslations.emplace_back(m.m[0][3], m.m[1][3], m.m[2][3]);
            m.m[0][3] = m.m[1][3] = m.m[2][3] = 0;
            TVec3 scale;
            float* axes[3] = {&scale.x, &scale.y, &scale.z};
            for (int r = 0; r < 3; ++r) {
                TVec4 row = m.GetRow(r);
                // The length of a row becomes the scale of its axis, and dividing by it leaves a
                // row of length 1 for the rotation. A second row of (0, 2, 0) gives scale.y = 2
                // and the row (0, 1, 0). A row of length 0 is left alone to avoid dividing by
                // zero.
                float length = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z + row.w * row.w);
                *axes[r] = length;
                if (length > 0)
                    m.SetRow(r, row / length);
            }
            out.mScales.push_back(scale);
            TQuat rotation;
            rotation.FromMatrix(m);
            float n = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y +
                                rotation.z * rotation.z + rotation.w * rotation.w);
            // The quaternion is brought to length 1. If its length is 0 or not a number, the
            // comparison fails and the identity takes its place, so no invalid rotation enters the
            // channel.
            out.mRotations.push_back(n > 0 ? (1.0f / n) * rotation : TQuat::IDENTITY);
        }
        channels.push_back(std::move(out));
    });
    return ok;
}

} // namespace ZI50
