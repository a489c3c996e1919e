// KTutorial: what an event shows. The message container holds the text box
// and the arrows of the event on show; showing an event first empties it.
// Arrows are holder sprites around the shared arrow animation, whose frames
// are 0-3 up, down, right, left, 4-7 the same in blue and 8-11 in green.
// Depends on tutorial.h, toskel/factory.h, toskel/media/*, level/actionsqueue.h.
#include "tarrowin/tutorial/tutorial.h"
#include "tarrowin/level/actionsqueue.h"
#include "toskel/factory.h"
#include "toskel/media/gamesprite.h"
#include "toskel/media/textsprite.h"

namespace {

const char* const kLessonArrowAnim = "hotel/tutorial/anim_arrow.xml";
const int kBlue = 4, kGreen = 8;

bool noPosition(const ZI50::TVec2& p)
{
    return p.x == -1 && p.y == -1;
}

// A word counts only after the first character of the kind text.
bool contains(const ZI50::str& text, const char* word)
{
    return text.find(word) >= 1;
}

} // namespace

namespace tutorialcells {

int arrowFrame(const ZI50::str& kind, bool* swap, int firstColor)
{
    int colour = 0;
    if (contains(kind, "blue"))
        colour = *swap ? 0 : kBlue;
    else if (contains(kind, "green"))
        colour = kGreen;
    else
        colour = *swap ? kBlue : 0;
    if (firstColor >= 0 && firstColor != colour) {
        colour = firstColor;
        *swap = true;
    }
    int direction = 2;
    if (contains(kind, "up"))
        direction = 0;
    else if (contains(kind, "down"))
        direction = 1;
    else if (contains(kind, "left"))
        direction = 3;
    return direction + colour;
}

} // namespace tutorialcells

std::shared_ptr<KGameSprite> KTutorial::createSpriteTextBox(const ZI50::str& text, ZI50::TVec2,
                                                            std::shared_ptr<KGameSprite> box, ZI50::TVec2 rectSize,
                                                            ZI50::TVec2 textOffset, int align, int fontSize,
                                                            const ZI50::str& fontName, ZI50::TColor colour)
{
    if (text.empty())
        return nullptr;
    if (!box)
        box = KFactory::createSprite(ZI50::str());  // a missing box picture still carries the text
    const ZI50::TURect rect(0, 0, (int)rectSize.x, (int)rectSize.y);
    std::shared_ptr<KGameTextSprite> label = getSpriteText(text, rect, align, fontSize, fontName, colour);
    if (label) {
        label->setLocation(textOffset);
        box->AddChild(label);
    }
    return box;
}

std::shared_ptr<KGameTextSprite> KTutorial::getSpriteText(const ZI50::str& text, ZI50::TURect rect, int align,
                                                          int fontSize, const ZI50::str& fontName,
                                                          ZI50::TColor colour)
{
    auto sprite = std::make_shared<KGameTextSprite>(text, fontName, fontSize, rect, (unsigned)align, colour);
    sprite->init();
    sprite->SetLayer(1, false);
    return sprite;
}

void KTutorial::initEvent(int id, ZI50::TVec2 position)
{
    showEvent(id, position, ZI50::TVec2(-1, -1));
    if (std::shared_ptr<sEventData> event = getEvent(id))
        setStateEntitys(event->pauseEntities, 1);
}

void KTutorial::showEvent(int id, ZI50::TVec2 boxPosition, ZI50::TVec2 arrowPosition)
{
    if (mMessageContainer)
        mMessageContainer->RemoveChildren();
    std::shared_ptr<sEventData> event = getEvent(id);
    const bool withNext = event && event->textBox && !event->pauseEntities.empty();
    // The Next button comes first: after a Skip it is what lets boxes show
    // again, and the box it stands under must be on show and placed before
    // the button takes its place from it (else the button went to the
    // screen's corner under a hidden box, with the stage paused behind it).
    if (withNext)
        showNextBt();
    showTextBox(id, boxPosition);
    showArrows(id, arrowPosition);
    if (withNext) {
        const ZI50::TVec2 at = event->textBox->getLocation();
        setLocationNextBt((int)at.x, (int)at.y);
    }
}

void KTutorial::showTextBox(int id, ZI50::TVec2 position)
{
    std::shared_ptr<sEventData> event = getEvent(id);
    if (!event || !event->textBox || mHideTextBoxes || !mMessageContainer)
        return;
    if (id == kEventEndLevel && mActionsQueue && mActionsQueue->getSprite())
        mActionsQueue->getSprite()->RemoveChildren();
    if (id == kEventTryYou)
        mEndBlocked = true;
    mMessageContainer->AddChild(event->textBox);
    event->textBox->setLocation(noPosition(position) ? event->boxPosition : position);
}

void KTutorial::showArrows(int id, ZI50::TVec2 position)
{
    highlightArrow(nullptr, false);
    std::shared_ptr<sEventData> event = getEvent(id);
    if (!event || !mMessageContainer)
        return;
    bool swap = false;
    int i = 0;
    for (const std::shared_ptr<sArrow>& arrow : event->arrows) {
        // The first arrow of the two-luggage step takes the colour of the
        // first room a group was dropped in; unset (-1) leaves the file's.
        const int firstColor = id == kEventTwoLuggages && i == 0 ? mFirstArrowColor : -1;
        const int frame = tutorialcells::arrowFrame(arrow->kind, &swap, firstColor);
        if (!arrow->sprite) {
            arrow->sprite = KFactory::createSprite(ZI50::str());
            if (std::shared_ptr<KGameAnimatedSprite> anim = KFactory::createAnim(kLessonArrowAnim)) {
                arrow->sprite->AddChild(anim);
                anim->SetCurrentFrame(frame);
            }
        }
        mMessageContainer->AddChild(arrow->sprite);
        arrow->sprite->setLocation(noPosition(position) ? arrow->position : position);
        highlightArrow(arrow->sprite, true);
        ++i;
    }
}
