/*
 * Implements FlagSet. Each registration writes the default into the caller's variable and stores a
 * Flag, whose target is a type-erased pointer, in a map keyed by name. Parse copies the arguments
 * into rest_ and calls parseOne until it reports that no flag was taken. parseOne removes flags
 * from the front, and set converts each value by its kind and writes it through the pointer. Names
 * that were set go into given_, and whatever remains becomes the positional arguments. Every parse
 * error goes through failf, which writes the message and the usage block to the error stream.
 */
#include "cli/flags.h"

#include "base/number.h"
#include "base/quote.h"

#include <cmath>

namespace kelmor::cli {

std::string many::String() const {
  std::string out;
  // An empty list gives an empty string.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += values[i];
  }
  return out;
}

const Error& ErrHelp() {
  // Built once on the first call, so every caller gets the same object.
  static const Error help = Error::sentinel("flag: help requested");
  return help;
}

// Registering the same name again replaces the earlier entry.
void FlagSet::add(std::string_view name, Flag flag) { flags_.insert_or_assign(std::string(name), std::move(flag)); }

void FlagSet::String(std::string_view name, std::string* target, std::string def, std::string_view help) {
  *target = def;
  // defIsZero hides the default in the usage when it is an empty string, false or zero.
  const bool zero = def.empty();
  add(name, Flag{Kind::String, target, std::string(help), std::move(def), zero});
}

void FlagSet::Bool(std::string_view name, bool* target, bool def, std::string_view help) {
  *target = def;
  add(name, Flag{Kind::Bool, target, std::string(help), def ? "true" : "false", !def});
}

void FlagSet::Int(std::string_view name, int* target, int def, std::string_view help) {
  *target = def;
  add(name, Flag{Kind::Int, target, std::string(help), std::to_string(def), def == 0});
}

void FlagSet::Uint(std::string_view name, std::uint64_t* target, std::uint64_t def, std::string_view help) {
  *target = def;
  add(name, Flag{Kind::Uint, target, std::string(help), std::to_string(def), def == 0});
}

void FlagSet::Float(std::string_view name, double* target, double def, std::string_view help) {
  *target = def;
  add(name, Flag{Kind::Float, target, std::string(help), formatNumber(def), def == 0});
}

void FlagSet::Many(std::string_view name, many* target, std::string_view help) {
  // No default is written into the target, and the usage never shows one.
  add(name, Flag{Kind::Many, target, std::string(help), "", true});
}

namespace {

Result<bool> parseBool(std::string_view s) {
  // Only these spellings are accepted, so "yes" or "on" is a parse error.
  if (s == "1" || s == "t" || s == "T" || s == "true" || s == "TRUE" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "false" || s == "FALSE" || s == "False") return false;
  return fail("parse error");
}

// The reason a number does not parse, as the usage messages word it.
Error numberReason(const Error& e) {
  // Reduces a parser message to one of the two reasons the usage errors show.
  return Error(e.message().find("out of range") != std::string::npos ? "value out of range" : "parse error");
}

}  // namespace

// The cast matches the kind given at registration. A String or Many value never fails.
Status FlagSet::set(const Flag& flag, const std::string& value) {
  switch (flag.kind) {
    case Kind::String:
      *static_cast<std::string*>(flag.target) = value;
      return {};
    case Kind::Many:
      static_cast<many*>(flag.target)->Set(value);
      return {};
    case Kind::Bool:
      *static_cast<bool*>(flag.target) = TRY(parseBool(value));
      return {};
    case Kind::Int: {
      auto n = parseInt<int>(value);
      if (!n) return fail(numberReason(n.error()));
      *static_cast<int*>(flag.target) = *n;
      return {};
    }
    case Kind::Uint: {
      // A sign has no place in a count.
      if (!value.empty() && (value.front() == '+' || value.front() == '-')) return fail("parse error");
      auto n = parseInt<std::uint64_t>(value);
      if (!n) return fail(numberReason(n.error()));
      *static_cast<std::uint64_t*>(flag.target) = *n;
      return {};
    }
    case Kind::Float: {
      auto n = parseNumber(value);
      if (!n) return fail(numberReason(n.error()));
      *static_cast<double*>(flag.target) = *n;
      return {};
    }
  }
  return {};
}

