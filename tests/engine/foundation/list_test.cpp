// The engine list templates: advance-before-return walks, removal through
// iterators, AddBefore, FindInList and the vector list's refused front
// operations. Each behaviour is checked on both implementations where both
// support it.
#include "cv/list.h"
#include "sys_dbg_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZI50;

namespace {
// Copies the elements in walk order, so a test can compare a whole list at once. It takes the base
// type and therefore serves both implementations.
template <typename T>
std::vector<T> Forward(const TCvList<T>& list)
{
    std::vector<T> out;
    for (auto it = list.GetIter(); it.HasNext();)
        out.push_back(it.GetNext());
    return out;
}

// Needs the ordered list type, which offers the reverse iterator, and otherwise works like
// Forward.
template <typename T>
std::vector<T> Backward(const TCvOrderedList<T>& list)
{
    std::vector<T> out;
    for (auto it = list.GetReverseIter(); it.HasNext();)
        out.push_back(it.GetNext());
    return out;
}

using Strs = std::vector<std::string>;

// Each test gets a fresh list holding A, B, C. The tests reach it as this->list because the base
// class depends on the type parameter.
template <typename L>
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* s : {"A", "B", "C"})
            list.Add(s);
    }
    L list;
};

using ListTypes = ::testing::Types<TCvLinkList<std::string>, TCvVectorList<std::string>>;
// Runs each TYPED_TEST below once for the linked list and once for the vector list.
TYPED_TEST_SUITE(ListTest, ListTypes);
}  // namespace

TYPED_TEST(ListTest, WalksBothWays)
{
    EXPECT_EQ(Forward(this->list), (Strs{"A", "B", "C"}));
    EXPECT_EQ(Backward(this->list), (Strs{"C", "B", "A"}));
    EXPECT_EQ(this->list.Size(), 3);
    EXPECT_EQ(this->list.GetFront(), "A");
    EXPECT_EQ(this->list.GetBack(), "C");
    // A reversed iterator starts at the same element.
    auto it = this->list.GetIter();
    // GetNext hands out A and moves on to B. The reversed iterator therefore starts with B, gives
    // A next and is then at its end.
    it.GetNext();
    auto back = it.GetReversed();
    EXPECT_EQ(back.GetNext(), "B");
    EXPECT_EQ(back.GetNext(), "A");
    EXPECT_FALSE(back.HasNext());
}

TYPED_TEST(ListTest, FindAndRemoveLeavesIteratorOnFollower)
{
    auto it = FindInList(this->list, std::string("B"));
    ASSERT_TRUE(it.HasNext());
    // Remove changes the iterator it is given: with B gone it stands on C, so a walk can go on
    // without a new search.
    EXPECT_TRUE(this->list.Remove(it));
    EXPECT_EQ(Forward(this->list), (Strs{"A", "C"}));
    ASSERT_TRUE(it.HasNext());
    EXPECT_EQ(it.Peek(), "C");
    EXPECT_FALSE(FindInList(this->list, std::string("B")).HasNext());
    // A failed search returns an iterator at the end, which is how a caller tells that nothing was
    // found.
    auto missing = FindInList(this->list, std::string("Z"));
    EXPECT_FALSE(this->list.Remove(missing));  // nothing to remove at the end
}

TYPED_TEST(ListTest, AddBeforeInsertsAndAppendsAtEnd)
{
    auto it = FindInList(this->list, std::string("B"));
    EXPECT_TRUE(this->list.AddBefore(it, "x"));
    EXPECT_EQ(it.Peek(), "B");  // still on the same element
    auto end = this->list.GetIter();
    // Walks past C, so the iterator has no element of its own and AddBefore has to append.
    while (end.HasNext())
        end.GetNext();
    EXPECT_TRUE(this->list.AddBefore(end, "z"));
    EXPECT_EQ(Forward(this->list), (Strs{"A", "x", "B", "C", "z"}));
}

