// KStage: scoring. Every action that earns or costs points goes through
// scoreAction: base points from "scores.csv", a chain count of identical
// actions in a row, the fast-service bonus, the check-out tip by mood and
// guest kind, the statistics, the rising pop-up texts and the HUD. Also the
// level's star-bucks counter. A penalty that would bring the score to 0 or
// below is dropped whole.
// Depends on stage.h, stats.h, popupscore.h, guests/customergroup.h,
// guests/kindtable.h (the tip columns), rooms/room.h, hud/gamehud.h,
// upgrades/upgradesmanager.h, toskel/dataparser.h.
#include "cv/dbg.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/hud/gamehud.h"
#include "tarrowin/rooms/room.h"
#include "tarrowin/stage/popupscore.h"
#include "tarrowin/stage/stage.h"
#include "tarrowin/level/stats.h"
#include "tarrowin/upgrades/upgradesmanager.h"
#include "toskel/dataparser.h"
#include "toskel/gametext.h"
#include "toskel/logic/gamelogic.h"
#include "toskel/logic/gamescript.h"
#include "toskel/media/gamesprite.h"
#include "cv/script.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "toskel/screenscale.h"
#include <algorithm>
#include <cerrno>
#include <lua.hpp>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {
const int kUnknownAction = 23;
const int kUnknownMood = 5;
const int kTipRows = 4;
const int kFastServiceMs = 5000;
// The most points (either way) one action or tip may give.
const int kMaxActionPoints = 100000;
const int kDisasterFixPoints = 200;
const int kPopUpLife = 1000;
// A scored action's points show this far below its point, a label this far
// above the points (a fast service's further), a tip at this offset.
const int kScoreDrop = 100;
const int kLabelRise = 15;
const int kFastLabelRise = 45;
const ZI50::TVec2 kTipOffset(25, 30);
const char* const kLostLabel = "Customers lost!!";

// The keys of "scores.csv" (actions 16, 17, 18, 20 and 21 have none).
const struct {
    const char* key;
    int action;
} kActionKeys[] = {
    {"GIVE_LUGGAGE_ACTION", GIVE_LUGGAGE_ACTION}, {"GIVE_DISH_ACTION", GIVE_DISH_ACTION},
    {"GIVE_TOWELS", GIVE_TOWELS},                 {"CLEAN_WATER", CLEAN_WATER},
    {"WAKEUP_ACTION", WAKEUP_ACTION},             {"MATCH_COLOR_ACTION", MATCH_COLOR_ACTION},
    {"CHECKOUT_ACTION", CHECKOUT_ACTION},         {"LAUNDRY_ACTION", LAUNDRY_ACTION},
    {"TRASH_DISHES", TRASH_DISHES},               {"CUSTOMERS_LOST", CUSTOMERS_LOST},
    {"MATCHING_FLOOR", MATCHING_FLOOR},           {"MATCHING_STAR", MATCHING_STAR},
    {"STARTS_ON_ROOM", STARTS_ON_ROOM},           {"LUGGAGE_ACTION", LUGGAGE_ACTION},
    {"CUSTOMER_FRUIT_BASKET_ACTION", CUSTOMER_FRUIT_BASKET_ACTION},
    {"SCORE_CLEAN_ROOM", SCORE_CLEAN_ROOM},       {"FAST_SERVICE", FAST_SERVICE},
};

// Blanks, an optional sign and digits, up to the first other character; 0
// when no digit follows; held within the int range.
int readNumber(const ZI50::str& cell)
{
    const char* text = cell.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    if (v > INT_MAX || (errno == ERANGE && v > 0))
        return INT_MAX;
    if (v < INT_MIN || (errno == ERANGE && v < 0))
        return INT_MIN;
    return (int)v;
}

// The game's text of a key (the one a host without the platform handed
// over too), so that the texts are laid out as a player reads them.
ZI50::str scoringText(const char* key, const ZI50::str& param = ZI50::str())
{
    return gametext::text(key, param);
}

ZI50::str withNumber(const char* key, int n)
{
    return scoringText(key, ZI50::str::getFormatted("%d", n));
}

// The label key of a delivery of towels, pillows or both.
const char* linenLabel(int handed)
{
    return handed == ITEM_TOWEL ? "SCORETOWEL" : handed == ITEM_PILLOW ? "SCOREPILLOW" : "SCORELINEN";
}