Status FlagSet::failf(std::string message) {
  *err_ << message << '\n';
  PrintUsage();
  return fail(Error(std::move(message), ErrorKind::Invalid));
}

// Walks the map in name order. A switch shows no type word, and a string default is quoted, as in
// (default "0,1,2").
void FlagSet::PrintUsage() const {
  std::string out = "Usage of " + name_ + ":\n";
  for (const auto& [name, flag] : flags_) {
    out += "  -" + name;
    switch (flag.kind) {
      case Kind::String: out += " string"; break;
      case Kind::Int: out += " int"; break;
      case Kind::Uint: out += " uint"; break;
      case Kind::Float: out += " float"; break;
      case Kind::Many: out += " value"; break;
      case Kind::Bool: break;
    }
    out += "\n    \t";
    out += flag.help;
    if (!flag.defIsZero) {
      out += " (default ";
      out += flag.kind == Kind::String ? quote(flag.def) : flag.def;
      out += ')';
    }
    out += '\n';
  }
  *err_ << out;
}

Result<bool> FlagSet::parseOne() {
  // Stops at no arguments, at a lone "-", or at any argument not starting with "-", leaving it as
  // a positional argument.
  if (rest_.empty()) return false;
  // Taken as a copy, since the front element is erased below.
  const std::string s = rest_.front();
  if (s.size() < 2 || s[0] != '-') return false;
  std::size_t minuses = 1;
  if (s[1] == '-') {
    minuses = 2;
    if (s.size() == 2) {  // "--" ends the flags
      rest_.erase(rest_.begin());
      return false;
    }
  }
  std::string name = s.substr(minuses);
  // "---x" and "-=x" fail here.
  if (name.empty() || name[0] == '-' || name[0] == '=') return fail(failf("bad flag syntax: " + s).error());
  rest_.erase(rest_.begin());

  bool hasValue = false;
  std::string value;
  // "-workers=4" splits into the name "workers" and the value "4". The search starts at 1 because
  // a leading "=" was already refused.
  if (const std::size_t eq = name.find('=', 1); eq != std::string::npos) {
    value = name.substr(eq + 1);
    hasValue = true;
    name.resize(eq);
  }
  const auto it = flags_.find(name);
  if (it == flags_.end()) {
    // Help is recognized only when no flag of that name is registered.
    if (name == "help" || name == "h") {
      PrintUsage();
      return fail(ErrHelp());
    }
    return fail(failf("flag provided but not defined: -" + name).error());
  }
  const Flag& flag = it->second;
  if (flag.kind == Kind::Bool) {
    // A switch never takes the next argument: in "-replace false", "false" stays positional and
    // ends parsing.
    if (!hasValue) value = "true";
    if (auto ok = set(flag, value); !ok) {
      return fail(failf("invalid boolean value " + quote(value) + " for -" + name + ": " + ok.error().message()).error());
    }
  } else {
    // Any other flag takes the next argument even when it starts with "-", so "-output -x" sets
    // output to "-x".
    if (!hasValue && !rest_.empty()) {
      value = rest_.front();
      rest_.erase(rest_.begin());
      hasValue = true;
    }
    if (!hasValue) return fail(failf("flag needs an argument: -" + name).error());
    if (auto ok = set(flag, value); !ok) {
      return fail(failf("invalid value " + quote(value) + " for flag -" + name + ": " + ok.error().message()).error());
    }
  }
  // A name is recorded only after its value was set.
  given_.insert(name);
  return true;
}

Status FlagSet::Parse(const std::vector<std::string>& args) {
  rest_ = args;
  for (;;) {
    auto more = parseOne();
    if (!more) return fail(more.error());
    if (!*more) break;
  }
  // The remaining arguments become the positional ones. On an error Parse returns before this, and
  // Args() keeps its earlier value.
  args_ = std::move(rest_);
  rest_.clear();
  return {};
}

}  // namespace kelmor::cli
