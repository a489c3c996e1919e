// KLoadLevel: the guest rows of the three layouts, the per-kind guest data
// and the request grammar (groups of delay, word and parameter).
// Depends on loadlevel.h, guests/customergroup.h, guests/kindtable.h.
#include "cv/dbg.h"
#include <iterator>
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customergroup.h"
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/stage/loadlevel.h"

namespace {
// Bounds of the counts a guest row gives; values outside are not used.
const int kMaxGroupMembers = 5;
const int kMaxHearts = 5;
const int kMaxPrefStars = 5;

const char* const kSection = "Customers Group";

int scaledCount(int value, double factor)
{
    return kClampToInt(value * factor);
}

// A count from the row when the cell is there and not empty and within
// [low, high]; otherwise *value keeps its default (a debug line when the
// cell held something out of bounds).
void readBounded(const LevelRow& row, size_t i, int low, int high, const char* what, int* value)
{
    if (row.size() <= i || kCellEmpty(row, i))
        return;
    int n = kCellInt(row, i);
    if (n < low || n > high) {
        kCellFault("Warning: level file: guest row with %s %d (allowed %d to %d); not used", what, n, low,
                   high);
        return;
    }
    *value = n;
}

// One food item per dish number of the list (dish n is sub-kind n - 1).
void addDishes(request* r, const ZI50::str& dishes)
{
    for (int dish : kNumberList(dishes))
        r->items.push_back(std::make_shared<requestItem>(ITEM_FOOD, kClampToInt(dish - 1.0)));
}

LevelRow tail(const LevelRow& row, size_t first)
{
    return first < row.size() ? LevelRow(row.begin() + first, row.end()) : LevelRow();
}

// Why a request would show an empty bubble, or null when it shows what it
// asks: an unknown word gives no items, and only dishes 1 to 4 have icons.
const char* llgEmptyBubbleReason(const request& r)
{
    if (r.items.empty())
        return "an unknown word (no items)";
    for (const auto& item : r.items)
        if (requestServedAt(item->kind) == kServedAtBuffet && (item->value < 0 || item->value > 3))
            return "a dish outside 1 to 4";
    return nullptr;
}
} // namespace

RequestList KLoadLevel::keepShownRequests(const RequestList& requests, RowPos row) const
{
    RequestList kept;
    for (const auto& r : requests) {
        if (const char* why = r ? llgEmptyBubbleReason(*r) : "no request") {
            // The row's line is found only for the debug line that names it:
            // a count along the rows for every guest row made a load of many
            // rows quadratic.
            kCellFault("Warning: level file %s, %s: a request for %s would show an empty bubble; refused",
                       mPath.empty() ? "(rows)" : mPath.c_str(), kCellRowName(&*row), why);
            continue;
        }
        kept.push_back(r);
    }
    return kept;
}

std::shared_ptr<customerDataLoad> KLoadLevel::getCustomerData(customersGroup_t type) const
{
    if (type < 0 || type >= (int)mCustomersData.size())
        return std::shared_ptr<customerDataLoad>();
    return mCustomersData[type];
}

bool KLoadLevel::isGuestRow(const LevelRow& row, size_t cells, customersGroup_t* kind)
{
    if (!kCellEmpty(row, 0) || kCell(row, 1) == "time")
        return false;
    // Rows past the limit make nothing; they are only counted, for the line
    // that refuses the level (whyNotPlayable).
    if (mGuestRows >= kMaxGuestRows) {
        if (mGuestRowsPastLimit++ == 0)
            kCellFault("ERROR: level file %s: more than %d guest rows (from %s on); the rest are not read",
                       mPath.empty() ? "(rows)" : mPath.c_str(), kMaxGuestRows, kCellPlace());
        return false;
    }
    ++mGuestRows;
    if (!hasCells(row, cells, kSection))
        return false;
    *kind = findCustomerType(kCell(row, 3));
    if (*kind == CUSTOMER_NONE) {
        kCellFault("Warning: level file: unknown guest kind \"%s\"; row skipped", kCell(row, 3));
        return false;
    }
    int members = kCellInt(row, 5);
    if (members < 1 || members > kMaxGroupMembers) {
        kCellFault("Warning: level file: guest group of %d members (1 to %d); row skipped", members,
                   kMaxGroupMembers);
        return false;
    }
    return true;
}

