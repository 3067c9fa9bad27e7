#pragma once
// The driver's drawing commands: {"cmd":"screenshot","path":P} renders the current frame at
// the screen size and writes a PNG. Adds a RenderModule to the engine when it has none.
namespace rb {

class Driver;

void registerGraphicsCommands(Driver& driver);

}  // namespace rb
