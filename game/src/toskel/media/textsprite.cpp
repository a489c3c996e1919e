// KGameTextSprite: rendering rich text into a texture, shared by the sprites
// that show the same text in the same style, and its place in the rebuild
// registry.
#include "toskel/media/textsprite.h"
#include "cv/dbg.h"
#include "cv/drawspec.h"
#include "cv/effect.h"
#include "cv/renderer.h"
#include "cv/texture.h"
#include "cv/textgraphic.h"
#include "cv/unit.h"
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
uint32_t boxSide(int32_t low, int32_t high)
{
    return high > low ? (uint32_t)(high - low) : 0u;
}

// Rendered texts by everything that decides their pixels. Numbers on luggage,
// queues and room plates come and go all the time: a text shown again takes
// the texture still held by another sprite instead of rendering a new one.
// Main thread only; entries of textures no sprite holds are swept as it grows.
std::map<std::string, std::weak_ptr<ZI50::TTexture>>& textCache()
{
    static auto* cache = new std::map<std::string, std::weak_ptr<ZI50::TTexture>>;
    return *cache;
}

size_t gSweepAt = 64;

// Textures kept past their sprites: this generation's and the one before.
struct TKeptTexts
{
    std::vector<std::shared_ptr<ZI50::TTexture>> current, previous;
};

TKeptTexts& keptTexts()
{
    static auto* kept = new TKeptTexts;
    return *kept;
}

std::string textKey(const ZI50::str& text, const ZI50::str& font, int size, const ZI50::TURect& rect,
                    unsigned flags, const ZI50::TColor& colour)
{
    char style[192];
    snprintf(style, sizeof style, "%d %d %d %d %d %u %a %a %a %a|", size, rect.left, rect.top, rect.right,
             rect.bottom, flags, colour.r, colour.g, colour.b, colour.a);
    return std::string(style) + font.std_str() + "|" + text.std_str();
}

void rememberText(const std::string& key, const std::shared_ptr<ZI50::TTexture>& texture)
{
    auto& cache = textCache();
    cache[key] = texture;
    if (cache.size() < gSweepAt)
        return;
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    gSweepAt = std::max<size_t>(64, cache.size() * 2);
}
} // namespace

KGameTextSprite::KGameTextSprite(const ZI50::str& text, const ZI50::str& font, int size,
                                 const ZI50::TURect& rect, unsigned flags, const ZI50::TColor& colour)
    : ZI50::TTextSprite(boxSide(rect.left, rect.right), boxSide(rect.top, rect.bottom), 0),
      mText(text), mFont(font), mSize(size), mRect(rect), mFlags(flags), mColour(colour)
{
    createTexture(false);
    SetTexture(mTexture);
}

KGameTextSprite::~KGameTextSprite()
{
    if (mRegistered)
        if (KResourceBuildingListener* registry = KResourceBuildingListener::peekInstance())
            registry->deleteListener(this);
}

void KGameTextSprite::init()
{
    mSelf = std::static_pointer_cast<KGameTextSprite>(weak_from_this().lock());
    if (mRegistered)
        return;
    KResourceBuildingListener::getInstance()->addListener(this);
    mRegistered = true;
}

void KGameTextSprite::setText(const ZI50::str& text)
{
    if (text.bytes() == mText.bytes() && text.std_str() == mText.std_str())
        return;
    mText = text;
    createTexture(false);
    SetTexture(mTexture);
}

void KGameTextSprite::setSize(int size)
{
    mSize = size;
    createTexture(true);
    SetTexture(mTexture);
}

void KGameTextSprite::keepTexture()
{
    // Kept once however often its text is shown (a score's points, a queue's numbers).
    std::vector<std::shared_ptr<ZI50::TTexture>>& current = keptTexts().current;
    if (mTexture && std::find(current.begin(), current.end(), mTexture) == current.end())
        current.push_back(mTexture);
}

void KGameTextSprite::beginKeptGeneration()
{
    TKeptTexts& kept = keptTexts();
    kept.previous.swap(kept.current);
    kept.current.clear();
}

