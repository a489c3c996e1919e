// Readers of the binary animation files: ".ani" (magic "aniF", int16-length strings) and
// the older chunked ".anm" (tags "ANIM", "IMGN", "FRMS", optional "SCRP"; versions 1 and 2).
// Every count, length and offset is checked against the bytes of the file; a malformed file
// is rejected with a debug line and leaves no frames or timelines behind.
// Depends on cv/animatedtexture.h, cv/file.h, animbytes.h.
#include "cv/animatedtexture.h"

#include "core/anim/animbytes.h"
#include "cv/dbg.h"
#include "cv/file.h"

#include <algorithm>
#include <vector>

namespace ZI50 {

namespace {

const uint32_t ANI_FILE_ID = 0x46696E61u;   // "aniF" read as a little-endian number
// Binary animation files are small; a larger one is refused before it is read.
const unsigned long kMaxAnimationFileSize = 64ul << 20;

// Smallest records, for checking counts against the bytes left.
const size_t kAniFrameMin = 56, kAniAnchorMin = 10, kAniTimelineMin = 8, kAniKeyFrameMin = 13;
const size_t kAnmFrameMin = 52, kAnmAnchorMin = 12;

// Returns false only for a file that cannot be opened or is over the size limit. An empty or short
// file still returns true, and the callers' header tests turn it down.
bool ReadWholeFile(const str& fileName, std::vector<unsigned char>* bytes)
{
    TFile file;
    if (!file.Open(fileName, kFileRead))
        return false;
    unsigned long size = file.Size();
    if (size > kMaxAnimationFileSize) {
        cvWriteDbg("ERROR: animation file %s is too large (%lu bytes)", fileName.c_str(), size);
        return false;
    }
    bytes->resize(size);
    unsigned long got = size ? file.Read(bytes->data(), size) : 0;
    // Trimmed to the bytes Read reported, so that the parser's bounds cover only data that came
    // from the file.
    bytes->resize(got);
    return true;
}

// The four bytes are consumed even when they do not match, so one position cannot be tested for
// two tags in turn.
bool TagIs(TAnimBytes& in, const char* tag)
{
    char b[4];
    return in.Bytes(b, 4) && std::memcmp(b, tag, 4) == 0;
}

void Widen(TAnimatedTextureData& data, const TAnimationFrame& frame)
{
    // The maxima only grow here; a smaller frame leaves them as they are.
    data.mWidestFrame = std::max(data.mWidestFrame, frame.mW);
    data.mTallestFrame = std::max(data.mTallestFrame, frame.mH);
}

} // namespace

// The reads follow the file's field order and must not be rearranged. A wrong header returns
// before mData is touched. After that the header fields go straight into mData, while frames and
// timelines are collected in locals and stored only when the whole file has been read without an
// error.
bool TAnimatedTexture::ParseFromANI(const str& fileName)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(fileName, &bytes))
        return false;
    TAnimBytes in(bytes.data(), bytes.size());
    uint32_t magic = in.U32();
    // A file shorter than four bytes reads as zeros, so Ok is tested along with the number.
    if (!in.Ok() || magic != ANI_FILE_ID) {
        cvWriteDbg("ERROR: Invalid .ani file %s -- header (expected 0x%08x, found 0x%08x)",
                   fileName.c_str(), ANI_FILE_ID, magic);
        return false;
    }
    TAnimatedTextureData& d = *mData;
    d.mTimelines.clear();
    d.mSequenceName = in.Str16();
    d.mSource = in.Str16();
    d.mRegX = in.I32();
    d.mRegY = in.I32();
    d.mImageWidth = in.I32();
    d.mImageHeight = in.I32();
    d.mImage = in.Str16();
    d.mMask = in.Str16();

    // The count is checked before memory is taken for it. A frame needs at least 56 bytes: 16 for
    // the rectangle, 2 for the name length, 4 for alpha, 8 for the registration point, 24 for the
    // transform and 2 for the anchor count. A claim of 1000 frames with 5000 bytes left therefore
    // fails and gives an empty vector.
    std::vector<TAnimationFrame> frames((size_t)in.Count(in.I16(), 32767, kAniFrameMin));
    for (TAnimationFrame& f : frames) {
        f.mX = in.I32();
        f.mY = in.I32();
        f.mW = in.I32();
        f.mH = in.I32();
        f.mName = in.Str16();
        f.mAlpha = in.F32();
        f.mRegX = in.I32();
        f.mRegY = in.I32();
        for (float& t : f.mTransform)
            t = in.F32();
        f.mAnchors.resize((size_t)in.Count(in.I16(), 32767, kAniAnchorMin));
        for (TAnimationAnchor& a : f.mAnchors) {
            a.mName = in.Str16();
            a.mX = in.I32();
            a.mY = in.I32();
        }
        // After a failure each further read gives zeros, so going through the remaining frames
        // would be wasted work. The test after the script rejects the file.
        if (!in.Ok())
            break;
    }

    std::vector<std::shared_ptr<TKeyFramedAnimation>> timelines;
    int timelineCount = in.Count(in.I16(), 32767, kAniTimelineMin);
    for (int i = 0; i < timelineCount && in.Ok(); ++i) {
        str name = in.Str16();
        uint32_t frameTime = in.U32();
        auto timeline = std::make_shared<TKeyFramedAnimation>(name, frameTime);
        int keyCount = in.Count(in.I16(), 32767, kAniKeyFrameMin);
        for (int k = 0; k < keyCount && in.Ok(); ++k) {
            T2dKeyFrame key;
            key.mFrame = in.I32();
            key.mType = in.I8();
            key.mName = in.Str16();
            key.mParameter = in.Str16();
            key.mTime = in.I32();
            // A type outside this range fails the reader, and with it the whole file, not just
            // this keyframe.
            if (key.mType < T2dKeyFrame::kShowFrame || key.mType > T2dKeyFrame::kComment)
                in.Fail();
            timeline->GetKeyFrames().push_back(key);
        }
        timelines.push_back(timeline);
    }
    // Read before the final test so that a cut-off script also rejects the file. In the other mode
    // any bytes after the timelines are ignored.
    if (OldScriptMode())
        d.mLuaScript = in.Str16();
    if (!in.Ok()) {
        cvWriteDbg("ERROR: Invalid .ani file %s -- truncated or inconsistent data", fileName.c_str());
        d.mFrames.clear();
        return false;
    }
    d.mFrames = std::move(frames);
    for (const TAnimationFrame& f : d.mFrames)
        Widen(d, f);
    if (timelines.empty()) {
        SetDefaultTimeline();
    } else {
        for (auto& timeline : timelines) {
            timeline->ProcessFrames();
            StoreTimeline(timeline);
        }
    }
    return true;
}

