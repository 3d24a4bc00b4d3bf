// The car pickers' plain rules: in which order vehicles and configurations
// are offered and what each line says, and the car files lying next to a
// loose one.
#pragma once

#include "ui/library_columns.h"
#include "ui/modal.h"
#include "vehicle/library/row.h"

#include <string_view>
#include <vector>

namespace kelmor::ui {

// Vehicles by lower-cased car name, byte by byte; with a preferred vehicle
// ID, that vehicle first. Stable: equal names keep their order.
void sortVehicleGroups(std::vector<vehicleGroup>& groups, std::string_view preferredVehicle);
// One line per vehicle: the car name, and "class · n files · source" with
// the source shown relative to the scan root.
std::vector<option> vehicleOptions(const std::vector<vehicleGroup>& groups, std::string_view scanRoot);

// Configurations by level, the CARP text before the ZRK configuration of a
// level; with a preferred configuration ID, that one first. Stable.
void sortCarpRows(std::vector<library::Row>& rows, std::string_view preferredID);
// One line per configuration: its entry or file name, and its path shown
// relative to the scan root.
std::vector<option> carpOptions(const std::vector<library::Row>& rows, std::string_view scanRoot);

// The other car files (carp.txt … carp3.zrk in any case) in the folder of
// a loose file, in name order, as Inspect reads them; folders, the file
// itself and files Inspect refuses are left out. Never fails.
std::vector<library::Row> siblingDocuments(const library::Row& row);

}  // namespace kelmor::ui
