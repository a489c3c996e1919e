// KMisteriousLady: the two peek figures, their sounds and timers.
// Depends on misteriouslady.h, specialhelpers.h, level/stageservices.h, toskel.
#include "tarrowin/characters/misteriouslady.h"
#include "tarrowin/characters/specialhelpers.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kStraight = "hotel/characters/misterious/misterious_lady.xml";
const char* const kOblique = "hotel/characters/misterious/misterious_lady_obl.xml";
// The top floor's corridor, where a walker's feet stand (design units).
const float kFeetY = 100.0f;

std::shared_ptr<KGameAnimatedSprite> figure(const char* file, bool mirrored, float x, float y)
{
    std::shared_ptr<KGameAnimatedSprite> f = KFactory::createAnim(file);
    if (mirrored)
        f->flipH(true);
    f->setLocation(ZI50::TVec2(x * kGameScreenScale, y * kGameScreenScale));
    f->SetVisible(false);
    return f;
}
} // namespace

KMisteriousLady::KMisteriousLady() = default;
KMisteriousLady::~KMisteriousLady() = default;

void KMisteriousLady::init()
{
    mStage = std::dynamic_pointer_cast<KStageServices>(getEntityParent());
    mSelf = std::static_pointer_cast<KMisteriousLady>(shared_from_this());
    setSprite(KFactory::createSprite(ZI50::str()));
    std::shared_ptr<KStageServices> stage = mStage.lock();
    // She is a guest's size and stands on the top floor's corridor (her
    // point is her feet), whole within that floor.
    if (stage && stage->getVenue() == 2) {
        mPeekLeft = figure(kOblique, true, 55, kFeetY);
        mPeekRight = figure(kStraight, true, 800, kFeetY);
    } else {
        mPeekLeft = figure(kStraight, false, 0, kFeetY);
        mPeekRight = figure(kOblique, false, 750, kFeetY);
    }
    getSprite()->AddChild(mPeekLeft, false);
    getSprite()->AddChild(mPeekRight, false);
}

void KMisteriousLady::peek(const std::shared_ptr<KGameAnimatedSprite>& f, bool left)
{
    if (!f)
        return;
    f->SetVisible(true);
    f->Play("main");
    std::weak_ptr<KMisteriousLady> self = mSelf;
    specials::notify(self, kPeekMs, [self, left] {
        if (std::shared_ptr<KMisteriousLady> lady = self.lock())
            left ? lady->playLeftBack() : lady->playRightBack();
    });
    specials::playOnce("audio/sfx/sfx_mystery_character");
}

void KMisteriousLady::withdraw(const std::shared_ptr<KGameAnimatedSprite>& f)
{
    if (!f)
        return;
    f->SetVisible(true);
    f->Play("DoAnimBack");
    std::weak_ptr<KGameAnimatedSprite> weakFigure = f;
    specials::notify(mSelf, kBackMs, [weakFigure] {
        if (std::shared_ptr<KGameAnimatedSprite> g = weakFigure.lock())
            g->SetVisible(false);
    });
}

void KMisteriousLady::playLeft() { peek(mPeekLeft, true); }
void KMisteriousLady::playRight() { peek(mPeekRight, false); }
void KMisteriousLady::playLeftBack() { withdraw(mPeekLeft); }
void KMisteriousLady::playRightBack() { withdraw(mPeekRight); }
