// fontbuilder: writes ".mvec" vector fonts ("MVC4") from an outline font read with FreeType.
//   fontbuilder [--em N] [--set latin|builtin] [--fallback FONT2.ttf]... [--cpp OUT.cpp] FONT.ttf OUT.mvec
// A code point the font lacks comes from the first fallback font that has it; in the
// "builtin" set, one that no font has (code points Unicode leaves unassigned) gets the
// main font's missing-glyph box, so the built-in font answers every code point it lists.
// Glyphs are stored in font units of N per em (default 64), coordinates x 128, y down.
// Outlines use commands 2 (fill 1), 4, 5, 6 and 8; cubic curves become two quadratics.
// --cpp also writes the image, zlib-packed and Base64-encoded, as the engine's built-in font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Carries one code point from the FreeType outline to the file image. main walks the code points
// of Ranges, BuildGlyph fills a Glyph by having FT_Outline_Decompose call the four outline
// callbacks, and these append command bytes to its program through a shared Builder. main then
// walks the finished list twice in the same order, first for fixed-size records and then for the
// programs, so the offsets in the records hold only while that order stays the same. Since y
// points down, top is the smaller number and bottom the larger.
struct Glyph {
    uint32_t cp;
    int16_t minX, maxX, top, bottom, advance;
    std::vector<uint8_t> program;
};

// State shared by the outline callbacks, handed to them as the user pointer. out borrows the
// program of the glyph being built. px and py keep the last end point in design units with y still
// up, because FreeType does not tell CubicTo where its curve starts.
struct Builder {
    double scale = 0;  // stored units per design unit (x128 included)
    std::vector<uint8_t>* out = nullptr;
    double px = 0, py = 0;
};

// Rounds to the nearest integer and pins the result to -32767..32767, so an outsized outline stops
// at the limit and does not wrap to the other side. At 64 units per em one em is 8192, which
// leaves almost four ems each way.
int16_t Clamp16(double v)
{
    long r = std::lround(v);
    return (int16_t)std::max(-32767L, std::min(32767L, r));
}

// Low byte first: -2 is written as FE FF.
void Put16(std::vector<uint8_t>& o, int16_t v)
{
    o.push_back(uint8_t(v & 0xFF));
    o.push_back(uint8_t((uint16_t(v) >> 8) & 0xFF));
}

// FreeType's y grows upwards, so the sign is turned here and nowhere else for outline points.
void PutPoint(Builder* b, const FT_Vector* p)
{
    Put16(*b->out, Clamp16(p->x * b->scale));
    Put16(*b->out, Clamp16(-p->y * b->scale));
}

// Like the other callbacks it returns 0, which lets FT_Outline_Decompose go on; another value
// would end the outline early.
int MoveTo(const FT_Vector* to, void* user)
{
    Builder* b = (Builder*)user;
    b->out->push_back(4);
    PutPoint(b, to);
    b->px = to->x;
    b->py = to->y;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Builder* b = (Builder*)user;
    b->out->push_back(5);
    PutPoint(b, to);
    b->px = to->x;
    b->py = to->y;
    return 0;
}

int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    Builder* b = (Builder*)user;
    b->out->push_back(6);
    PutPoint(b, c);
    PutPoint(b, to);
    b->px = to->x;
    b->py = to->y;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    // Split at t = 0.5; each half cubic (q0, q1, q2, q3) becomes one quadratic with the
    // control point (3 (q1 + q2) - (q0 + q3)) / 4.
    Builder* b = (Builder*)user;
    auto mid = [](double a, double b) { return (a + b) / 2; };
    // Example: from (0,0) with controls (0,40) and (80,40) to (80,0), the middle m is (40,30), k1
    // is (5,30) and k2 is (75,30). The two quadratics meet at m.
    double p0x = b->px, p0y = b->py;
    double ax = mid(p0x, c1->x), ay = mid(p0y, c1->y);
    double bx = mid(c1->x, c2->x), by = mid(c1->y, c2->y);
    double cx = mid(c2->x, to->x), cy = mid(c2->y, to->y);
    double abx = mid(ax, bx), aby = mid(ay, by), bcx = mid(bx, cx), bcy = mid(by, cy);
    double mx = mid(abx, bcx), my = mid(aby, bcy);
    FT_Vector k1, m, k2;
    // FT_Vector holds whole numbers, so the new points are rounded to design units before PutPoint
    // scales them.
    k1.x = (FT_Pos)std::lround((3 * (ax + abx) - (p0x + mx)) / 4);
    k1.y = (FT_Pos)std::lround((3 * (ay + aby) - (p0y + my)) / 4);
    m.x = (FT_Pos)std::lround(mx);
    m.y = (FT_Pos)std::lround(my);
    k2.x = (FT_Pos)std::lround((3 * (bcx + cx) - (mx + to->x)) / 4);
    k2.y = (FT_Pos)std::lround((3 * (bcy + cy) - (my + to->y)) / 4);
    ConicTo(&k1, &m, user);
    ConicTo(&k2, to, user);
    return 0;
}

