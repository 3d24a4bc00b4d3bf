// Reading the head of a large JSON object without reading the rest: the
// history listing takes the name, time and cars of each session and stops
// before its records.
#pragma once

#include "base/error.h"
#include "base/json_value.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kelmor {

// What to do with the member whose key was just read.
enum class JsonStep {
  Take,  // build its value and hand it to onValue
  Skip,  // read past its value without building it
  Stop,  // stop reading here; the rest of the input is never read
};

struct JsonMemberHandlers {
  std::function<JsonStep(std::string_view key)> onKey;                               // decides per member
  std::function<Status(std::string_view key, const JsonValue& value)> onValue;  // an error stops the reading with it
};

// The error when the input does not start with an object; compare with
// `error.is(ErrJsonNotObject())`.
const Error& ErrJsonNotObject();

// Reads the members of the top-level object of a file in order, reading
// from the disk only as far as needed. The file must be a regular file of
// at most `limit` bytes: "not a regular file: PATH" at once, and
// ErrFileTooLarge unread. Returns success when the object ended or a
// handler said Stop; otherwise those errors, the open error, a syntax
// error, the error of onValue, or ErrJsonNotObject().
Status streamJsonObjectFile(const std::string& path, const JsonMemberHandlers& handlers, std::size_t limit);
// The same over text in memory.
Status streamJsonObject(std::string_view text, const JsonMemberHandlers& handlers);

}  // namespace kelmor
