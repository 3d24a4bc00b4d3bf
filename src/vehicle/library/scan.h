// Listing a folder of cars: every configuration under it becomes a row,
// every file that cannot be read a diagnostic.
//
// A scan is deterministic: folders are walked in the byte order of their
// names, links inside a tree are not followed, a file reached twice (through
// a linked game folder) is listed once, and two files whose places differ
// only by case, which share one configuration ID, are listed once with the
// other reported as a diagnostic.
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "vehicle/library/row.h"

#include <string>
#include <vector>

namespace kelmor::library {

// The rows and diagnostics found, and the error that ended the scan (a bad
// root, missing game folders, cancellation); after cancellation the rows
// found so far are kept.
struct ScanResult {
  library::Catalog catalog;  // rows and diagnostics
  Status status;             // success, or why the scan stopped
};

// The game's car folders under an installation folder, each that exists:
// DATA/CARS, SAVEDATA/CARS, DATA/EXCARS, spelled as on disk ("data/cars").
std::vector<std::string> GameCarFolders(const std::string& root);

// The rows under a folder: its game car folders, or the folder itself when
// it has none. "choose a root folder", "not a directory: %s".
ScanResult Scan(const Context& ctx, const std::string& root);

// As Scan, but the folder must be a game installation: "no DATA/CARS,
// SAVEDATA/CARS or DATA/EXCARS in %s".
ScanResult ScanGame(const Context& ctx, const std::string& root);

// The rows of one file: an archive (one row per configuration entry, none
// for an archive without any) or a loose configuration. Problems of a
// configuration become its row's Issue; "unsupported configuration
// filename %s" for any other name.
Result<std::vector<Row>> Inspect(const std::string& path);

// The path made absolute against the working folder and cleaned.
Result<std::string> absolutePath(const std::string& path);

}  // namespace kelmor::library
