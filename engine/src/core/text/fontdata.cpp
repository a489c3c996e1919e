// TFontData: the process-wide font cache. Fonts load once by name and live until the cache
// ends; a missing file falls back to "fonts/default.mvec", then to the built-in font.
// Depends on cv/font.h, cv/file.h, cv/dbg.h.
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/font.h"

namespace ZI50 {

TFontData* TFontData::mInstance = nullptr;

namespace {
// A font file larger than this is refused (the largest useful font is far smaller).
const unsigned long kMaxFontFile = 16ul << 20;

bool ReadWhole(TFile& file, std::vector<uint8_t>* out)
{
    file.Seek(0, kSeekEnd);
    long size = file.Tell();
    file.Seek(0, kSeekStart);
    if (size < 0 || (unsigned long)size > kMaxFontFile)
        return false;
    out->resize((size_t)size);
    unsigned long got = size ? file.Read(out->data(), (unsigned long)size) : 0;
    out->resize(got);
    return true;
}
}

TFontData::~TFontData()
{
    for (auto& f : mFonts)
        delete f.second;
}

TFontData* TFontData::GetInstance()
{
    if (!mInstance)
        mInstance = new TFontData;
    return mInstance;
}

void TFontData::DestroyInstance()
{
    delete mInstance;
    mInstance = nullptr;
}

TMvecFont* TFontData::GetMvec(const str& name)
{
    auto it = mFonts.find(name);
    if (it != mFonts.end())
        return it->second;

    std::vector<uint8_t> image;
    bool have = false;
    if (name == "__DEFAULT") {
        have = cvGetBuiltInFont(&image);
    } else {
        TFile file;
        bool opened = file.Open(name, kFileRead);
        if (!opened) {
            opened = file.Open(str("fonts/default.mvec"), kFileRead);
            cvWriteDbg("Font %s not found.  Using default.mvec.", name);
        }
        if (opened) {
            have = ReadWhole(file, &image);
            file.Close();
            if (!have)
                cvWriteDbg("ERROR: font file for %s is too large", name);
        }
        if (!have) {
            cvWriteDbg("Font default.mvec not found.  Using Vantrel internal font.");
            have = cvGetBuiltInFont(&image);
        }
    }
    TMvecFont* font = new TMvecFont(have ? image.data() : nullptr, have ? image.size() : 0);
    mFonts[name] = font;
    return font;
}

} // namespace ZI50
