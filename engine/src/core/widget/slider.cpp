// TSlider: style, value, thumb placement, rail drawing and the pointer.
#include "cv/slider.h"
#include "cv/effect.h"
#include "cv/message.h"
#include "cv/renderer.h"
#include "cv/windowstyle.h"
#include "widgetparts.h"
#include <cmath>
#include <cstdlib>

namespace ZI50 {

namespace {
// Keeps a value from 0 to 1 and shows it as the place of a child thumb window along a rail drawn
// from up to three textures. Init reads the style once and goes through the setters that other
// code can also call; SetValue stores the value, moves the thumb and tells the parent. The pointer
// handlers share mDragging and mGrab: a press on the thumb starts a drag, moves turn the pointer's
// place into a value, and the release ends it. SetSliderSize derives the thickness from textures
// and thumb, so it runs again whenever either is replaced.
bool PointInside(const TRect& r, const TPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Six vertices (two triangles) of a quad at p of the given size; transposed
// quads swap x and y of the size, so an image lies along x with its height
// and its u axis runs down.
TTransformedLitVert* MakeQuad2d(TTransformedLitVert* out, TVec2 p, TVec2 size, TVec2 grow, TVec2 uvDivisor,
                                bool transpose, float alpha)
{
    // The cast cuts off the fraction, so alpha 0.5 gives 127. The result goes into one byte, so
    // alpha has to lie between 0 and 1.
    TColor32 colour(255, 255, 255, (unsigned char)(int)(alpha * 255.0f));
    // These four factors choose which size feeds which axis. For a 16 by 100 image, corner (1, 0)
    // lands at (16, 0) normally and at (0, 16) when transposed, while corner (0, 1) moves from (0,
    // 100) to (100, 0).
    float a = transpose ? 0.0f : 1.0f, b = transpose ? 1.0f : 0.0f;
    float c = transpose ? 1.0f : 0.0f, d = transpose ? 0.0f : 1.0f;
    static const int corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        float ox = (float)corner[0], oy = (float)corner[1];
        out->x = ox * (size.x + grow.x) * a + oy * (size.y + grow.y) * b + p.x;
        out->y = oy * (size.y + grow.y) * d + ox * (size.x + grow.x) * c + p.y;
        out->z = 0.1f;
        out->color = colour;
        // Taken from the corner before any swap, so the picture turns together with the quad. A
        // divisor of 1 maps the whole texture.
        out->u = ox / uvDivisor.x;
        out->v = oy / uvDivisor.y;
        ++out;
    }
    return out;
}
} // namespace

TSlider::TSlider()
    : mThumb(widget::MakeImageWindow())
{
}

TSlider::~TSlider()
{
    // An adopted thumb goes with the children; one never adopted is ours.
    if (mThumb && !mThumb->GetParent())
        delete mThumb;
    mThumb = nullptr;
}

void TSlider::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    // The base class sees every style, but the slider takes its own settings from the first one
    // only.
    if (mInitialised)
        return;
    mInitialised = true;

    double w = style.GetNumber("w", 0);
    double h = style.GetNumber("h", 0);
    // The default of -1 marks a style without "hslider". The shape then decides: 200 by 20 is
    // horizontal, while a square counts as vertical.
    if (style.GetNumber("hslider", -1) >= 0)
        mHorizontal = style.GetBool("hslider", false);
    else
        mHorizontal = w > h;

    str railTop = style.GetString("railtop", str());
    str railMid = style.GetString("railmid", str());
    str railBot = style.GetString("railbot", str());
    str thumbName = style.GetString("sliderimage", str());
    str rollName = style.GetString("sliderrollimage", str());
    str name = style.GetString("name", str());
    float scale = (float)style.GetNumber("scale", 1);
    mAcrossOffset = (int32_t)style.GetNumber("yoffset", 0);
    // Quiet, so the parent gets no change message for the starting value.
    SetValue((float)style.GetNumber("value", 0), true);

    std::shared_ptr<TTexture> thumb = thumbName.empty() ? nullptr : TTexture::Get(thumbName);
    std::shared_ptr<TTexture> roll = rollName.empty() ? nullptr : TTexture::Get(rollName);
    SetName(name);
    // Must be set before the textures, because both setters below use the scale for their sizes.
    mScale = scale;

