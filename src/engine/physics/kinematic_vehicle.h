#pragma once
// The basic backend's vehicle body: a car without wheels or springs on an
// object's moving Rigidbody, so the truck drives where Bullet is not there.
#include <memory>

namespace bd {

class Object;
class VehicleBody;

// Null while the object has no Rigidbody that moves (none, disabled or kinematic).
std::unique_ptr<VehicleBody> makeKinematicVehicle(Object& object);

}  // namespace bd
