// KGameHUD: what the bar shows, read back from its own sprites (texts
// without their markup, the meter's and the clock's frames, the hearts
// left) and written to the debug log as "HUD shows <what>: <value>" each
// time one of them changes, when the environment sets VANTREL_LOG_HUD; and
// as it goes, whether the last frame drawn showed it (a level's bar lives
// on under the full-screen suite or shop after a win). A run that ends on a
// screenshot can then tell exactly what the HUD of its last frame said,
// where a picture compared with a tolerance cannot tell one digit from
// another.
// Depends on gamehud.h, the sprites, the window manager and the debug log.
#include "tarrowin/hud/gamehud.h"
#include "cv/animatedsprite.h"
#include "cv/dbg.h"
#include "cv/windowmanager.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

uint32_t frameTime()
{
    ZI50::TWindowManager* windows = ZI50::TWindowManager::GetInstance();
    return windows ? windows->GetFrameTime() : 0;
}

// The bar's root sprite: it keeps the time of the frame that last drew it.
class KHudRootSprite : public KGameSprite
{
public:
    KHudRootSprite() : KGameSprite(ZI50::TVec2(0, 0), 1) {}
    void Draw(const ZI50::TDrawSpec& parent, int depth) override
    {
        mDrawn = true;
        mDrawnAt = frameTime();
        KGameSprite::Draw(parent, depth);
    }
    bool drawnOnLastFrame() const { return mDrawn && mDrawnAt == frameTime(); }

private:
    bool mDrawn = false;
    uint32_t mDrawnAt = 0;
};

bool shownLogged()
{
    static const bool on = getenv("VANTREL_LOG_HUD") != nullptr;
    return on;
}

// The text as read: the rich-text tags taken out.
std::string plainText(const ZI50::str& text)
{
    std::string out;
    bool inTag = false;
    for (const char* c = text.get_utf8(); c && *c; ++c) {
        if (*c == '<')
            inTag = true;
        else if (*c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += *c;
    }
    return out;
}

// "(none)" for no sprite, "(hidden)" and "(empty)" for nothing to read.
std::string textShown(const std::shared_ptr<KGameTextSprite>& text)
{
    if (!text)
        return "(none)";
    if (!text->IsVisible())
        return "(hidden)";
    const std::string plain = plainText(text->getText());
    return plain.empty() ? "(empty)" : plain;
}

std::string frameShown(const std::shared_ptr<KGameAnimatedSprite>& sprite)
{
    return sprite ? std::to_string(sprite->GetCurrentFrame()) : "(none)";
}

} // namespace

void KGameHUD::noteShown()
{
    if (!shownLogged() || !getSprite())
        return;
    const std::pair<const char*, std::string> shown[] = {
        {"level", textShown(mLevelText)},
        {"goal", textShown(mGoalText)},
        {"score", textShown(mScoreText)},
        {"star-bucks", textShown(mStarBucksText)},
        {"sign", textShown(mSignText)},
        {"meter frame", frameShown(mScoreMeter)},
        {"clock frame", frameShown(mDayClock)},
        {"hearts", mHeartsBackground ? std::to_string(mHearts.size()) : "(none)"},
        {"hint", textShown(mClosingHint)},
    };
    for (const auto& item : shown) {
        std::string& before = mShownNoted[item.first];
        if (before == item.second)
            continue;
        before = item.second;
        ZI50::cvWriteDbg("HUD shows %s: %s", item.first, item.second.c_str());
    }
}

std::shared_ptr<KGameSprite> KGameHUD::makeRootSprite()
{
    return std::make_shared<KHudRootSprite>();
}

void KGameHUD::noteGone()
{
    if (!shownLogged() || mShownNoted.empty())
        return;
    const auto* root = dynamic_cast<const KHudRootSprite*>(getSprite().get());
    ZI50::cvWriteDbg("HUD goes; the last frame drawn showed it: %s", root && root->drawnOnLastFrame() ? "yes" : "no");
}