void KGameTextSprite::Build()
{
    // The kept textures were rendered into the lost context.
    keptTexts().current.clear();
    keptTexts().previous.clear();
    createTexture(true);
    SetTexture(mTexture);
}

void KGameTextSprite::Draw(const ZI50::TDrawSpec& parent, int depth)
{
    ZI50::TSprite::Draw(parent, depth);
}

void KGameTextSprite::DrawSprite(const ZI50::TDrawSpec& spec)
{
    if (mText.empty()) {
        int32_t blend = spec.mBlendMode;
        if (blend < 0)
            if (ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance())
                if (auto effect = renderer->GetDefault2dEffect())
                    blend = effect->GetBlendMode();
        // The texture is filled with clear white: these modes leave the destination as it is.
        if (blend == ZI50::TEffect::kBlendNormal || blend == ZI50::TEffect::kBlendAdditiveAlpha ||
            blend == ZI50::TEffect::kBlendMultiplicative)
            return;
    }
    ZI50::TSprite::DrawSprite(spec);
}

void KGameTextSprite::setLocation(const ZI50::TVec2& p)
{
    mDrawSpec.mMatrix.SetTranslation(p.x, p.y);
    mDrawSpec.mMatrix.m[2][2] = 1.0f;
}

ZI50::TVec2 KGameTextSprite::getLocation() const
{
    return mDrawSpec.mMatrix.GetTranslation();
}

void KGameTextSprite::createTexture(bool fresh)
{
    // A fresh render replaces the shared one only where this sprite held it: after a
    // context rebuild, the first sprite renders anew and the others take its texture.
    const std::string key = textKey(mText, mFont, mSize, mRect, mFlags, mColour);
    auto& cache = textCache();
    auto found = cache.find(key);
    std::shared_ptr<ZI50::TTexture> shared = found == cache.end() ? nullptr : found->second.lock();
    if (shared && (!fresh || shared != mTexture)) {
        mTexture = shared;
        return;
    }
    mTexture.reset();
    const uint32_t w = boxSide(mRect.left, mRect.right);
    const uint32_t h = boxSide(mRect.top, mRect.bottom);
    if (w == 0 || h == 0) {
        ZI50::cvWriteDbg("Warning: text sprite with an empty box (%d, %d, %d, %d)", mRect.left,
                         mRect.top, mRect.right, mRect.bottom);
        return;
    }
    std::shared_ptr<ZI50::TTexture> texture =
        ZI50::TTexture::Create(w, h, true, ZI50::TTexture::kTextTexture, ZI50::str());
    if (!texture) {
        ZI50::cvWriteDbg("Warning: no %u x %u texture for a text sprite; it shows nothing", w, h);
        return;
    }
    ZI50::TRenderer* renderer = ZI50::TRenderer::PeekInstance();
    if (renderer)
        renderer->FillRect(mRect, ZI50::TColor(1, 1, 1, 0), texture);

    ZI50::TTextGraphic layout(mText, w, h, mFlags, mFont, mSize > 0 ? (uint32_t)mSize : 0u, mColour);
    layout.SetAlphaBlend();

    // Outlined text is moved in from the edges it would otherwise spill over.
    const int s2 = TUnit(2.0f).ToInt();
    const int s10 = TUnit(-10.0f).ToInt();
    ZI50::TVec2 at(0, 0);
    int height = (int)h;
    if (mText.find("<outline") >= 0) {
        if (mFlags == ZI50::kHAlignRight) {
            at = ZI50::TVec2((float)s10, (float)s2);
            height = (int)h - s2;
        } else if (mFlags == 0) {
            at = ZI50::TVec2((float)s2, (float)s2);
            height = (int)h - s2;
        }
    }
    layout.Draw(at, height > 0 ? (uint32_t)height : 0u, 1.0f, 1.0f, texture);
    mTexture = texture;
    // Made while no renderer was there, the texture holds no text (nor storage
    // a later renderer draws): it serves this sprite alone, never another
    // showing the text once a renderer draws.
    if (renderer)
        rememberText(key, texture);
}
