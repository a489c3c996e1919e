/*
 * Writes one three-frame animation in each of three encodings, and gives the tests an asset
 * manager to load them with. The writers have to agree on the frame rectangles, the anchor and the
 * sheet name, because the tests compare the loaded results with one another. The sheet name they
 * write is the one under which the set-up registers a fake texture, so no image file is needed.
 */
#include "anim_fixture.h"

namespace animtest {

std::string AniFile(const std::vector<Timeline>& timelines)
{
    Bytes b;
    b.Raw("aniF").S16("seq").S16("src").I32(1).I32(2).I32(30).I32(8).S16("sheet.png").S16("");
    b.I16(3);
    for (int i = 0; i < 3; ++i) {
        b.I32(i * 10).I32(0).I32(10).I32(8).S16("f" + std::to_string(i)).F32(i == 2 ? 0.5f : 1.0f);
        b.I32(5).I32(4);
        b.F32(-10000000.0f).F32(0).F32(0).F32(0).F32(0).F32(0);
        if (i == 1) {
            b.I16(1).S16("hand").I32(7).I32(3);
        } else {
            b.I16(0);
        }
    }
    b.I16((int16_t)timelines.size());
    for (const Timeline& t : timelines) {
        b.S16(t.name).I32((int32_t)t.frameTime).I16((int16_t)t.keys.size());
        for (const Key& k : t.keys)
            b.I32(k.frame).I8((int8_t)k.type).S16(k.name).S16(k.param).I32(k.time);
    }
    return b.Data();
}

std::string AnmFile(int version, bool withScript)
{
    Bytes b;
    b.Raw("ANIM").I32(0).I32(version).S32("seq").S32("src");
    b.Raw("IMGN").I32(1).I32(2).I32(30).I32(8);
    // Version 1 has four more floats here and, further down, no alpha per frame, so its frames
    // load with alpha 1 instead of 0.5.
    if (version == 1)
        b.F32(0).F32(0).F32(0).F32(0);
    b.S32("sheet.png").S32("");
    b.Raw("FRMS").I32(3);
    for (int i = 0; i < 3; ++i) {
        b.I32(5).I32(4).I32(i * 10).I32(0).I32(10).I32(8);
        if (version > 1)
            b.F32(0.5f);
        b.F32(-10000000.0f).F32(0).F32(0).F32(0).F32(0).F32(0);
        b.S32("f" + std::to_string(i));
        // The anchor order differs from the ".ani" writer: here the point comes before the name,
        // and the count takes 32 bits instead of 16.
        if (i == 1)
            b.I32(1).I32(7).I32(3).S32("hand");
        else
            b.I32(0);
    }
    if (withScript)
        b.Raw("SCRP").S32("print('x')");
    else
        b.Raw("END!");
    return b.Data();
}

std::string XmlFile(const std::string& timelinesXml)
{
    return "<sequence name=\"seq\" source=\"src\">"
           "<img regx=\"1\" regy=\"2\" w=\"30\" h=\"8\" name=\"sheet.png\"/>"
           "<framelist>"
           "<frame x=\"0\" y=\"0\" w=\"10\" h=\"8\" name=\"f0\" regx=\"5\" regy=\"4\"/>"
           "<frame x=\"10\" y=\"0\" w=\"10\" h=\"8\" name=\"f1\"><anchor name=\"hand\" x=\"7\" y=\"3\"/></frame>"
           "<frame x=\"20\" y=\"0\" w=\"10\" h=\"8\" name=\"f2\" alpha=\"0.5\" xform=\"1 0 0 1 5 5\"/>"
           "</framelist>" +
           timelinesXml + "</sequence>";
}

void AnimTest::SetUp()
{
    // Both delays are set before the manager is made, so its loader starts without waiting.
    TPlatform::SetConfig("assetloaderdelay", "0");
    TPlatform::SetConfig("loaderstartdelay", "0");
    mManager.reset(new TAssetManager);
    mManager->Idle();
    mSheet = std::make_shared<FakeTexture>(30, 8);
    mManager->AddAsset(str("sheet.png"), mSheet, false);
}

void AnimTest::TearDown() { mManager.reset(); }

} // namespace animtest
