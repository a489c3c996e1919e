// A level at its busiest moment, made in a few logic steps from a freshly
// loaded stage (a story level or an endless shift), for the layout tests:
// - every upgrade of the hotel that puts something on the screen bought
//   (the biggest cart, the radio, the wake-up phone);
// - every room of the board given a group, dragged there from the lobby
//   through the pointer as a player drags, its guests at the door asking
//   for their luggage (bubble and hearts up on every floor), their luggage
//   at the counter (as many luggage places filled as the level has rooms);
// - four more groups waiting in the lobby queue;
// - the level's specials out: its dogs barking at their spots, its
//   skater on his way with the lady peeking in at both edges, every switch
//   of a disaster turned on, every vase knocked over.
// The heroine stands where the level starts her. Nothing else is played.
// Depends on the game's stage, guests, rooms, posts and characters, and
// playeraim.h.
#pragma once
#include "playeraim.h"
#include "tarrowin/guests/guestkinds.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KCustomerGroup;
class KGameEntity;
class KRoom;
class KStage;
class KItemPost;
struct request;

namespace busystage {

// What the busiest moment holds.
struct Busy {
    std::vector<std::shared_ptr<KCustomerGroup>> lobby;    // waiting in the queue
    std::vector<std::shared_ptr<KCustomerGroup>> atDoors;  // at their doors, luggage at the counter
    std::vector<std::string> problems;                      // what could not be made so, one line each
};

// Makes the stage busy. step runs one logic step of the stage's root (16 ms
// of game time, as the level's window runs it).
Busy MakeBusy(const std::shared_ptr<KStage>& stage, const std::function<void()>& step);

// One more group of the kind and size arrives in the lobby (the level's
// first group's colour); null when the lobby is full.
std::shared_ptr<KCustomerGroup> ArriveGroup(const std::shared_ptr<KStage>& stage, customersGroup_t kind, int members);

// Drags the group from the lobby onto the room's door as a player does and
// brings its guests to the door; false with a problem line when the room
// did not take it.
bool PlaceGroup(const std::shared_ptr<KCustomerGroup>& group, const std::shared_ptr<KRoom>& room,
                const std::function<void()>& step, std::vector<std::string>* problems);

// The group at its door is handed its luggage as the heroine hands it, and
// shows the request at once (in place of the level's).
void Ask(const std::shared_ptr<KCustomerGroup>& group, const std::shared_ptr<request>& asked);

// One thing a player taps, where a player aims at it.
struct Tappable {
    // A room's door or a group's bubble (what the groups' bubbles and
    // guests may stand over), or any other thing.
    enum Kind { kThing, kDoorOrBubble };
    std::string name;       // "the towel shelf", "the luggage of room 203", ...
    aim::Frame picture;     // what is drawn of it
    Kind kind = kThing;
    // The entities a press on it may reach: the thing itself, or the group
    // that answers for it (a room's group at its door answers the room).
    std::vector<std::weak_ptr<KGameEntity>> answers;
};

// The posts a level may have but its ice machines and switches, each with
// the name a message gives it (a post the level has not is null).
using NamedPosts = std::vector<std::pair<std::string, std::shared_ptr<KItemPost>>>;
NamedPosts PostsByName(const KStage& stage);

// Everything of the stage that takes a tap now and is drawn: the posts that
// take input, the buffet's dishes, the luggage at the counter, the groups
// waiting in the lobby (each piece of a pile), the rooms' doors (and the
// laundry), the bubbles of the groups at their doors, the barking dogs and
// the switches turned on.
std::vector<Tappable> Tappables(const KStage& stage);

// Presses at a point through the stage's real touch path (the pointer
// moves there, presses and lets go; a group lifted by the press is let go
// away from every room) and answers the entity whose own handler took the
// press (empty when nothing did).
std::shared_ptr<KGameEntity> PressAt(const KStage& stage, int x, int y);

} // namespace busystage
