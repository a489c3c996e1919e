// Reader of XML animation files: root element (tag "sequence"), "img", "framelist" with
// "frame" and "anchor" elements, "timeline" elements with "keyframe" children, and in the
// old-script mode a "script" element. Numbers are read as their leading decimal digits;
// a missing required number reads as 0. Depends on cv/animatedtexture.h, cv/xml.h.
#include "cv/animatedtexture.h"

#include "cv/dbg.h"
#include "cv/xml.h"

#include <algorithm>
#include <cstdlib>

namespace ZI50 {

namespace {

// True for an attribute that is present but empty, unlike HasText. An empty "regx" therefore
// counts as given and reads as 0.
bool Has(const TiXmlElement* e, const char* name) { return e->Attribute(name) != nullptr; }

bool HasText(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v && *v;
}

// Missing and empty attributes both give the empty text; callers that must tell them apart use
// Has.
str Text(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return str(v ? v : "");
}

int32_t Int(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    // Base 10 is fixed, so "010" is ten. Reading stops at the first character that is no digit:
    // "12px" gives 12 and "abc" gives 0.
    return v ? (int32_t)std::strtol(v, nullptr, 10) : 0;
}

float Real(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v ? (float)std::strtod(v, nullptr) : 0.0f;
}

// Up to six numbers; those not given are 0.
void ReadTransform(const char* text, float* t)
{
    for (int i = 0; i < 6; ++i)
        t[i] = 0.0f;
    const char* p = text;
    for (int i = 0; i < 6 && *p; ++i) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // strtod leaves end at p when it finds no number, and without this test the same text
        // would be tried again. Only white space may separate the values: "1 0 0 1 5" gives 1, 0,
        // 0, 1, 5, 0, but "1,2" gives 1 and five zeros.
        if (end == p)
            break;
        t[i] = (float)v;
        p = end;
    }
}

int CountChildren(const TiXmlElement* parent, const char* tag)
{
    int n = 0;
    for (const TiXmlElement* e = parent->FirstChildElement(tag); e; e = e->NextSiblingElement(tag))
        ++n;
    return n;
}

} // namespace