// The label key of an action whose chain shows from 2 on.
const char* chainLabel(int action)
{
    switch (action) {
    case CLEAN_WATER: return "SCORECLEANWATER";
    case WAKEUP_ACTION: return "SCOREWAKEUP";
    case LUGGAGE_ACTION: return "SCORESLUGGAGE";
    case SCORE_CLEAN_ROOM: return "SCORECLEANROOM";
    case FOOD_DOG_ACTION: return "SCOREFOODDOG";
    case FIX_JAR_ACTION: return "SCOREFIXJAR";
    case TAKE_PHOTO_ACTION: return "SCORETAKEPHOTO";
    default: return nullptr;
    }
}
} // namespace

// --- the tables ---

void KStage::loadScores()
{
    KDataParser parser;
    parser.parseFile("scores.csv");
    std::shared_ptr<KDataParser::RowList> rows = parser.getParsedList();
    loadScoresFromRows(rows ? *rows : KDataParser::RowList());
    // With no action worth a point (a file missing, empty, or garbage) every
    // action scores 0 and no level can be won: the file is damaged.
    if (std::none_of(mScores.begin(), mScores.end(), [](int points) { return points > 0; })) {
        ZI50::cvWriteDbg("ERROR: \"scores.csv\" is missing or damaged: no action of its %d row(s) scores a point; "
                         "level %d cannot be won; back to the map", rows ? (int)rows->size() : 0, mLevel);
        refuseDamagedData();
    }
}

void KStage::loadScoresFromRows(const std::list<std::vector<ZI50::str>>& rows)
{
    mScoreActionNames.clear();
    mScoreCustomNames.clear();
    for (const auto& k : kActionKeys)
        mScoreActionNames[k.key] = k.action;
    mScoreCustomNames["TIP_HAPPY"] = TIP_HAPPY;
    mScoreCustomNames["TIP_NORMAL"] = TIP_NORMAL;
    mScoreCustomNames["TIP_ANGRY"] = TIP_ANGRY;
    mScores.assign(ACTION_SCORES_COUNT, 0);
    mCustomScores.assign(kTipRows, std::vector<int>((size_t)guestKindSlots(), 0));
    int rowNumber = 0;
    for (const auto& row : rows) {
        ++rowNumber;
        if (row.empty())
            continue;
        // A missing cell reads 0, and so does one out of range: points that
        // large would carry a level's score past the int range.
        auto cell = [&row, rowNumber](size_t i) {
            int points = i < row.size() ? readNumber(row[i]) : 0;
            if (points >= -kMaxActionPoints && points <= kMaxActionPoints)
                return points;
            ZI50::cvWriteDbg("ERROR: scores.csv row %d: %d points are out of range (%d to %d); not used", rowNumber,
                             points, -kMaxActionPoints, kMaxActionPoints);
            return 0;
        };
        const int action = getScoreAction(row[0]);
        if (action != kUnknownAction) {
            mScores[(size_t)action] = cell(1);
            continue;
        }
        const int mood = getScoreActionCustom(row[0]);
        if (mood == kUnknownMood)
            continue;
        // Each guest kind's tip stands in its own cell; a kind without one tips 0.
        std::vector<int>& tips = mCustomScores[(size_t)mood];
        for (const KGuestKindRow& kind : guestKindRows())
            if (kind.tipCell > 0)
                tips[(size_t)kind.kind] = cell((size_t)kind.tipCell);
    }
}

int KStage::getScoreAction(const ZI50::str& key) const
{
    auto it = mScoreActionNames.find(std::string(key.c_str()));
    return it == mScoreActionNames.end() ? kUnknownAction : it->second;
}

int KStage::getScoreActionCustom(const ZI50::str& key) const
{
    auto it = mScoreCustomNames.find(std::string(key.c_str()));
    return it == mScoreCustomNames.end() ? kUnknownMood : it->second;
}

int KStage::getGlobalScore(actionScores_t action) const
{
    return action >= 0 && (size_t)action < mScores.size() ? mScores[(size_t)action] : 0;
}

