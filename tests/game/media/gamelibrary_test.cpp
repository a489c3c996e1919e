// The asset library: an "assets.csv"-like file with venue labels read whole
// and row by row, the differences of the two loaders, folder rows, lookups by
// name, label and colour, removal by label, and the menus' pictures let go
// while a level plays.
#include "lua_testutil.h"
#include "media_fixture.h"
#include "toskel/media/gameaudio.h"
#include "toskel/media/gamelibrary.h"
#include "toskel/media/texturemap.h"
#include "tarrowin/stage/gameglobal.h"

using mediatest::AssetTest;

namespace {

const char* kAssetsCsv =
    "* path,kind,color,label\n"
    "ui/logo,image\n"
    "ui/star,animation\n"
    "audio/click,sound\n"
    "audio/theme,music\n"
    "ui/buttons.xml,map\n"
    "hotel1/wall,image,,venue1\n"
    "hotel2/wall,image,color,venue2\n"
    "hotel2/door,animation,,venue2\n"
    "hotel2/lamp,image,color,venue2\n"
    "lib/pics,folder\n"
    "ui/odd,widget\n"
    "lonely\n";

std::vector<std::string> names(const KGameLibrary::AssetList& assets)
{
    std::vector<std::string> out;
    for (const auto& a : assets)
        out.push_back(a->getName().std_str());
    return out;
}

std::vector<std::string> labels(const KGameLibrary::AssetList& assets)
{
    std::vector<std::string> out;
    for (const auto& a : assets)
        out.push_back(a->getLabel().std_str());
    return out;
}

} // namespace

class LibraryTest : public AssetTest
{
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        KGameLibrary::deleteInstance();
        mFiles.Add("lib/assets.csv", kAssetsCsv);
        mFiles.Add("lib/pics/a.png", "not really a picture");
        mFiles.Add("lib/pics/c.ogg", "not really a sound");
        mFiles.Add("lib/pics/sub/b.jpg", "not really a picture");
        mLogo = AddTexture("ui/logo", 16, 16);
        AddTexture("sheet.png", 30, 8);
        mFiles.Add("ui/star.xml", mediatest::AnimXml("sheet.png", 3, {"main"}));
    }
    void TearDown() override
    {
        KGameLibrary::deleteInstance();
        AssetTest::TearDown();
    }
    std::shared_ptr<KGameLibrary> lib() { return KGameLibrary::getInstance(); }
    std::shared_ptr<mediatest::FakeTexture> mLogo;
    const std::vector<color_t> mNoColours{};
};

TEST_F(LibraryTest, WholeFileTakesUnlabelledRowsAndTheRowsOfItsLabel)
{
    luatest::DbgLines lines;
    lib()->loadLibraryFromFile("lib/assets.csv", "", mNoColours);
    const std::vector<std::string> common = {"ui/logo",        "ui/star",    "audio/click",   "audio/theme",
                                             "ui/buttons.xml", "lib/pics/a", "lib/pics/sub/b"};
    EXPECT_EQ(names(*lib()->getAssets()), common);
    EXPECT_EQ(lib()->getLastFile(), "lib/assets.csv");
    EXPECT_TRUE(lib()->getColoredPaths().empty());
    EXPECT_TRUE(lines.Has("row \"lonely\" names no kind"));

    // Kinds and objects.
    auto assets = *lib()->getAssets();
    std::vector<int> kinds;
    for (const auto& a : assets)
        kinds.push_back(a->getType());
    EXPECT_EQ(kinds, (std::vector<int>{3, 4, 1, 2, 5, 3, 3}));
    EXPECT_EQ(std::static_pointer_cast<KGameAssetImage>(assets.front())->getTexture(), mLogo);
    EXPECT_TRUE(std::static_pointer_cast<KGameAssetAnimation>(*std::next(assets.begin()))->getAnimation());
    EXPECT_FALSE(std::static_pointer_cast<KGameAssetSound>(*std::next(assets.begin(), 2))->getSound());
    EXPECT_TRUE(std::static_pointer_cast<KGameAssetMap>(*std::next(assets.begin(), 4))->getMap());
    for (const auto& a : assets) {
        EXPECT_TRUE(a->getLabel().empty());
        EXPECT_EQ(a->getColor(), 6);
    }

    // The same file with a venue label, through the last file: the rows of
    // two and three cells again, then that venue's rows, all labelled; of a
    // folder only the last image takes the label.
    lib()->addLabeledLibrary("venue2", mNoColours);
    auto venue = lib()->getAssetByLabel("venue2");
    std::vector<std::string> expected = common;
    expected.insert(expected.begin() + 5, {"hotel2/wall", "hotel2/door", "hotel2/lamp"});
    expected.erase(expected.begin() + 8);  // lib/pics/a
    EXPECT_EQ(names(*venue), expected);
    EXPECT_EQ(lib()->getColoredPaths(), (std::vector<ZI50::str>{"hotel2/wall", "hotel2/lamp"}));
    EXPECT_EQ(lib()->getAssets()->size(), 2 * common.size() + 3);

    // Loaded twice: the first asset of a name is found.
    auto click = lib()->getAsset("audio/click");
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->getLabel().empty());
    EXPECT_EQ(click, lib()->getAsset("audio/click"));  // stored asset for sounds
    auto logo1 = lib()->getAsset("ui/logo"), logo2 = lib()->getAsset("ui/logo");
    ASSERT_TRUE(logo1 && logo2);
    EXPECT_NE(logo1, logo2);  // a new asset for images, over the same texture
    EXPECT_EQ(std::static_pointer_cast<KGameAssetImage>(logo2)->getTexture(), mLogo);
    EXPECT_TRUE(logo1->getLabel().empty());
    EXPECT_NE(lib()->getAsset("ui/star"), lib()->getAsset("ui/star"));
    EXPECT_FALSE(lib()->getAsset("ui/LOGO"));
}

