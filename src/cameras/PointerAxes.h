#pragma once
// Pointer steering for the rig's pan/tilt stage. The stage turns by input × speed × frame
// time, while "Mouse X" and "Mouse Y" are the pixels moved within the frame: read as they are,
// a drag would turn the camera further the longer the frames are. Scaled to a 60 Hz frame, a
// drag turns by the same angle at any frame rate, and exactly as the raw axis at 60 Hz.
//
// On a touch screen whose fingers do not play the mouse, one finger is the pointer: its movement
// reads as the mouse axes would, and a finger down counts as the primary button held. Two or more
// fingers steer nothing (they pinch).
#include <string_view>

namespace Talvex::Cameras {

inline constexpr float ReferenceFrameTime = 1.0f / 60.0f;

// The engine axis as the stage's input this frame; 0 in a frame without time, and for a value
// that is not a number (logged once until good input comes again).
float PointerAxisInput(std::string_view axis);

// The primary mouse button held, or one finger down on a touch screen.
bool PointerHeld();

}  // namespace Talvex::Cameras
