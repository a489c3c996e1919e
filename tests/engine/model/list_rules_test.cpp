// The list rules the model classes walk their item and part lists by: removing through a
// reverse iterator, inserting with fresh iterators, and appending one list to another, for
// both list kinds.
#include "cv/list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace ZI50;
using Strs = std::vector<std::string>;

template <class L> Strs Forward(const L& list)
{
    Strs out;
    for (auto it = list.GetIter(); it.HasNext();)
        out.push_back(it.GetNext());
    return out;
}

template <class L> class ListRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* s : {"a", "b", "c"})
            list.Add(s);
    }
    L list;
};

using Kinds = ::testing::Types<TCvLinkList<std::string>, TCvVectorList<std::string>>;
TYPED_TEST_SUITE(ListRules, Kinds);

TYPED_TEST(ListRules, RemovingThroughAReverseWalkVisitsEachRemainingElementOnce)
{
    auto it = this->list.GetReverseIter();
    EXPECT_EQ(it.GetNext(), "c");
    ASSERT_TRUE(this->list.Remove(it));   // removes b
    ASSERT_TRUE(it.HasNext());
    EXPECT_EQ(it.GetNext(), "a");
    EXPECT_FALSE(it.HasNext());
    EXPECT_EQ(Forward(this->list), (Strs{"a", "c"}));

    auto forward = this->list.GetIter();
    forward.GetNext();
    ASSERT_TRUE(this->list.Remove(forward));   // removes c, the last
    EXPECT_FALSE(forward.HasNext());
}

TYPED_TEST(ListRules, FreshIteratorsInsertBeforeTheirFirstElement)
{
    auto front = this->list.GetIter();
    EXPECT_TRUE(this->list.AddBefore(front, "x"));
    auto back = this->list.GetReverseIter();
    EXPECT_TRUE(this->list.AddBefore(back, "y"));
    EXPECT_EQ(Forward(this->list), (Strs{"x", "a", "b", "y", "c"}));

    TypeParam empty;
    EXPECT_TRUE(this->list.AddList(empty));
    EXPECT_FALSE(empty.GetIter().HasNext());
    EXPECT_FALSE(empty.GetReverseIter().HasNext());
    EXPECT_TRUE(empty.AddList(this->list));
    EXPECT_EQ(empty.Size(), 5);
}

} // namespace
