#pragma once
// What makes a device the phone the game ships as, shared by the game's own start-up and the
// tools that run it: fingers in place of the desktop's keys, the system's microphone question,
// and pointers that reach world canvases along the view.

namespace qf {

class Device;
class ContentLibrary;

/// The device takes fingers (the mouse standing in for one) and asks before the microphone is
/// used. False when the question's dialog cannot be made from the content.
bool actAsPhone(Device& device, ContentLibrary& library);

/// Pointers reach world canvases along the view camera's ray, as far as the first solid thing.
void aimPointersAlongView(Device& device);

} // namespace qf