TEST_F(LibraryTest, StepLoaderWalksEveryRowAndStopsAtTheEnd)
{
    EXPECT_FALSE(lib()->loadLibraryFromFileStep("lib/assets.csv", "", mNoColours));  // before any Loading
    EXPECT_EQ(lib()->getLastFile(), "lib/assets.csv");

    lib()->loadLibraryFromFileLoading("lib/assets.csv", "venue1", mNoColours);
    int steps = 0;
    while (lib()->loadLibraryFromFileStep("lib/assets.csv", "venue1", mNoColours))
        ++steps;
    EXPECT_EQ(steps, 12);  // every row the parser keeps, skipped ones too
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(lib()->loadLibraryFromFileStep("lib/assets.csv", "venue1", mNoColours));
    // No folder assets; the map row adds its map; venue1 rows only.
    EXPECT_EQ(names(*lib()->getAssets()), (std::vector<std::string>{"ui/logo", "ui/star", "audio/click",
                                                                     "audio/theme", "ui/buttons.xml",
                                                                     "hotel1/wall"}));
    EXPECT_EQ(labels(*lib()->getAssetByLabel("venue1")).size(), 6u);

    // A new Loading starts over.
    lib()->loadLibraryFromFileLoading("lib/assets.csv", "", mNoColours);
    EXPECT_TRUE(lib()->loadLibraryFromFileStep("lib/assets.csv", "", mNoColours));
    EXPECT_EQ(lib()->getAssets()->size(), 7u);
}

TEST_F(LibraryTest, StepAndWholeLoadersDifferOnFoldersColouredMapsAndLabels)
{
    mFiles.Add("lib/small.csv",
               "lib/pics,folder\n"
               "maps/m.xml,map,color\n"
               "ui/logo,image\n"
               "ui/logo,image,,venue3\n");
    lib()->loadLibraryFromFileLoading("lib/small.csv", "venue3", mNoColours);
    while (lib()->loadLibraryFromFileStep("lib/small.csv", "venue3", mNoColours)) {
    }
    EXPECT_EQ(names(*lib()->getAssets()), (std::vector<std::string>{"ui/logo", "ui/logo"}));
    EXPECT_EQ(labels(*lib()->getAssets()), (std::vector<std::string>{"venue3", ""}));
    EXPECT_EQ(lib()->getColoredPaths(), (std::vector<ZI50::str>{"maps/m.xml"}));

    KGameLibrary::deleteInstance();
    lib()->loadLibraryFromFile("lib/small.csv", "venue3", mNoColours);
    EXPECT_EQ(names(*lib()->getAssets()),
              (std::vector<std::string>{"lib/pics/a", "lib/pics/sub/b", "maps/m.xml", "ui/logo", "ui/logo"}));
    EXPECT_EQ(labels(*lib()->getAssets()), (std::vector<std::string>{"", "venue3", "venue3", "venue3", "venue3"}));
    EXPECT_EQ(lib()->getColoredPaths(), (std::vector<ZI50::str>{"maps/m.xml"}));
}

