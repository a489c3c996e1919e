// KTextureMap: the XML and ".ani" frame-list readers and the frame lookups.
// The ".ani" reader checks every read against the end of the file: a short or
// damaged file leaves the map empty with one debug line.
#include "toskel/media/texturemap.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/texture.h"
#include "cv/xml.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Little-endian reads from an open file; any short read sets failed.
class AniReader
{
public:
    // The reader only borrows the file: it has no destructor that closes it, so ParseFromANI must
    // delete it on each way out.
    explicit AniReader(ZI50::TFile* file) : mFile(file) {}
    bool failed() const { return mFailed; }

    // Failure is sticky: after one short read, later calls leave the file and the output alone.
    // Callers can therefore read several fields in a row and test failed() once. A length of 0
    // succeeds without a read.
    bool bytes(void* out, unsigned long n)
    {
        if (mFailed)
            return false;
        if (n && mFile->Read(out, n) != n)
            mFailed = true;
        return !mFailed;
    }
    int32_t i32()
    {
        unsigned char b[4] = {0, 0, 0, 0};
        bytes(b, 4);
        // The bytes are widened to unsigned before shifting, since a top byte of 128 or more would
        // not fit a signed int after << 24. FF FF FF FF gives -1.
        return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
    }
    int16_t i16()
    {
        unsigned char b[2] = {0, 0};
        bytes(b, 2);
        return (int16_t)((uint16_t)b[0] | (uint16_t)b[1] << 8);
    }
    void skip(unsigned long n)
    {
        // Skipped bytes are really read, in pieces of up to 64 (100 goes as 64 and 36), so that a
        // file ending inside them is noticed.
        char buffer[64];
        while (n && !mFailed) {
            unsigned long part = n < sizeof buffer ? n : sizeof buffer;
            bytes(buffer, part);
            n -= part;
        }
    }
    // A 16-bit signed length, then that many bytes; a negative length is damage.
    ZI50::str string()
    {
        const int16_t n = i16();
        if (n < 0)
            mFailed = true;
        // An empty result means either a zero length or a failure; only failed() tells them apart.
        if (mFailed || n == 0)
            return ZI50::str();
        std::string text((size_t)n, '\0');
        bytes(&text[0], (unsigned long)n);
        return mFailed ? ZI50::str() : ZI50::str(text.data(), (unsigned long)text.size());
    }

private:
    ZI50::TFile* mFile;
    bool mFailed = false;
};

int intAttribute(const ZI50::TiXmlElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value ? std::atoi(value) : 0;
}

// The name with the first occurrence of extension removed.
ZI50::str withoutFirst(const ZI50::str& name, const char* extension)
{
    ZI50::str result = name;
    const int at = result.find(extension);
    if (at >= 0)
        result.erase(at, (int)std::strlen(extension));
    return result;
}

} // namespace

KTextureMap::KTextureMap(const ZI50::str& fileName)
{
    if (ZI50::TFile::Exists(fileName)) {
        // A name given in its ".ani" form is read as what it is; every other
        // name is read as XML whatever its extension.
        const int length = (int)fileName.length_u();
        // The readers' results are not passed on, so a caller sees a failed load only as a map
        // without frames or texture.
        if (length > 4 && fileName.substr(length - 4) == ".ani")
            ParseFromANI(fileName);
        else
            ParseFromXML(fileName);
        return;
    }
    ZI50::str ani = fileName;
    ani.replace(".xml", ".ani");
    if (ZI50::TFile::Exists(ani))
        ParseFromANI(ani);
}

KTextureMap::~KTextureMap() = default;

ZI50::TDrawSpec KTextureMap::defaultDrawSpec()
{
    return ZI50::TDrawSpec(ZI50::TVec2(0, 0), 1.0f, 1.0f, 0);
}

void KTextureMap::clear()
{
    mImageName = ZI50::str();
    mMaskName = ZI50::str();
    mTexture.reset();
    mFrames.clear();
}

void KTextureMap::loadTexture(const ZI50::str& fileName, const ZI50::str& extension, const ZI50::str& mask)
{
    mImageName = withoutFirst(fileName, extension.c_str());
    // An XML map with no "img" element or no "mask" attribute arrives here with an empty mask too,
    // and takes the plain lookup.
    if (mask.empty()) {
        mMaskName = ZI50::str();
        mTexture = ZI50::TTexture::Get(mImageName);
    } else {
        mMaskName = fileName + mask;
        mTexture = ZI50::TTexture::GetMerged(mImageName, mMaskName);
    }
}

bool KTextureMap::ParseFromXML(const ZI50::str& fileName)
{
    ZI50::TiXmlDocument doc;
    if (!doc.LoadFile(fileName, TIXML_ENCODING_UTF8)) {
        ZI50::cvWriteDbg("Warning: texture map %s does not parse as XML", fileName);
        return false;
    }
    const ZI50::TiXmlElement* sequence = doc.FirstChildElement("sequence");
    if (!sequence) {
        ZI50::cvWriteDbg("Warning: texture map %s has no \"sequence\" element", fileName);
        return false;
    }
    const ZI50::TiXmlElement* img = sequence->FirstChildElement("img");
    const char* mask = img ? img->Attribute("mask") : nullptr;
    loadTexture(fileName, ".xml", ZI50::str(mask ? mask : ""));

    const ZI50::TiXmlElement* list = sequence->FirstChildElement("framelist");
    // A sequence without a frame list still counts as read: the texture is set and the frame count
    // stays as it was.
    if (!list)
        return true;
    for (const ZI50::TiXmlElement* frame = list->FirstChildElement("frame"); frame;
         frame = frame->NextSiblingElement("frame")) {
        const char* name = frame->Attribute("name");
        // A frame without a name is still added, so the numbers of the frames after it keep to
        // file order. Missing numeric attributes count as 0.
        AddLogicTexture(ZI50::str(name ? name : ""), intAttribute(frame, "regx"), intAttribute(frame, "regy"),
                        intAttribute(frame, "x"), intAttribute(frame, "y"), intAttribute(frame, "w"),
                        intAttribute(frame, "h"));
    }
    return true;
}

