// TButton: construction, style, the pointer state machine, layers and
// sounds, the click (Press, DoCommand), radio groups and the click mask.
// The Lua command and the touch handler are in button_action.cpp.
#include "cv/button.h"
#include "cv/dbg.h"
#include "cv/luatable.h"
#include "cv/message.h"
#include "cv/modalwindow.h"
#include "cv/sound.h"
#include "cv/texture.h"
#include "cv/windowmanager.h"
#include "cv/windowscript.h"
#include "cv/windowstyle.h"
#include "widgetparts.h"
#include <cstring>

namespace ZI50 {

namespace {
// Carries a button from its style through to its click. Pointer handlers and touch input move a
// state held in mButtonState, and each SetState goes on to StateUpdate, which picks the layer and
// may play a sound. A release over a pressed button runs Press, which runs DoCommand before it
// changes the on bit. Leaving the button undoes mouse listening, so paths that drop the pointer go
// through OnMouseLeave.
const uint8_t kKindMask = 0x0f;
// The pointer state sits in bits 4 to 6, under the on bit: state 2 on a lit button is stored as
// 0xa0 plus the kind bits.
const uint8_t kStateMask = 0x70;
const uint8_t kOnBit = 0x80;

// Turns off the other buttons of a radio button's group. Pass 0 finds the
// first child of the group (the last one with the begin-group flag up to the
// button); pass 1 turns off every other button from there to the next group.
class TRadioButtonSpider : public TWindowSpider {
public:
    explicit TRadioButtonSpider(TButton* button) : mButton(button) {}
    // The caller sets this to 1 between two walks with the same spider, so mFirst survives from
    // the first walk into the second.
    int mPass = 0;
    bool mInGroup = false;
    TWindow* mFirst = nullptr;
    TButton* mButton;

    // With children A (begin), B, C (begin), D and D as the button, pass 0 sets mFirst to A, then
    // C, and stops at D. Pass 1 skips A and B, turns C off and leaves D alone.
    bool Process(TWindow* w) override
    {
        if (mPass == 0) {
            if (w->GetFlags() & TWindow::kBeginGroup)
                mFirst = w;
            return w != mButton;
        }
        // With no begin-group flag at or before the button there is no group, and nothing is
        // turned off.
        if (!mFirst)
            return false;
        if (!mInGroup) {
            if (w != mFirst)
                return true;
            // The first child carries the begin-group flag itself, so it must not reach the test
            // below, which would end the walk on it.
            mInGroup = true;
        } else if (w->GetFlags() & TWindow::kBeginGroup) {
            return false;
        }
        // The kind is not checked, so a toggle inside the group goes off too. SetOn(false) starts
        // no walk of its own, so this does not recurse.
        if (w != mButton)
            if (TButton* other = TWindow::GetCast<TButton>(w))
                other->SetOn(false);
        return true;
    }
};
} // namespace

TButton::TButton()
    : TLayeredWindow(4)
{
    mTouchHandler = TButtonTouchHandler::Create(this);
}

TButton::~TButton()
{
    // Comes first because it ends mouse listening and may play a sound, which needs mSounds still
    // in place.
    OnMouseLeave();
    delete[] mClickMask;
    mClickMask = nullptr;
    delete mCommand;
    mCommand = nullptr;
    delete mTouchHandler;
    mTouchHandler = nullptr;
    for (auto& s : mSounds)
        s.reset();
}

void TButton::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    str sound = style.GetString("sound", str());
    str rollover = style.GetString("rolloversound", str());
    str mask = style.GetString("mask", str());
    // The kind must be set before SetOn and the graphics below, since both depend on it.
    SetKind((int)style.GetNumber("type", 0));
    float scale = (float)style.GetNumber("scale", 1);
    uint32_t flags = 0;
    if (style.GetBool("sendToParent", false))
        flags |= kSendToParent;
    if (style.GetBool("beginGroup", false))
        flags |= kBeginGroup;
    if (style.GetBool("close", false))
        flags |= kCloseButton;
    if (style.GetBool("default", false))
        flags |= kDefaultButton;
    if (style.GetBool("cancel", false))
        flags |= kCancelButton;
    if (style.GetBool("on", false))
        SetOn(true);
    // Flags are only added here; a false value in the style does not clear one that is already
    // set.
    SetFlags(GetFlags() | flags);

    if (!sound.empty())
        SetSound(kPressed, sound);
    if (!rollover.empty())
        SetSound(kHover, rollover);
    if (!mask.empty())
        SetClickMask(TTexture::Get(mask));
    style.GetString("tooltip", str());  // read and not used

