// The engine's list templates: the abstract interface TCvList with heap
// iterator objects, the ordered interface TCvOrderedList and its two
// implementations over a doubly linked list (TCvLinkList) and a vector
// (TCvVectorList), plus FindInList. Plain single-threaded code; depends on
// cvWriteDbg.
//
// Walking: an iterator hands out the current element and then advances
// (GetNext), so the element just handed out may be removed from a link list
// without disturbing the walk:
//     for (auto it = list.GetIter(); it.HasNext();) { T& v = it.GetNext(); ... }
// Always test HasNext before GetNext.
#pragma once
#include "cv/dbg.h"

#include <cstddef>
#include <list>
#include <vector>

namespace ZI50 {

// The abstract iterator object a TCvList<T>::iterator owns.
template <typename T>
class TIteratorData {
public:
    // A new iterator object at the same position.
    virtual TIteratorData* Clone() const = 0;
    // A new iterator object of the opposite direction at the same element.
    virtual TIteratorData* GetReversed() const = 0;
    virtual ~TIteratorData() = default;
    virtual bool HasNext() const = 0;
    // The current element; then moves on.
    virtual T& GetNext() = 0;
    // The current element, no move.
    virtual T& Peek() const = 0;
};

template <typename T>
class TCvList {
public:
    // A handle that owns exactly one iterator object, or none.
    class iterator {
    public:
        iterator() = default;
        explicit iterator(TIteratorData<T>* data) : mData(data) {}
        iterator(const iterator& o) : mData(o.mData ? o.mData->Clone() : nullptr) {}
        iterator(iterator&& o) noexcept : mData(o.mData) { o.mData = nullptr; }
        ~iterator() { delete mData; }
        iterator& operator=(const iterator& o)
        {
            if (this != &o) {
                delete mData;
                mData = o.mData ? o.mData->Clone() : nullptr;
            }
            return *this;
        }
        iterator& operator=(iterator&& o) noexcept
        {
            if (this != &o) {
                delete mData;
                mData = o.mData;
                o.mData = nullptr;
            }
            return *this;
        }

        bool HasNext() const { return mData && mData->HasNext(); }
        T& GetNext() { return mData->GetNext(); }
        T& Peek() const { return mData->Peek(); }
        iterator GetReversed() const { return iterator(mData ? mData->GetReversed() : nullptr); }

        TIteratorData<T>* GetData() const { return mData; }

    private:
        TIteratorData<T>* mData = nullptr;
    };

    virtual iterator GetIter() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool Add(const T& value) = 0;
    // Removes the element the iterator refers to (what Peek returns).
    virtual bool Remove(iterator& it) = 0;
    virtual bool RemoveAll()
    {
        bool result = true;
        while (!IsEmpty()) {
            iterator it = GetIter();
            result = Remove(it);
            if (!result)
                break;
        }
        return result;
    }
    // Adds each element of the other list, front to back; stops at the first
    // Add that fails.
    virtual bool AddList(const TCvList& other)
    {
        bool result = true;
        for (iterator it = other.GetIter(); it.HasNext();) {
            result = Add(it.GetNext());
            if (!result)
                break;
        }
        return result;
    }
    virtual int Size() const = 0;
    virtual ~TCvList() = default;
};

template <typename T>
class TCvOrderedList : public TCvList<T> {
public:
    using iterator = typename TCvList<T>::iterator;

    virtual bool PushFront(const T& value) = 0;
    virtual bool PushBack(const T& value) = 0;
    virtual bool PopFront() = 0;
    virtual bool PopBack() = 0;
    // The list must not be empty.
    virtual T& GetFront() = 0;
    virtual T& GetBack() = 0;
    // Walks from the back to the front.
    virtual iterator GetReverseIter() const = 0;
    // Inserts just before the iterator's element (at the back when the
    // iterator is at the end).
    virtual bool AddBefore(iterator& it, const T& value) = 0;
};

// Common base of the iterator objects of one container type: gives the lists
// the underlying position.
template <typename T, typename Container>
class TCvStlIter : public TIteratorData<T> {
public:
    virtual typename Container::iterator GetStlIterFromCvIter() const = 0;
    // The container the iterator walks (so a list can refuse foreign ones).
    virtual const Container* GetContainer() const = 0;
};

template <typename T>
class TCvLinkList : public TCvOrderedList<T> {
public:
    using iterator = typename TCvList<T>::iterator;
    using Container = std::list<T>;

