// The command line's flag parser. Every command has a flag set of its own,
// and all of them follow one set of rules that scripts already rely on:
//
//   -name or --name; the value after "=" or as the next argument, even when
//   that argument starts with "-"; a switch is set by its bare name and
//   cleared by "-name=false"; parsing stops at the first argument that is
//   not a flag (a lone "-" is one), and "--" ends the flags; "-h", "-help"
//   and "--help" print the command's usage and count as success.
//
// A parse error writes its message and the usage block on the error stream
// and comes back as the error: "flag provided but not defined: -x", "bad
// flag syntax: ---x", "flag needs an argument: -x", "invalid value "abc"
// for flag -workers: parse error", "invalid boolean value "maybe" for
// -replace: parse error".
//
// Numbers are decimal only: an integer is an optional sign and digits, a
// float also takes a fraction and an exponent but never NaN or an infinity,
// so that a value means the same to every reader of the command line.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::cli {

// A repeatable text flag: each occurrence adds one value, in order.
struct many {
  std::vector<std::string> values;
  void Set(std::string value) { values.push_back(std::move(value)); }  // never fails
  std::string String() const;                                           // the values joined by ","
};

// The error Parse returns after a help request; Run treats it as success.
const Error& ErrHelp();

class FlagSet {
 public:
  FlagSet(std::string name, std::ostream& err) : name_(std::move(name)), err_(&err) {}

  // Registration: the target gets the default now and each value as it is
  // parsed. A name is registered once.
  void String(std::string_view name, std::string* target, std::string def, std::string_view help);
  void Bool(std::string_view name, bool* target, bool def, std::string_view help);
  void Int(std::string_view name, int* target, int def, std::string_view help);
  void Uint(std::string_view name, std::uint64_t* target, std::uint64_t def, std::string_view help);
  void Float(std::string_view name, double* target, double def, std::string_view help);
  void Many(std::string_view name, many* target, std::string_view help);

  // Parses the arguments after the command's name. ErrHelp() after a help
  // request (usage printed), the parser's message after a bad argument
  // (message and usage printed).
  Status Parse(const std::vector<std::string>& args);

  const std::vector<std::string>& Args() const { return args_; }  // the positional arguments
  bool Given(std::string_view name) const { return given_.contains(std::string(name)); }  // set on the command line
  const std::string& Name() const { return name_; }

  // "Usage of NAME:" and one entry per flag, sorted by name.
  void PrintUsage() const;

 private:
  enum class Kind { String, Bool, Int, Uint, Float, Many };
  struct Flag {
    Kind kind;
    void* target;
    std::string help;
    std::string def;  // the default as text, for the usage
    bool defIsZero;
  };
  void add(std::string_view name, Flag flag);
  Status set(const Flag& flag, const std::string& value);  // false: the value does not parse ("parse error", "value out of range")
  Status failf(std::string message);
  // One argument or flag; true when a flag was consumed.
  Result<bool> parseOne();

  std::string name_;
  std::ostream* err_;
  std::map<std::string, Flag, std::less<>> flags_;
  std::set<std::string> given_;
  std::vector<std::string> args_;  // positional, after parsing
  std::vector<std::string> rest_;  // still to parse
};

}  // namespace kelmor::cli