    SetRailTexture(railTop.empty() ? nullptr : TTexture::Get(railTop),
                   railMid.empty() ? nullptr : TTexture::Get(railMid),
                   railBot.empty() ? nullptr : TTexture::Get(railBot));
    SetSliderTexture(thumb, roll);
    // The thumb has its real size only now. Its travel depends on that size, so the position
    // SetValue worked out earlier is computed again.
    UpdateSliderPos();
    if (mThumb && !mThumb->GetParent()) {
        AdoptChild(mThumb, true);
        SetSliderSize();
    }
}

void TSlider::SetValue(float value, bool quiet)
{
    // NaN fails both range comparisons and would be stored as it is, so it is tested for by name
    // and becomes 0.
    if (std::isnan(value) || value < 0.0f)
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    mValue = value;
    UpdateSliderPos();
    // Sent last, when the value and the thumb already agree, and also when the new value equals
    // the old one.
    if (!quiet)
        Send(TMessage::kSliderValChanged);
}

void TSlider::SetRailTexture(std::shared_ptr<TTexture> top, std::shared_ptr<TTexture> middle,
                             std::shared_ptr<TTexture> bottom)
{
    mRailTop = std::move(top);
    mRailMiddle = std::move(middle);
    mRailBottom = std::move(bottom);
    SetSliderSize();
}

void TSlider::SetSliderTexture(std::shared_ptr<TTexture> thumb, std::shared_ptr<TTexture> roll)
{
    mThumbTexture = std::move(thumb);
    mThumbRollTexture = std::move(roll);
    if (mThumb) {
        widget::SetImageTexture(mThumb, mThumbTexture, mScale);
        if (!mThumb->GetParent())
            AdoptChild(mThumb, true);
    }
    SetSliderSize();
}

void TSlider::SetSliderSize()
{
    int thickness = 0;
    for (const auto* t : {&mRailTop, &mRailMiddle, &mRailBottom}) {
        if (!*t)
            continue;
        // The texture's width counts in both directions, since a horizontal rail is drawn turned.
        // Fractions are dropped: 15 pixels at scale 1.5 give 22.
        float product = (float)(*t)->GetWidth() * mScale;
        if ((float)thickness < product)
            thickness = (int)product;
    }
    if (mThumb) {
        int across = mHorizontal ? (int)mThumb->GetWindowHeight() : (int)mThumb->GetWindowWidth();
        // The offset counts by its size, whatever its sign: an offset of -3 with a thumb 20 across
        // asks for 23.
        thickness = std::max(thickness, std::abs(mAcrossOffset) + across);
    }
    mThickness = thickness;
    if (mHorizontal)
        SetWindowSize(GetWindowWidth(), (unsigned)thickness);
    else
        SetWindowSize((unsigned)thickness, GetWindowHeight());
}

// The thumb travels over the rail's length minus its own, so it stays inside at both ends. On a
// rail of 200 with a thumb of 20, value 0.5 puts it at 90.
void TSlider::UpdateSliderPos()
{
    if (!mThumb)
        return;
    if (mHorizontal) {
        float room = (float)GetWindowWidth() - (float)mThumb->GetWindowWidth();
        mThumb->SetWindowPos((int)(room * mValue), mAcrossOffset);
    } else {
        float room = (float)GetWindowHeight() - (float)mThumb->GetWindowHeight();
        mThumb->SetWindowPos(mAcrossOffset, (int)(room * mValue));
    }
}

// Fills the six vertices for one rail piece and returns its length along the rail, which Draw adds
// up to place the next piece. A missing texture returns 0 and leaves the vertices untouched.
int TSlider::BuildTexture(const std::shared_ptr<TTexture>& texture, int along, TTransformedLitVert* vertices,
                          bool stretch)
{
    if (!texture)
        return 0;
    TVec2 size((float)texture->GetWidth(), (float)texture->GetHeight());
    TVec2 position((float)along, (float)along);
    int railLength;
    if (mHorizontal) {
        // Only the coordinate across the rail is replaced, to centre the piece: a texture 20 wide
        // in a slider 30 thick starts at 5.
        position.y = (float)(((int)GetWindowHeight() - (int)texture->GetWidth()) / 2);
        railLength = (int)GetWindowWidth();
    } else {
        position.x = (float)(((int)GetWindowWidth() - (int)texture->GetWidth()) / 2);
        railLength = (int)GetWindowHeight();
    }
    if (stretch) {
        // The middle piece fills what the ends leave: with a rail of 200 and ends of 10 each it
        // becomes 180 long, so the bottom piece starts at 190.
        int top = mRailTop ? (int)mRailTop->GetHeight() : 0;
        int bottom = mRailBottom ? (int)mRailBottom->GetHeight() : 0;
        size.y = (float)(railLength - top - bottom);
    }
    MakeQuad2d(vertices, position, size, TVec2(0, 0), TVec2(1, 1), mHorizontal, mRailAlpha);
    return (int)size.y;
}

