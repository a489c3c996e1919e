// The first hotel's level files place the posts that stand on the upper
// floors' corridors (the ice machine, the dog-food bag, the vases, the two
// switches) so that no picture is drawn over another: levels 9 and 10 once
// stood the dog-food bag on the fire-alarm switch, and levels 7 to 10 hid
// the first floor's vase behind the ice machine (only its shards showed,
// as a stray dark triangle).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A post's picture on screen, in pixels left and right of its column's point
// (12.8 pixels a column on the first hotel's flat corridors).
struct TSpan
{
    int left, right;
};
const std::map<std::string, TSpan> kSpans = {{"BeverageDispensers", {-34, 31}},
                                             {"DogFoodBag", {-20, 22}},
                                             {"ObstacleJar", {-15, 15}},
                                             {"SwitchFireAlarm", {-18, 18}},
                                             {"SwitchBlackOut", {-18, 18}}};
const float kColumnPixels = 12.8f;

struct TPost
{
    std::string kind;
    int floor, column;
};

// The rows of the sections named in kSpans: floor and column.
std::vector<TPost> Posts(const std::string& path)
{
    std::ifstream in(path);
    std::vector<TPost> posts;
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '-') {
            section.clear();
            continue;
        }
        if (line[0] != ',') {
            section = line.substr(0, line.find(','));
            continue;
        }
        if (!kSpans.count(section))
            continue;
        std::istringstream row(line.substr(1));
        std::string floor, column;
        std::getline(row, floor, ',');
        std::getline(row, column, ',');
        posts.push_back({section, std::stoi(floor), std::stoi(column)});
    }
    return posts;
}

} // namespace

TEST(FirstHotelPosts, NoPostOfACorridorIsDrawnOverAnother)
{
    const std::string levels = std::string(VANTREL_SOURCE_DIR) + "/data/bundle/assets/levels/";
    std::vector<std::string> files = {"levelendlessshift1.csv"};
    for (int level = 1; level <= 10; ++level)
        files.push_back("level" + std::to_string(level) + ".csv");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::vector<TPost> posts = Posts(levels + file);
        for (size_t i = 0; i < posts.size(); ++i)
            for (size_t j = i + 1; j < posts.size(); ++j) {
                const TPost& a = posts[i];
                const TPost& b = posts[j];
                if (a.floor != b.floor)
                    continue;
                const float aLeft = a.column * kColumnPixels + kSpans.at(a.kind).left;
                const float aRight = a.column * kColumnPixels + kSpans.at(a.kind).right;
                const float bLeft = b.column * kColumnPixels + kSpans.at(b.kind).left;
                const float bRight = b.column * kColumnPixels + kSpans.at(b.kind).right;
                EXPECT_TRUE(aRight <= bLeft || bRight <= aLeft)
                    << a.kind << " at " << a.floor << "," << a.column << " overlaps " << b.kind << " at " << b.floor
                    << "," << b.column;
            }
    }
}