    if (TLuaTable* graphics = style.GetTable("graphics")) {
        int n = GetKind() == kPush ? 3 : 4;
        uint32_t drawFlags = 0;
        if (style.GetBool("hflip", false))
            drawFlags |= 0x11;
        if (style.GetBool("vflip", false))
            drawFlags |= 0x12;
        bool rotate = style.GetBool("rotate", false);
        // The Lua table counts from 1 and layers from 0, so image 3 goes to layer 2. An empty name
        // leaves its layer without an image and does not shift the later ones.
        for (int i = 1; i <= n; ++i) {
            str name = graphics->GetString((double)i, str());
            SetCurrentLayer(i - 1);
            if (name.empty())
                continue;
            TWindow* image = widget::MakeImageWindow();
            widget::SetImageTexture(image, TTexture::Get(name), scale);
            image->SetName(str::getFormatted("image%d", i - 1));
            widget::SetImageDrawFlags(image, drawFlags);
            widget::SetImageRotate(image, rotate);
            // An image that was not adopted still belongs to this function.
            if (!AdoptChild(image, true))
                delete image;
        }
        delete graphics;
        FitToChildren();
    }

    if (TLuaFunction* command = style.GetFunction("command"))
        SetCommand(new LuaAction(command));
    SetCurrentLayer(kAllLayers);
}

void TButton::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    SetState(kNormal);
}

bool TButton::OnNewParent()
{
    SetState(kNormal);
    return true;
}

void TButton::SetState(int state)
{
    // Read before the write, since StateUpdate compares old with new. It is called even when they
    // are equal, which SetOn and Toggle rely on to refresh the layer.
    int old = GetMouseState();
    mButtonState = (uint8_t)((mButtonState & ~kStateMask) | ((state & 0x07) << 4));
    StateUpdate(state, old);
}

void TButton::PlaySound(int state)
{
    if (state < 0 || state > 2 || !mSounds[state] || !IsEnabled())
        return;
    mSounds[state]->Play(false, 0.0f);
}

void TButton::StateUpdate(int newState, int oldState)
{
    // The pressed sound is left out here because Press plays it, on release and not on the way
    // down.
    if (newState != oldState && newState != kPressed && oldState != kClicked)
        PlaySound(newState);
    int on = IsOn() ? 1 : 0;
    switch (GetKind()) {
    case kPush:
        if (newState >= kNormal && newState <= kHover)
            SetCurrentLayer(newState);
        break;
    case kToggle:
    case kRadio:
        // Off uses layers 0, 1 and 2 for normal, pressed and hover; on uses 1, 0 and 3. Pressing
        // thus previews the state the click would give.
        if (newState == kNormal)
            SetCurrentLayer(on);
        else if (newState == kPressed)
            SetCurrentLayer(1 - on);
        else if (newState == kHover)
            SetCurrentLayer(2 + on);
        break;
    default:
        break;
    }
}

// --- pointer ---

bool TButton::OnMouseDown(const TPoint& point)
{
    // Listening starts only on the way out of normal, because captured touch moves call this again
    // and again. OnMouseLeave makes the matching stop.
    if (GetMouseState() == kNormal)
        SetMouseListen(true);
    SetState(kPressed);
    // Must follow the two steps above: if the point misses the button or its mask, this takes both
    // back.
    ReleaseCapture(point);
    return true;
}

bool TButton::OnMouseMove(const TPoint& point)
{
    if (ReleaseCapture(point))
        return false;
    if (GetMouseState() == kNormal) {
        SetState(kHover);
        SetMouseListen(true);
    }
    return true;
}

bool TButton::OnMouseUp(const TPoint& point)
{
    if (GetMouseState() == kNormal || ReleaseCapture(point))
        return true;
    // False means Press has already taken the button back to normal, and setting hover here would
    // undo that.
    if (GetMouseState() == kPressed && !Press())
        return true;
    if (IsEnabled())
        SetState(kHover);
    else
        OnMouseLeave();
    return true;
}

bool TButton::OnMouseLeave()
{
    // Tested before SetState, which would wipe out the answer.
    if (GetMouseState() != kNormal)
        SetMouseListen(false);
    SetState(kNormal);
    return true;
}

bool TButton::ReleaseCapture(const TPoint& point)
{
    TRect r;
    GetClientRect(&r);
    // The right and bottom edges lie outside. A true result means OnMouseLeave has already run.
    if (!(point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)) {
        OnMouseLeave();
        return true;
    }
    if (!mClickMask || mClickMaskWidth < 1 || mClickMaskHeight < 1)
        return false;
    // The mask is stretched over the client area: a 200 wide button with a 50 wide mask has cells
    // 4 wide, so x = 10 falls in column 2.
    double cellW = (double)(r.right - r.left) / (double)mClickMaskWidth;
    double cellH = (double)(r.bottom - r.top) / (double)mClickMaskHeight;
    int mx = (int)((double)(point.x - r.left) / cellW);
    int my = (int)((double)(point.y - r.top) / cellH);
    if (mx < 0 || my < 0 || mx >= mClickMaskWidth || my >= mClickMaskHeight) {
        OnMouseLeave();
        return true;
    }
    const TColor32& c = mClickMask[(size_t)my * (size_t)mClickMaskWidth + (size_t)mx];
    // A cell is dead only when all three channels are 19 or less: (19, 19, 19) is refused, (20, 0,
    // 0) accepts the click.
    if (c.Red() <= 19 && c.Green() <= 19 && c.Blue() <= 19) {
        OnMouseLeave();
        return true;
    }
    return false;
}

