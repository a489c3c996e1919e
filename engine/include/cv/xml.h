// XML through the engine file layer: ZI50::TiXmlDocument is TinyXML's document
// that loads and saves by logical name (plain or "ZXML"-packed), plus the small
// additions the engine uses (append a child element, decode references).
// Depends on: TinyXML (Debian's STL build), cv/str.h, cv/file.h.
//
// Note: code that says "using namespace ZI50" at global scope must write
// ZI50::TiXmlDocument (the library's own ::TiXmlDocument reads from disk only).
#pragma once

#include "cv/str.h"

#include <cstdint>
#include <string>
#include <tinyxml.h>

namespace ZI50 {

class TFile;

using ::TiXmlAttribute;
using ::TiXmlBase;
using ::TiXmlComment;
using ::TiXmlDeclaration;
using ::TiXmlElement;
using ::TiXmlHandle;
using ::TiXmlNode;
using ::TiXmlPrinter;
using ::TiXmlText;

// Largest unpacked size a "ZXML" file may state (64 MiB).
const uint32_t kZXMLMaxPlainSize = 64u << 20;
// Size of the "ZXML" header: signature, packed size, plain size.
const unsigned kZXMLHeaderSize = 12;

// Unpacks the zlib stream of a "ZXML" file into out. Fails (false) when the plain
// size is above the cap or the stream does not inflate to exactly that size.
bool cvUnpackZXML(const unsigned char* packed, size_t packedSize, uint32_t plainSize,
                  std::string* out);
// Packs text into a whole "ZXML" file image (used by tools and tests).
std::string cvPackZXML(const std::string& text);

class TiXmlDocument : public ::TiXmlDocument
{
public:
    TiXmlDocument();
    explicit TiXmlDocument(const char* name);

    // Loads a logical name through the file layer. A name that cannot be opened
    // sets error 2 ("Failed to open file").
    bool LoadFile(const char* name, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    bool LoadFile(const str& name, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // Loads from an open file: "ZXML" files are unpacked; line ends become "\n".
    // An empty file sets the library's "document empty" error.
    bool LoadFile(TFile* file, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // Writes the printed document (after a UTF-8 byte-order mark when the
    // document was loaded with one). True when the file is open.
    bool SaveFile(TFile* file) const;
    // Saves to a logical name (for example "user:postsettings.xml").
    bool SaveFile(const char* name) const;
    // The printed document.
    str AsString() const;

private:
    bool mLoadedWithBOM;
};

// Creates an element with that name as the node's last child and returns it.
TiXmlElement* cvXmlAppendChildElement(TiXmlNode* node, const char* name);
// The text with "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and numeric
// references ("&#65;", "&#x41;") replaced by the characters they name; any
// other "&" is kept as it is.
str cvXmlDecodeString(const str& text);

} // namespace ZI50
