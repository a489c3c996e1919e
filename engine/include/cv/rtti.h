// The run-time type members that the asset and sprite class trees share (CV_ASSET_RTTI in
// cv/asset.h, CV_SPRITE_RTTI in cv/sprite.h): a class id, the class's name, and IsKindOf
// answering for the class and, through Base, for every class up to the tree's root.
#pragma once
#include <cstdint>

#define CV_CLASS_RTTI(Class, Base)                                                             \
public:                                                                                        \
    typedef Class CvSelf;                                                                      \
    static intptr_t ClassId() { return reinterpret_cast<intptr_t>(&Class::ClassId); }          \
    const char* GetTypeName() const override { return #Class; }                                \
    bool IsKindOf(intptr_t classId) const override                                             \
    {                                                                                          \
        return classId == Class::ClassId() || Base::IsKindOf(classId);                         \
    }                                                                                          \
    bool _IsKindOf(intptr_t classId) const override { return IsKindOf(classId); }
