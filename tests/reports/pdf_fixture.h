// Pages for the PDF tests of the reports: a document set up the way the
// report's page writer sets it up.
#pragma once

#include "pdf/document.h"
#include "support/byte_sink.h"

#include <string>

namespace kelmor::reports::testing {

// An A4 page in the report's margins, font "zk" at 12 pt, no automatic breaks.
inline pdf::Document reportPage(pdf::Orientation orientation = pdf::Orientation::Portrait) {
  pdf::Document doc(orientation, "A4");
  doc.addFont("zk", {});
  doc.setFont("zk", 12);
  doc.setMargins(12, 14, 12);
  doc.setAutoPageBreak(false, 0);
  doc.addPage();
  return doc;
}

}  // namespace kelmor::reports::testing