int KStage::getCustomScore(actionScores_onCustomer_t mood, customersGroup_t kind) const
{
    if (mood < 0 || (size_t)mood >= mCustomScores.size() || kind < 0 ||
        (size_t)kind >= mCustomScores[(size_t)mood].size())
        return 0;
    return mCustomScores[(size_t)mood][(size_t)kind];
}

ZI50::TVec2 KStage::getCustomerCheckOutScore(customersGroup_t kind, int patience) const
{
    const actionScores_onCustomer_t mood = patience > 7 ? TIP_HAPPY : patience >= 4 ? TIP_NORMAL : TIP_ANGRY;
    return ZI50::TVec2((float)getGlobalScore(CHECKOUT_ACTION), (float)getCustomScore(mood, kind));
}

// --- scoring one action ---

void KStage::scoreAction(actionScores_t action, ZI50::TVec2 position, int value, int count, customersGroup_t type,
                         ZI50::TColor colour, std::shared_ptr<KCustomerGroup> group, int handed)
{
    if (action < 0 || action >= ACTION_SCORES_COUNT) {
        ZI50::cvWriteDbg("Warning: score for an unknown action %d ignored", (int)action);
        return;
    }
    if (mScores.size() != (size_t)ACTION_SCORES_COUNT)
        loadScoresFromRows({});
    if (action != MATCH_COLOR_ACTION) {
        const bool chains = action == mLastScoredAction && action != CUSTOMERS_LOST && action != TRASH_DISHES;
        mChainCount = chains ? mChainCount + 1 : 1;
    }
    int chain = mChainCount;
    const int base = mScores[(size_t)action];
    int bonus = 0;
    if (group && group->getTimeRequest() <= kFastServiceMs) {
        bonus = mScores[FAST_SERVICE];
        KStats::GetInstance()->addFastService(bonus, 0);
    }
    int points = base, tip = 0;
    ZI50::str label;
    switch (action) {
    case GIVE_DISH_ACTION:
    case GIVE_TOWELS:
        chain = chain - 1 + count;
        mChainCount = chain;
        if (chain > 1)
            label = withNumber(action == GIVE_DISH_ACTION ? "SCOREDISHES" : linenLabel(handed), chain);
        points = base * chain;
        break;
    case MATCH_COLOR_ACTION:
        points = base * value;
        label = withNumber("SCORECOLOR", value);
        KStats::GetInstance()->addColorMatch(points, 0);
        break;
    case CHECKOUT_ACTION: {
        const ZI50::TVec2 s = getCustomerCheckOutScore(type, value);
        const int percent = KUpgradesManager::GetInstance()->getTipMultiplicator(mLevel, mVenue, count);
        tip = (int)((float)(int)s.y * (percent / 100.0f + 1.0f));
        std::shared_ptr<KRoom> room = group ? group->getRoom() : nullptr;
        if (room)
            tip += room->getLevel() * mScores[STARTS_ON_ROOM];
        else
            ZI50::cvWriteDbg("Warning: a check-out scored without a group in a room: no room-star tip");
        if (chain > 1)
            label = withNumber("SCORECHECKOUT", chain);
        points = (int)s.x * chain;
        KStats::GetInstance()->addTipsRequest(tip, 0);
        break;
    }
    case TRASH_DISHES:
        // Food thrown away never earns: the buffet never runs out, so a
        // positive score here could be farmed without end. A cost stays.
        points = std::min(0, base * value);
        break;
    case CUSTOMERS_LOST:
        label = scoringText("SCORECUSTOMERLOST");
        break;
    case MATCHING_FLOOR:
        label = withNumber("SCOREFLOOR", value);
        KStats::GetInstance()->addFloorRequest(base, 0);
        break;
    case CUSTOMER_FRUIT_BASKET_ACTION:
        label = scoringText("SCOREFRUITBASKET");
        break;
    case FIREALARM_FIXED_ACTION:
    case BLACKOUT_FIXED_ACTION:
        points = kDisasterFixPoints;
        label = scoringText(action == FIREALARM_FIXED_ACTION ? "SCORE_DISASTER_FIREALARM" : "SCORE_DISASTER_BLACKOUT");
        break;
    default:
        if (const char* key = chainLabel(action)) {
            if (chain >= 2)
                label = withNumber(key, chain);
            points = base * chain;
        }
        break;
    }
    if (points != 0) {
        if (mChainCount > 1)
            KStats::GetInstance()->addChainRequest(points - points / mChainCount, 0);
        if (bonus > 0) {
            points += bonus;
            label = label + " " + scoringText("SCOREFASTSERVICE");
        }
        setScore(position + ZI50::TVec2(0.0f, (float)kScaled(kScoreDrop)), points, tip, label, colour);
        if (mHud)
            mHud->updateScore();
    }
    if (action != MATCH_COLOR_ACTION)
        mLastScoredAction = action;
}

