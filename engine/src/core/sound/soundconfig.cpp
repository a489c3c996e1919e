// Configuration reads of the sound code through the platform's map.
#include "core/sound/soundconfig.h"
#include "cv/platform.h"

namespace ZI50 {

bool cvSoundConfigEnabled(const char* key)
{
    return TPlatform::IsEnabled(key);
}

} // namespace ZI50