// Values are written into mData as they are found. The failing returns all come after the
// timelines have been cleared and before the frames are replaced.
bool TAnimatedTexture::ParseFromXML(const str& fileName)
{
    TAnimatedTextureData& d = *mData;
    const char* base = d.mName.c_str();
    d.mTimelines.clear();
    ZI50::TiXmlDocument doc;
    doc.LoadFile(fileName);
    const TiXmlElement* root = doc.RootElement();
    // The result of LoadFile is not looked at; having a root element is what decides whether
    // parsing goes on.
    if (!root) {
        cvWriteDbg("Animation %s does not contain a sequence node", base);
        return false;
    }
    d.mSequenceName = Text(root, "name");
    d.mSource = Text(root, "source");

    const TiXmlElement* img = root->FirstChildElement("img");
    if (!img) {
        cvWriteDbg("Animation %s does not contain an img node", base);
        return false;
    }
    d.mRegX = d.mRegY = 0;
    // "regy" is read only together with "regx". Given alone it is ignored and both values stay 0.
    if (Has(img, "regx")) {
        d.mRegX = Int(img, "regx");
        d.mRegY = Int(img, "regy");
    }
    int value = 0;
    // A missing or unreadable size keeps the width already in mData, whereas the registration
    // point above is reset to 0.
    if (img->QueryIntAttribute("w", &value) == TIXML_SUCCESS)
        d.mImageWidth = value;
    if (img->QueryIntAttribute("h", &value) == TIXML_SUCCESS)
        d.mImageHeight = value;
    d.mImage = Text(img, "name");
    d.mMask = Text(img, "mask");

    const TiXmlElement* list = root->FirstChildElement("framelist");
    if (!list) {
        cvWriteDbg("Animation %s does not contain a framelist node", base);
        return false;
    }
    int count = CountChildren(list, "frame");
    if (count == 0) {
        cvWriteDbg("Animation %s does not contain any frames!", base);
        return false;
    }
    // The count comes from the same walk over "frame" children as the loop below, which keeps the
    // index i within the vector.
    d.mFrames.assign((size_t)count, TAnimationFrame());
    int regX = 0, regY = 0;
    // This and the registration point live outside the loop because frames inherit them from the
    // frame before. Until a frame gives an "xform", the first entry is kNoTransform.
    float transform[6] = {TAnimationFrame::kNoTransform, 0, 0, 0, 0, 0};
    size_t i = 0;
    for (const TiXmlElement* e = list->FirstChildElement("frame"); e;
         e = e->NextSiblingElement("frame"), ++i) {
        TAnimationFrame& f = d.mFrames[i];
        f.mX = Int(e, "x");
        f.mY = Int(e, "y");
        f.mW = Int(e, "w");
        f.mH = Int(e, "h");
        f.mName = Text(e, "name");
        // Alpha is not inherited: a frame without it gets 1.0 whatever the previous frame had.
        f.mAlpha = HasText(e, "alpha") ? Real(e, "alpha") : 1.0f;
        // The pair is replaced as a whole. After a frame with 10 and 20, a frame with neither
        // attribute keeps 10 and 20, but one with only regx="5" gets 5 and 0.
        if (Has(e, "regx")) {
            regX = Int(e, "regx");
            regY = Int(e, "regy");
        }
        f.mRegX = regX;
        f.mRegY = regY;
        // An empty "xform" counts as absent: the previous frame's transform stays.
        if (HasText(e, "xform"))
            ReadTransform(e->Attribute("xform"), transform);
        std::copy(transform, transform + 6, f.mTransform);
        d.mWidestFrame = std::max(d.mWidestFrame, f.mW);
        d.mTallestFrame = std::max(d.mTallestFrame, f.mH);
        f.mAnchors.clear();
        for (const TiXmlElement* a = e->FirstChildElement("anchor"); a;
             a = a->NextSiblingElement("anchor"))
            f.mAnchors.push_back(TAnimationAnchor{Text(a, "name"), Int(a, "x"), Int(a, "y")});
    }

    if (!root->FirstChildElement("timeline")) {
        SetDefaultTimeline();
    } else {
        for (const TiXmlElement* t = root->FirstChildElement("timeline"); t;
             t = t->NextSiblingElement("timeline")) {
            str name = Text(t, "name");
            if (name.empty())
                name = "main";
            int frameTime = Int(t, "frametime");
            // A negative time is raised to 0 before the cast, since -5 would become 4294967291 as
            // an unsigned number.
            auto timeline = std::make_shared<TKeyFramedAnimation>(name, (uint32_t)std::max(frameTime, 0));
            for (const TiXmlElement* k = t->FirstChildElement("keyframe"); k;
                 k = k->NextSiblingElement("keyframe")) {
                T2dKeyFrame key;
                if (HasText(k, "frame")) {
                    key.mType = T2dKeyFrame::kShowFrame;
                    // The file counts frames from 1 and mFrames from 0, so frame="1" is index 0.
                    key.mFrame = Int(k, "frame") - 1;
                } else {
                    key.mType = T2dKeyFrame::kNoFrame;
                    key.mFrame = 0;
                }
                static const struct {
                    const char* attribute;
                    int type;
                } kActions[] = {{"jumpto", T2dKeyFrame::kJump},
                                {"switchtotimeline", T2dKeyFrame::kSwitchTimeline},
                                {"lua", T2dKeyFrame::kLua},
                                {"comment", T2dKeyFrame::kComment}};
                // The table order is the order of precedence, and the first attribute with text
                // wins: a keyframe with both "jumpto" and "lua" becomes a jump. The action also
                // replaces the type set from "frame" above.
                for (const auto& action : kActions) {
                    if (!HasText(k, action.attribute))
                        continue;
                    key.mType = action.type;
                    key.mParameter = Text(k, action.attribute);
                    // Jumps and switches drop the frame number. Lua and comment keyframes keep it,
                    // so frame="4" with "lua" has mFrame 3.
                    if (action.type == T2dKeyFrame::kJump || action.type == T2dKeyFrame::kSwitchTimeline)
                        key.mFrame = 0;
                    break;
                }
                key.mName = Text(k, "name");
                const str time = Text(k, "time");
                // A missing and an empty "time" both mean the default time. Text other than
                // "pause" goes through Int, so "250ms" is 250 and a word without leading digits is
                // 0.
                if (time.empty())
                    key.mTime = T2dKeyFrame::kTimeDefault;
                else if (time == "pause")
                    key.mTime = T2dKeyFrame::kTimePause;
                else
                    key.mTime = Int(k, "time");
                timeline->GetKeyFrames().push_back(key);
            }
            // Runs once the timeline has all of its keyframes, and before it is stored.
            timeline->ProcessFrames();
            StoreTimeline(timeline);
        }
    }

    if (OldScriptMode()) {
        if (const TiXmlElement* script = root->FirstChildElement("script")) {
            d.mLuaScript = Text(script, "luascript");
            // The "luascript" attribute takes precedence; the element's own text is used only when
            // the attribute is missing or empty.
            if (d.mLuaScript.empty() && script->GetText())
                d.mLuaScript = str(script->GetText());
        }
    }
    return true;
}

} // namespace ZI50
