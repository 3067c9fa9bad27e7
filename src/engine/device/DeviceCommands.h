#pragma once
// The driver's view of the device: the web addresses the game asked to open.
namespace rb {

class Device;
class Driver;

// From now on the device records addresses instead of opening a browser (a driven game never
// opens one), and {"cmd":"urls"} lists every address asked for since, in order.
void registerDeviceCommands(Driver& driver, Device& device);

}  // namespace rb
