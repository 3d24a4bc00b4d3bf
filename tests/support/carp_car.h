// A CARP text of a car that stock TXT physics can run, written out record
// by record with literal values (independent of the program's own tables),
// so that a test can bend or drop exactly one record.
#pragma once

#include <map>
#include <string>

namespace kelmor::testsupport {

class CarpCar {
 public:
  CarpCar();  // records 0 to 80 of a plausible rear-driven car, 6 manual and 4 automatic forward gears

  CarpCar& set(int record, std::string valueLine);  // replaces a record's value line, e.g. "1,2,3"; adds it when missing
  CarpCar& drop(int record);                        // leaves the record out of the text

  // The text, records in number order, "Label (n)" then the value line.
  std::string text(const std::string& newline = "\r\n") const;

 private:
  std::map<int, std::string> lines_;  // record -> value line
};

}  // namespace kelmor::testsupport