KLoadLevel::RowPos KLoadLevel::loadCustomer(RowPos p)
{
    const LevelRow& row = *p;
    customersGroup_t kind;
    std::shared_ptr<KStage> stage = mStage.lock();
    if (!stage || !isGuestRow(row, 9, &kind))
        return p;
    mCustomerTypesToLoad[std::make_pair((int)kind, (int)kTextureColor)] = true;
    std::shared_ptr<KCustomerGroup> group =
        stage->loadCustomerGroup(kind, kCellInt(row, 2), getColorType(kCell(row, 4)), kCellDecimalSecondsMs(row, 1),
                                 stage, kCellInt(row, 5));
    if (!group)
        return p;
    group->mCheckOutDelay = kCellDecimalSecondsMs(row, 6);
    readBounded(row, 7, 1, kMaxHearts, "hearts", &group->mMaxHearts);
    readBounded(row, 8, 0, KMap::FLOOR_COUNT - 1, "preferred floor", &group->mPrefFloor);
    bool unused = false;
    group->setRequestList(keepShownRequests(getRequestList(tail(row, 9), unused), p));
    return p;
}

KLoadLevel::RowPos KLoadLevel::loadCustomerV1(RowPos p)
{
    const LevelRow& row = *p;
    customersGroup_t kind;
    std::shared_ptr<KStage> stage = mStage.lock();
    if (!stage || !isGuestRow(row, 16, &kind))
        return p;
    std::shared_ptr<KCustomerGroup> group =
        stage->loadCustomerGroup(kind, kCellInt(row, 2), getColorType(kCell(row, 4)), kCellDecimalSecondsMs(row, 1),
                                 stage, kCellInt(row, 5));
    if (!group)
        return p;
    group->mCheckOutDelay = kCellDecimalSecondsMs(row, 15);
    readBounded(row, 16, 0, kMaxPrefStars, "preferred stars", &group->mPrefStars);
    readBounded(row, 17, 0, KMap::FLOOR_COUNT - 1, "preferred floor", &group->mPrefFloor);
    for (const auto& r : keepShownRequests(getShortRequestList(row), p))
        group->addRequest(r);
    return p;
}

KLoadLevel::RowPos KLoadLevel::loadCustomerV0(RowPos p)
{
    const LevelRow& row = *p;
    customersGroup_t kind;
    std::shared_ptr<KStage> stage = mStage.lock();
    if (!stage || !isGuestRow(row, 13, &kind))
        return p;
    std::shared_ptr<KCustomerGroup> group = stage->loadCustomerGroup(
        kind, kCellInt(row, 2), getColorType(kCell(row, 4)), kCellInt(row, 1), stage, kCellInt(row, 5));
    if (!group)
        return p;
    group->mCheckOutDelay = kCellSecondsMs(row, 12);
    readBounded(row, 13, 0, kMaxPrefStars, "preferred stars", &group->mPrefStars);
    readBounded(row, 14, 0, KMap::FLOOR_COUNT - 1, "preferred floor", &group->mPrefFloor);
    // The wake-up call comes before the dishes; its delay is in milliseconds.
    if (row.size() > 16 && !kCellEmpty(row, 15))
        group->addRequest(ITEM_WAKEUP, kCellSecondsMs(row, 15), kCellInt(row, 16));
    RequestList dishes;
    for (size_t i = 6; i <= 10; i += 2) {
        if (kCellEmpty(row, i) || kCellEmpty(row, i + 1))
            continue;
        auto r = std::make_shared<request>();
        r->delay = kCellSecondsMs(row, i);
        addDishes(r.get(), kCell(row, i + 1));
        dishes.push_back(r);
    }
    for (const auto& r : keepShownRequests(dishes, p))
        group->addRequest(r);
    return p;
}

