// KNewspaperPost: the newspaper rack of a level's "NewspPost" row. It holds
// one paper: the heroine's arrival takes it (item 14, for the lobby
// lounge), the rack shows empty and fills again by itself 25000 ms later;
// an arrival at the empty rack gives nothing. The scripts place it in every
// hotel ("news1".."news5"); its row's board location is the fallback.
// Main thread only. Depends on posts/itempost.h.
#pragma once
#include "tarrowin/posts/itempost.h"

class KNewspaperPost : public KItemPost
{
public:
    // The paper is back this long after it was taken (less 5000 per level).
    static constexpr int kRefillMs = 25000;

    // The location of the level file's row: where it stands without a script point.
    explicit KNewspaperPost(ZI50::TVec2 location);

    void init() override;
    std::function<void()> getOnDestiy() override;
    // The heroine's arrival: the paper into a free slot, the rack empty.
    void takePaper();
    // The rack full again.
    void restorePapers();
    bool isEmpty() const { return mEmpty != 0; }

protected:
    ZI50::str scriptTableName() const override { return "news"; }

    int mEmpty = 0;
    int mRefillLevel = 0;
    std::weak_ptr<KNewspaperPost> mSelf;
    std::shared_ptr<KGameSprite> mEmptyPicture;
    std::shared_ptr<KGameSprite> mFullPicture;
};
