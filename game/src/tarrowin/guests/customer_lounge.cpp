// KCustomer: reading the newspaper on a lounge seat. The board places the
// reader and its newspaper under the seat; the guest's own body stays hidden
// until its group shows it again.
// Main thread only. Depends on customer.h, board/map.h.
#include "tarrowin/board/map.h"
#include "tarrowin/guests/customer.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/multianimsprite.h"

void KCustomer::playAnimReadNewsPaper()
{
    if (mBodySprite) {
        mBodySprite->Stop();
        mBodySprite->SetVisible(false);
    }
    if (mBaseAnim)
        mBaseAnim->Stop();
    if (mLoungeBaseAnim)
        mLoungeBaseAnim->Play("main");
    if (mNewsPaperAnim)
        mNewsPaperAnim->Play("main");
}

void KCustomer::readNewsPaper(int seat)
{
    if (!mLoungeAnim || !mLoungeBaseAnim)
        return;
    playAnimReadNewsPaper();
    if (std::shared_ptr<KMap> map = getMap())
        map->setCustomerAnimNewsPaper(mLoungeBaseAnim, mNewsPaperAnim, seat, seat > 0);
    flipNewsPaperAnim(seat > 0);
}

void KCustomer::endReadNewsPaper()
{
    if (!mLoungeAnim || !mLoungeBaseAnim)
        return;
    if (std::shared_ptr<KMap> map = getMap())
        map->removeCustomerAnimNewsPaper(mLoungeBaseAnim, mNewsPaperAnim);
}
