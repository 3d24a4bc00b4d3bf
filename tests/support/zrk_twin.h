// The ZRK twin of the CARP test car (carp_car.h): the same engine and both
// gearboxes written as a ZRK profile, so that a test can drive one car
// through both car models. It travels with CarpCar's text as its chassis.
//
// Header-only, so that benchmarks can use it without the support library.
#pragma once

#include <string>

namespace kelmor::testsupport {

// idle 900, redline 7,200, no fuel cut-off, drag calibration 70 m/s, speed
// cap 80 m/s, no drive cap, CarpCar's 21 torque samples every 500 RPM, its
// eight manual and six automatic slots (records 7, 9, 5, 6 and 76, 78).
inline std::string CarpCarZrkTwin() {
  return "Format version (1000)\n1\n\n"
         "Idle RPM (12)\n900\n\n"
         "Redline RPM (13)\n7200\n\n"
         "Fuel cutoff RPM (1002)\n0\n\n"
         "Drag calibration speed [m/s] (14)\n70\n\n"
         "Speed cap [m/s] (15)\n80\n\n"
         "Drive acceleration cap [m/s^2] (1003)\n0\n\n"
         "Torque sample interval [RPM] (1001)\n500\n\n"
         "Torque samples [N*m] (10)\n"
         "100,150,200,240,270,290,300,305,300,290,280,260,240,220,200,180\n"
         "160,140,120,100,80\n\n"
         "Manual gearbox (1010)\n"
         "-250,0.9,300,300\n0,0,0,0\n400,0.95,275,275\n260,0.95,250,250\n190,0.95,200,200\n"
         "150,0.95,175,175\n120,0.95,150,150\n100,0.95,0,0\n\n"
         "Automatic gearbox (1011)\n"
         "-250,0.9,300,300\n0,0,0,0\n380,0.9,275,275\n240,0.9,250,250\n170,0.9,200,200\n130,0.9,175,175\n";
}

}  // namespace kelmor::testsupport