// --- the click ---

bool TButton::Press()
{
    // kClicked is passed on but not stored, so the mouse state stays pressed while the command
    // runs.
    StateUpdate(kClicked, kPressed);
    if (mSounds[kPressed] && IsEnabled())
        mSounds[kPressed]->Play(false, 0.0f);
    // The command runs before the on bit changes, so it sees the old value. True means the button
    // is no longer under the screen, and the on bit is left as it was.
    if (DoCommand()) {
        OnMouseLeave();
        return false;
    }
    if (GetKind() == kRadio)
        SetOn(true);
    else if (GetKind() == kToggle)
        Toggle();
    TWindowManager* m = TWindowManager::GetInstance();
    // Looked up after the command, which may have changed the windows; hover is kept only if the
    // button's modal window is on top.
    TModalWindow* modal = FindParentModal();
    if (m && modal && modal == m->GetTopModalWindow())
        return true;
    OnMouseLeave();
    return false;
}

bool TButton::DoCommand()
{
    TWindowManager* m = TWindowManager::GetInstance();
    if (!m)
        return false;
    TModalWindow* modal = FindParentModal();
    if ((GetFlags() & kCloseButton) && modal) {
        m->PostWindowMessage(new TMessage(TMessage::kCloseWindow, modal->GetID(), nullptr));
        if (TWindowScript* script = m->GetScript())
            script->SetGlobalString("gReturnValue", GetName());
    }
    TWindow* target = GetParent();
    if (GetFlags() & kSendToParent) {
        TModalWindow* top = m->GetTopModalWindow();
        target = top ? top->GetParent() : nullptr;
    }
    // Name and target are taken before the command runs, as it may remove the button or change the
    // top window.
    TMessage* message = new TMessage(TMessage::kButtonPress, GetName(), target);
    if (!mCommand) {
        m->PostWindowMessage(message);
        return false;
    }
    mCommand->DoAction(this);
    TWindow* screen = m->GetScreen();
    // Checks whether the command left the button in the screen's tree. If not, its parent may be
    // gone as a target, so the message is dropped unless it goes to the top modal window's parent.
    for (TWindow* w = GetParent(); w; w = w->GetParent()) {
        if (w == screen) {
            m->PostWindowMessage(message);
            return false;
        }
    }
    if (GetFlags() & kSendToParent)
        m->PostWindowMessage(message);
    else
        delete message;
    return true;
}

void TButton::SetOn(bool on)
{
    if (on && GetKind() == kRadio && GetParent()) {
        TRadioButtonSpider spider(this);
        GetParent()->ForEachChild(&spider, true);
        spider.mPass = 1;
        GetParent()->ForEachChild(&spider, true);
    }
    if (on)
        mButtonState |= kOnBit;
    else
        mButtonState &= (uint8_t)~kOnBit;
    // Sets the same state again to pick the layer for the new on bit; as old and new match, no
    // sound plays.
    SetState(GetMouseState());
    if (TWindowManager* m = TWindowManager::GetInstance())
        m->InvalidateScreen();
}

void TButton::Toggle()
{
    mButtonState ^= kOnBit;
    SetState(GetMouseState());
}

// --- sounds, mask, command, label ---

void TButton::SetSound(int state, const str& name)
{
    if (state < 0 || state > 2)
        return;
    mSounds[state] = TSound::Get(name + "?inmemory", false);
}

void TButton::SetClickMask(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return;
    TColor32* pixels = nullptr;
    uint32_t pitch = 0;
    if (!texture->Lock(&pixels, &pitch, TTexture::kLockReadOnly) || !pixels)
        return;
    int32_t w = (int32_t)texture->GetWidth();
    int32_t h = (int32_t)texture->GetHeight();
    delete[] mClickMask;
    mClickMask = nullptr;
    mClickMaskWidth = mClickMaskHeight = 0;
    if (w > 0 && h > 0) {
        mClickMask = new TColor32[(size_t)w * (size_t)h];
        // The pitch counts pixels, not bytes. With pitch 64 and width 50, row 2 is read from pixel
        // 128 and packed at 100, the layout ReleaseCapture indexes.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(mClickMask + (size_t)y * (size_t)w, pixels + (size_t)y * pitch, sizeof(TColor32) * (size_t)w);
        mClickMaskWidth = w;
        mClickMaskHeight = h;
    }
    texture->Unlock();
}

void TButton::SetCommand(Action* command)
{
    // The button owns its command, so setting the same one again must not delete it.
    if (command == mCommand)
        return;
    delete mCommand;
    mCommand = command;
}

void TButton::SetLuaCommand(TLuaFunction* function)
{
    // A null function removes the command, after which a click only posts its message.
    SetCommand(function ? new LuaAction(function) : nullptr);
}

str TButton::GetLabel()
{
    str text;
    widget::GetWindowText(GetChildWindow("label", -1), &text);
    return text;
}

void TButton::SetLabel(const str& label)
{
    widget::SetWindowText(GetChildWindow("label", -1), label);
}

} // namespace ZI50