TEST_F(LibraryTest, ColourQueriesAndRemovalByLabel)
{
    EXPECT_FALSE(lib()->hasColorAssetLabel("venue2", 6, 0));
    lib()->loadLibraryFromFile("lib/assets.csv", "", mNoColours);
    lib()->addLabeledLibrary("venue2", std::vector<color_t>{1, 2});
    const int labelled = (int)lib()->getAssetByLabel("venue2")->size();
    EXPECT_TRUE(lib()->hasColorAssetLabel("venue2", 6, 0));
    EXPECT_TRUE(lib()->hasColorAssetLabel("venue2", 6, labelled));
    EXPECT_FALSE(lib()->hasColorAssetLabel("venue2", 6, labelled + 1));
    EXPECT_FALSE(lib()->hasColorAssetLabel("venue2", 3, 1));
    EXPECT_TRUE(lib()->hasColorAssetLabel("venue2", 3, 0));

    lib()->Build();  // visits the coloured paths; changes nothing
    EXPECT_EQ(lib()->getColoredPaths().size(), 2u);

    lib()->removeLabeledItems("venue2", 3);  // wrong colour: nothing
    EXPECT_EQ((int)lib()->getAssetByLabel("venue2")->size(), labelled);
    lib()->removeLabeledItems("venue2", 6);
    EXPECT_TRUE(lib()->getAssetByLabel("venue2")->empty());
    EXPECT_TRUE(lib()->getColoredPaths().empty());
    // The unlabelled load stays, and the folder image the label missed.
    EXPECT_EQ(lib()->getAssets()->size(), 8u);
}

TEST_F(LibraryTest, MissingFilesAndOddRows)
{
    luatest::DbgLines lines;
    lib()->loadLibraryFromFile("lib/none.csv", "", mNoColours);
    EXPECT_TRUE(lib()->getAssets()->empty());
    EXPECT_EQ(lib()->getLastFile(), "lib/none.csv");
    lib()->loadLibraryFromFileLoading("lib/none.csv", "", mNoColours);
    EXPECT_FALSE(lib()->loadLibraryFromFileStep("lib/none.csv", "", mNoColours));

    // A labelled row that adds nothing into an empty library labels nothing.
    mFiles.Add("lib/odd.csv", "x/y,widget,,venue4\n");
    lib()->loadLibraryFromFile("lib/odd.csv", "venue4", mNoColours);
    EXPECT_TRUE(lib()->getAssets()->empty());
    EXPECT_TRUE(lines.Has("nothing to label venue4"));

    EXPECT_EQ(KGameLibrary::getTypeFilePath("a/b.png"), "image");
    EXPECT_EQ(KGameLibrary::getTypeFilePath("a/b.jpg"), "image");
    EXPECT_EQ(KGameLibrary::getTypeFilePath("a/b.PNG"), "");
    EXPECT_EQ(KGameLibrary::getTypeFilePath("png"), "");
    EXPECT_FALSE(KGameAssetSound("audio/click", kAssetImage).getSound());
}

namespace {

// A frame on an atlas: drawn from a backing texture it keeps alive.
class AtlasFrame : public mediatest::FakeTexture
{
public:
    AtlasFrame() : mediatest::FakeTexture(10, 8), mBacking(std::make_shared<mediatest::FakeTexture>(64, 64)) {}
    std::shared_ptr<ZI50::TTexture> GetBackingTexture() override { return mBacking; }

private:
    std::shared_ptr<ZI50::TTexture> mBacking;
};

// Whether the library's first entry of that name holds a picture.
bool holds(KGameLibrary& library, const char* name)
{
    for (const auto& asset : *library.getAssets())
        if (asset->getName() == name)
            if (auto image = std::dynamic_pointer_cast<KGameAssetImage>(asset))
                return image->getTexture() != nullptr;
    return false;
}

} // namespace

