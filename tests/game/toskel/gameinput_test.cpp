// KGameInput: events stamped with game time reach the selected root; the
// recording file with its seed; a recorded run with random events, replayed
// from the file alone at other frame times, drives an entity tree to the same
// state.
#include "cv/file.h"
#include "files_fixture.h"
#include "lua_windows.h"
#include "toskel_fixture.h"
#include <fstream>
#include <random>
#include <unistd.h>

namespace {
// A private "user:" folder for the record file.
class InputTest : public ToskelTest
{
protected:
    void SetUp() override
    {
        ToskelTest::SetUp();
        mUser = std::make_unique<filestest::ScopedUserDir>("toskel-input");
        mDir = mUser->Path();
    }
    void TearDown() override
    {
        mUser.reset();
        ToskelTest::TearDown();
    }
    std::string recordFile()
    {
        std::ifstream in(mDir + "/record.csv", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::unique_ptr<filestest::ScopedUserDir> mUser;
    std::string mDir;
};

// A walker whose every step draws from the game's random generator; keys
// turn it and queue a delayed boost; a repeating message ages it.
class Walker : public KGameEntity
{
public:
    explicit Walker(int id) : mId(id) {}
    void start()
    {
        std::weak_ptr<KGameEntity> self = shared_from_this();
        KGameLogic::getInstance()->notify([this] { mAge = mAge * 3 + (uint64_t)(int64_t)mX; }, 100 + 10 * mId, self, -1, "age");
    }
    void onUpdate(int dt) override
    {
        uint32_t r = KGameInput::GetInstance()->GetRandomNumber();
        mX += mDir * (int)(r % 5);
        mY = (mY * 31 + (int)(r >> 7) % 1000 + mX) % 100003;
    }
    bool onKeyDown(char key) override
    {
        if (key - '0' != mId)
            return false;
        mDir = -mDir;
        std::weak_ptr<KGameEntity> self = shared_from_this();
        KGameLogic::getInstance()->notify([this] { mX += 1000; }, 40, self, 2);
        return true;
    }
    bool onMouseDown(int x, int y) override
    {
        if (x % 16 != mId)
            return false;
        mY = (mY + y) % 100003;
        return true;
    }
    bool onMouseUp(int x, int y) override
    {
        mX += (x - y) % 7;
        return false;
    }
    bool onKeyUp(char key) override
    {
        if (key != 's')
            return false;
        mX -= 7 * mId;
        return false;  // every walker sees it
    }
    uint64_t hash(uint64_t h) const
    {
        for (long v : {(long)mId, (long)mX, (long)mY, (long)mAge, (long)mDir, (long)getElapsedTime()})
            h = (h ^ (uint64_t)v) * 1099511628211ull;
        return h;
    }
    int mId;
    int mX = 0, mY = 0, mDir = 1;
    uint64_t mAge = 0;
};

uint64_t treeHash(const std::shared_ptr<KGameEntity>& e, uint64_t h = 14695981039346656037ull)
{
    if (auto w = std::dynamic_pointer_cast<Walker>(e))
        h = w->hash(h);
    for (const auto& c : e->getChildren())
        h = treeHash(c, h);
    return h;
}

void buildScene()
{
    KGameLogic::selectNamedInstance("game");
    auto root = KGameLogic::getInstance();
    for (int i = 0; i < 4; ++i) {
        auto w = std::make_shared<Walker>(i);
        root->addEntity(w);
        w->start();
        for (int j = 0; j < 2; ++j) {
            auto c = std::make_shared<Walker>(10 + i * 2 + j);
            w->addEntity(c);
            c->start();
        }
    }
}
} // namespace

TEST_F(InputTest, RecordedRunReplaysToTheSameState)
{
    luatest::WindowWorld world;  // mouse input reaches entities under "game"
    world.Push(0, 0, 800, 600, "game");
    // Recording, with the manager's own seed: irregular frames (some over
    // 160 ms), keys and taps between frames.
    const uint32_t seed = KGameInput::GetInstance()->getSeed();
    KGameInput::GetInstance()->setMode(KGameInput::kModeRecord);
    buildScene();
    auto root = KGameLogic::getInstance();
    std::mt19937 frames(7);
    int keys = 0;
    for (int frame = 0; frame < 400; ++frame) {
        root->update((int)(frames() % 60) + (frame % 97 == 0 ? 300 : 1));
        if (frame % 13 == 5) {
            char key = (char)('0' + frame % 4);
            KGameInput::GetInstance()->KeyEvent(kEventKeyDown, key);
            KGameInput::GetInstance()->KeyEvent(kEventKeyUp, key);
            keys += 2;
        }
        if (frame % 29 == 3)
            KGameInput::GetInstance()->KeyEvent(kEventKeyUp, 's'), ++keys;
        if (frame % 7 == 2) {
            int x = (int)(frames() % 800), y = (int)(frames() % 600);
            KGameInput::GetInstance()->MouseEvent(kEventMouseDown, x, y);
            KGameInput::GetInstance()->MouseEvent(kEventMouseMove, x + 1, y);  // not recorded
            KGameInput::GetInstance()->MouseEvent(kEventMouseUp, x + 3, y - 2);
            keys += 2;
        }
    }
    const int endTime = root->getElapsedTime();
    const uint64_t recorded = treeHash(root);
    ASSERT_EQ((int)KGameInput::GetInstance()->getRecordedEvents()->size(), keys);
    KGameInput::GetInstance()->persistData();
    root.reset();

    // Replay with regular 16 ms frames from the file alone: a new manager
    // (with a seed of its own) is given nothing but the file.
    reset();
    while (KGameInput::GetInstance()->getSeed() == seed)
        KGameInput::DeleteInstance();
    ASSERT_TRUE(KGameInput::GetInstance()->loadRecording("user:record.csv"));
    EXPECT_EQ(KGameInput::GetInstance()->getMode(), KGameInput::kModeReplay);
    EXPECT_EQ(KGameInput::GetInstance()->getSeed(), seed);
    buildScene();
    root = KGameLogic::getInstance();
    while (root->getElapsedTime() < endTime)
        root->update(16);
    EXPECT_EQ(root->getElapsedTime(), endTime);
    EXPECT_TRUE(KGameInput::GetInstance()->getRecordedEvents()->empty());
    EXPECT_EQ(treeHash(root), recorded);

    // The same file with another seed ends elsewhere.
    std::string file = recordFile();
    const std::string seedRow = "\nseed," + std::to_string(seed) + "\n";
    ASSERT_NE(file.find(seedRow), std::string::npos);
    file.replace(file.find(seedRow), seedRow.size(), "\nseed," + std::to_string(seed + 1u) + "\n");
    std::ofstream(mDir + "/record.csv", std::ios::binary) << file;
    reset();
    KGameInput::GetInstance()->loadRecording("user:record.csv");
    buildScene();
    root = KGameLogic::getInstance();
    while (root->getElapsedTime() < endTime)
        root->update(16);
    EXPECT_NE(treeHash(root), recorded);
}

TEST_F(InputTest, EventsAreStampedAndWrittenOnePerLine)
{
    auto input = KGameInput::GetInstance();
    input->setMode(KGameInput::kModeRecord);
    auto root = KGameLogic::getInstance();
    auto log = std::make_shared<std::vector<std::string>>();
    auto e = std::make_shared<LogEntity>("e", log);
    root->addEntity(e);
    root->update(24);  // one step, 8 ms carried
    input->KeyEvent(kEventKeyDown, 'a');
    input->setTimeBase(10);
    root->update(32);
    input->KeyEvent(kEventKeyUp, 'b');
    input->KeyEvent(kEventKeyDown, ',');
    EXPECT_EQ(*log, (std::vector<std::string>{"e:always", "e:update16", "e:keya", "e:always", "e:update16",
                                              "e:always", "e:update16", "e:key,"}));
    EXPECT_EQ(input->getCurrentEvent()->mTime, 38);
    input->setSeed(4000000000u);
    input->persistData();
    // A comment header (rows starting with "*" are skipped by the reader)
    // that says the order of replayed input, then the seed and the events.
    const std::string file = recordFile();
    const size_t body = file.find("\nseed,");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(file.substr(body + 1), "seed,4000000000\nkeydown,16,a\nkeyup,38,b\nkeydown,38,,\n");
    for (size_t line = 0; line < body; line = file.find('\n', line) + 1) {
        EXPECT_EQ(file[line], '*') << file;
    }
    EXPECT_NE(file.find("before the step's messages"), std::string::npos);

    // A comma key survives the unquoted file.
    KGameInput::DeleteInstance();
    auto again = KGameInput::GetInstance();
    ASSERT_TRUE(again->loadRecording("user:record.csv"));
    EXPECT_EQ(again->getSeed(), 4000000000u);
    auto events = again->getRecordedEvents();
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ(std::static_pointer_cast<KGameKeyEvent>(events->back())->mKey, ',');
    EXPECT_FALSE(again->loadRecording("user:none.csv"));
}

TEST_F(InputTest, LiveModeKeepsNothingAndSeedsAnew)
{
    auto input = KGameInput::GetInstance();
    EXPECT_EQ(input->getMode(), KGameInput::kModeLive);
    input->KeyEvent(kEventKeyDown, 'x');
    EXPECT_TRUE(input->getRecordedEvents()->empty());
    input->persistData();
    EXPECT_EQ(recordFile(), "");
    const uint32_t seed = input->getSeed();
    ZI50::TRandom same;
    same.Seed(seed);
    EXPECT_EQ(input->GetRandomNumber(), same.Rand32());
    KGameInput::DeleteInstance();
    EXPECT_FALSE(KGameInput::ValidInstance());
    EXPECT_NE(KGameInput::GetInstance()->getSeed(), seed);
}

TEST_F(InputTest, NamesOfEventKinds)
{
    const char* names[] = {"", "mousedown", "mouseup", "mousemove", "keyup", "keydown", "randomnumber",
                           "mouserightdown", "mouserightup", "mouserightmove", "mouseleave", ""};
    for (int k = 0; k <= 11; ++k) {
        EXPECT_EQ(std::string(KGameInput::getEventStr(k).c_str()), names[k]);
        if (k >= 1 && k <= 10) {
            EXPECT_EQ(KGameInput::getEventKind(names[k]), k);
        }
    }
    EXPECT_EQ(KGameInput::getEventStr(-1).bytes(), 0);
}
