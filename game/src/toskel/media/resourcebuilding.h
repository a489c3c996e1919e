// KResourceBuilding and the rebuild registry KResourceBuildingListener:
// objects that draw their own textures (text sprites, the hotel board's
// background, the asset library) can register to be asked to draw them again.
// The registry puts a task into the platform's texture-refresh listeners; the
// platform keeps that list but nothing here runs it (desktop GL contexts are
// not lost), so registered objects rebuild only through BuildAll.
// Main thread only, no lock. Depends on cv/task.h.
#pragma once
#include "cv/task.h"
#include <set>

class KResourceBuilding
{
public:
    virtual void Build() = 0;

protected:
    // Not deleted through this interface.
    ~KResourceBuilding() = default;
};

class KResourceBuildingListener
{
public:
    // A new empty registry as the instance (an earlier one is deleted), and
    // the refresh task handed to the platform, which owns it from then on.
    static void Initialize();
    // The instance; an empty one is made when there is none.
    static KResourceBuildingListener* getInstance();
    // The instance when there is one, else null (never makes one).
    static KResourceBuildingListener* peekInstance() { return gInstance; }
    // Empties and deletes the registry; the platform's task stays.
    static void deleteInstance();

    // An object already present stays once.
    void addListener(KResourceBuilding* object);
    // Nothing when the object is not registered.
    void deleteListener(KResourceBuilding* object);
    bool hasListener(KResourceBuilding* object) const { return mListeners.count(object) != 0; }
    size_t getListenerCount() const { return mListeners.size(); }
    // Build on every registered object, in ascending order of their addresses.
    void BuildAll();

private:
    KResourceBuildingListener() = default;
    ~KResourceBuildingListener() = default;

    std::set<KResourceBuilding*> mListeners;  // not owned
    static KResourceBuildingListener* gInstance;
};

// The platform task: rebuilds every registered object each time it runs.
class KResourceBuildingListenerTask : public ZI50::TTask
{
public:
    bool DoTask() override;
};
