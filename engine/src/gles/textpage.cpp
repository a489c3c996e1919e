// Text pages: the shelf packer, the page texture and the process-wide list of pages (main
// thread only, like the text caches that use them). Depends on textpage.h, the renderer's
// draw cache (flushed before a page changes) and the GL ES texture store.
#include "gles/textpage.h"

#include "core/render/rendererdata.h"
#include "cv/drawcache.h"
#include "cv/renderer.h"

#include <algorithm>

namespace ZI50 {

namespace {

// Pages are this wide and high (or the GL's largest texture, when smaller).
const int32_t kPageSide = 1024;

// Weak entries let a page die with the last texture placed on it. The vector itself is never
// deleted, so it remains valid while static objects are destroyed at exit.
std::vector<std::weak_ptr<TTextPage>>& Pages()
{
    static std::vector<std::weak_ptr<TTextPage>>* pages = new std::vector<std::weak_ptr<TTextPage>>;
    return *pages;
}

// Smallest power of two not below v: 1500 gives 2048, 1024 stays 1024 and 0 gives 1. The upper
// bound stops the shift before it would overflow to 0 and loop forever.
uint32_t PageSideFor(uint32_t v)
{
    uint32_t p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

} // namespace

// ---- packer ---------------------------------------------------------------------------

bool TShelfPacker::AllocOnShelf(TShelf& shelf, int32_t width, TRect* place)
{
    for (size_t i = 0; i < shelf.spans.size(); ++i) {
        TSpan& s = shelf.spans[i];
        // The gap column may fall past the page's right edge.
        const int32_t need = std::min(width + 1, mSide - s.x);
        // On a 1024 page, a free span at x 1000 has width 24: a place 24 wide fits there without
        // its gap column, and one 23 wide fits with it.
        if (s.used || s.width < need || width > mSide - s.x)
            continue;
        if (s.width > need)
            shelf.spans.insert(shelf.spans.begin() + (long)i + 1, TSpan{s.x + need, s.width - need, false});
        // Fetched again because the insert may have reallocated the vector, leaving s dangling.
        TSpan& taken = shelf.spans[i];
        taken.width = need;
        taken.used = true;
        *place = TRect(taken.x, shelf.y, taken.x + width, shelf.y + shelf.height);
        ++mUsed;
        return true;
    }
    return false;
}

// A shelf serves one exact height. Shelves of that height are tried first, first fit from the
// left; only when none has room is a new one opened at mNextY.
bool TShelfPacker::Alloc(int32_t width, int32_t height, TRect* place)
{
    if (width <= 0 || height <= 0 || width > mSide || height > mSide)
        return false;
    for (TShelf& shelf : mShelves)
        if (shelf.height == height && AllocOnShelf(shelf, width, place))
            return true;
    if (mNextY + height > mSide)
        return false;
    mShelves.push_back(TShelf{mNextY, height, {TSpan{0, mSide, false}}});
    // One gap row separates shelves: a first shelf 20 high puts the next at y 21. The cap covers a
    // shelf that ends at the page's bottom edge.
    mNextY = std::min(mSide, mNextY + height + 1);
    return AllocOnShelf(mShelves.back(), width, place);
}

// The place is recognised by its top left corner alone, and one that matches no used span changes
// nothing.
void TShelfPacker::Free(const TRect& place)
{
    for (size_t k = 0; k < mShelves.size(); ++k) {
        TShelf& shelf = mShelves[k];
        if (shelf.y != place.top)
            continue;
        std::vector<TSpan>& spans = shelf.spans;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (spans[i].x != place.left || !spans[i].used)
                continue;
            spans[i].used = false;
            --mUsed;
            // The right neighbour is merged first, as that erase leaves index i valid for the left
            // one. Free spans are thus never adjacent, and an empty shelf is a single free span,
            // which the test below relies on.
            if (i + 1 < spans.size() && !spans[i + 1].used) {
                spans[i].width += spans[i + 1].width;
                spans.erase(spans.begin() + (long)i + 1);
            }
            if (i > 0 && !spans[i - 1].used) {
                spans[i - 1].width += spans[i].width;
                spans.erase(spans.begin() + (long)i);
            }
            // Free shelves at the bottom give their rows back.
            while (!mShelves.empty() && mShelves.back().spans.size() == 1 &&
                   !mShelves.back().spans[0].used) {
                mNextY = mShelves.back().y;
                mShelves.pop_back();
            }
            // The popped shelves may include the one that shelf and spans refer to, so neither may
            // be used after this point.
            return;
        }
    }
}

// ---- page -----------------------------------------------------------------------------

bool TTextPage::Make()
{
    mData.SetFlag(TTextureData::kAlpha, true);
    const int32_t side = mPacker.GetSide();
    // A page that ended up memory-only counts as a failure.
    return mData.CreateTexture((uint32_t)side, (uint32_t)side, true) && !mData.IsSlow();
}

void TTextPage::Upload(int32_t x, int32_t y, int32_t width, int32_t height,
                       const TColor32* pixels, uint32_t pitch)
{
    // Queued draws may still sample this page and must be issued before its pixels change.
    if (TRenderer* r = TRenderer::PeekInstance())
        if (r->GetData() && r->GetData()->mDrawCache)
            r->GetData()->mDrawCache->Flush();
    std::vector<TColor32> rows;
    // UploadRect is given no pitch, so wider source rows are packed together first.
    if (pitch != (uint32_t)width) {
        rows.resize(size_t(width) * (size_t)height);
        for (int32_t r = 0; r < height; ++r)
            std::copy(pixels + size_t(r) * pitch, pixels + size_t(r) * pitch + width,
                      rows.begin() + (long)r * width);
        pixels = rows.data();
    }
    mData.UploadRect(x, y, width, height, pixels);
}

std::shared_ptr<TTextPage> cvPlaceOnTextPage(int32_t width, int32_t height, TRect* place)
{
    int32_t side = kPageSide;
    const int32_t most = TTexture::GetMaxTextureSize();
    if (most > 0)
        side = std::min(side, most);
    std::vector<std::weak_ptr<TTextPage>>& pages = Pages();
    const bool shared = width <= side && height <= side;
    if (shared) {
        // The index advances only past a live page; erasing a dead entry moves the next one into
        // its slot.
        for (size_t i = 0; i < pages.size();) {
            std::shared_ptr<TTextPage> page = pages[i].lock();
            if (!page) {
                pages.erase(pages.begin() + (long)i);
                continue;
            }
            if (page->GetPacker().GetSide() == side && page->GetPacker().Alloc(width, height, place))
                return page;
            ++i;
        }
    } else {
        side = (int32_t)PageSideFor((uint32_t)std::max(width, height));   // a page of its own
    }
    auto page = std::make_shared<TTextPage>(side);
    if (!page->Make() || !page->GetPacker().Alloc(width, height, place))
        return {};
    // Listed only once creation and placement have both succeeded. An oversized page stays off the
    // list, so no other text is placed on it.
    if (shared)
        pages.push_back(page);
    return page;
}

} // namespace ZI50