KLoadLevel::RowPos KLoadLevel::loadCustomersData(RowPos p)
{
    Pick pick = pickNextIfMarked(p);
    if (!pick.ok || !hasCells(*pick.pos, 4, "CustomersData"))
        return pick.pos;
    const LevelRow& row = *pick.pos;
    customersGroup_t kind = findCustomerType(kCell(row, 1));
    if (kind == CUSTOMER_NONE) {
        kCellFault("Warning: level file: guest data of unknown kind \"%s\"; row skipped", kCell(row, 1));
        return pick.pos;
    }
    auto data = std::make_shared<customerDataLoad>();
    data->count = kCellInt(row, 2);
    bool unused = false;
    data->requests = keepShownRequests(getRequestList(tail(row, 4), unused), pick.pos);
    mCustomersData[kind] = data;
    return pick.pos;
}

// --- requests ---

std::shared_ptr<request> KLoadLevel::makeRequest(const ZI50::str& word, const ZI50::str& parameter, int delayMs,
                                                 bool shortList, size_t* cells)
{
    auto r = std::make_shared<request>();
    r->delay = delayMs;
    *cells = 3;
    if (word == "food") {
        // The short list reads an empty parameter as the list (0) too: dish -1.
        if (parameter.empty() && !shortList)
            r->items.push_back(std::make_shared<requestItem>(ITEM_FOOD, 0));
        else
            addDishes(r.get(), parameter);
        return r;
    }
    if (word == "recreation") {
        // "area,seconds" in one cell.
        const char* text = parameter.c_str();
        const char* comma = text;
        while (*comma && *comma != ',')
            ++comma;
        ZI50::str area(text, (unsigned long)(comma - text));
        int seconds = *comma ? kCellInt(ZI50::str(comma + 1)) : 0;
        r->items.push_back(std::make_shared<requestItem>(ITEM_RECREATION, (int)getRecreationType(area)));
        r->items.push_back(std::make_shared<requestItem>(ITEM_RECREATION, seconds));
        return r;
    }
    // Every other word of the table is one item, its value the parameter
    // times the row's factor; the short list knows the wake-up call only.
    const KRequestKindRow* plain = requestKindByWord(word.c_str());
    if (plain && word == plain->fileWord && (!shortList || plain->kind == ITEM_WAKEUP)) {
        int value = plain->valueFactor ? scaledCount(kCellInt(parameter), plain->valueFactor) : 0;
        r->items.push_back(std::make_shared<requestItem>(plain->kind, value));
        return r;
    }
    // An unknown word: a request without items; its parameter cell starts the next.
    *cells = 2;
    return r;
}

RequestList KLoadLevel::getRequestList(const LevelRow& cells, bool& unused)
{
    (void)unused;
    RequestList list;
    size_t i = 0;
    while (i + 1 < cells.size() && !cells[i].empty() && !cells[i + 1].empty()) {
        size_t taken = 0;
        list.push_back(makeRequest(cells[i + 1], kCell(cells, i + 2), kCellSecondsMs(cells, i), false, &taken));
        i += taken;
    }
    return list;
}

// Layout 1: a group starts at cells 6 to 12 with its word inside the row; an
// empty delay or word moves on by one cell.
RequestList KLoadLevel::getShortRequestList(const LevelRow& row)
{
    RequestList list;
    size_t i = 6;
    while (i <= 12 && i + 1 < row.size()) {
        if (kCellEmpty(row, i) || kCellEmpty(row, i + 1)) {
            i += 1;
            continue;
        }
        size_t taken = 0;
        list.push_back(makeRequest(kCell(row, i + 1), kCell(row, i + 2), kCellSecondsMs(row, i), true, &taken));
        i += taken;
    }
    return list;
}