void KStage::setScore(ZI50::TVec2 position, int points, int tip, const ZI50::str& label, ZI50::TColor colour)
{
    const long total = (long)mScore + points + tip;
    if (total > 0)
        mScore = total > INT_MAX ? INT_MAX : (int)total;
    showScorePopUp(points, position, tip, label, colour);
    checkGoalReached();
}

namespace {
// A pop-up's point moved so that its box (drawn centred on it, its text
// right-aligned in it) stands on the screen while it rises.
ZI50::TVec2 onScreen(ZI50::TVec2 p)
{
    return KPopUpScore::keepOnScreen(p, (float)kScaled(190), kPopUpLife);
}
// The least y of the points' pop-up whose box stays on the screen as it
// rises.
float highestPopUpPoint()
{
    return (float)KPopUpScore::boxHeight() / 2 + KPopUpScore::rise(kPopUpLife);
}

// Where a pop-up's letters stand now.
ZI50::TRect textBand(const KPopUpScore& popUp)
{
    return popUp.inkBand();
}

bool overlap(const ZI50::TRect& a, const ZI50::TRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A label stands over its points (the lost guests' under them), a tip
// under them: moved up (or down) until their letters are apart, whatever
// the texts' lengths and their letters' descents.
void standApart(const KPopUpScore& points, KPopUpScore& other, bool above)
{
    const ZI50::TRect p = points.inkBand(), o = other.inkBand();
    if (!overlap(p, o))
        return;
    const float dy = above ? (float)(p.top - o.bottom) : (float)(p.bottom - o.top);
    other.mSprite->setLocation(other.mSprite->getLocation() + ZI50::TVec2(0.0f, dy));
}

// How far a new group of pop-ups must move (down, else up) for its texts to
// stand clear of the pop-ups already shown and on the screen as they rise;
// 0 when they are clear or no such place is found.
float clearOfShown(const std::vector<std::shared_ptr<KPopUpScore>>& group,
                   const std::vector<ZI50::TRect>& shown)
{
    const float h = (float)KPopUpScore::boxHeight(), gap = 2.0f;
    for (const float way : {1.0f, -1.0f}) {
        float dy = 0;
        for (int tries = 0; tries < 8; ++tries) {
            float need = 0;
            float top = (float)SCREEN_HEIGHT, bottom = 0;
            for (const auto& popUp : group) {
                ZI50::TRect r = textBand(*popUp);
                r.top += (int)dy, r.bottom += (int)dy;
                top = std::min(top, (float)r.top);
                bottom = std::max(bottom, (float)r.bottom + h / 2);
                for (const ZI50::TRect& other : shown)
                    if (overlap(r, other))
                        need = way > 0 ? std::max(need, (float)(other.bottom - r.top) + gap)
                                       : std::min(need, (float)(other.top - r.bottom) - gap);
            }
            if (top < KPopUpScore::rise(kPopUpLife) || bottom > (float)SCREEN_HEIGHT)
                break;
            if (need == 0)
                return dy;
            dy += need;
        }
    }
    return 0;
}
} // namespace

float KStage::highestScorePoint() const
{
    return highestPopUpPoint() + (float)kScaled(kLabelRise) - (float)kScaled(kScoreDrop);
}

void KStage::showScorePopUp(int points, ZI50::TVec2 position, int tip, const ZI50::str& label, ZI50::TColor colour)
{
    ZI50::TVec2 offset;
    if (label == kLostLabel) {
        offset = ZI50::TVec2((float)kScaled(50), (float)(position.y > kScaled(600) ? kScaled(20) : kScaled(65)));
        colour = ZI50::TColor(1, 0, 0, 1);
    } else {
        const bool fast = label.find(" Fast Service") >= 0;
        offset = ZI50::TVec2((float)-kScaled(5), (float)-kScaled(fast ? kFastLabelRise : kLabelRise));
    }
    const ZI50::TVec2 tipOffset = scaled(kTipOffset.x, kTipOffset.y);
    // Every text stays whole on the screen where it was earned (a top-floor
    // room's on the top floor) as it rises: the points, the label and the
    // tip move together, so that none is pushed onto another at an edge,
    // and below (else above) the texts of earlier scores still shown.
    position = onScreen(position);
    const float above = label.empty() ? 0.0f : std::min(0.0f, offset.y);
    const float below = std::max(label.empty() ? 0.0f : offset.y, tip != 0 ? tipOffset.y : 0.0f);
    const float top = highestPopUpPoint() - above;
    const float bottom = (float)SCREEN_HEIGHT - (float)KPopUpScore::boxHeight() / 2 - below;
    position.y = std::max(top, std::min(position.y, bottom));
    offset = onScreen(position + offset) - position;
    // The texts still shown of earlier scores (the bags of the laundry's
    // last delivery rising there).
    std::vector<ZI50::TRect> shown;
    for (const auto& child : getChildren())
        if (const auto popUp = std::dynamic_pointer_cast<KPopUpScore>(child))
            if (popUp->mSprite->GetParent())
                shown.push_back(textBand(*popUp));
    std::vector<std::shared_ptr<KPopUpScore>> group;
    const ZI50::str text = (points > 0 ? ZI50::str("+") : ZI50::str()) + ZI50::str::getFormatted(" %d", points);
    group.push_back(showScorePopUp(text, position, colour, kPopUpLife));
    if (tip != 0) {
        group.push_back(showScorePopUp(scoringText("TIP") + ZI50::str::getFormatted("%d", tip),
                                       onScreen(position + tipOffset), ZI50::TColor(0, 1, 0, 1), kPopUpLife,
                                       kScaled(20)));
    }
    if (tip != 0)
        standApart(*group.front(), *group.back(), false);
    if (!label.empty()) {
        group.push_back(showScorePopUp(label, position + offset, colour, kPopUpLife, kScaled(20)));
        standApart(*group.front(), *group.back(), offset.y <= 0.0f);
    }
    // None is drawn over an earlier score's: the new ones move together.
    const float dy = shown.empty() ? 0.0f : clearOfShown(group, shown);
    for (const auto& popUp : group)
        popUp->mSprite->setLocation(popUp->mSprite->getLocation() + ZI50::TVec2(0.0f, dy));
    // Nor over a ringing clock, a door's number or a bubble: they move
    // together to the nearest place that leaves those in sight.
    const ZI50::TVec2 clear = clearPopUpsMove(group, shown);
    for (const auto& popUp : group)
        popUp->mSprite->setLocation(popUp->mSprite->getLocation() + clear);
}

// --- star-bucks ---

void KStage::setStartBuks(int n)
{
    if (mTotalStartBucks == 0 && mStarBucks == 0 && n > 0 && mVenue == 1)
        showTutorialBoxStarBucks();
    mStarBucks += n;
    if (mHud)
        mHud->setStarBucks(mStarBucks);
}

void KStage::showTutorialBoxStarBucks()
{
    // The box resumes the level when the player closes it. A level screen
    // without the box must not pause: nothing would ever resume it, and the
    // heroine and the guests would stand frozen for the rest of the level.
    bool hasBox = false;
    if (lua_State* L = kGameLuaState()) {
        lua_getglobal(L, "displayStarBucksInGameTutorialBox");
        hasBox = lua_isfunction(L, -1);
        lua_pop(L, 1);
    }
    if (!hasBox) {
        ZI50::cvWriteDbg("Warning: the level screen has no star-bucks lesson box "
                         "(displayStarBucksInGameTutorialBox); the level goes on without it");
        return;
    }
    KGameLogic::getInstance()->pauseAnimations(true);
    ZI50::TWindowManager* manager = ZI50::TWindowManager::GetInstance();
    if (ZI50::TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString("gTempFunction = function()   displayStarBucksInGameTutorialBox(); end; "
                            "table.insert( gCommandQueue,gTempFunction ); ");
}
