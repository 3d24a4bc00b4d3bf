// Pages for the PDF tests of the reports: a document set up the way the
// report's page writer sets it up, and a writer that keeps the file.
#pragma once

#include "pdf/document.h"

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

// Keeps what a PDF writer is given and counts its calls.
struct PdfSink {
  std::string bytes;
  int calls = 0;
  pdf::Writer writer() {
    return [this](std::span<const std::uint8_t> chunk) -> Status {
      ++calls;
      bytes.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
      return {};
    };
  }
};

}  // namespace kelmor::reports::testing