// Header and frames are read into locals, and mData is written only after they have passed the Ok
// test. A wrong tag, a bad version or cut-off frame data therefore leaves the texture's data as it
// was.
bool TAnimatedTexture::ParseFromANM(const str& fileName)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(fileName, &bytes))
        return false;
    TAnimBytes in(bytes.data(), bytes.size());
    TAnimatedTextureData& d = *mData;
    if (!TagIs(in, "ANIM"))
        return false;
    // These four bytes are passed over without being looked at.
    in.Skip(4);
    int32_t version = in.I32();
    if (version != 1 && version != 2) {
        cvWriteDbg("ERROR: Invalid .anm file %s -- version %d", fileName.c_str(), (int)version);
        return false;
    }
    str sequence = in.Str32();
    str source = in.Str32();
    if (!TagIs(in, "IMGN"))
        return false;
    int32_t regX = in.I32(), regY = in.I32();
    int32_t imageW = in.I32(), imageH = in.I32();
    // Version 1 has 16 more bytes here, which must be skipped or the strings after them would be
    // read from the wrong place.
    if (version == 1)
        in.Skip(16);
    str image = in.Str32();
    str mask = in.Str32();
    if (!TagIs(in, "FRMS"))
        return false;
    // Version 2 adds a 4-byte alpha to each frame, which raises the least size used to check the
    // count.
    const size_t frameMin = kAnmFrameMin + (version > 1 ? 4 : 0);
    std::vector<TAnimationFrame> frames((size_t)in.Count(in.I32(), 1 << 24, frameMin));
    for (TAnimationFrame& f : frames) {
        // The order differs from the ".ani" frame: the registration point comes first, the name
        // follows the transform, and anchors have their coordinates before their name.
        f.mRegX = in.I32();
        f.mRegY = in.I32();
        f.mX = in.I32();
        f.mY = in.I32();
        f.mW = in.I32();
        f.mH = in.I32();
        // Version 1 stores no alpha, so its frames get 1.0 and no bytes are consumed.
        f.mAlpha = version > 1 ? in.F32() : 1.0f;
        for (float& t : f.mTransform)
            t = in.F32();
        f.mName = in.Str32();
        f.mAnchors.resize((size_t)in.Count(in.I32(), 1 << 24, kAnmAnchorMin));
        for (TAnimationAnchor& a : f.mAnchors) {
            a.mX = in.I32();
            a.mY = in.I32();
            a.mName = in.Str32();
        }
        if (!in.Ok())
            break;
    }
    if (!in.Ok()) {
        cvWriteDbg("ERROR: Invalid .anm file %s -- truncated or inconsistent data", fileName.c_str());
        return false;
    }
    d.mSequenceName = sequence;
    d.mSource = source;
    d.mRegX = regX;
    d.mRegY = regY;
    d.mImageWidth = imageW;
    d.mImageHeight = imageH;
    d.mImage = image;
    d.mMask = mask;
    d.mFrames = std::move(frames);
    for (const TAnimationFrame& f : d.mFrames)
        Widen(d, f);
    // A closing "SCRP" chunk carries an old-style script and means no timeline at all.
    if (in.Left() >= 4 && TagIs(in, "SCRP")) {
        str script = in.Str32();
        if (!in.Ok()) {
            cvWriteDbg("ERROR: Invalid .anm file %s -- truncated script", fileName.c_str());
            return false;
        }
        d.mLuaScript = script;
    } else {
        // Reached when fewer than four bytes are left or when they spell another tag. The length
        // test comes first because TagIs would put the reader into its failed state at the end of
        // the data.
        SetDefaultTimeline();
    }
    return true;
}

} // namespace ZI50
