// KGameHUD: the bar along the bottom of a running level: the panel, the
// score meter, the day clock with the hotel's open or closed sign, the score,
// the level's star-bucks, the level and goal captions, and in an endless
// shift the remaining lives as hearts at the top right. The stage makes it
// (KStage::loadHud) as its own child; everything shown is read from the
// stage or pushed in by the stage, the lobby queue and the rooms. It takes
// no input; each step it only decides whether the closing hint shows (once
// the last guests have gone, while the day waits on clean rooms and the
// laundry). Main thread only.
// Files: gamehud.cpp (building, captions, hearts, sparkle), gamehud_meter.cpp
// (score meter and day clock), gamehud_hint.cpp (the closing hint),
// gamehud_shown.cpp (what it shows, to the debug log on request).
// Depends on toskel/logic/gameentity.h; the sprites, the string table, the
// effect pool and the stage in the .cpp files.
#pragma once
#include "cv/math.h"
#include "cv/str.h"
#include "toskel/logic/gameentity.h"
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KStageServices;
class KGameAnimatedSprite;
class KGameSprite;
class KGameTextSprite;
class TFxSprite;

class KGameHUD : public KGameEntity
{
public:
    // The hearts' first place on their backing and the step between hearts.
    static const ZI50::TVec2 LOC_HEARTS;
    static const ZI50::TVec2 OFFSET_HEARTS;
    // Meter frames: 0 to 12 lead to the goal, 12 to 24 on to the expert
    // score; the full meter shows 23.
    static constexpr int kMeterGoalFrame = 12;
    static constexpr int kMeterFullFrame = 23;

    explicit KGameHUD(const std::shared_ptr<KStageServices>& stage);
    ~KGameHUD() override;

    // Builds the HUD. The player name becomes the stage's; level, goal and
    // score are read from the stage itself (the numbers given are the
    // caller's copies of the same values and are not consulted).
    void init(int level, int goal, int expertGoal, int groups, const ZI50::str& playerName, int score);
    void onUpdate(int dt) override;

    // The score number and the meter follow the stage's score.
    void updateScore();
    // One more group took its place in the lobby: the stage's arrival count
    // and the day clock follow.
    void newCustomersGroupArrived();
    void addArrivedGroup() { newCustomersGroupArrived(); }
    // Story levels: the sign reads "closed" and moves 7 design pixels left
    // (again at each call). Nothing in an endless shift.
    void setClosed();
    // Whether the story level's hotel has closed (setClosed ran).
    bool isClosed() const { return mClosed; }
    void setStarBucks(int n);
    void setGoal(int goal);
    void setLevel(int level);
    // Shows n hearts on a new backing and empties the sign (each stage calls
    // it once: earlier hearts are not taken away).
    void setHearts(int n);
    // Takes the last heart away; nothing when none is left.
    void removeHeart();
    // The star-bucks sparkle; a new one replaces the one still playing.
    void showStarBucksEffect();

    // --- what the HUD shows, for the stage's code and the tests ---
    std::shared_ptr<KGameAnimatedSprite> getScoreMeter() const { return mScoreMeter; }
    std::shared_ptr<KGameAnimatedSprite> getDayClock() const { return mDayClock; }
    std::shared_ptr<KGameSprite> getPanel() const { return mPanel; }
    std::shared_ptr<KGameTextSprite> getScoreText() const { return mScoreText; }
    std::shared_ptr<KGameTextSprite> getSignText() const { return mSignText; }
    std::shared_ptr<KGameTextSprite> getGoalText() const { return mGoalText; }
    std::shared_ptr<KGameTextSprite> getLevelText() const { return mLevelText; }
    std::shared_ptr<KGameTextSprite> getStarBucksText() const { return mStarBucksText; }
    std::shared_ptr<KGameSprite> getHeartsBackground() const { return mHeartsBackground; }
    const std::list<std::shared_ptr<KGameSprite>>& getHearts() const { return mHearts; }
    std::shared_ptr<TFxSprite> getStarEffect() const { return mStarEffect.lock(); }
    bool isExpertShown() const { return mExpertShown; }
    bool isMeterFull() const { return mMeterFull; }
    const ZI50::str& getPlayerName() const { return mPlayerName; }
    // How many times the goal sound was asked for.
    int getGoalSoundsPlayed() const { return mGoalSounds; }
    // The closing hint's line: empty while none shows.
    std::shared_ptr<KGameTextSprite> getClosingHint() const { return mClosingHint; }
    // The number of star-bucks sparkles shown so far.
    int getStarBucksEffects() const { return mStarBucksEffects; }