TYPED_TEST(ListTest, RemoveAllAddListAndCopiesOfHandles)
{
    TypeParam other;
    EXPECT_TRUE(this->list.AddList(other));  // empty: true
    other.Add("D");
    EXPECT_TRUE(this->list.AddList(other));
    EXPECT_EQ(Forward(this->list), (Strs{"A", "B", "C", "D"}));

    auto a = this->list.GetIter();
    a.GetNext();
    auto b = this->list.GetIter();
    b = a;  // b gets its own copy of a's position
    // Moves b on to C. If the two handles shared one position, a would now show C instead of B.
    EXPECT_EQ(b.GetNext(), "B");
    EXPECT_EQ(a.Peek(), "B");

    EXPECT_TRUE(this->list.RemoveAll());
    EXPECT_TRUE(this->list.IsEmpty());
    // Clearing a list that is already empty counts as success.
    EXPECT_TRUE(this->list.RemoveAll());
}

TYPED_TEST(ListTest, IteratorOfAnotherListIsRefused)
{
    TypeParam other;
    other.Add("A");
    // The other list holds an equal "A", so a check by value would accept this iterator. The
    // refusal has to rest on which list it belongs to.
    auto foreign = other.GetIter();
    EXPECT_FALSE(this->list.Remove(foreign));
    EXPECT_FALSE(this->list.AddBefore(foreign, "q"));
    EXPECT_EQ(this->list.Size(), 3);
}

TEST(LinkList, RemovingTheElementJustHandedOutKeepsTheWalk)
{
    TCvLinkList<int> list;
    for (int i = 1; i <= 6; ++i)
        list.Add(i);
    std::vector<int> seen;
    for (auto it = list.GetIter(); it.HasNext();) {
        // GetNext has already moved the iterator to the next element when v is returned. Removing
        // v = 2 thus leaves it on 3, and after 6 it is at the end.
        int v = it.GetNext();
        seen.push_back(v);
        if (v % 2 == 0) {
            // What the window system does: remove the element just visited.
            auto self = FindInList(list, v);
            // The removal goes through a second iterator, so the walking one gets no update and
            // must not still stand on the removed element.
            list.Remove(self);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 3, 5}));
}

TEST(LinkList, FrontOperationsAndCopies)
{
    TCvLinkList<int> list;
    EXPECT_TRUE(list.PushFront(2));
    EXPECT_TRUE(list.PushFront(1));
    EXPECT_TRUE(list.PushBack(3));
    // Taken before the two pops, so it shows that a copy has its own elements: the list shrinks to
    // 2 while the copy keeps 1, 2, 3.
    TCvLinkList<int> copy(list);
    EXPECT_TRUE(list.PopFront());
    EXPECT_TRUE(list.PopBack());
    EXPECT_EQ(Forward(list), (std::vector<int>{2}));
    EXPECT_EQ(Forward(copy), (std::vector<int>{1, 2, 3}));
    // Removing through a reverse iterator moves it towards the front.
    auto it = copy.GetReverseIter();
    // The reverse iterator starts on 3. After the removal it stands on 2, the next element in its
    // own direction.
    EXPECT_TRUE(copy.Remove(it));
    EXPECT_EQ(it.Peek(), 2);
    EXPECT_EQ(Forward(copy), (std::vector<int>{1, 2}));
}

TEST(VectorList, FrontOperationsAreRefusedWithADebugLine)
{
    // Has to exist before the refused calls, as it counts the debug lines they write.
    SysDbgCapture dbg;
    TCvVectorList<int> list;
    list.Add(1);
    EXPECT_FALSE(list.PushFront(0));
    EXPECT_FALSE(list.PopFront());
    EXPECT_EQ(Forward(list), (std::vector<int>{1}));
    EXPECT_EQ(dbg.Count("PushFront not implemented for TCvVectorList."), 1);
    EXPECT_EQ(dbg.Count("PopFront not implemented for TCvVectorList."), 1);
}

TEST(VectorList, ElementsAppendedDuringAWalkAreVisited)
{
    TCvVectorList<int> list;
    list.Add(1);
    std::vector<int> seen;
    // HasNext must look at the current size at each step: visiting 1 adds 2, and so on up to 4.
    // The v < 4 test below is what ends the loop.
    for (auto it = list.GetIter(); it.HasNext();) {
        int v = it.GetNext();
        seen.push_back(v);
        if (v < 4)
            list.Add(v + 1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}
