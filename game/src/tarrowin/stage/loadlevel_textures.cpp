// KLoadLevel: loading the guest textures of the kinds the level uses, one
// kind's library load per step; the textures of kinds the level does not
// use are let go on the way.
// Depends on loadlevel.h, guests/kindtable.h, toskel/media/gamelibrary.h.
#include "tarrowin/guests/kindtable.h"
#include "tarrowin/stage/loadlevel.h"
#include "toskel/media/gamelibrary.h"
#include <algorithm>

namespace {
// Kinds 0 to 16 are passed (17 is no guest kind), and any kind of the table
// past them.
int lastTextureKind()
{
    return std::max(16, guestKindSlots() - 1);
}
} // namespace

bool KLoadLevel::isCustomerTypeToLoad(int type) const
{
    auto it = mCustomerTypesToLoad.find(std::make_pair(type, (int)kTextureColor));
    return it != mCustomerTypesToLoad.end() && it->second;
}

bool KLoadLevel::LoadCustomerTextures()
{
    std::shared_ptr<KGameLibrary> library = KGameLibrary::getInstance();
    while (mTextureStep <= lastTextureKind()) {
        ZI50::str word = getCustomerStrByType((customersGroup_t)mTextureStep);
        if (word.empty()) {
            ++mTextureStep;
            return true;
        }
        ZI50::str label = word;
        label.downcase();
        bool load = false;
        if (isCustomerTypeToLoad(mTextureStep))
            load = !library->hasColorAssetLabel(label, kTextureColor, 2);
        else
            library->removeLabeledItems(label, kTextureColor);
        ++mTextureStep;
        if (load) {
            library->addLabeledLibrary(label, std::vector<color_t>(1, kTextureColor));
            return true;
        }
    }
    return false;
}
