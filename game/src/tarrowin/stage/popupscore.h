// KPopUpScore: a short text (points, a tip, a bonus name) shown where it was
// earned; it drifts upward at 15 pixels a second (not scaled with the
// display, unlike every other length) and is removed after its lifetime.
// The stage makes every pop-up and removes it (KStage::showScorePopUp,
// KStage::destroyPopUp).
// Main thread only. Depends on toskel/logic/gameentity.h, toskel/media.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "toskel/logic/gameentity.h"
#include <memory>

class KGameSprite;
class KGameTextSprite;

class KPopUpScore : public KGameEntity
{
public:
    // Upward drift in pixels per millisecond.
    static constexpr float kDriftPerMs = 0.015f;

    // The text outlined in black at the size (0: 30 units), right-aligned in
    // its box at the location: 190 x 50 units, wider to the left for a longer
    // line; the box stands whole on the screen from its first frame to its last.
    KPopUpScore(const ZI50::str& text, ZI50::TVec2 location, const ZI50::TColor& colour, int lifetime,
                int size = 0);
    ~KPopUpScore() override;

    // Schedules the removal after the lifetime (group "popups"). The pop-up
    // must already be a child entity of a stage.
    void init();
    // Draws the text at the size (the box fitted again).
    void setSize(int size);
    void onUpdate(int dt) override;

    std::shared_ptr<KGameSprite> mSprite;  // on the stage's topmost layer while shown

    std::shared_ptr<KGameTextSprite> getTextSprite() const { return mTextSprite; }
    int getLifetime() const { return mLifetime; }
    // The box's width in pixels.
    int boxWidth() const;
    // The box's height in pixels.
    static int boxHeight();
    // The box now (drawn centred on the pop-up's point).
    ZI50::TRect box() const;
    // Where the text's letters stand now: the rows of its line at the top
    // of the box, as wide as the line, at its right end.
    ZI50::TRect inkBand() const;
    // How far a pop-up rises over a lifetime, in pixels.
    static float rise(int lifetime) { return (float)lifetime * kDriftPerMs; }
    // A point moved so that a box of the width, drawn centred on it, stays
    // whole on the screen for the lifetime: its top as far below the
    // screen's top edge as the pop-up will rise.
    static ZI50::TVec2 keepOnScreen(ZI50::TVec2 p, float width, int lifetime);

private:
    void makeText(int size);

    std::shared_ptr<KGameTextSprite> mTextSprite;
    int mLifetime;
    int mInkWidth = 0;
    int mInkTop = 0;     // the line's rows in the box
    int mInkBottom = 0;
    ZI50::TColor mColour;
    ZI50::str mMarkup;
};