// Inclusive ranges, ascending and without overlap, so main's glyph records come out sorted by code
// point with no duplicates. A set name other than "builtin" gives just the two Latin ranges.
std::vector<std::pair<uint32_t, uint32_t>> Ranges(const std::string& set)
{
    std::vector<std::pair<uint32_t, uint32_t>> r = {{0x20, 0x7E}, {0xA0, 0xFF}};
    if (set == "builtin") {
        r.push_back({0x2C6, 0x2C6});
        r.push_back({0x2DC, 0x2DC});
        r.push_back({0x200E, 0x2027});
        r.push_back({0x202A, 0x206F});
        r.push_back({0x20A0, 0x20CF});
        r.push_back({0x2100, 0x2183});
    }
    return r;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose comes first so the file is closed after a short write too; it also reports errors in
    // data that was still buffered.
    return std::fclose(f) == 0 && ok;
}

std::string Base64(const std::vector<uint8_t>& in)
{
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes give four characters, and "=" fills in for bytes missing at the end: the single
    // byte 4D becomes "TQ==". Empty input gives an empty string.
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size())
            v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size())
            v |= in[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// The file names of the fonts, without folders, joined with " + ".
std::string FontNames(const std::vector<std::string>& paths)
{
    std::string names;
    for (const std::string& p : paths)
        names += (names.empty() ? "" : " + ") + p.substr(p.find_last_of('/') + 1);
    return names;
}

bool WriteCpp(const std::string& path, const std::vector<uint8_t>& image, const std::string& sources)
{
    uLongf packedSize = compressBound(image.size());
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, image.data(), image.size(), 9) != Z_OK)
        return false;
    // compress2 has replaced the upper bound in packedSize with the real length; the unused tail
    // must not be encoded.
    packed.resize(packedSize);
    std::string b64 = Base64(packed);
    std::string text =
        "// Generated by tools/fontbuilder from " + sources + ": the built-in vector\n"
        "// font, an \".mvec\" image packed with zlib and written as Base64.\n"
        "#include \"defaultfont_data.h\"\n\nnamespace ZI50 {\n\n"
        "const unsigned long kDefaultFontSize = " + std::to_string(image.size()) + "ul;\n"
        "const char* const kDefaultFontPacked =\n";
    // The compiler joins adjacent literals into one string. 96 characters are 24 whole Base64
    // groups, or 72 packed bytes.
    for (size_t i = 0; i < b64.size(); i += 96)
        text += "    \"" + b64.substr(i, 96) + "\"\n";
    text += "    ;\n\n} // namespace ZI50\n";
    return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Reads the outline of glyph index gi of face into g, in units of em per em.
