// TDrawListing: what one frame draws, draw by draw, for benchmarks and profiling (each
// backend lists what it draws): each draw's texture, vertices and the pixels its triangles
// cover (cut by the scissor), whether it blends and how it samples; then the same summed by
// layer, the folder of the texture's file (the board, the rooms, the characters, the
// texts, ...). The renderer's option "drawlisting" = 1 lists the next frame; its GetOption
// gives the listing once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "cv/math.h"

namespace ZI50 {

class TTexture;

class TDrawListing
{
public:
    // Lists the next frame (from its BeginDraw to its EndDraw).
    void Arm() { mArmed = true; }
    bool IsArmed() const { return mArmed; }
    void BeginFrame();
    void EndFrame();
    bool IsListing() const { return mListing; }
    // A triangle list (indices optional) of vertices whose first two floats are display
    // pixels, stride bytes apart; clip (display pixels, top row 0) limits it when given.
    void AddTriangles(const std::string& texture, const uint8_t* vertices, uint32_t stride, uint32_t count,
                      const uint16_t* indices, uint32_t indexCount, const TRect* clip, bool blended,
                      bool nearest, bool plain);
    // Another kind of draw (no pixel count).
    void AddOther(const std::string& texture, uint32_t vertices, bool blended);
    // A rectangle cleared to a colour.
    void AddFill(const TRect& rect);
    // The listing of the last frame listed ("" when none); given once.
    std::string Take() { return TakeWith(nullptr); }
    // The same with the draws another backend listed for the frame after these (the GL
    // backend drawing the rest of a frame begun in main memory).
    std::string TakeWith(TDrawListing* then);
    // The name a draw of texture is listed under.
    static std::string TextureName(const std::shared_ptr<TTexture>& texture);

private:
    struct TDraw {
        std::string texture;
        uint32_t vertices = 0;
        double pixels = 0;
        const char* how = "";
    };
    bool mArmed = false;
    bool mListing = false;
    bool mDone = false;
    std::vector<TDraw> mDraws;
};

} // namespace ZI50