bool KTextureMap::ParseFromANI(const ZI50::str& fileName)
{
    ZI50::TFile* file = ZI50::cv_open(fileName, ZI50::kFileRead);
    if (!file)
        return false;
    AniReader in(file);
    unsigned char magic[4] = {0, 0, 0, 0};
    in.bytes(magic, 4);
    // The expected value in the message is "aniF" read little-endian: 'a' (0x61) is the lowest
    // byte and 'F' (0x46) the highest.
    if (in.failed() || std::memcmp(magic, "aniF", 4) != 0) {
        const uint32_t found = (uint32_t)magic[0] | (uint32_t)magic[1] << 8 | (uint32_t)magic[2] << 16 |
                               (uint32_t)magic[3] << 24;
        ZI50::cvWriteDbg("ERROR: Invalid .ani file %s -- header (expected 0x%08x, found 0x%08x)", fileName,
                         0x46696e61u, found);
        delete file;
        return false;
    }
    // Unused strings must still be read, because their length is stored in front of them and the
    // next field starts where they end.
    in.string();  // sequence name
    in.string();  // source
    in.skip(16);  // registration point, image size
    in.string();  // image name
    const ZI50::str mask = in.string();
    if (!in.failed())
        loadTexture(fileName, ".ani", mask);

    // After an earlier failure this gives 0, so the loop does not run. A negative count also means
    // no frames, and is not treated as damage.
    const int16_t count = in.i16();
    for (int i = 0; i < count && !in.failed(); ++i) {
        // Separate declarations are initialised from left to right, which matches the file order.
        // As arguments of one call, these reads could happen in any order.
        const int32_t x = in.i32(), y = in.i32(), w = in.i32(), h = in.i32();
        const ZI50::str name = in.string();
        in.skip(4);  // frame alpha
        const int32_t regx = in.i32(), regy = in.i32();
        in.skip(24);  // frame transform
        // Anchors are not kept, but each has a name of varying length, so they must be walked one
        // by one to reach the next frame.
        const int16_t anchors = in.i16();
        for (int a = 0; a < anchors && !in.failed(); ++a) {
            in.string();
            in.skip(8);
        }
        if (!in.failed())
            AddLogicTexture(name, regx, regy, x, y, w, h);
    }
    delete file;
    // Frames read before the damage are already in the map: if the file ends inside the fourth,
    // three have been added. clear() drops them together with the texture and its names.
    if (in.failed()) {
        ZI50::cvWriteDbg("ERROR: Invalid .ani file %s -- the file ends inside its frame list", fileName);
        clear();
        return false;
    }
    return true;
}

void KTextureMap::AddLogicTexture(const ZI50::str& frameName, int regx, int regy, int x, int y, int w, int h)
{
    TextureMapStruct frame;
    const int length = (int)frameName.length_u();
    // The ending is cut without looking at it: "door1.png" becomes "door1", but "door1" would
    // become "d". Names of four characters or fewer become empty.
    frame.name = length > 4 ? frameName.substr(0, length - 4) : ZI50::str();
    frame.drawSpec.mFlags = ZI50::TDrawSpec::kUseSourceRect | ZI50::TDrawSpec::kUseCenter;
    frame.drawSpec.mCenter = ZI50::TVec2((float)regx, (float)regy);
    // Computed wide so that huge values from a damaged file cannot overflow.
    auto clampSum = [](int a, int b) {
        // With a = 2147483000 and b = 1000 the sum is 2147484000, which is above INT32_MAX and
        // comes back as 2147483647.
        const long long s = (long long)a + b;
        return (int32_t)(s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : s);
    };
    // The rectangle takes edges, not sizes: x = 10 and w = 30 give a right edge of 40.
    frame.drawSpec.mSourceRect = ZI50::TRect(x, y, clampSum(x, w), clampSum(y, h));
    mFrames.push_back(frame);
}

// The name must be given as stored, without its ending. Of frames sharing a name, the later ones
// can be reached only by number.
ZI50::TDrawSpec KTextureMap::GetDrawSpec(const ZI50::str& frameName) const
{
    for (const TextureMapStruct& frame : mFrames)
        if (frame.name == frameName)
            return frame.drawSpec;
    return defaultDrawSpec();
}

ZI50::TDrawSpec KTextureMap::GetDrawSpec(int frameNumber) const
{
    // Zero has to be refused before the subtraction below, which would wrap round to a huge index.
    // With 5 frames, 5 reads index 4 and 6 gets the default.
    if (frameNumber < 1 || (size_t)frameNumber > mFrames.size())
        return defaultDrawSpec();
    return mFrames[(size_t)frameNumber - 1].drawSpec;
}

// Lets a caller tell a missing frame from a real one, which the draw spec returned by GetDrawSpec
// does not report.
bool KTextureMap::ExistsDrawSpec(const ZI50::str& frameName) const
{
    for (const TextureMapStruct& frame : mFrames)
        if (frame.name == frameName)
            return true;
    return false;
}
