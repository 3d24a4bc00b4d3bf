// Turning one configuration into another without simulating it: a TXT car
// into a new ZRK profile and back (the two formats describe the engine and
// gearboxes differently), a torque curve scaled or blended with another
// car's, one gearbox copied onto the other, and a gearbox given more or
// fewer forward gears.
//
// Every operation but ResizeForwardGears works on a copy and leaves its
// inputs alone; those that build a new document return it together with
// its validation. On failure the returned document is not to be used.
//
// Index:
//   resizeGears                     a gearbox with another number of forward gears
//   ToExtendedGears, ToLegacyGears  TXT to ZRK and back
//   ScaleCurve, BlendCurve          torque curve edits
//   CopyGearbox, ResizeForwardGears gearbox edits
#pragma once

#include "base/error.h"
#include "formats/zrk/profile.h"
#include "vehicle/document.h"

#include <vector>

namespace kelmor::vehicle {

// A new list of gear rows (reverse, neutral, then forward gears) with
// `forward` forward gears. The first and last forward gears stay; those in
// between follow the input's spacing on a logarithmic scale (efficiency and
// blips linearly, blips rounded half away from zero). A single input gear
// is repeated, each copy 25 % longer than the one before. Rows without a
// forward gear, or a count below 1, come back as they are. The package's
// own building block; the input is never changed.
std::vector<zrk::Gear> resizeGears(const std::vector<zrk::Gear>& rows, int forward);

// A new ZRK document from a TXT document: its engine, limits and gearboxes,
// every torque sample of its record 10, the fuel cutoff at the redline when
// the curve ends at 0 (else none), gearboxes resized to `manual` and
// `automatic` forward gears (0 keeps a gearbox; at most 253), and the torque
// grid extended to cover both top gears at the drag calibration speed.
ValidatedDocument ToExtendedGears(const Document& doc, int manual, int automatic);

// A new TXT document from a ZRK document and the TXT document it travels
// with: the paired text with the profile's overrides, and the engine and
// gearboxes written into it. The RPM range is compressed so that the game's
// 21 samples (0 to 10,000 RPM) and the top gears at the drag calibration
// speed fit, keeping the power. Forward counts 1 to 6, or 0 for the
// profile's own count capped at 6.
ValidatedDocument ToLegacyGears(const Document& source, const Document& pair, int manual, int automatic);

// A copy with every torque sample multiplied by `factor` (above 0, at most
// 100). For a TXT document all samples of record 10 are scaled.
ValidatedDocument ScaleCurve(const Document& doc, double factor);

// A copy whose torque samples move `fraction` (0 to 1) of the way to the
// other document's torque at the same RPM.
ValidatedDocument BlendCurve(const Document& doc, const Document& other, double fraction);

// A copy with one gearbox made equal to the other: the automatic onto the
// manual when `automaticOntoManual` is set, else the manual onto the
// automatic. For a TXT document the slot count, RPM per m/s, ratio,
// efficiency and final-drive records are copied; the blips serve both
// gearboxes and stay. Not validated.
Result<Document> CopyGearbox(const Document& doc, bool automaticOntoManual);

// Gives the chosen gearbox `forward` forward gears (1 to 253 for ZRK, 1 to 6
// for TXT), in place. A TXT gearbox keeps its reverse and neutral ratios and
// its blips; its forward ratios follow the RPM per m/s at the old top
// gear's ratio. On any error the document is left exactly as it was.
Status ResizeForwardGears(Document& doc, bool automatic, int forward);

}  // namespace kelmor::vehicle
