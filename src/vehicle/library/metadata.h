// What the library learns about a car besides its configurations: the
// name, class and serial from the game's front-end data files, and the
// car ID and class that the folder layout gives.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelmor::library {

// The front-end data files in the order they are tried.
inline constexpr std::string_view FedataNames[] = {"fedata.eng", "fedata.ger", "fedata.fre",
                                                   "fedata.spa", "fedata.ita", "fedata.jpn"};

struct Metadata {
  std::string Name;                     // the car's name; empty when no usable file names it
  std::string Class;                    // "AAA" ... "B", "Pursuit AA", "Regular Pursuit", or empty
  std::optional<std::uint16_t> Serial;  // absent when no file was usable
};

// Reads a file of the car by name (inside its archive, or beside a loose
// configuration).
using FileReader = std::function<Result<std::string>(std::string_view name)>;

// Serial and class from the first usable front-end data file, the name from
// the first usable file that has one. Files that cannot be read, are too
// short or have another format byte are skipped.
Metadata readMetadata(const FileReader& read);

// The car ID of a configuration in the game's extra car folder (EXCARS,
// EXCARS/TRAFFIC, EXCARS/COPS): the car folder's name read as a base-40
// number plus 999, with the kind bits of traffic and police cars; 0 for any
// other place.
std::uint32_t extraFolderID(std::string_view path);

// "Traffic" or "Regular Pursuit" for a folder below CARS/TRAFFIC, else empty.
std::string folderClass(std::string_view folder);

// The car name used when the front-end data gives none: the folder's name,
// or "PARENT/cars/FILE" for a file directly in a cars or traffic folder.
std::string fallbackCarName(std::string_view path);

}  // namespace kelmor::library