void TSlider::Draw()
{
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!renderer)
        return;
    bool entered = false;
    // Remembers whether this call opened the 2d phase, so that a phase opened by the caller is
    // left open at the end.
    if (!renderer->In2d())
        entered = renderer->Begin2d();
    if (!renderer->In2d())
        return;
    std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    TTransformedLitVert vertices[6];
    int topLength = BuildTexture(mRailTop, 0, vertices, false);
    if (effect) {
        effect->SetBlendMode(TEffect::kBlendNormal);
        effect->SetCullMode(TEffect::kCullNone);
    }
    auto drawPiece = [&](const std::shared_ptr<TTexture>& texture) {
        if (!texture || !effect)
            return;
        effect->SetTexture(texture);
        renderer->DrawVertices(TRenderer::kTriangleList, TVertexSet(vertices, 6));
    };
    drawPiece(mRailTop);
    // The three pieces share one vertex array, so each has to be drawn before the next is built.
    int middleLength = BuildTexture(mRailMiddle, topLength, vertices, true);
    drawPiece(mRailMiddle);
    BuildTexture(mRailBottom, topLength + middleLength, vertices, false);
    drawPiece(mRailBottom);
    if (entered)
        renderer->End2d();
}

// --- pointer ---

TRect TSlider::ThumbRect() const
{
    if (!mThumb)
        return TRect();
    return mThumb->GetRect();
}

void TSlider::ShowThumb(bool roll)
{
    if (mThumb)
        widget::SetImageTexture(mThumb, roll ? mThumbRollTexture : mThumbTexture, mScale);
}

void TSlider::Send(int kind)
{
    if (TWindow* parent = GetParent())
        parent->SendWindowMessage(new TMessage(kind, GetName(), nullptr));
}

bool TSlider::OnMouseDown(const TPoint& point)
{
    if (!mThumb)
        return false;
    TRect thumb = ThumbRect();
    if (PointInside(thumb, point)) {
        // Where inside the thumb it was gripped. Without it the thumb's edge would jump to the
        // pointer on the first move.
        mGrab = TPoint(point.x - thumb.left, point.y - thumb.top);
        mDragging = 1;
        SetMouseListen(true);
        return true;
    }
    // A press beside the thumb leaves the value alone; the parent gets a page message and decides
    // what to do.
    if (mHorizontal)
        Send(point.x < thumb.left ? TMessage::kSliderPageUp : TMessage::kSliderPageDown);
    else
        Send(point.y < thumb.top ? TMessage::kSliderPageUp : TMessage::kSliderPageDown);
    return true;
}

bool TSlider::OnMouseMove(const TPoint& point)
{
    ShowThumb(PointInside(ThumbRect(), point) || mDragging);
    TRect client;
    GetClientRect(&client);
    if (PointInside(client, point) || mDragging) {
        SetMouseListen(true);
    } else {
        SetMouseListen(false);
        ShowThumb(false);
    }
    if (!mDragging || !mThumb)
        return false;
    float v;
    if (mHorizontal)
        v = (float)(point.x - mGrab.x) / ((float)GetWindowWidth() - (float)mThumb->GetWindowWidth());
    else
        v = (float)(point.y - mGrab.y) / ((float)GetWindowHeight() - (float)mThumb->GetWindowHeight());
    // Written as a negation to catch 0/0, which arises when the thumb is as long as the rail and
    // the pointer is exactly at the grip point.
    if (!(v <= 1.0f))
        v = 1.0f;  // also a value that is not a number
    if (v < 0.0f)
        v = 0.0f;
    SetValue(v, false);
    return true;
}

bool TSlider::OnMouseUp(const TPoint& point)
{
    if (!mDragging)
        return false;
    // Cleared before the parent is told, so its handler already finds the drag finished.
    mDragging = 0;
    ShowThumb(PointInside(ThumbRect(), point));
    TRect client;
    GetClientRect(&client);
    if (!PointInside(client, point)) {
        SetMouseListen(false);
        ShowThumb(false);
    }
    Send(TMessage::kSliderMouseUp);
    mGrab = TPoint(0, 0);
    return true;
}

bool TSlider::OnMouseLeave()
{
    // During a drag the pointer may leave the slider; OnMouseUp then restores the thumb and stops
    // the listening.
    if (!mDragging) {
        ShowThumb(false);
        SetMouseListen(false);
    }
    return true;
}

} // namespace ZI50