bool BuildGlyph(FT_Face face, FT_UInt gi, uint32_t cp, int em, Glyph* g)
{
    // Without scaling, FreeType gives both outline and metrics in the font's design units, which
    // unitScale below relies on. The failing returns come before g is touched, so the caller can
    // try the next font with the same Glyph.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    // With 1000 design units per em and em 64 the factor is 8.192: an advance of 500 is stored as
    // 4096, which is 32 font units x 128.
    const double unitScale = 128.0 * em / face->units_per_EM;
    g->cp = cp;
    g->advance = Clamp16(slot->metrics.horiAdvance * unitScale);
    g->program = {2, 1};
    if (slot->outline.n_points > 0) {
        FT_BBox box;
        // The control box also encloses off-curve points, so it can be larger than the visible
        // shape.
        FT_Outline_Get_CBox(&slot->outline, &box);
        g->minX = Clamp16(box.xMin * unitScale);
        g->maxX = Clamp16(box.xMax * unitScale);
        g->top = Clamp16(-box.yMax * unitScale);
        g->bottom = Clamp16(-box.yMin * unitScale);
        Builder b;
        b.scale = unitScale;
        b.out = &g->program;
        FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        FT_Outline_Decompose(&slot->outline, &funcs, &b);
    } else {
        // A glyph without points, such as a space, keeps its advance and gets the three-byte
        // program 2, 1, 8.
        g->minX = g->maxX = g->top = g->bottom = 0;
    }
    g->program.push_back(8);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int em = 64;
    std::string set = "latin", cpp, in, out;
    std::vector<std::string> fallbacks;
    // An option given last without its value falls through to the file names.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--em" && i + 1 < argc)
            em = std::atoi(argv[++i]);
        else if (a == "--fallback" && i + 1 < argc)
            fallbacks.push_back(argv[++i]);
        else if (a == "--set" && i + 1 < argc)
            set = argv[++i];
        else if (a == "--cpp" && i + 1 < argc)
            cpp = argv[++i];
        else if (in.empty())
            in = a;
        else
            out = a;
    }
    // atoi gives 0 for text that is not a number, so that is refused here as well. The upper limit
    // keeps one em at 200 x 128 = 25600, within 16 bits.
    if (in.empty() || out.empty() || em < 8 || em > 200) {
        std::fprintf(stderr, "usage: fontbuilder [--em N] [--set latin|builtin] [--fallback FONT2]... "
                             "[--cpp OUT.cpp] FONT OUT.mvec\n");
        return 2;
    }
    FT_Library lib;
    std::vector<FT_Face> faces;
    if (FT_Init_FreeType(&lib))
        return 1;
    // The main font becomes entry 0, so the search below tries it first and an index above 0 means
    // a borrowed glyph.
    fallbacks.insert(fallbacks.begin(), in);
    for (const std::string& path : fallbacks) {
        FT_Face face;
        if (FT_New_Face(lib, path.c_str(), 0, &face)) {
            std::fprintf(stderr, "fontbuilder: cannot open %s\n", path.c_str());
            return 1;
        }
        faces.push_back(face);
    }
    std::vector<Glyph> glyphs;
    size_t borrowed = 0, boxed = 0;
    for (auto& r : Ranges(set)) {
        for (uint32_t cp = r.first; cp <= r.second; ++cp) {
            Glyph g;
            bool made = false;
            for (size_t f = 0; f < faces.size() && !made; ++f) {
                FT_UInt gi = FT_Get_Char_Index(faces[f], cp);
                // Index 0 is the missing-glyph box. Taking it here would keep the fallback fonts
                // from being asked.
                made = gi && BuildGlyph(faces[f], gi, cp, em, &g);
                borrowed += made && f > 0;
            }
            // In other sets a code point that no font has is simply left out.
            if (!made && set == "builtin") {
                made = BuildGlyph(faces[0], 0, cp, em, &g);
                boxed += made;
            }
            if (made)
                glyphs.push_back(std::move(g));
        }
    }
    for (FT_Face face : faces)
        FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (borrowed || boxed)
        std::printf("fontbuilder: %zu glyphs from fallback fonts, %zu missing-glyph boxes\n", borrowed, boxed);

    std::vector<uint8_t> image = {'M', 'V', 'C', '4'};
    Put16(image, (int16_t)glyphs.size());
    // The header is 12 bytes: four of magic, two of glyph count and six zeros.
    image.resize(12, 0);
    // Offsets count from the start of the image. A record takes 4 + 5 x 2 + 4 = 18 bytes, so with
    // two glyphs the first program starts at 48, and if it is 3 bytes long the second starts at
    // 51.
    uint32_t offset = uint32_t(12 + 18 * glyphs.size());
    for (auto& g : glyphs) {
        for (int s = 0; s < 32; s += 8)
            image.push_back(uint8_t(g.cp >> s));
        Put16(image, g.minX);
        Put16(image, g.maxX);
        Put16(image, g.top);
        Put16(image, g.bottom);
        Put16(image, g.advance);
        for (int s = 0; s < 32; s += 8)
            image.push_back(uint8_t(offset >> s));
        offset += (uint32_t)g.program.size();
    }
    // Must follow the order of the record loop, which has already fixed the offsets.
    for (auto& g : glyphs)
        image.insert(image.end(), g.program.begin(), g.program.end());
    if (!WriteFile(out, image)) {
        std::fprintf(stderr, "fontbuilder: cannot write %s\n", out.c_str());
        return 1;
    }
    if (!cpp.empty() && !WriteCpp(cpp, image, FontNames(fallbacks))) {
        std::fprintf(stderr, "fontbuilder: cannot write %s\n", cpp.c_str());
        return 1;
    }
    std::printf("fontbuilder: %zu glyphs, %zu bytes -> %s\n", glyphs.size(), image.size(), out.c_str());
    return 0;
}