    class TCvLinkListIter : public TCvStlIter<T, Container> {
    public:
        TCvLinkListIter(Container* c, typename Container::iterator pos) : mList(c), mPos(pos) {}
        TIteratorData<T>* Clone() const override { return new TCvLinkListIter(mList, mPos); }
        TIteratorData<T>* GetReversed() const override;
        bool HasNext() const override { return mPos != mList->end(); }
        T& GetNext() override { return *mPos++; }
        T& Peek() const override { return *mPos; }
        typename Container::iterator GetStlIterFromCvIter() const override { return mPos; }
        const Container* GetContainer() const override { return mList; }
        void Advance() { ++mPos; }

    private:
        Container* mList;
        typename Container::iterator mPos;
    };

    // Walks towards the front; the list's end marks "passed the front".
    class TCvLinkListReverseIter : public TCvStlIter<T, Container> {
    public:
        TCvLinkListReverseIter(Container* c, typename Container::iterator pos) : mList(c), mPos(pos) {}
        TIteratorData<T>* Clone() const override { return new TCvLinkListReverseIter(mList, mPos); }
        TIteratorData<T>* GetReversed() const override { return new TCvLinkListIter(mList, mPos); }
        bool HasNext() const override { return mPos != mList->end(); }
        T& GetNext() override
        {
            T& v = *mPos;
            Advance();
            return v;
        }
        T& Peek() const override { return *mPos; }
        typename Container::iterator GetStlIterFromCvIter() const override { return mPos; }
        const Container* GetContainer() const override { return mList; }
        void Advance() { mPos = mPos == mList->begin() ? mList->end() : std::prev(mPos); }

    private:
        Container* mList;
        typename Container::iterator mPos;
    };

    TCvLinkList() = default;
    TCvLinkList(const TCvLinkList& o) : mList(o.mList) {}
    TCvLinkList& operator=(const TCvLinkList& o)
    {
        mList = o.mList;
        return *this;
    }

    iterator GetIter() const override { return iterator(new TCvLinkListIter(Mutable(), Mutable()->begin())); }
    iterator GetReverseIter() const override
    {
        auto pos = mList.empty() ? Mutable()->end() : std::prev(Mutable()->end());
        return iterator(new TCvLinkListReverseIter(Mutable(), pos));
    }
    bool IsEmpty() const override { return mList.empty(); }
    int Size() const override { return int(mList.size()); }
    bool Add(const T& value) override { return PushBack(value); }
    bool PushBack(const T& value) override
    {
        mList.push_back(value);
        return true;
    }
    bool PushFront(const T& value) override
    {
        mList.push_front(value);
        return true;
    }
    bool PopFront() override
    {
        if (mList.empty())
            return false;
        mList.pop_front();
        return true;
    }
    bool PopBack() override
    {
        if (mList.empty())
            return false;
        mList.pop_back();
        return true;
    }
    T& GetFront() override { return mList.front(); }
    T& GetBack() override { return mList.back(); }
    bool Remove(iterator& it) override
    {
        auto* data = Own(it);
        if (!data || !data->HasNext())
            return false;
        auto pos = data->GetStlIterFromCvIter();
        // Advance first, so the iterator refers to the following element.
        if (auto* f = dynamic_cast<TCvLinkListIter*>(data))
            f->Advance();
        else
            static_cast<TCvLinkListReverseIter*>(data)->Advance();
        mList.erase(pos);
        return true;
    }
    bool AddBefore(iterator& it, const T& value) override
    {
        auto* data = Own(it);
        if (!data)
            return false;
        mList.insert(data->GetStlIterFromCvIter(), value);
        return true;
    }
    bool RemoveAll() override
    {
        mList.clear();
        return true;
    }

private:
    Container* Mutable() const { return const_cast<Container*>(&mList); }
    TCvStlIter<T, Container>* Own(iterator& it) const
    {
        auto* data = dynamic_cast<TCvStlIter<T, Container>*>(it.GetData());
        return data && data->GetContainer() == &mList ? data : nullptr;
    }

    Container mList;
};

template <typename T>
TIteratorData<T>* TCvLinkList<T>::TCvLinkListIter::GetReversed() const
{
    return new TCvLinkListReverseIter(mList, mPos);
}

template <typename T>
class TCvVectorList : public TCvOrderedList<T> {
public:
    using iterator = typename TCvList<T>::iterator;
    using Container = std::vector<T>;

    // Positions are indexes; the end is read from the vector at each test,
    // so elements appended during a walk are visited.
    class TCvVectorListIter : public TCvStlIter<T, Container> {
    public:
        TCvVectorListIter(Container* c, long pos) : mVec(c), mPos(pos) {}
        TIteratorData<T>* Clone() const override { return new TCvVectorListIter(mVec, mPos); }
        TIteratorData<T>* GetReversed() const override;
        bool HasNext() const override { return mPos >= 0 && size_t(mPos) < mVec->size(); }
        T& GetNext() override { return (*mVec)[size_t(mPos++)]; }
        T& Peek() const override { return (*mVec)[size_t(mPos)]; }
        typename Container::iterator GetStlIterFromCvIter() const override
        {
            return mVec->begin() + (size_t(mPos) < mVec->size() ? mPos : long(mVec->size()));
        }
        const Container* GetContainer() const override { return mVec; }
        long GetPos() const { return mPos; }
        void SetPos(long p) { mPos = p; }

