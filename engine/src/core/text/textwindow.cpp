// TText: style reading, label translation, drawing, scrolling and links. Depends on
// cv/textwindow.h, cv/windowmanager.h, cv/windowstyle.h, cv/luatable.h, cv/stringtable.h.
#include "cv/textwindow.h"

#include "cv/dbg.h"
#include "cv/luatable.h"
#include "cv/modalwindow.h"
#include "cv/platform.h"
#include "cv/renderer.h"
#include "cv/stringtable.h"
#include "cv/widgetapi.h"
#include "cv/windowmanager.h"
#include "cv/windowstyle.h"

namespace ZI50 {

TText::TText(bool flag4)
{
    if (flag4)
        InitFixedFlags(kReserved);
}

TText::~TText() = default;

// A zero side returns false and leaves an existing graphic as it was.
bool TText::Create(const str& text, uint32_t width, uint32_t height, uint32_t flags,
                   const str& font, uint32_t lineHeight, const TColor& color)
{
    if (width == 0 || height == 0)
        return false;
    mGraphic.reset(TTextGraphic::Create(text, width, height, flags, font, lineHeight, color));
    SetWindowSize(width, height);
    SetText(text);
    return true;
}

// Reads the style, translates the label, lets TWindow::Init settle the window's size, and only
// then builds the graphic, which needs that size.
void TText::Init(TWindowStyle& style)
{
    const str name = style.GetString(str("name"), str());
    str label = style.GetString(str("label"), str());
    str face("__DEFAULT");
    double size = 16;
    TColor colour(0, 1, 0, 1);
    // The table holds face, size and colour in that order, and the values set above serve as
    // defaults. The table is owned here and must be deleted.
    if (TLuaTable* font = style.GetTable(str("font"))) {
        face = font->GetString(1, face);
        size = font->GetNumber(2, size);
        colour = font->GetColor(3, colour);
        delete font;
    }
    if (size == 0)
        size = 12;
    TWindowManager* wm = TWindowManager::GetInstance();
    if (!label.empty() && wm) {
        // The setting is read by switching it on and keeping the returned old value, so the next
        // call has to put that back.
        const bool on = wm->EnableStringTable(true);
        wm->EnableStringTable(on);
        if (on) {
            const std::string l = label.std_str();
            // A leading "#" marks literal text: "#Play" shows as "Play" without a lookup.
            if (l[0] == '#') {
                // Labels made only of digits and dots, such as "1.5", also skip the lookup.
                label = str(l.substr(1));
            } else if (l.find_first_not_of("0123456789.") != std::string::npos) {
                TPlatform* p = TPlatform::GetInstance();
                if (p && p->GetStringTable())
                    label = p->GetStringTable()->GetString(label);
            }
        }
    }
    // "defflags" counts only when the style has no "flags".
    const double defFlags = style.GetNumber(str("defflags"), 0);
    const uint32_t flags = (uint32_t)style.GetNumber(str("flags"), defFlags);
    const int padding = (int)style.GetNumber(str("padding"), 0);
    const float rotation = (float)style.GetNumber(str("rotation"), 0);
    int ox = (int)style.GetNumber(str("rotationOriginX"), 0);
    int oy = (int)style.GetNumber(str("rotationOriginY"), 0);
    const int align = (int)style.GetNumber(str("rotationAlign"), 0);
    TWindow::Init(style);
    if (GetWindowWidth() == 0 || GetWindowHeight() == 0) {
        cvWriteDbg("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'",
                   name, label);
        return;
    }
    // The size is brought into 1..kMaxFontSize before the conversion, so 0.5 becomes 1 and a
    // negative number never reaches the unsigned cast.
    Create(label, GetWindowWidth(), GetWindowHeight(), flags, face,
           size > kMaxFontSize ? kMaxFontSize : (uint32_t)(size < 1 ? 1 : size), colour);
    // Both sides are non-zero here, so Create hasn't taken its early return, which would leave
    // mGraphic unset.
    mGraphic->SetLinePadding(padding);
    if (rotation != 0) {
        int w = (int)GetWindowWidth(), h = (int)GetWindowHeight();
        // Bits 1 and 2 of the alignment apply to the horizontal origin, bits 4 and 8 to the
        // vertical one.
        FixSize(&ox, &w, &TWindow::GetWindowWidth, (align & 1) != 0, (align & 2) != 0);
        FixSize(&oy, &h, &TWindow::GetWindowHeight, (align & 4) != 0, (align & 8) != 0);
        SetRotation(rotation, -ox, -oy);
    }
}

void TText::SetText(const str& text)
{
    if (!mGraphic || text == mGraphic->GetText())
        return;
    if (!mGraphic->GetText().empty())
        if (TWindowManager* wm = TWindowManager::GetInstance())
            wm->InvalidateScreen();
    mGraphic->SetText(text);
}

str TText::GetText() { return mGraphic ? mGraphic->GetText() : str(); }

void TText::SetColor(const TColor& color)
{
    if (!mGraphic || color == mGraphic->GetColor())
        return;
    mGraphic->SetColor(color);
    if (TWindowManager* wm = TWindowManager::GetInstance())
        wm->InvalidateScreen();
}

// A negative origin survives the unsigned parameter, as TTextGraphic casts it back to int: -5
// arrives as -5.
void TText::SetRotation(float degrees, int originX, int originY)
{
    if (mGraphic)
        mGraphic->SetRotation(degrees, (uint32_t)originX, (uint32_t)originY);
}

void TText::GetTextBounds(TRect* bounds)
{
    if (mGraphic)
        mGraphic->GetTextBounds(bounds, 1);
    else
        *bounds = TRect();
}

void TText::SetScroll(float fraction, float)
{
    if (!mGraphic)
        return;
    const float scroll = (mGraphic->GetMaxScroll(mTextScale) + mScrollBias) * fraction;
    if (scroll != (float)mGraphic->GetLineCount()) {
        mGraphic->SetScroll(scroll);
        if (TWindowManager* wm = TWindowManager::GetInstance())
            wm->InvalidateScreen();
    }
}

// Draws nothing while no renderer exists. The graphic's drawing must stay between Begin2d and
// End2d.
void TText::Draw()
{
    if (!mGraphic)
        return;
    TRenderer* r = TRenderer::PeekInstance();
    if (!r)
        return;
    TRect client;
    GetClientRect(&client);
    r->Begin2d();
    mGraphic->Draw(TVec2((float)client.left, (float)client.top), (uint32_t)client.Height(),
                   mTextScale, mAlpha, std::shared_ptr<TTexture>());
    r->End2d();
}

// Remembers the link under the pointer and takes the press only when there is one. OnMouseUp acts
// on it.
bool TText::OnMouseDown(const TPoint& point)
{
    mPressedLink = mGraphic ? mGraphic->Pick(point) : str();
    return !mPressedLink.empty();
}

bool TText::OnMouseUp(const TPoint& point)
{
    if (mPressedLink.empty())
        return false;
    // The command runs only if the button is released over the link that was pressed, so dragging
    // away cancels it.
    if (mGraphic && mGraphic->Pick(point) == mPressedLink) {
        TModalWindow* modal = FindParentModal();
        // A link id is the name of a child window of the enclosing modal window. That window must
        // be a button, whose command is then run as if for the link.
        TWindow* w = modal ? modal->GetChildWindow(mPressedLink, -1) : nullptr;
        TButtonApi* button = w ? dynamic_cast<TButtonApi*>(w) : nullptr;
        if (!w)
            cvWriteDbg("ERROR: Command window %s not found", mPressedLink);
        else if (!button)
            cvWriteDbg("ERROR: Command window %s not a derived class of TButton", mPressedLink);
        else
            button->DoCommand();
    }
    // Cleared whatever happened, so a later release without a press over a link is ignored.
    mPressedLink = str();
    return true;
}

// The result is true only on moves that enter, leave or switch links, not while the pointer stays
// on the same one.
bool TText::OnMouseMove(const TPoint& point)
{
    if (!mGraphic)
        return false;
    const bool changed = mGraphic->Rollover(&point);
    if (TWindowManager* wm = TWindowManager::GetInstance())
        wm->InvalidateScreen();
    SetMouseListen(changed);
    return changed;
}

bool TText::OnMouseLeave()
{
    if (mGraphic) {
        mGraphic->Rollover(nullptr);
        if (TWindowManager* wm = TWindowManager::GetInstance())
            wm->InvalidateScreen();
    }
    SetMouseListen(false);
    return true;
}

} // namespace ZI50
