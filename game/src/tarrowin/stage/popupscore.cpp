// KPopUpScore: the text sprite, the drift and the scheduled removal.
// Depends on popupscore.h, stage.h, toskel/logic/gamelogic.h, toskel/factory.h.
#include "tarrowin/stage/popupscore.h"
#include "cv/dbg.h"
#include "cv/textgraphic.h"
#include "tarrowin/stage/stage.h"
#include "toskel/factory.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cmath>

namespace {
const unsigned kHAlignRight = 2;
const char* const kFont = "fonts/barmeno.mvec";
// Room left of the text in its box: the outline, and the text sprite moves
// right-aligned outlined text 10 units in from the right edge.
const int kSideRoom = 24;
const int kRightInset = 10;
const int kBelowLine = 10;

// The text laid out on one line at the size, from the top of its box: its
// width, and the rows of its line (its letters stand within them).
ZI50::TRect lineBounds(const ZI50::str& markup, int size, const ZI50::TColor& colour)
{
    ZI50::TTextGraphic layout(markup, 8192, (uint32_t)std::max(1, 4 * size), 0, ZI50::str(kFont),
                              (uint32_t)std::max(1, size), colour);
    ZI50::TRect bounds;
    layout.GetTextBounds(&bounds, 1.0f);
    return bounds;
}
} // namespace

KPopUpScore::KPopUpScore(const ZI50::str& text, ZI50::TVec2 location, const ZI50::TColor& colour, int lifetime,
                         int size)
    : mLifetime(lifetime), mColour(colour)
{
    mMarkup = ZI50::str("<outline color='000000' size='1'>") + text + "</outline>";
    mSprite = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
    mSprite->setLocation(location);
    makeText(size > 0 ? size : kScaled(30));
}

int KPopUpScore::boxHeight()
{
    return kScaled(50);
}

ZI50::TVec2 KPopUpScore::keepOnScreen(ZI50::TVec2 p, float width, int lifetime)
{
    const float h = (float)boxHeight();
    p.x = std::max(width / 2, std::min(p.x, (float)SCREEN_WIDTH - width / 2));
    p.y = std::max(h / 2 + rise(lifetime), std::min(p.y, (float)SCREEN_HEIGHT - h / 2));
    return p;
}

int KPopUpScore::boxWidth() const
{
    return mTextSprite ? (int)(mTextSprite->getRect().right - mTextSprite->getRect().left) : kScaled(190);
}

void KPopUpScore::makeText(int size)
{
    // The box holds the text on one line: a wider text widens it to the
    // left, its right end where it was.
    const int before = mTextSprite ? boxWidth() : kScaled(190);
    const ZI50::TRect line = lineBounds(mMarkup, size, mColour);
    mInkWidth = line.right - line.left;
    // (Without a line, the box's upper half.)
    mInkTop = line.bottom > line.top ? std::max(0, line.top) : 0;
    mInkBottom = line.bottom > line.top ? std::min(boxHeight(), line.bottom) : boxHeight() / 2;
    const int width = std::max(kScaled(190), mInkWidth + kScaled(kSideRoom));
    if (mTextSprite)
        mSprite->RemoveChild(mTextSprite);
    mTextSprite = KFactory::createTextSprite(mMarkup, kFont, size, ZI50::TURect(0, 0, width, boxHeight()),
                                             kHAlignRight, mColour);
    // The same points, tips and labels come again all level long: rendered once.
    mTextSprite->keepTexture();
    mSprite->AddChild(mTextSprite);
    ZI50::TVec2 at = mSprite->getLocation();
    at.x -= (float)(width - before);
    // Whole on the screen as it rises: the text's box is drawn centred on
    // the point.
    mSprite->setLocation(keepOnScreen(at, (float)width, mLifetime));
}

ZI50::TRect KPopUpScore::box() const
{
    const ZI50::TVec2 at = mSprite->getLocation();
    const int left = (int)std::floor(at.x - (float)boxWidth() / 2), top = (int)std::floor(at.y - (float)boxHeight() / 2);
    return ZI50::TRect(left, top, left + boxWidth(), top + boxHeight());
}

ZI50::TRect KPopUpScore::inkBand() const
{
    const ZI50::TVec2 at = mSprite->getLocation();
    const int right = (int)(at.x + (float)boxWidth() / 2) - kScaled(kRightInset);
    const int top = (int)(at.y - (float)boxHeight() / 2);
    // (A little round the letters: their outline draws past their measure,
    // and the text sprite draws outlined text 2 units down.)
    return ZI50::TRect(right - mInkWidth - kScaled(2), top + mInkTop - kScaled(2), right + kScaled(2),
                       top + mInkBottom + kScaled(kBelowLine));
}

KPopUpScore::~KPopUpScore() {}

void KPopUpScore::init()
{
    std::shared_ptr<KStage> stage = std::dynamic_pointer_cast<KStage>(getEntityParent());
    if (!stage) {
        ZI50::cvWriteDbg("Warning: a score pop-up outside a stage is never removed");
        return;
    }
    std::weak_ptr<KStage> weakStage = stage;
    std::weak_ptr<KPopUpScore> self = std::static_pointer_cast<KPopUpScore>(shared_from_this());
    // The message belongs to this pop-up: removed earlier, it is dropped.
    KGameLogic::getInstance()->notify(
        [weakStage, self]() {
            std::shared_ptr<KStage> s = weakStage.lock();
            std::shared_ptr<KPopUpScore> p = self.lock();
            if (s && p)
                s->destroyPopUp(p);
        },
        mLifetime, self, 1, "popups");
}

void KPopUpScore::setSize(int size)
{
    makeText(size);
}

void KPopUpScore::onUpdate(int dt)
{
    ZI50::TVec2 p = mSprite->getLocation();
    p.y -= dt * kDriftPerMs;
    mSprite->setLocation(p);
}
