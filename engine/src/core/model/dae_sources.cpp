// COLLADA import, shared machinery: the document's arrays and sources by id, accessors with
// named components, number and name lists, and 4 x 4 matrices from text and from sources
// (translations scaled to metres). Numbers are separated by any XML white space.
// Depends on daeparser.h.
#include "core/model/daeparser.h"

#include "cv/dbg.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

namespace ZI50 {

// ---- XML helpers --------------------------------------------------------------------------

namespace dae {

// A null element and a missing attribute both read as an empty string, so callers cannot tell them
// from an attribute that is empty.
std::string Attr(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? std::string(value) : std::string();
}

// Turns a local reference into an id by dropping its first character: "#skin1" gives "skin1". The
// empty case is kept apart because substr(1) would throw on it.
std::string Ref(const TiXmlElement* element, const char* name)
{
    std::string value = Attr(element, name);
    return value.empty() ? value : value.substr(1);
}

// Returns an empty string in place of null, so the result can go straight to sscanf or into a
// std::string. The pointer belongs to the XML document and is valid as long as the element is.
const char* Text(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

// Passing null through lets look-ups be chained, as in Child(Child(source, "technique_common"),
// "accessor"), with one test at the end.
const TiXmlElement* Child(const TiXmlElement* element, const char* name)
{
    return element ? element->FirstChildElement(name) : nullptr;
}

} // namespace dae

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Steps over blanks, then hands out one token at a time; null when the text is used up.
class TTokens {
public:
    explicit TTokens(const char* text) : mPos(text ? text : "") {}
    // Copies the token out and leaves mPos on the blank or the end behind it. On false, token
    // keeps its earlier value. Both loops stop at the terminating zero, so the text is not
    // overrun.
    bool Next(std::string& token)
    {
        while (IsBlank(*mPos))
            ++mPos;
        if (!*mPos)
            return false;
        const char* start = mPos;
        while (*mPos && !IsBlank(*mPos))
            ++mPos;
        token.assign(start, size_t(mPos - start));
        return true;
    }
    const char* Position() const { return mPos; }

private:
    const char* mPos;
};

// Text that is no number gives 0, while "NaN" and "INF" are accepted as such by strtof; users of
// the values that cannot take them must test for that.
float ToFloat(const std::string& token)
{
    return std::strtof(token.c_str(), nullptr);
}

// Where long is wider than int, the clamp keeps a large number from wrapping: 3000000000 becomes
// INT_MAX instead of a negative value. A fraction is cut off at the point, so "2.7" reads as 2.
int ToInt(const std::string& token)
{
    long value = std::strtol(token.c_str(), nullptr, 10);
    return (int)std::max<long>(INT_MIN, std::min<long>(INT_MAX, value));
}

// A null element and a missing, unreadable or negative count all give 0, which lets callers
// convert the result to size_t without a test.
int CountAttribute(const TiXmlElement* element)
{
    int count = 0;
    if (element && element->QueryIntAttribute("count", &count) != TIXML_SUCCESS)
        count = 0;
    return count < 0 ? 0 : count;
}

// The accessors return references, so a default needs an object that outlives the call. There is
// one per type: 0 for numbers and an empty string for names.
template <class T> const T& DefaultValue()
{
    static const T value{};
    return value;
}

// Looks up without inserting, unlike operator[]. The pointer stays valid while the map grows,
// because std::map does not move its entries.
template <class T> const T* FindIn(const std::map<std::string, T>& map, const std::string& id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

// ---- number lists ---------------------------------------------------------------------------

bool TDAEModelParser::ParseIntArray(std::vector<int>& out, const char* text)
{
    out.clear();
    TTokens tokens(text);
    std::string token;
    while (tokens.Next(token))
        out.push_back(ToInt(token));
    return true;
}

bool TDAEModelParser::ParseIntArray(std::vector<int>& out, const char* text, int count)
{
    ParseIntArray(out, text);
    // Missing values read as 0, but a count far beyond the text is not taken at its word:
    // it would only make memory out of nothing.
    size_t limit = out.size() + 65536;
    // The size is set by count, so surplus numbers are dropped and missing ones added, up to 65536
    // beyond the text. Ten numbers with a count of 1000000 give 65546 entries.
    out.resize(std::min<size_t>(count < 0 ? 0 : (size_t)count, limit), 0);
    return true;
}

bool TDAEModelParser::ParseIntArrayElement(std::vector<int>& out, const TiXmlElement* element,
                                           int count)
{
    // A count of 0 stands for "not given" and is replaced by the element's own attribute; if that
    // is missing too, the result is empty.
    return ParseIntArray(out, dae::Text(element), count == 0 ? CountAttribute(element) : count);
}

// ---- arrays and sources ---------------------------------------------------------------------

// Makes the array of this id the last one added; true when the id is new, so that its
// values are still to be read (an array already read is not read again).
template <class T>
bool TDAEModelParser::StateMaps::StartArray(std::map<std::string, std::vector<T>>& arrays,
                                            std::vector<T>*& last, const std::string& id)
{
    mLastId = id;
    // Clearing all three leaves at most one set afterwards, which lets AddSource see what kind of
    // array came last. It has to come before last is assigned, since last is a reference to one of
    // them.
    mLastIntArray = nullptr;
    mLastFloatArray = nullptr;
    mLastStringArray = nullptr;
    // Must be asked before the next line, as operator[] creates the entry.
    bool fresh = arrays.find(id) == arrays.end();
    last = &arrays[id];
    return fresh;
}

bool TDAEModelParser::StateMaps::AddFloatArray(const TiXmlElement* element)
{
    std::string id = dae::Attr(element, "id");
    if (!StartArray(mFloatArrays, mLastFloatArray, id))
        return true;
    std::vector<float>& values = *mLastFloatArray;
    size_t count = (size_t)CountAttribute(element);
    TTokens tokens(dae::Text(element));
    std::string token;
    // The count limits the reading: surplus numbers in the text are ignored, and an array without
    // a count stays empty. A short array is reported but is not a failure, in contrast to
    // AddStringArray.
    while (values.size() < count && tokens.Next(token))
        values.push_back(ToFloat(token));
    // Values the text lacks read as 0 through the accessors.
    if (values.size() < count)
        cvWriteDbg("Warning: COLLADA float_array %s holds %u of its %u values",
                   id.c_str(), (unsigned)values.size(), (unsigned)count);
    return true;
}

bool TDAEModelParser::StateMaps::AddIntArray(const TiXmlElement* element)
{
    if (!StartArray(mIntArrays, mLastIntArray, dae::Attr(element, "id")))
        return true;
    return ParseIntArrayElement(*mLastIntArray, element, CountAttribute(element));
}

bool TDAEModelParser::StateMaps::AddStringArray(const TiXmlElement* element)
{
    if (!StartArray(mStringArrays, mLastStringArray, dae::Attr(element, "id")))
        return true;
    std::vector<std::string>& names = *mLastStringArray;
    size_t count = (size_t)CountAttribute(element);
    TTokens tokens(dae::Text(element));
    std::string token;
    // Names are kept whole, whatever their length (joint names are matched against sids).
    while (names.size() < count && tokens.Next(token))
        names.push_back(token);
    // A missing name cannot be made up the way a number can be read as 0, so a short list is
    // reported to the caller as a failure.
    return names.size() == count;
}

// Ties a source id to an accessor over an array read before. The arrays of the three kinds are
// tried in turn, and the first with the referenced id decides the source's type. An id already
// registered is kept as it is, so parsing a source twice does no harm.
bool TDAEModelParser::StateMaps::AddSource(const TiXmlElement* source)
{
    std::string id = dae::Attr(source, "id");
    if (mFloatSources.count(id) || mIntSources.count(id) || mStringSources.count(id))
        return true;
    const TiXmlElement* accessor = dae::Child(dae::Child(source, "technique_common"), "accessor");
    if (!accessor)
        return true;
    std::string ref = dae::Ref(accessor, "source");
    if (const std::vector<float>* array = FindIn(mFloatArrays, ref)) {
        // The accessor holds a pointer to the array, not a copy. This works because the arrays are
        // entries of a std::map and stay in place while others are added.
        mFloatSources[id] = ArrayAccessor<float>(accessor, array);
        return true;
    }
    if (const std::vector<int>* array = FindIn(mIntArrays, ref)) {
        mIntSources[id] = ArrayAccessor<int>(accessor, array);
        return true;
    }
    if (const std::vector<std::string>* array = FindIn(mStringArrays, ref)) {
        mStringSources[id] = ArrayAccessor<std::string>(accessor, array);
        return true;
    }
    // Some documents let the accessor name the source instead of the array inside it. That form is
    // accepted when the two ids are equal, and the array added last is used; another unknown
    // reference is an error.
    if (ref != id)
        return false;
    int set = (mLastFloatArray != nullptr) + (mLastIntArray != nullptr) + (mLastStringArray != nullptr);
    if (set != 1)
        return false;
    if (mLastFloatArray)
        mFloatSources[id] = ArrayAccessor<float>(accessor, mLastFloatArray);
    else if (mLastIntArray)
        mIntSources[id] = ArrayAccessor<int>(accessor, mLastIntArray);
    else
        mStringSources[id] = ArrayAccessor<std::string>(accessor, mLastStringArray);
    return true;
}

const TDAEModelParser::ArrayAccessor<float>*
TDAEModelParser::StateMaps::GetFloatSourceByName(const std::string& id) const
{
    return FindIn(mFloatSources, id);
}

const TDAEModelParser::ArrayAccessor<int>*
TDAEModelParser::StateMaps::GetIntSourceByName(const std::string& id) const
{
    return FindIn(mIntSources, id);
}

const TDAEModelParser::ArrayAccessor<std::string>*
TDAEModelParser::StateMaps::GetStringSourceByName(const std::string& id) const
{
    return FindIn(mStringSources, id);
}

// Arrays go in before the source because AddSource resolves its accessor against them. The steps
// run even after one has failed, since the call stands before "&& ok", so a short name list is
// still usable through its source.
bool TDAEModelParser::ParseSource(const TiXmlElement* source)
{
    bool ok = true;
    if (const TiXmlElement* array = dae::Child(source, "float_array"))
        ok = mStateMaps.AddFloatArray(array) && ok;
    if (const TiXmlElement* array = dae::Child(source, "int_array"))
        ok = mStateMaps.AddIntArray(array) && ok;
    if (const TiXmlElement* array = dae::Child(source, "Name_array"))
        ok = mStateMaps.AddStringArray(array) && ok;
    if (const TiXmlElement* array = dae::Child(source, "IDREF_array"))
        ok = mStateMaps.AddStringArray(array) && ok;
    return mStateMaps.AddSource(source) && ok;
}

const TDAEModelParser::ArrayAccessor<float>*
TDAEModelParser::GetFloatSourceFromInput(const TiXmlElement* input) const
{
    // Null when the input names a source that is not registered or is of another kind, so callers
    // must test the pointer.
    return mStateMaps.GetFloatSourceByName(dae::Ref(input, "source"));
}

const TDAEModelParser::ArrayAccessor<std::string>*
TDAEModelParser::GetStringSourceFromInput(const TiXmlElement* input) const
{
    return mStateMaps.GetStringSourceByName(dae::Ref(input, "source"));
}

// ---- accessors ------------------------------------------------------------------------------

unsigned TDAEModelParser::NumComponentsOfType(const std::string& type)
{
    static const std::set<std::string> kTypes = {
        "bool", "bool2", "bool3", "bool4", "datetime", "float", "float2", "float3", "float4",
        "float2x2", "float2x3", "float2x4", "float3x2", "float3x3", "float3x4", "float4x2",
        "float4x3", "float4x4", "float7", "int", "int2", "int3", "int4", "int2x2", "int3x3",
        "int4x4", "morphmethodtype", "name", "ncname", "nodetype", "string", "idref", "token",
        "uint", "upaxistype", "urifragmenttype", "versiontype", "fx_sampler_filter_common",
        "fx_sampler_wrap_common", "fx_surface_face_enum", "fx_surface_type_enum",
        "fx_opaque_enum", "fx_surface_format_hint_channels_enum",
        "fx_surface_format_hint_precision_enum", "fx_surface_format_hint_range_enum",
        "fx_surface_format_hint_option_enum"};
    // The set holds lower-case names, so the type is lowered first and "Name" or "IDREF" match as
    // well. The cast to unsigned char is needed because tolower is undefined for negative values.
    std::string lower = type;
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    // A type outside the set counts as one component, even if its name ends in a digit.
    if (!kTypes.count(lower))
        return 1;
    // The product of the dimensions the name ends with: "float4x4" 16, "float3" 3.
    size_t end = lower.size();
    while (end > 0 && (std::isdigit((unsigned char)lower[end - 1]) || lower[end - 1] == 'x'))
        --end;
    unsigned product = 1;
    // Just the trailing dimensions, split at each "x": "float2x3" leaves "2x3", which gives 2 and
    // then 2 * 3 = 6. "int" leaves nothing, so the product stays 1.
    std::string dims = lower.substr(end);
    size_t start = 0;
    while (start < dims.size()) {
        size_t x = dims.find('x', start);
        std::string part = dims.substr(start, x == std::string::npos ? std::string::npos : x - start);
        if (!part.empty())
            product *= (unsigned)std::atoi(part.c_str());
        if (x == std::string::npos)
            break;
        start = x + 1;
    }
    return product == 0 ? 1 : product;
}

template <class T>
TDAEModelParser::ArrayAccessor<T>::ArrayAccessor(const TiXmlElement* accessor, const std::vector<T>* array)
    : mArray(array)
{
    if (!accessor || !array)
        return;
    // A missing attribute leaves the member at its initial value. Negative counts and offsets
    // become 0, and a stride below 1 becomes 1, which the division further down relies on.
    accessor->QueryIntAttribute("count", &mCount);
    accessor->QueryIntAttribute("stride", &mStride);
    accessor->QueryIntAttribute("offset", &mOffset);
    mCount = std::max(mCount, 0);
    mOffset = std::max(mOffset, 0);
    if (mStride <= 0)
        mStride = 1;
    if (mCount == 0) {
        mArray = nullptr;
        return;
    }
    // No component offsets are recorded in this case, so reads give the default value.
    if (array->empty())
        return;
    // Elements that would start past the array hold nothing but defaults; they are not
    // counted, so a count out of proportion makes no work.
    size_t size = array->size();
    // Rounds up, so an element that starts inside the array counts even if its end is cut off.
    // With 9 values, offset 1 and stride 3 it is (8 + 2) / 3 = 3: elements start at 1, 4 and 7,
    // and the third lacks its last value.
    size_t fit = size > (size_t)mOffset ? (size - mOffset + mStride - 1) / mStride : 0;
    if ((size_t)mCount > fit) {
        cvWriteDbg("Warning: COLLADA accessor of %s counts %d elements; its array holds %u",
                   dae::Attr(accessor, "source").c_str(), mCount, (unsigned)fit);
        mCount = (int)fit;
    }
    unsigned offset = 0;
    for (const TiXmlElement* param = accessor->FirstChildElement("param"); param;
         param = param->NextSiblingElement("param")) {
        unsigned n = NumComponentsOfType(dae::Attr(param, "type"));
        // A param without a name takes up room but is not a component. For float params X, unnamed
        // and Z the offsets are 0 and 2, so component 1 reads Z.
        if (dae::Attr(param, "name").empty()) {
            offset += n;
            continue;
        }
        for (unsigned k = 0; k < n; ++k)
            mParamOffsets.push_back(offset++);
    }
}

template <class T>
const T& TDAEModelParser::ArrayAccessor<T>::operator()(unsigned element, unsigned component) const
{
    // Reads outside the source give the default instead of failing, so callers can use indices
    // from the document directly. A negative index must be caught before it is converted to
    // unsigned.
    if (!mArray || mArray->empty() || element >= (unsigned)mCount || component >= mParamOffsets.size())
        return DefaultValue<T>();
    size_t index = (size_t)mOffset + (size_t)element * (size_t)mStride + mParamOffsets[component];
    // The last element may be cut short, so the final position is tested too. With offset 0 and
    // stride 3, element 2 and component 1 lead to index 7.
    return index < mArray->size() ? (*mArray)[index] : DefaultValue<T>();
}

// The member templates are defined in this file, so the types that other files use have to be
// instantiated here; a new element type needs a line of its own or it will not link.
template class TDAEModelParser::ArrayAccessor<float>;
template class TDAEModelParser::ArrayAccessor<int>;
template class TDAEModelParser::ArrayAccessor<std::string>;

// ---- matrices -------------------------------------------------------------------------------

const char* TDAEModelParser::ScanMatrix(TMat4& m, const char* text, float scale)
{
    TTokens tokens(text);
    std::string token;
    // The text is row by row, so the fourth number in each of the first three rows is a
    // translation. Numbers that are missing become 0, not the identity's values.
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = tokens.Next(token) ? ToFloat(token) : 0.0f;
    for (int r = 0; r < 3; ++r)
        m.m[r][3] *= scale;
    // Points just behind the last number used, so a caller can go on reading from there.
    return tokens.Position();
}

bool TDAEModelParser::ReadMat4s(std::vector<TMat4>& out, const ArrayAccessor<float>& source, float scale)
{
    if (source.Stride() == 16 && source.NumComponents() == 0)
        return true;
    // One matrix per accessor element, and components 0 to 15 fill it row by row: component 7
    // lands in row 1, column 3. Components the source lacks read as 0.
    out.resize((size_t)source.Count());
    for (size_t i = 0; i < out.size(); ++i) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out[i].m[r][c] = source((unsigned)i, (unsigned)(4 * r + c));
        for (int r = 0; r < 3; ++r)
            out[i].m[r][3] *= scale;
    }
    return true;
}

// Puts a bound on the recursive walks over nodes, so a deeply nested document cannot exhaust the
// stack. Callers pass depth + 1 for children and skip the subtree on true; the warning comes once
// for each subtree cut off.
bool TDAEModelParser::TooDeep(int depth) const
{
    if (depth < kMaxDepth)
        return false;
    cvWriteDbg("Warning: COLLADA file %s nests nodes deeper than %d; the deeper ones are left out",
               mFileName.get_utf8(), kMaxDepth);
    return true;
}

} // namespace ZI50
