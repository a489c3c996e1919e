// The frame's draw listing: pixels of triangles cut by a clip rectangle, the lines and the
// sums by layer.
#include "gles/drawlisting.h"
#include "cv/texture.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace ZI50 {

namespace {

// Collects the draws of one frame and writes them out as text, first draw by draw, then summed by
// layer and for the whole frame. BeginFrame starts a listing only if one was armed, the Add
// methods then append to mDraws, EndFrame marks the result ready and TakeWith formats and hands it
// over. Covered pixels are the exact areas of the clipped triangles, not a count of rasterised
// pixels. The Add methods do not check for a running listing, so their caller must.
struct TPoint2 { double x, y; };

// The area of the polygon (Sutherland-Hodgman against the clip's four sides).
double ClippedArea(std::vector<TPoint2> poly, const TRect& clip)
{
    // Cuts poly by one side. The triangle (0,0), (10,0), (0,10) cut at x <= 5 becomes (0,0),
    // (5,0), (5,5), (0,10).
    auto cut = [&](auto inside, auto cross) {
        std::vector<TPoint2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const TPoint2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia)
                out.push_back(a);
            // The crossing is computed only when the ends lie on different sides, so the divisors
            // in atX and atY are not zero.
            if (ia != ib)
                out.push_back(cross(a, b));
        }
        poly.swap(out);
    };
    auto atX = [](double x) {
        return [x](TPoint2 a, TPoint2 b) { return TPoint2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](TPoint2 a, TPoint2 b) { return TPoint2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    cut([&](TPoint2 p) { return p.x >= clip.left; }, atX(clip.left));
    cut([&](TPoint2 p) { return p.x <= clip.right; }, atX(clip.right));
    cut([&](TPoint2 p) { return p.y >= clip.top; }, atY(clip.top));
    cut([&](TPoint2 p) { return p.y <= clip.bottom; }, atY(clip.bottom));
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const TPoint2 a = poly[i], b = poly[(i + 1) % poly.size()];
        // Shoelace sum. Its sign follows the winding, hence the fabs; the cut triangle above sums
        // to 75, an area of 37.5.
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2;
}

// The texture's layer: the folder of its file, or its whole name.
std::string LayerOf(const std::string& texture)
{
    // "rooms/hall/floor.png" gives "rooms/hall", while a name without a slash, such as "(fill)",
    // forms a layer of its own.
    const size_t slash = texture.rfind('/');
    return slash == std::string::npos ? texture : texture.substr(0, slash);
}

} // namespace

void TDrawListing::BeginFrame()
{
    // Arming covers one frame. Starting it drops an earlier listing, taken or not.
    mListing = mArmed;
    mArmed = false;
    if (mListing) {
        mDraws.clear();
        mDone = false;
    }
}

void TDrawListing::EndFrame()
{
    if (mListing)
        mDone = true;
    mListing = false;
}

void TDrawListing::AddTriangles(const std::string& texture, const uint8_t* vertices, uint32_t stride,
                                uint32_t count, const uint16_t* indices, uint32_t indexCount,
                                const TRect* clip, bool blended, bool nearest, bool plain)
{
    TDraw d;
    d.texture = texture;
    d.vertices = count;
    d.how = !blended ? (plain ? "opaque, plain" : "opaque") : plain ? "blended, plain" : "blended";
    // Nearest replaces the plain label, so a draw that is both is shown as nearest.
    if (nearest)
        d.how = !blended ? "opaque, nearest" : "blended, nearest";
    const TRect all(-(1 << 20), -(1 << 20), 1 << 20, 1 << 20);
    const uint32_t n = indices ? indexCount : count;
    // Vertices left over after the last full triangle are ignored: 7 give two triangles.
    for (uint32_t t = 0; t + 3 <= n; t += 3) {
        std::vector<TPoint2> tri;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t i = indices ? indices[t + k] : t + k;
            float xy[2];
            memcpy(xy, vertices + size_t(i) * stride, sizeof xy);
            tri.push_back({xy[0], xy[1]});
        }
        // Triangles are summed one by one, so pixels covered twice count twice.
        d.pixels += ClippedArea(tri, clip ? *clip : all);
    }
    mDraws.push_back(d);
}

void TDrawListing::AddOther(const std::string& texture, uint32_t vertices, bool blended)
{
    TDraw d;
    d.texture = texture;
    d.vertices = vertices;
    d.how = blended ? "blended, not 2D" : "opaque, not 2D";
    mDraws.push_back(d);
}

void TDrawListing::AddFill(const TRect& rect)
{
    TDraw d;
    d.texture = "(fill)";
    d.pixels = rect.IsEmpty() ? 0.0 : double(rect.Width()) * rect.Height();
    d.how = "clear";
    mDraws.push_back(d);
}

std::string TDrawListing::TextureName(const std::shared_ptr<TTexture>& texture)
{
    if (!texture)
        return "(no texture)";
    const std::string name = texture->GetName().c_str();
    return name.empty() ? "(unnamed: texts, pictures drawn by the game)" : name;
}

std::string TDrawListing::TakeWith(TDrawListing* then)
{
    std::vector<TDraw> draws;
    bool any = false;
    // This listing's draws come before those of then. A listing that is not finished is passed
    // over, and clearing mDone makes the next call return nothing new.
    for (TDrawListing* l : {this, then}) {
        if (!l || !l->mDone)
            continue;
        any = true;
        l->mDone = false;
        draws.insert(draws.end(), l->mDraws.begin(), l->mDraws.end());
    }
    if (!any)
        return std::string();
    std::string text;
    char line[512];
    struct TSum { uint32_t draws = 0, vertices = 0; double pixels = 0; };
    std::map<std::string, TSum> layers;
    TSum total;
    for (const TDraw& d : draws) {
        snprintf(line, sizeof line, "draw %-48s %6u vertices %9.0f pixels (%s)\n", d.texture.c_str(), d.vertices,
                 d.pixels, d.how);
        text += line;
        // One pass adds the draw to its layer and to the total, so the layers add up to the frame
        // line.
        for (TSum* s : {&layers[LayerOf(d.texture)], &total}) {
            ++s->draws;
            s->vertices += d.vertices;
            s->pixels += d.pixels;
        }
    }
    for (const auto& l : layers) {
        snprintf(line, sizeof line, "layer %-47s %4u draws %6u vertices %9.0f pixels\n", l.first.c_str(),
                 l.second.draws, l.second.vertices, l.second.pixels);
        text += line;
    }
    snprintf(line, sizeof line, "frame %-47s %4u draws %6u vertices %9.0f pixels\n", "(all)", total.draws,
             total.vertices, total.pixels);
    return text + line;
}

} // namespace ZI50
