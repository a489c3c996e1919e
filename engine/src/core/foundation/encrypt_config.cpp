// The TEncrypt constructors that read the configuration: the key text
// "encryptionkey" and the key handling mode "encryption".
// Depends on cv/encrypt.h and TPlatform::GetConfig (cv/platform.h).
#include "cv/encrypt.h"
#include "cv/platform.h"

namespace ZI50 {

TEncrypt::TEncrypt(const str& key)
{
    InitKey(key, TPlatform::GetConfig("encryption", "") == "morethan12");
}

TEncrypt::TEncrypt() : TEncrypt(TPlatform::GetConfig(TPlatform::kEncryptionKey, "")) {}

}  // namespace ZI50
