// Shared helpers of the lounge, outing and night tests: the guests' test
// level (see guests_fixture.h) with a lounge whose sofa can be tapped, rooms
// and groups placed in them without the walk from the lobby, requests built
// in place, a wake-up call's waiting phase started as a request starts it, and a
// sound manager with the alarm and the refusal click as short sounds.
#pragma once
#include "../guests/guests_fixture.h"
#include "cv/oggdatasource.h"
#include "cv/soundmanager.h"
#include "snd_fixtures.h"
#include "tarrowin/effects/progressbar.h"
#include "toskel/media/gameaudio.h"

namespace loungetest {

class LoungeTest : public guesttest::GuestTest
{
protected:
    void SetUp() override
    {
        GuestTest::SetUp();
        ZI50::TOggDataSource::Register();
        sound.reset(new ZI50::TSoundManager());
        for (const char* name : {"audio/sfx/sfx_wakeup_alarm.ogg", "audio/sfx/ui_click_negative.ogg"}) {
            std::vector<unsigned char> ogg = sndMakeOgg(1, 22050, 0.2, sndSine(440, 0.5f));
            mFiles.Add(name, std::string(ogg.begin(), ogg.end()));
        }
        sofaTexture = AddTexture("sofa.png", 100, 40);
    }
    void TearDown() override
    {
        if (std::shared_ptr<KGameAudio> audio = KGameAudio::getInstance())
            audio->resetAlliveFxSound();
        sound.reset();
        GuestTest::TearDown();
    }

    // A lounge at (floor, column) whose layer holds a tappable sofa.
    std::shared_ptr<KGameSprite> addLounge(int floor, int column)
    {
        map->addRecreationArea(RECREATION_LOUNGE, floor, column);
        auto sofa = std::make_shared<KGameSprite>(ZI50::TVec2(0, 0), 1);
        sofa->SetTexture(sofaTexture);
        sofa->setLocation(ZI50::TVec2(600, 100));
        map->mLounge->getSprite()->AddChild(sofa);
        return sofa;
    }
    // A group of the kind in the room, standing at its door in the state.
    std::shared_ptr<KCustomerGroup> inRoom(const std::shared_ptr<KRoom>& r, int groupState,
                                           customersGroup_t type = CUSTOMER_HUNGRYMAN, int members = 2)
    {
        auto g = arrived(type, members);
        if (std::shared_ptr<KCustomersQueue> q = stage->getCustomerQueue())
            q->removeCustomerGroup(g);
        g->setRoom(r);
        r->setCurrentCustomer(g);
        r->getRoomStateMachine().setState(KRoom::kStateOccupied);
        g->setLocationGridSprite(ZI50::TVec2((float)r->getFloor(), (float)r->getColumn() + 3), true);
        g->getGroupState().setState(groupState);
        return g;
    }
    static std::shared_ptr<request> makeRequest(std::initializer_list<std::pair<item_t, int>> items)
    {
        auto r = std::make_shared<request>();
        for (const auto& item : items)
            r->items.push_back(std::make_shared<requestItem>(item.first, item.second));
        return r;
    }
    // The waiting phase of a wake-up call of ms, as the requests show it.
    void startWakeUpCall(const std::shared_ptr<KCustomerGroup>& g, int ms)
    {
        g->mActualRequest = makeRequest({{ITEM_WAKEUP, ms}});
        g->getGroupState().setState(KCustomerGroup::kStateWaitingRequest);
        g->startWakeUpWait(g->mActualRequest->items.front());
    }
    bool isChild(const std::shared_ptr<KGameEntity>& parent, const std::shared_ptr<KGameEntity>& child) const
    {
        for (const auto& c : parent->getChildren())
            if (c == child)
                return true;
        return false;
    }

    std::unique_ptr<ZI50::TSoundManager> sound;
    std::shared_ptr<ZI50::TTexture> sofaTexture;
};

} // namespace loungetest
