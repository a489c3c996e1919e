// KGameHUD: the closing hint. Once every group of a story level has gone,
// the day ends only when no room is left dirty and the heroine has taken the
// last laundry bag to the laundry; until then a line over the empty lobby tells the
// player what is left to do. It goes as soon as the level is done. The
// tutorial level has a lesson of its own for this moment and no hint.
// Depends on gamehud.h, level/stageservices.h, board/map.h,
// characters/olvi.h, toskel/factory.h, the sprites, the string table.
#include "tarrowin/hud/gamehud.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "cv/stringtable.h"
#include "cv/textgraphic.h"
#include "tarrowin/board/map.h"
#include "tarrowin/characters/olvi.h"
#include "tarrowin/guests/guestkinds.h"
#include "tarrowin/level/stageservices.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"
#include "toskel/screenscale.h"

namespace {
const char* const kCleanRoomsKey = "hint_close_clean_rooms";
const char* const kLaundryKey = "hint_close_laundry";
const int kHintSize = 20;
// One line over the front of the lobby floor, which is empty by then: clear
// of the rooms and the bottom bar.
const float kHintY = 500.0f;
const float kHintWidth = 760.0f;

// The hint's centre across the screen: the middle, left of the fourth
// hotel's buffet, which stands on the front of its lobby floor, or in the
// Regent right of the CLOSED sign at the lobby's left end.
float hintCentreX(int venue)
{
    return venue == 4 ? 290.0f : (venue == 3 ? 420.0f : 400.0f);
}
} // namespace

void KGameHUD::onUpdate(int)
{
    updateClosingHint();
    noteShown();
}

ZI50::str KGameHUD::closingHintKey() const
{
    std::shared_ptr<KStageServices> owner = stage();
    if (!owner || isEndless() || owner->isTutorialStage() || owner->isLevelDone() ||
        owner->isEndBlocked() || !owner->getCustomerGroups().empty())
        return ZI50::str();
    if (owner->getMap() && owner->getMap()->anyDirtyRoom())
        return kCleanRoomsKey;
    if (owner->getOlvi() && owner->getOlvi()->isCarryingItem(ITEM_LAUNDRY, -1))
        return kLaundryKey;
    return ZI50::str();
}

void KGameHUD::updateClosingHint()
{
    const ZI50::str key = closingHintKey();
    if (key == mClosingHintKey)
        return;
    mClosingHintKey = key;
    if (mClosingHint && getSprite())
        getSprite()->RemoveChild(mClosingHint);
    mClosingHint.reset();
    ZI50::cvWriteDbg("HUD: closing hint %s", key.empty() ? "gone" : key.get_utf8());
    if (key.empty() || !getSprite())
        return;
    ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance();
    ZI50::TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    const ZI50::str text = table ? table->GetString(key) : key;
    mClosingHint = KFactory::createTextSprite(
        ZI50::str("<outline color=\"000000\" size=2>") + text + "</outline>", "fonts/barmeno.mvec",
        kScaled((float)kHintSize), ZI50::TURect(0, 0, kScaled(kHintWidth), kScaled(60)), ZI50::kHAlignCenter,
        ZI50::TColor(1, 1, 1, 1));
    // A text sprite is drawn around its point.
    getSprite()->AddChild(mClosingHint);
    std::shared_ptr<KStageServices> owner = stage();
    const float x = hintCentreX(owner ? owner->getVenue() : 1);
    mClosingHint->setLocation(ZI50::TVec2((float)kScaled(x), (float)kScaled(kHintY)));
}
