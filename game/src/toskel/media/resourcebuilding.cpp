// The rebuild registry and its platform task.
#include "toskel/media/resourcebuilding.h"
#include "cv/platform.h"
#include <vector>

KResourceBuildingListener* KResourceBuildingListener::gInstance = nullptr;

void KResourceBuildingListener::Initialize()
{
    // Only the registry goes; the objects registered in it are not owned and have to register
    // again with the new one.
    delete gInstance;
    gInstance = new KResourceBuildingListener();
    if (ZI50::TPlatform* platform = ZI50::TPlatform::GetInstance())
        platform->AdoptTextureRefreshListener(new KResourceBuildingListenerTask());
}

// An instance made here comes without a platform task; only Initialize hands one over.
KResourceBuildingListener* KResourceBuildingListener::getInstance()
{
    if (!gInstance)
        gInstance = new KResourceBuildingListener();
    return gInstance;
}

void KResourceBuildingListener::deleteInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

void KResourceBuildingListener::addListener(KResourceBuilding* object)
{
    // Null is kept out so that BuildAll can call through each pointer unchecked.
    if (object)
        mListeners.insert(object);
}

void KResourceBuildingListener::deleteListener(KResourceBuilding* object)
{
    mListeners.erase(object);
}

void KResourceBuildingListener::BuildAll()
{
    // A copy: a Build may register or unregister objects.
    const std::vector<KResourceBuilding*> objects(mListeners.begin(), mListeners.end());
    // Membership is checked again before each call: if the first object's Build unregisters the
    // second, the copy still lists that one, perhaps already destroyed, and it is skipped. Objects
    // registered meanwhile wait for the next BuildAll.
    for (KResourceBuilding* object : objects)
        if (mListeners.count(object))
            object->Build();
}

bool KResourceBuildingListenerTask::DoTask()
{
    // Looked up at each run, not stored, so the task outlives deleteInstance: it then finds a new,
    // empty registry.
    KResourceBuildingListener::getInstance()->BuildAll();
    return true;
}
