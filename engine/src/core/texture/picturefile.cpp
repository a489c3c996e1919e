// Surface textures from image files: the loading options after "?", the read and decode
// through the codec front ends (PNG, JPEG with its alpha mask, JPEG 2000; PVR files go to
// the texture store's PVR reader) and the upload into the texture store. The decode half
// runs on any thread (a loader's decoding thread ahead of Process); the upload half on the
// loader thread. Depends on cv/surfacetexture.h, cv/imagecodec.h, cv/file.h, cv/platform.h.
#include "core/render/contentbounds.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/imagecodec.h"
#include "cv/platform.h"
#include "cv/surfacetexture.h"

#include <algorithm>
#include <string>

namespace ZI50 {

namespace {

bool NameHas(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

// Releases decoded pixels with the codec that made them.
void FreePixels(unsigned char* pixels, const std::string& file)
{
    if (pixels)
        TSurfaceTexture::FreeImage(pixels, str(file.c_str()));
}

// Decodes a PNG or JPEG mask by the name's extension; false for other formats.
bool DecodeMaskFile(const std::string& file, unsigned char** pixels, int* w, int* h)
{
    *pixels = nullptr;
    if (NameHas(file, ".png")) {
        int alpha = 0;
        unsigned long bg = 0;
        return EzPngLoadImage(file.c_str(), pixels, w, h, &bg, &alpha) != 0;
    }
    if (NameHas(file, ".jpg"))
        return EzJpegLoadImage(file.c_str(), pixels, w, h) != 0;
    return false;
}

// A "mask=" option in the text from "?" on names the mask in place of the argument's.
void TakeMaskOption(const std::string& options, std::string* mask)
{
    size_t m = options.find("mask=");
    if (m == std::string::npos)
        return;
    size_t start = m + 5;
    size_t end = options.find_first_of(",?", start);
    *mask = options.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Applies the loading options of the text from "?" on to data's flags.
void ApplyOptions(TTextureData* data, const std::string& options, bool* noalpha)
{
    if (NameHas(options, "slow") || NameHas(options, "simple"))
        data->SetFlag(TTextureData::kSlow, true);
    if (NameHas(options, "norotate"))
        data->mState |= TTextureData::kNoRotate;
    if (NameHas(options, "noalpha")) {
        *noalpha = true;
        data->SetFlag(TTextureData::kAlpha, false);
        data->SetFlag(TTextureData::kAlphaFromFile, false);
    } else if (NameHas(options, "alpha")) {
        data->SetFlag(TTextureData::kAlpha, true);
        data->SetFlag(TTextureData::kAlphaFromFile, false);
    }
    if (NameHas(options, "mipmap"))
        data->SetFlag(TTextureData::kMipmap, true);
    if (options.find("mask=") != std::string::npos) {
        data->SetFlag(TTextureData::kAlpha, true);
        data->SetFlag(TTextureData::kAlphaFromFile, false);
    }
}

// Writes the red channel of the mask into the picture's alpha (the overlap only when the
// sizes differ, with a debug line).
bool MergeMask(TDecodedPicture* picture, const char* nameArg, const char* maskArg)
{
    unsigned char* maskPixels = nullptr;
    int mw = 0, mh = 0;
    const std::string& maskFile = picture->mask;
    bool isCodec = NameHas(maskFile, ".png") || NameHas(maskFile, ".jpg");
    if (isCodec && !DecodeMaskFile(maskFile, &maskPixels, &mw, &mh))
        return false;
    const int width = picture->width, height = picture->height;
    unsigned char* pixels = picture->pixels;
    if (mw == width && mh == height) {
        for (size_t i = 0, n = (size_t)width * height; i < n; ++i)
            pixels[i * 4 + 3] = maskPixels[i * 4 + 2];
    } else {
        int cw = std::min(width, mw), ch = std::min(height, mh);
        for (int yy = 0; yy < ch; ++yy)
            for (int xx = 0; xx < cw; ++xx)
                pixels[((size_t)yy * width + xx) * 4 + 3] = maskPixels[((size_t)yy * mw + xx) * 4 + 2];
        cvWriteDbg("ERROR: Attempting to merge two textures that don't have identical "
                   "dimensions! [%s][%s]",
                   nameArg, maskArg ? maskArg : "");
    }
    FreePixels(maskPixels, maskFile);
    return true;
}

// Decodes the image file itself by its extension.
bool DecodeImage(TDecodedPicture* picture)
{
    const std::string& file = picture->file;
    int alpha = 0;
    if (NameHas(file, ".png")) {
        unsigned long bg = 0;
        if (!EzPngLoadImage(file.c_str(), &picture->pixels, &picture->width, &picture->height, &bg, &alpha))
            return false;
    } else if (NameHas(file, ".jpg")) {
        if (!EzJpegLoadImage(file.c_str(), &picture->pixels, &picture->width, &picture->height))
            return false;
    } else if (NameHas(file, ".jp2")) {
        picture->jp2 = true;
        if (!EzJp2LoadImage(file.c_str(), &picture->pixels, &picture->width, &picture->height, &alpha))
            return false;
    } else {
        return false;
    }
    picture->fileAlpha = alpha != 0;
    return true;
}

// The texture keeps the names it was loaded from. The main thread reads them (its size
// query, GetName) while the loader thread uploads, so a name is written only when it
// changes: rewriting an equal one would swap the string's record under a reader.
void KeepNames(TTextureData* data, const char* nameArg, const std::string& mask)
{
    if (data->mName != nameArg)
        data->mName = str(nameArg);
    if (data->mMaskName != mask.c_str())
        data->mMaskName = str(mask.c_str());
}

// The upload half: flags from the decoded file, the size check, storage and texels.
bool UploadPicture(TTextureData* data, const char* nameArg, const TDecodedPicture& picture,
                   bool noalpha)
{
    if (picture.pvr) {
        KeepNames(data, nameArg, picture.mask);
        return data->PvrLoadImage(str(picture.file.c_str()), str(picture.mask.c_str()));
    }
    if (picture.autoMask)
        data->SetFlag(TTextureData::kAlpha, !noalpha);
    else if ((NameHas(picture.file, ".png") || picture.jp2) && data->HasFlag(TTextureData::kAlphaFromFile))
        data->SetFlag(TTextureData::kAlpha, picture.fileAlpha);
    if (picture.jp2)
        data->SetFlag(TTextureData::kNoReload, true);
    const int width = picture.width, height = picture.height;
    int32_t maxSize = TTexture::GetMaxTextureSize();
    if (maxSize > 0 && (width > maxSize || height > maxSize) && !data->HasFlag(TTextureData::kSlow)) {
        if (!TPlatform::IsEnabled(str("autoslow")))
            return false;
        data->SetFlag(TTextureData::kSlow, true);
    }
    KeepNames(data, nameArg, picture.mask);
    // An image read from a file takes no more storage than its own size where the driver
    // allows (a 1100 x 128 strip in 2048 x 128 would waste 42 percent); sampling at its
    // edges then clamps to its own texels, not to storage never written.
    data->SetFlag(TTextureData::kExactStorage, true);
    // Storage and texels in one step: storage about to be filled whole is not cleared
    // first, and the decoded pixels go in as they are.
    bool ok = data->CreateFilled((uint32_t)width, (uint32_t)height,
                                 reinterpret_cast<const TColor32*>(picture.pixels));
    if (ok) {
        data->mWidth = (uint32_t)width;
        data->mHeight = (uint32_t)height;
        // Where the picture shows anything: the renderer leaves out the rest of its quads.
        if (data->HasFlag(TTextureData::kAlpha))
            data->SetContent(picture.content ? picture.content
                                             : std::make_shared<TContentMap>(picture.pixels, width, height));
    }
    if (!ok)
        cvWriteDbg("ERROR: Failed to create the texture for %s", picture.file.c_str());
    return ok;
}

} // namespace

TDecodedPicture::~TDecodedPicture()
{
    FreePixels(pixels, file);
}

bool cvDecodePictureFile(const char* nameArg, const char* maskArg, TDecodedPicture* picture)
{
    if (!picture || !nameArg)
        return false;
    picture->ok = false;
    std::string name = nameArg;
    std::string maskName = maskArg ? maskArg : "";
    size_t q = name.find('?');
    if (q != std::string::npos) {
        TakeMaskOption(name.substr(q), &maskName);
        name.erase(q);
    }
    picture->file = TSurfaceTexture::Find(str(name.c_str())).std_str();
    if (picture->file.empty())
        return false;
    const std::string& file = picture->file;
    if (!maskName.empty()) {
        picture->mask = TSurfaceTexture::Find(str(maskName.c_str())).std_str();
        if (picture->mask.empty())
            return false;
    }
    if (NameHas(file, ".pvz") || NameHas(file, ".pvr")) {
        picture->pvr = true;
        return picture->ok = true;
    }
    if (NameHas(file, ".jpg") && picture->mask.empty()) {
        std::string autoMask = file.substr(0, file.rfind(".jpg")) + ".mask.png";
        if (TFile::Exists(str(autoMask.c_str()))) {
            picture->mask = autoMask;
            picture->autoMask = true;
        }
    }
    if (!DecodeImage(picture))
        return false;
    if (!picture->mask.empty() && !MergeMask(picture, nameArg, maskArg))
        return false;
    // Pictures whose alpha comes from the file or a mask are most often drawn with it.
    if (picture->fileAlpha || !picture->mask.empty())
        picture->content = std::make_shared<TContentMap>(picture->pixels, picture->width, picture->height);
    return picture->ok = true;
}

bool cvTextureDataLoadFile(TTextureData* data, const char* nameArg, const char* maskArg,
                           TDecodedPicture* decoded)
{
    if (!data || !nameArg)
        return false;
    std::string name = nameArg;
    bool noalpha = false;
    size_t q = name.find('?');
    if (q != std::string::npos)
        ApplyOptions(data, name.substr(q), &noalpha);
    TDecodedPicture own;
    if (!decoded) {
        cvDecodePictureFile(nameArg, maskArg, &own);
        decoded = &own;
    }
    return decoded->ok && UploadPicture(data, nameArg, *decoded, noalpha);
}

void TSurfaceTexture::Prepare()
{
    if (!mData || mData->mName.empty())
        return;
    std::unique_ptr<TDecodedPicture> picture(new TDecodedPicture);
    cvDecodePictureFile(mData->mName.c_str(), mData->mMaskName.c_str(), picture.get());
    mPrepared = std::move(picture);
}

void TSurfaceTexture::TakePrepared(const str& name, const str& mask,
                                   std::unique_ptr<TDecodedPicture> picture)
{
    if (!mData || mLoadState.load() != kNotLoaded)
        return;
    if (name == mData->mName && mask == mData->mMaskName)
        mPrepared = std::move(picture);
}

bool TSurfaceTexture::Process()
{
    if (!mData)
        return false;
    std::unique_ptr<TDecodedPicture> prepared = std::move(mPrepared);
    str name = mData->mName, mask = mData->mMaskName;
    if (!cvTextureDataLoadFile(mData, name.c_str(), mask.c_str(), prepared.get()))
        return false;
    FixUV();
    MarkMemoryUsed();
    return true;
}

} // namespace ZI50
