// Delivery of input events to the selected logic root.
#include "toskel/input/gameevent.h"
#include "toskel/logic/gamelogic.h"

void KGameMouseEvent::InvokeEvent()
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    switch (mType) {
    case kEventMouseDown: root->mouseDown(mX, mY); break;
    case kEventMouseUp: root->mouseUp(mX, mY); break;
    case kEventMouseMove: root->mouseMove(mX, mY); break;
    case kEventMouseRightDown: root->mouseRightDown(mX, mY); break;
    default: break;  // right release, right move and leave reach no entity
    }
}

void KGameKeyEvent::InvokeEvent()
{
    std::shared_ptr<KGameLogic> root = KGameLogic::getInstance();
    if (mType == kEventKeyDown)
        root->keyDown((char)mKey);
    else if (mType == kEventKeyUp)
        root->keyUp((char)mKey);
}
