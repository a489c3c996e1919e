// TTouchManager and TTouchHandler: registration of touch handlers with queued
// additions and removals. Nothing feeds active touches on this platform, so
// handlers are registered but never called with a live touch.
#include <algorithm>
#include "cv/event.h"

namespace ZI50 {

namespace {
// Keeps the list of touch handlers and changes it through two waiting lists, one for additions and
// one for removals, which UpdateRegisteredTouchHandlers applies. A handler enrols itself when
// constructed and leaves when destroyed. Registering and unregistering first end the live touches,
// which can itself apply the waiting changes. Nothing here locks, so calls must come from one
// thread.
bool Contains(const std::vector<TTouchHandler*>& v, TTouchHandler* h)
{
    return std::find(v.begin(), v.end(), h) != v.end();
}
void Erase(std::vector<TTouchHandler*>& v, TTouchHandler* h)
{
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}
} // namespace

TTouchHandler::TTouchHandler()
{
    TTouchManager::GetInstance()->RegisterTouchHandler(this);
}

TTouchHandler::~TTouchHandler()
{
    TTouchManager* m = TTouchManager::GetInstance();
    m->UnregisterTouchHandler(this);
    // The handler is gone: no list may keep its address past this point.
    m->Forget(this);
}

intptr_t TTouchHandler::ClassId()
{
    return reinterpret_cast<intptr_t>(&TTouchHandler::ClassId);
}

TTouchManager* TTouchManager::GetInstance()
{
    static TTouchManager sInstance;
    return &sInstance;
}

void TTouchManager::RegisterTouchHandler(TTouchHandler* handler)
{
    if (!handler)
        return;
    InvalidateAllTouches();
    if (Contains(mHandlers, handler) || Contains(mToAdd, handler))
        return;
    mToAdd.push_back(handler);
}

void TTouchManager::UnregisterTouchHandler(TTouchHandler* handler)
{
    if (!handler)
        return;
    InvalidateAllTouches();
    if (Contains(mToAdd, handler)) {
        Erase(mToAdd, handler);
        return;
    }
    // A listed handler only has its removal queued here and stays in mHandlers until the next
    // update, which is why the destructor also calls Forget.
    if (Contains(mHandlers, handler) && !Contains(mToRemove, handler))
        mToRemove.push_back(handler);
}

void TTouchManager::UpdateRegisteredTouchHandlers()
{
    for (TTouchHandler* h : mToAdd)
        mHandlers.push_back(h);
    mToAdd.clear();
    for (TTouchHandler* h : mToRemove) {
        Erase(mHandlers, h);
        for (TTouch& t : mTouches) {
            if (t.mCapturedBy == h)
                t.mCapturedBy = nullptr;
        }
    }
    mToRemove.clear();
}

void TTouchManager::Forget(TTouchHandler* handler)
{
    Erase(mHandlers, handler);
    Erase(mToAdd, handler);
    Erase(mToRemove, handler);
    for (TTouch& t : mTouches) {
        if (t.mCapturedBy == handler)
            t.mCapturedBy = nullptr;
    }
}

// Only marks the touch: its handler is not told, and a later InvalidateAllTouches skips it.
void TTouchManager::InvalidateTouch(uint32_t identity)
{
    for (TTouch& t : mTouches) {
        if (t.mIdentity == identity)
            t.mInvalid = true;
    }
}

void TTouchManager::InvalidateAllTouches()
{
    for (size_t i = 0; i < mTouches.size(); ++i) {
        if (mTouches[i].mInvalid)
            continue;
        // Marked before the handler is called, so that a handler which registers or unregisters
        // from HandleCaptured comes back here without ending the same touch twice.
        mTouches[i].mInvalid = true;
        mTouches[i].mPhase = 3;
        UpdateRegisteredTouchHandlers();
        TTouchHandler* h = mTouches[i].mCapturedBy;
        if (h && Contains(mHandlers, h) && !Contains(mToRemove, h))
            h->HandleCaptured(mTouches[i]);
        // Applies what HandleCaptured queued before the next touch is looked at.
        UpdateRegisteredTouchHandlers();
    }
}

} // namespace ZI50
