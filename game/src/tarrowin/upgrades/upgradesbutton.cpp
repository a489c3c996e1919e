// KUpgradesButton: pointer handling over the engine button, image and label
// setters, sounds and the tooltip messages.
#include "tarrowin/upgrades/upgradesbutton.h"
#include "cv/image.h"
#include "cv/luatable.h"
#include "cv/message.h"
#include "cv/sound.h"
#include "cv/textgraphic.h"
#include "cv/textwindow.h"
#include "cv/texture.h"
#include "cv/windowstyle.h"
#include "toskel/cursor/gamecursor.h"
#include "toskel/factory.h"
#include "toskel/media/gameaudio.h"
#include "toskel/logic/gamelogic.h"

// Wraps the engine button's mouse handlers to add the game's cursor shapes, sounds and
// swallowed-event marks, and drives a tooltip through messages to the parent window. The hover
// flag ties moves to leaving: an accepted move sets it, a refused move or a leave clears it, so
// the rollover sound plays once per entry. The label's line height is read from the style after
// the children exist and is given back when the pointer leaves. The image and label setters look
// children up by name and skip those not found.
const char* const KUpgradesButton::kReleaseSound = "audio/sfx/ui_buttonrelease";
const char* const KUpgradesButton::kRolloverSound = "audio/sfx/ui_rollover";

namespace {
const char* const kImageNames[] = {"image0", "image1", "image2", "image3"};
}

namespace {
void playAssetOnce(const std::shared_ptr<KGameAssetSound>& asset)
{
    // A null asset and an asset without a sound both end in silence, so callers need no check.
    if (std::shared_ptr<ZI50::TSound> sound = asset ? asset->getSound() : std::shared_ptr<ZI50::TSound>())
        sound->Play(false, 0.0f);
}
} // namespace

KUpgradesButton::KUpgradesButton() : mEnabled(true), mHovering(false), mLabelLineHeight(0)
{
    mReleaseSound = KFactory::createSound(kReleaseSound);
}

KUpgradesButton::~KUpgradesButton()
{
    mReleaseSound.reset();
    mRolloverSound.reset();
}

void KUpgradesButton::PostChildrenInit(ZI50::TWindowStyle& style)
{
    ZI50::TButton::PostChildrenInit(style);
    std::unique_ptr<ZI50::TLuaTable> font(style.GetTable("font"));
    if (font) {
        double size = font->GetNumber(2.0, 0.0);
        // The cast drops the fraction (18.7 gives 18). Zero or a negative size is stored as 0,
        // which OnMouseLeave takes as nothing to restore.
        mLabelLineHeight = size > 0 ? (unsigned)size : 0u;
    }
}

bool KUpgradesButton::OnMouseDown(const ZI50::TPoint& point)
{
    if (!mEnabled)
        return false;
    KGameCursor::ChangeCursor(4);
    bool handled = ZI50::TButton::OnMouseDown(point);
    if (handled)
        KGameLogic::getInstance()->setSwallowedEvent(1);
    return handled;
}

bool KUpgradesButton::OnMouseUp(const ZI50::TPoint& point)
{
    if (!mEnabled)
        return false;
    KGameCursor::ChangeCursor(1);
    // The command may take the button out of the window tree: keep the sound.
    std::shared_ptr<KGameAssetSound> sound = mReleaseSound;
    bool handled = ZI50::TButton::OnMouseUp(point);
    // Only locals are used after the base call; reading a member here would undo the protection
    // the copy gives.
    if (handled)
        playAssetOnce(sound);
    return handled;
}

bool KUpgradesButton::OnMouseMove(const ZI50::TPoint& point)
{
    // A disabled button never reaches the engine's handler. Clearing the flag makes the next
    // accepted move count as a new entry.
    if (!mEnabled || !ZI50::TButton::OnMouseMove(point)) {
        mHovering = false;
        return false;
    }
    KGameCursor::ChangeCursor(1);
    KGameLogic::getInstance()->setSwallowedEvent(3);
    if (!mHovering) {
        if (!mRolloverSound)
            mRolloverSound = KFactory::createSound(kRolloverSound);
        playAssetOnce(mRolloverSound);
    }
    mHovering = true;
    const ZI50::str& name = GetName();
    // Runs on every accepted move, so the tip follows the pointer. A button named "v12" sends
    // "showMev12"; the parent gets the name within the text.
    if (name.bytes() > 0 && name.c_str()[0] == 'v' && GetParent()) {
        if (ZI50::TWindow* tip = GetParent()->GetChildWindow("gRollover", -1)) {
            tip->SetWindowPos(point.x, point.y);
            tip->SetFlag(ZI50::TWindow::kEnabled, true);
            sendToParent(ZI50::str("showMe") + name);
        }
    }
    return true;
}

bool KUpgradesButton::OnMouseLeave()
{
    mHovering = false;
    // Without a font size in the style there is nothing to give back: a
    // line height of 0 would make the label vanish.
    ZI50::TText* label = ZI50::TWindow::GetCast<ZI50::TText>(GetChildWindow("label", 1));
    if (label && label->GetGraphic() && mLabelLineHeight > 0)
        label->GetGraphic()->SetLineHeight(mLabelLineHeight);
    // The state is asked for before the base handler runs, since that may change it.
    if (GetMouseState() == ZI50::TButton::kHover)
        KGameCursor::ChangeCursor(0);
    // Sent whatever the button's name or enabled state, so the parent can get it with no "showMe"
    // before.
    sendToParent("hideMe");
    return ZI50::TButton::OnMouseLeave();
}

void KUpgradesButton::sendToParent(const ZI50::str& text)
{
    SendWindowMessage(new ZI50::TMessage(ZI50::TMessage::kGeneric, text, GetParent()));
}

void KUpgradesButton::SetAlpha(float alpha)
{
    for (const char* name : kImageNames) {
        if (ZI50::TImage* image = ZI50::TWindow::GetCast<ZI50::TImage>(GetChildWindow(name, 1)))
            image->SetAlpha(alpha);
    }
    if (ZI50::TText* label = ZI50::TWindow::GetCast<ZI50::TText>(GetChildWindow("label", 1)))
        label->SetAlpha(alpha);
}

void KUpgradesButton::setImages(const char* first, const char* second, const std::shared_ptr<ZI50::TTexture>& texture)
{
    for (const char* name : {first, second}) {
        if (ZI50::TImage* image = ZI50::TWindow::GetCast<ZI50::TImage>(GetChildWindow(name, 1))) {
            image->SetTexture(texture, 1.0f);
            // A new texture resets its image to opaque; to keep a fade, call SetAlpha after
            // setting images.
            image->SetAlpha(1.0f);
        }
    }
}

void KUpgradesButton::setImage(const std::shared_ptr<ZI50::TTexture>& texture)
{
    setImages("image0", "image1", texture);
}

void KUpgradesButton::setRolloverImage(const std::shared_ptr<ZI50::TTexture>& texture)
{
    setImages("image2", "image3", texture);
}

void KUpgradesButton::labelOffsetX(int x)
{
    // The value is a position, not an added shift: passing 5 twice leaves the label at 5.
    if (ZI50::TWindow* label = GetChildWindow("label", 1))
        label->SetWindowPos(x, label->GetRect().top);
}

void KUpgradesButton::labelOffsetY(int y)
{
    if (ZI50::TWindow* label = GetChildWindow("label", 1))
        label->SetWindowPos(label->GetRect().left, y);
}
