// Metric records: a TStatusBlock is a named, ordered list of values, each a
// TGameStateValue read when the record is emitted: a state of the handler's
// copy (TStatusValue, "add-state"), a timer in whole seconds
// (TElapsedTimeValue, "add-timer") or a constant text (TConstValue,
// "add-value").
// Depends on: cv/str.h, cv/gamedata.h.
#pragma once

#include "cv/str.h"

#include <memory>
#include <vector>

namespace ZI50 {

class TGameData;

class TGameStateValue
{
public:
    virtual ~TGameStateValue() {}
    virtual str GetValue(TGameData& data) = 0;
};

typedef std::shared_ptr<TGameStateValue> TGameStateValuePtr;

// The handler's copy of a state; "" when the state is absent (nothing is
// created).
class TStatusValue : public TGameStateValue
{
public:
    explicit TStatusValue(const str& name) : mName(name) {}
    str GetValue(TGameData& data) override;

private:
    str mName;
};

// A timer's elapsed time in whole seconds ("%d"), running timers up to now;
// 0 when the timer is absent (nothing is created).
class TElapsedTimeValue : public TGameStateValue
{
public:
    explicit TElapsedTimeValue(const str& name) : mName(name) {}
    str GetValue(TGameData& data) override;

private:
    str mName;
};

class TConstValue : public TGameStateValue
{
public:
    explicit TConstValue(const str& text) : mText(text) {}
    str GetValue(TGameData& data) override { return mText; }

private:
    str mText;
};

// Copies share the value objects.
class TStatusBlock
{
public:
    TStatusBlock() {}
    explicit TStatusBlock(const str& name) : mName(name) {}
    virtual ~TStatusBlock() {}

    void SetName(const str& name) { mName = name; }
    const str& GetName() const { return mName; }
    void AddValue(const TGameStateValuePtr& value) { mValues.push_back(value); }
    size_t GetValueCount() const { return mValues.size(); }
    // Appends each value's text, in declaration order.
    void CollectGameStateValues(TGameData& data, std::vector<str>& out) const;

    str mName;
    std::vector<TGameStateValuePtr> mValues;
};

} // namespace ZI50