    // The meter frame for a score (frames past the animation's last are
    // ignored by the sprite); without a goal above 0 the meter stays empty.
    static int meterFrameBelowGoal(int score, int goal);
    // r = (score - goal) / (expert - goal); an expert goal not above the
    // goal reads as full.
    static int meterFrameAboveGoal(int score, int goal, int expertGoal, bool* full);
    // The clock frame for arrived of total groups (0 to 8); -1 without a
    // total (an endless shift counts none): the clock keeps its frame.
    static int clockFrame(int arrived, int total);
    // The number and caption formats of the HUD and the dialogs.
    static ZI50::str numberText(int n);
    static ZI50::str captionText(const ZI50::str& text);

private:
    std::shared_ptr<KStageServices> stage() const { return mStage.lock(); }
    // A text of the HUD at a place relative to the HUD's root sprite.
    std::shared_ptr<KGameTextSprite> addText(const ZI50::str& text, int size, const ZI50::TColor& colour,
                                             const ZI50::TVec2& at);
    ZI50::str levelCaption(int level) const;
    bool isEndless() const;
    void playGoalSound();
    // updateScore's work: the score number, the meter, the expert caption.
    void showScore();
    // The string-table key of the hint the level needs now, empty for none.
    ZI50::str closingHintKey() const;
    void updateClosingHint();
    // Puts the closing hint where its letters cover least of what a player
    // reads or watches (nothing, where it can), nearest its place over the
    // lobby's front; again when someone walks under it.
    void placeClosingHint();
    // What the hint keeps off besides the board's doors, posts and bubbles:
    // the lobby's guests and luggage, the posts' pictures, the signs and the
    // characters.
    std::vector<ZI50::TRect> closingHintKeepOff() const;
    // How much of the letters at that centre lie over those or over what
    // the board gives a player to read (square pixels).
    long closingHintCover(ZI50::TVec2 centre, const std::vector<ZI50::TRect>& keepOff) const;
    long closingHintCover(ZI50::TVec2 centre, ZI50::TVec2 letters, const std::vector<ZI50::TRect>& keepOff) const;
    // Logs each thing shown that changed since the last call, when
    // VANTREL_LOG_HUD is set; nothing otherwise.
    void noteShown();
    // Logs that the bar goes and whether the last frame drawn showed it,
    // when noteShown logged anything.
    void noteGone();
    // The bar's root sprite, which knows the frame that last drew it.
    static std::shared_ptr<KGameSprite> makeRootSprite();

    std::weak_ptr<KStageServices> mStage;
    std::shared_ptr<KGameAnimatedSprite> mScoreMeter;
    std::shared_ptr<KGameAnimatedSprite> mDayClock;
    std::shared_ptr<KGameSprite> mPanel;
    std::shared_ptr<KGameSprite> mHeartsBackground;
    std::shared_ptr<KGameTextSprite> mScoreText;
    std::shared_ptr<KGameTextSprite> mSignText;
    std::shared_ptr<KGameTextSprite> mGoalText;
    std::shared_ptr<KGameTextSprite> mLevelText;
    std::shared_ptr<KGameTextSprite> mStarBucksText;
    std::list<std::shared_ptr<KGameSprite>> mHearts;
    bool mExpertShown;
    bool mMeterFull;
    std::weak_ptr<TFxSprite> mStarEffect;
    ZI50::str mPlayerName;
    int mGoalSounds;
    int mStarBucksEffects;
    bool mClosed = false;
    std::shared_ptr<KGameTextSprite> mClosingHint;
    ZI50::str mClosingHintKey;
    // The ways to write the hint (on one line, on two) with the size of
    // their letters, and the one shown.
    std::vector<std::pair<ZI50::str, ZI50::TVec2>> mClosingHintWays;
    size_t mClosingHintWay = 0;
    ZI50::TVec2 mClosingHintInk;  // the size of its letters as shown
    int mClosingHintCoveredMs = 0;  // how long something has stood under it
    std::map<std::string, std::string> mShownNoted;  // what noteShown last logged
};
