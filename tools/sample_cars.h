// The sample cars: four cars of different character, designed by the
// program's own car and AI designers from the blank CARP template and laid
// out as the game keeps its cars, so that tests, benchmarks and a new
// user's first run have real-looking cars without shipping the game's
// files.
//
// WriteSamples is the whole tool; tools/make_samples.cpp only calls it. The
// files are committed under samples/ and a test writes them again into a
// scratch folder and compares the bytes, so every change of the designers,
// the formats or the sample figures shows up as a changed sample.
//
// Index:
//   SampleCar, SampleCars       the figures of each car
//   SampleFile, SampleFiles     every file of the tree, as bytes
//   WriteSamples                the tree written to a folder
//   FceBox, PlainTga, Fedata    the minimal model, skin and front-end files
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmor::samples {

// What one sample car is made of. The designer is given no goals, so the
// gearing is the blank template's spread over the car's gear counts and
// redline; each upgrade level multiplies the power, and the drag
// calibration speed and speed cap by the cube root of that factor.
struct SampleCar {
  std::string folder;          // car folder below DATA/CARS (archive) or DATA/EXCARS (loose files)
  bool loose = false;          // loose files in DATA/EXCARS instead of a CAR.VIV in DATA/CARS
  std::string name;            // the front-end name
  std::uint8_t classByte = 0;  // front-end class: 0 AAA, 1 AA, 2 A, 3 B
  std::uint16_t serial = 0;    // front-end serial, also CARP record 0
  double massKg = 0;           // the designed car's mass, kg
  double powerKW = 0;          // the designed peak power at level 0
  int redline = 0;             // RPM
  std::array<int, 2> forward{};  // forward gears, manual then automatic
  double frontDrive = 0;       // CARP record 16: 0 rear-driven, 1 front-driven
  double dragSpeed = 0;        // CARP record 14, m/s: the speed at which drag meets the engine in top gear
  double topSpeed = 0;         // CARP record 15, m/s: the speed cap
  double wheelbase = 0;        // CARP record 24, m
  std::array<int, 3> frontTire{};  // CARP record 35: width mm, aspect %, rim inches
  std::array<int, 3> rearTire{};   // CARP record 36
  std::array<float, 3> half{};     // body half width, height and length, m (the FCE model)
  std::array<std::uint8_t, 3> rgb{};  // skin colour
  std::vector<double> upgrades;    // per upgrade level 1, 2, ...: power factor over level 0
};

// The four cars in a fixed order: a light front-driven hatchback, a sedan, a
// sports car and a heavy rear-driven muscle car (the loose one).
const std::vector<SampleCar>& SampleCars();

// One file of the sample tree.
struct SampleFile {
  std::string path;   // relative to the tree's root, "/"-separated
  std::string bytes;  // its content
};

// Every file of the sample tree in a fixed order, each car designed anew.
// The design errors are returned as they are, wrapped with the car's name.
Result<std::vector<SampleFile>> SampleFiles(const Context& ctx);

// Designs the cars and writes their files below `root` (folders made as
// needed), every file through the atomic publisher, replacing what is
// there. Returns the files written.
Result<std::vector<SampleFile>> WriteSamples(const Context& ctx, const std::string& root);

// A minimal FCE4 model: one body part ":HB", a box of the given half sizes
// standing on the ground, flat-shaded, each face mapping the whole skin,
// with the body colour in hue, saturation and value. Its half sizes sit at
// offsets 76, 80 and 84 as the game's models carry them.
std::string FceBox(const std::array<float, 3>& half, const std::array<std::uint8_t, 4>& bodyHSV);

// A plain 32-bit TGA skin of one opaque colour, top row first.
std::string PlainTga(int width, int height, const std::array<std::uint8_t, 3>& rgb);

// A front-end data file (format 4) with the serial, the class and the name
// at the offsets the game reads.
std::string Fedata(const std::string& name, std::uint8_t classByte, std::uint16_t serial);

}  // namespace kelmor::samples
