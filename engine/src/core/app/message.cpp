// TMessage class identity: the address of the function that makes an empty message.
#include "cv/message.h"
#include <cstdint>

namespace ZI50 {

TMessage* TMessage::DynamicCreate()
{
    return new TMessage(kGeneric, str(), nullptr);
}

intptr_t TMessage::ClassId()
{
    return reinterpret_cast<intptr_t>(&TMessage::DynamicCreate);
}

} // namespace ZI50
