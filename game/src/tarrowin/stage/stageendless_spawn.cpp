// KStageEndless: drawing guest groups. Each spawn takes a kind out of the
// bag, a colour of the venue, a size and the delay to the next spawn, in
// that order, from the game's generator, so a seeded run repeats itself.
// Depends on stageendless.h, guests/customergroup.h, stage/loadlevel.h,
// toskel/input/gameinput.h.
#include "cv/dbg.h"
#include "cv/task.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/stage/loadlevel.h"
#include "tarrowin/stage/stageendless.h"
#include "toskel/input/gameinput.h"
#include <algorithm>

namespace {
// With more big groups than this in the hotel, new groups have two guests at most.
const int kMaxBigGroups = 4;
const int kBigGroup = 2;

ZI50::TRandom& generator()
{
    return KGameInput::GetInstance()->getRandomGenerator();
}

int drawSize(const std::shared_ptr<tLevelEndless>& shift)
{
    return generator().RandRange((int)shift->groupSize.x, (int)shift->groupSize.y);
}
} // namespace

void KStageEndless::spawnCustomer()
{
    if (mRefused)
        return;  // a shift that cannot be played brings no guests
    const customersGroup_t kind = getRandomCustomerType();
    if (kind != CUSTOMER_NONE) {
        const color_t colour = getRandomCustomerColor();
        std::shared_ptr<customerDataLoad> data = mLoadLevel ? mLoadLevel->getCustomerData(kind) : nullptr;
        const int members = getRandomCountCustomer();
        if (data) {
            startCustomer(kind, colour, data->count, members);
        } else {
            // The shift file lists a kind without its guest data: no group is
            // made (a group without patience or requests would be lost at once),
            // and the kind goes back to the bag for a later draw.
            ZI50::cvWriteDbg("Warning: the endless shift file of venue %d has no guest data for kind %d; no group",
                             mVenue, (int)kind);
            mCustomerBag.push_back(kind);
        }
    }
    sendMessageSpawnNextCustomer(getNextTimeSpawn());
    if (mStartTutorial) {
        startTutorial();
        mStartTutorial = false;
    }
}

customersGroup_t KStageEndless::getRandomCustomerType()
{
    if (mCustomerBag.empty())
        return CUSTOMER_NONE;
    const int i = generator().RandRange(0, (int)mCustomerBag.size() - 1);
    auto at = mCustomerBag.begin();
    std::advance(at, i);
    const customersGroup_t kind = *at;
    mCustomerBag.erase(at);
    return kind;
}

color_t KStageEndless::getRandomCustomerColor()
{
    // Venue 1: blue or red; venue 2 adds water green; later venues yellow too.
    const int most = mVenue == 1 ? 1 : mVenue == 2 ? 2 : 3;
    return generator().RandRange(0, most);
}

std::shared_ptr<tLevelEndless> KStageEndless::getRandomLevel()
{
    if (mShifts.empty())
        return mCurrentShift;
    if (mLives == 4)
        return generator().RandRange(1, 2) == 1 ? mCurrentShift : mShifts.front();
    if (mLives == 3) {
        const int r = generator().RandRange(1, 3);
        if (r == 1)
            return mCurrentShift;
        if (r == 3 && mShifts.size() > 2)
            return *std::next(mShifts.begin(), 2);
        return mShifts.front();
    }
    return mCurrentShift;
}

int KStageEndless::getNextTimeSpawn()
{
    std::shared_ptr<tLevelEndless> shift = getRandomLevel();
    if (!shift)
        return 0;
    const int lo = (int)shift->spawnTime.x;
    const int hi = (int)shift->spawnTime.y;
    if (mLives == 5) {
        // Easy: later and more spread out than the shift's own interval.
        const int m = (lo + hi) / 2;
        return generator().RandRange(m, hi + m);
    }
    return generator().RandRange(lo, hi);
}

int KStageEndless::getRandomCountCustomer()
{
    std::shared_ptr<tLevelEndless> shift = getRandomLevel();
    if (!shift)
        return 1;
    int n = drawSize(shift);
    // Easy gives a big group a second chance to come out small.
    if (mLives == 5 && n > kBigGroup)
        n = drawSize(shift);
    if (getCountBigGroupCustomers() > kMaxBigGroups)
        n = std::min(n, kBigGroup);
    return n;
}

int KStageEndless::getCountBigGroupCustomers() const
{
    return (int)std::count_if(mCustomerGroups.begin(), mCustomerGroups.end(),
                              [](const std::shared_ptr<KCustomerGroup>& g) { return g->getNumCustomers() > kBigGroup; });
}

std::shared_ptr<KCustomerGroup> KStageEndless::startCustomer(customersGroup_t kind, color_t colour,
                                                             int secondsPerHeart, int members)
{
    auto group = std::make_shared<KCustomerGroup>(kind, secondsPerHeart, colour, 0, mWeakThis.lock(), members);
    if (mCustomerContainer)
        mCustomerContainer->addFrontEntity(group);
    group->init();
    mCustomerGroups.push_back(group);
    setCustomerData(group);
    return group;
}

void KStageEndless::setCustomerData(const std::shared_ptr<KCustomerGroup>& group)
{
    std::shared_ptr<customerDataLoad> data = mLoadLevel ? mLoadLevel->getCustomerData(group->getType()) : nullptr;
    RequestList requests;
    if (data) {
        // Every group gets records of its own: serving one never marks another's.
        for (const std::shared_ptr<request>& source : data->requests) {
            auto copy = std::make_shared<request>();
            copy->delay = source->delay;
            for (const std::shared_ptr<requestItem>& item : source->items)
                copy->items.push_back(std::make_shared<requestItem>(item->kind, item->value));
            requests.push_back(copy);
        }
    }
    group->setRequestList(requests);
}

void KStageEndless::setBagCustomers()
{
    mCustomerBag.clear();
    if (!mCurrentShift)
        return;
    mCustomerBag = mCurrentShift->customerTypes;
    if (mShifts.empty())
        return;
    if (mLives == 4) {
        const auto& next = mShifts.front()->customerTypes;
        mCustomerBag.insert(mCustomerBag.end(), next.begin(), next.end());
    } else if (mLives == 3 && mShifts.size() > 2) {
        const auto& third = (*std::next(mShifts.begin(), 2))->customerTypes;
        mCustomerBag.insert(mCustomerBag.end(), third.begin(), third.end());
    }
}