// The game's way through its asset list: the main menu steps through the
// unlabelled rows, a level's load steps through its hotel's rows and then
// reloads the list for each kind of guest (which takes the unlabelled rows
// again), and the main menu opens once more after the level.
TEST_F(LibraryTest, ALevelLetsGoOfTheMenusPicturesNoWindowShowsAndTheMenuTakesThemAgain)
{
    mFiles.Add("assets.csv",
               "ui/backdrop,image\n"
               "ui/panel,image\n"
               "ui/frame,image\n"
               "audio/click,sound\n"
               "hotel1/wall,image,,venue1\n"
               "guests/walk,image,,guest\n");
    KGameGlobal::DeleteInstance();
    std::shared_ptr<KGameGlobal> global = KGameGlobal::GetInstance();
    auto backdrop = AddTexture("ui/backdrop", 1024, 768);
    auto panel = AddTexture("ui/panel", 560, 380);  // shown by a window of the level
    auto frame = std::make_shared<AtlasFrame>();
    mManager->AddAsset("ui/frame", frame, false);
    auto walk = AddTexture("guests/walk", 64, 64);
    std::weak_ptr<ZI50::TTexture> backdropSeen = backdrop, frameSeen = frame, walkSeen = walk;

    ASSERT_TRUE(global->startloadMainAssets());
    while (global->loadMainAsset()) {
    }
    backdrop.reset();
    frame.reset();
    EXPECT_TRUE(holds(*lib(), "ui/backdrop"));
    EXPECT_FALSE(lib()->commonPicturesLetGo());

    luatest::DbgLines lines;
    while (global->loadVenueAsset(1)) {
    }
    lib()->addLabeledLibrary("guest", std::vector<color_t>(1, KGameAsset::kDefaultColor));
    walk.reset();
    EXPECT_TRUE(lib()->commonPicturesLetGo());
    EXPECT_TRUE(lines.Has("KGameLibrary: 2 menu pictures let go for the level"));

    // A picture the menus' rows list again during the level, while the texture
    // stands registered (as a window of the level would ask for it), is not held.
    auto shownAgain = AddTexture("ui/backdrop", 1024, 768);
    lib()->addLabeledLibrary("guest", std::vector<color_t>(1, KGameAsset::kDefaultColor));
    int backdropRows = 0, backdropHeld = 0;
    for (const auto& asset : *lib()->getAssets())
        if (asset->getName() == "ui/backdrop") {
            ++backdropRows;
            backdropHeld += std::static_pointer_cast<KGameAssetImage>(asset)->getTexture() != nullptr;
        }
    EXPECT_EQ(backdropRows, 3);
    EXPECT_EQ(backdropHeld, 0);
    shownAgain.reset();

    struct Case {
        const char* name;
        bool alive;      // still in memory during the level
        bool heldAfter;  // held by the library once the menu is back
    };
    const Case cases[] = {
        {"ui/backdrop", false, false},  // let go and dead (its file is gone: nothing to take)
        {"ui/panel", true, true},       // a window holds it; the menu takes it again
        {"ui/frame", true, true},       // an atlas frame: kept, so its atlas lives on
        {"guests/walk", true, true},    // the guests' rows are the level's
    };
    std::weak_ptr<ZI50::TTexture> panelSeen = panel;
    const std::weak_ptr<ZI50::TTexture>* seen[] = {&backdropSeen, &panelSeen, &frameSeen, &walkSeen};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(!seen[i]->expired(), cases[i].alive) << cases[i].name;
    EXPECT_FALSE(holds(*lib(), "ui/backdrop"));
    EXPECT_FALSE(holds(*lib(), "ui/panel"));
    EXPECT_TRUE(holds(*lib(), "ui/frame"));
    EXPECT_TRUE(lib()->getAsset("audio/click"));

    // Back on the main menu.
    lib()->takeCommonPicturesAgain();
    EXPECT_FALSE(lib()->commonPicturesLetGo());
    for (const Case& c : cases)
        EXPECT_EQ(holds(*lib(), c.name), c.heldAfter) << c.name;
    panel.reset();
    EXPECT_FALSE(panelSeen.expired());  // the library keeps it for the menus

    // The next level lets go again.
    while (global->loadVenueAsset(1)) {
    }
    EXPECT_TRUE(panelSeen.expired());
    KGameGlobal::DeleteInstance();
}
