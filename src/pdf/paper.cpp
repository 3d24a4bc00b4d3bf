/*
 * Looks a paper name up, ignoring case, in a fixed table of portrait sizes in millimetres, and
 * fails with an invalid-input error that quotes the name.
 */
#include "pdf/document.h"

#include "base/quote.h"
#include "base/text.h"

namespace kelmor::pdf {

Result<Size> PaperSize(std::string_view name) {
  // Portrait sizes in mm, ISO 216 and the North American formats.
  struct Format {
    std::string_view name;
    Size size;
  };
  // Letter, Legal and Tabloid are 8.5×11, 8.5×14 and 11×17 inches at 25.4 mm each.
  static constexpr Format formats[] = {
      {"a1", {594, 841}},          {"a2", {420, 594}},         {"a3", {297, 420}},
      {"a4", {210, 297}},          {"a5", {148, 210}},         {"a6", {105, 148}},
      {"letter", {215.9, 279.4}},  {"legal", {215.9, 355.6}},  {"tabloid", {279.4, 431.8}},
  };
  for (const Format& f : formats)
    if (equalFold(name, f.name)) return f.size;
  return fail(ErrorKind::Invalid, "unknown paper size " + quote(name));
}

}  // namespace kelmor::pdf
