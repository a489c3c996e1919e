// The few configuration reads of the sound code, in one place: a key is
// enabled when its value reads as a non-zero integer.
#pragma once

namespace ZI50 {

bool cvSoundConfigEnabled(const char* key);

} // namespace ZI50
