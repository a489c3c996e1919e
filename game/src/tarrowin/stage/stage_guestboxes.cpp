// KStage: what the guests show on the board, for the dogs' bubbles and the
// staff member's face to keep clear of: each standing group's request
// bubble and hearts, the wake-up clocks, the dogs' bubbles (the hotel's and
// the dog lovers') and the staff member's faces at the switches. A group
// walking by is left out: a bubble moved for it would jump aside and back
// as it passed. And the groups waiting in the lobby, for the heroine to
// rest clear of.
// Depends on stage.h, characters/dog.h, guests (group, guest, dog, layout), posts/switchpost.h, toskel sprites.
#include "tarrowin/stage/stage.h"
#include "tarrowin/stage/stage_covermemo.h"
#include "tarrowin/characters/dog.h"
#include "tarrowin/guests/customer.h"
#include "tarrowin/guests/customerdog.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/grouplayout.h"
#include "tarrowin/posts/switchpost.h"
#include "toskel/media/gamesprite.h"

namespace {

void addShown(std::vector<ZI50::TRect>& boxes, const std::shared_ptr<ZI50::TSprite>& sprite, const ZI50::TSprite* own)
{
    if (!sprite || sprite.get() == own || !sprite->IsShownOnScreen())
        return;
    const ZI50::TRect box = sprite->GetScreenRect(-1);
    if (!box.IsEmpty())
        boxes.push_back(box);
}

bool walking(const KCustomerGroup& group)
{
    const int state = group.getGroupState().getState();
    return KCustomerGroup::isWalkingState(state) || state == KCustomerGroup::kStateLeaving;
}

} // namespace

std::vector<ZI50::TRect> KStage::getGuestBoxes(const ZI50::TSprite* own) const
{
    std::vector<ZI50::TRect> boxes;
    for (const std::shared_ptr<KCustomerGroup>& group : mCustomerGroups) {
        if (!group)
            continue;
        // A group's dog keeps its own bubble while the group walks.
        if (const std::shared_ptr<KCustomerDog> dog = group->getDog())
            addShown(boxes, dog->getFoodBubble(), own);
        if (group->showsWakeUpClock())
            addShown(boxes, group->getWakeUpClock(), own);
        if (walking(*group))
            continue;
        addShown(boxes, group->getBubble(), own);
        addShown(boxes, group->getHeartsSprite(), own);
    }
    for (const std::shared_ptr<KDog>& dog : mDogs)
        if (dog)
            addShown(boxes, dog->getBubble(), own);
    for (const auto* switches : {&mBlackOutSwitches, &mFireAlarmSwitches})
        for (const std::shared_ptr<KSwitchPost>& post : *switches)
            if (post && post->isOn())
                addShown(boxes, post->getStaffFace(), own);
    return boxes;
}

std::vector<ZI50::TRect> KStage::getWaitingGroupBoxes() const
{
    CoverMemo* memo = coverMemo();
    if (memo->haveWaiting)
        return memo->waiting;
    std::vector<ZI50::TRect>& out = memo->waiting;
    for (const std::shared_ptr<KCustomerGroup>& group : mCustomerGroups) {
        if (!group || group->getGroupState().getState() != KCustomerGroup::kStateLobby)
            continue;
        addShown(out, group->getHeartsSprite(), nullptr);
        for (const auto& guest : group->getCustomers())
            if (guest && guest->getSprite() && guest->getSprite()->IsShownOnScreen())
                out.push_back(grouplayout::guestFigure(guest->getLocationSprite()));
    }
    memo->haveWaiting = true;
    return out;
}