    private:
        Container* mVec;
        long mPos;
    };

    class TCvVectorListReverseIter : public TCvStlIter<T, Container> {
    public:
        TCvVectorListReverseIter(Container* c, long pos) : mVec(c), mPos(pos) {}
        TIteratorData<T>* Clone() const override { return new TCvVectorListReverseIter(mVec, mPos); }
        TIteratorData<T>* GetReversed() const override
        {
            return new TCvVectorListIter(mVec, mPos < 0 ? long(mVec->size()) : mPos);
        }
        bool HasNext() const override { return mPos >= 0 && size_t(mPos) < mVec->size(); }
        T& GetNext() override { return (*mVec)[size_t(mPos--)]; }
        T& Peek() const override { return (*mVec)[size_t(mPos)]; }
        typename Container::iterator GetStlIterFromCvIter() const override
        {
            return mVec->begin() + (mPos >= 0 && size_t(mPos) < mVec->size() ? mPos : long(mVec->size()));
        }
        const Container* GetContainer() const override { return mVec; }
        long GetPos() const { return mPos; }
        void SetPos(long p) { mPos = p; }

    private:
        Container* mVec;
        long mPos;
    };

    TCvVectorList() = default;

    iterator GetIter() const override { return iterator(new TCvVectorListIter(Mutable(), 0)); }
    iterator GetReverseIter() const override
    {
        return iterator(new TCvVectorListReverseIter(Mutable(), long(mVec.size()) - 1));
    }
    bool IsEmpty() const override { return mVec.empty(); }
    int Size() const override { return int(mVec.size()); }
    bool Add(const T& value) override { return PushBack(value); }
    bool PushBack(const T& value) override
    {
        mVec.push_back(value);
        return true;
    }
    bool PushFront(const T&) override
    {
        cvWriteDbg("PushFront not implemented for TCvVectorList.");
        return false;
    }
    bool PopFront() override
    {
        cvWriteDbg("PopFront not implemented for TCvVectorList.");
        return false;
    }
    bool PopBack() override
    {
        if (mVec.empty())
            return false;
        mVec.pop_back();
        return true;
    }
    T& GetFront() override { return mVec.front(); }
    T& GetBack() override { return mVec.back(); }
    bool Remove(iterator& it) override
    {
        auto* data = Own(it);
        if (!data || !data->HasNext())
            return false;
        mVec.erase(data->GetStlIterFromCvIter());
        // A forward iterator now refers to the element that followed; a
        // reverse one moves on towards the front.
        if (auto* r = dynamic_cast<TCvVectorListReverseIter*>(data))
            r->SetPos(r->GetPos() - 1);
        return true;
    }
    bool AddBefore(iterator& it, const T& value) override
    {
        auto* data = Own(it);
        if (!data)
            return false;
        mVec.insert(data->GetStlIterFromCvIter(), value);
        // Keep the iterator on the element it referred to.
        if (auto* f = dynamic_cast<TCvVectorListIter*>(data))
            f->SetPos(f->GetPos() + 1);
        else if (auto* r = dynamic_cast<TCvVectorListReverseIter*>(data); r && r->GetPos() >= 0)
            r->SetPos(r->GetPos() + 1);
        return true;
    }
    bool RemoveAll() override
    {
        mVec.clear();
        return true;
    }

private:
    Container* Mutable() const { return const_cast<Container*>(&mVec); }
    TCvStlIter<T, Container>* Own(iterator& it) const
    {
        auto* data = dynamic_cast<TCvStlIter<T, Container>*>(it.GetData());
        return data && data->GetContainer() == &mVec ? data : nullptr;
    }

    Container mVec;
};

template <typename T>
TIteratorData<T>* TCvVectorList<T>::TCvVectorListIter::GetReversed() const
{
    long pos = mPos;
    if (size_t(pos) >= mVec->size())
        pos = long(mVec->size()) - 1;
    return new TCvVectorListReverseIter(mVec, pos);
}

// A forward iterator on the first element equal to value (compared with ==),
// or at the end; HasNext tells whether it was found.
template <typename T>
typename TCvList<T>::iterator FindInList(const TCvList<T>& list, const T& value)
{
    typename TCvList<T>::iterator it = list.GetIter();
    while (it.HasNext() && !(it.Peek() == value))
        it.GetNext();
    return it;
}

}  // namespace ZI50
