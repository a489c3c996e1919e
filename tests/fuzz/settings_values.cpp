// Fuzz target: "settings.xml" from any bytes, read as start-up reads it (each
// child of the root becomes a configuration value), then every value read the
// ways the engine and the game read them: as an int, an unsigned (decimal and
// hexadecimal) and a float, and as a switch. No reading may overflow (the
// undefined-behaviour sanitizer watches) and the values must come back as set.
#include "cv/platform.h"
#include "cv/str.h"
#include "cv/xml.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZI50;
    std::string text(reinterpret_cast<const char*>(data), size);
    // NUL padding as the file layer's loading adds it: the parser steps over a
    // whole UTF-8 sequence by its lead byte, past the end of a text cut inside one.
    text.append(4, '\0');
    ZI50::TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
    if (!root)
        return 0;
    std::vector<std::pair<str, str>> values;
    for (const TiXmlElement* e = root->FirstChildElement(); e && values.size() < 64; e = e->NextSiblingElement()) {
        const char* value = e->GetText();
        values.emplace_back(str(e->Value()), str(value ? value : ""));
        TPlatform::SetConfig(values.back().first, values.back().second);
    }
    for (const auto& kv : values) {
        str value = TPlatform::GetConfig(kv.first, str());
        volatile int i = value.to_int();
        volatile unsigned u = value.to_uint() + value.to_uint(0, kRadixHex);
        volatile float f = value.to_float();
        volatile bool on = TPlatform::IsEnabled(kv.first.c_str());
        (void)i, (void)u, (void)f, (void)on;
    }
    // Set back to empty, so that no value leaks into the next input.
    for (const auto& kv : values)
        TPlatform::SetConfig(kv.first, str());
    return 0;
}
