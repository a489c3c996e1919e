// Keeps a dog's bubble off the doors. The dogs bark in the narrow gaps
// between room doors; a bubble beside the dog lies over the neighbouring
// door, hiding its number and taking the eye from a door the player must
// tap. The hotel dog places its bubble through here after its own rule.
// Main thread only. Depends on board/map.h, rooms/room.h, toskel sprites.
#pragma once
#include "cv/math.h"
#include <memory>
#include <vector>

class KGameSprite;
class KMap;

namespace bubbleclear {
// Where a tap reaches each room of the board, in screen units.
std::vector<ZI50::TRect> doorBoxes(const KMap& map);
// When the bubble covers a door, moves it over the head of the character
// standing on feet (height tall), slid along the floor to the nearest spot
// that covers no door and stays on the screen; a bubble with no such spot
// keeps its place.
void keepOffDoors(KGameSprite& bubble, ZI50::TVec2 feet, float height, const KMap& map);
} // namespace bubbleclear
