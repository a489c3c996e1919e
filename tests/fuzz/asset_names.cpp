// Fuzz target: asset names from data files (asset lists, group specs, scripts) through the
// option rules and the asset manager's name grammar. Any input must parse without reading
// outside its buffer, and normalising options must be idempotent.
#include "cv/asset.h"
#include "cv/assetmanager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    static TAssetManager* manager = new TAssetManager; // no kinds: nothing is ever made

    // Split the input at the first NUL into a name and an option list.
    const char* text = reinterpret_cast<const char*>(data);
    size_t cut = 0;
    while (cut < size && text[cut] != 0)
        ++cut;
    str name(text, static_cast<unsigned long>(cut));
    str flags = cut + 1 < size ? str(text + cut + 1, static_cast<unsigned long>(size - cut - 1)) : str();

    // A lone empty option writes a bare "?", which reads back as no option at all; every
    // other normalised name reads back unchanged.
    auto stable = [](const str& normalised) {
        int n = normalised.bytes();
        return (n > 0 && normalised.get_utf8()[n - 1] == '?') || TAsset::AddFlags(normalised, str()) == normalised;
    };
    str added = TAsset::AddFlags(name, flags);
    if (!stable(added))
        __builtin_trap();
    str removed = TAsset::RemoveFlags(added, flags);
    if (!stable(removed))
        __builtin_trap();
    str base = TAsset::BaseName(name);
    if (std::strchr(base.get_utf8(), '?'))
        __builtin_trap();

    manager->LoadAsset(name, false, true);
    return 0;
}
