/*
 * Reads the top-level object of a file or of in-memory text through a SAX parser, asking the
 * caller's onKey about each member and handing each taken member's value, built as a JsonValue, to
 * onValue. MemberHandler tracks nesting depth: depth 1 is the level of the object's own members,
 * where keys are judged; deeper events feed a TreeBuilder only while a taken member is being
 * built, and skipped members are passed by counting depth alone. Any event returning false makes
 * the parser stop at once. Both entry points go through run, which turns a thrown exception into
 * an Invalid error and otherwise returns the first error the handler recorded.
 */
#include "base/json_stream.h"

#include "base/file.h"
#include "base/json_parse.h"
#include "base/os_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace kelmor {
namespace {

using json_detail::TreeBuilder;

// Follows the top-level object: at depth 1 it asks onKey about each member,
// builds taken values with a TreeBuilder and counts its way past skipped ones.
class MemberHandler {
 public:
  explicit MemberHandler(const JsonMemberHandlers& handlers) : handlers_(handlers) {}

  // A finished object and a Stop from onKey both leave error_ empty, so both give success; only
  // the first recorded error is kept.
  Status result() const {
    if (error_) return fail(*error_);
    return {};
  }
  bool stopped() const { return stopped_; }

  bool null() { return scalar([&](TreeBuilder& t) { return t.null(); }); }
  bool boolean(bool v) { return scalar([&](TreeBuilder& t) { return t.boolean(v); }); }
  bool number_integer(std::int64_t v) {
    return scalar([&](TreeBuilder& t) { return t.number(json_detail::integerText(v)); });
  }
  bool number_unsigned(std::uint64_t v) {
    return scalar([&](TreeBuilder& t) { return t.number(json_detail::integerText(v)); });
  }
  // The parsed double is ignored and the literal text kept, so a taken number such as "1e-7"
  // reaches onValue as written.
  bool number_float(double, const std::string& literal) {
    return scalar([&](TreeBuilder& t) { return t.number(literal); });
  }
  bool string(std::string& v) { return scalar([&](TreeBuilder& t) { return t.string(v); }); }
  bool binary(nlohmann::json::binary_t&) { return false; }

  bool start_object(std::size_t) {
    // The first object opened is the top-level one: it only moves depth to 1, with no tree,
    // because its members are handled one by one.
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return open([](TreeBuilder& t) { return t.startObject(); });
  }
  bool start_array(std::size_t) {
    // An array as the whole input is refused with ErrJsonNotObject.
    if (depth_ == 0) return notObject();
    return open([](TreeBuilder& t) { return t.startArray(); });
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& k) {
    // Below depth 1 a key belongs to the value being built; inside a skipped member there is no
    // tree and the key is ignored.
    if (depth_ != 1) return tree_ ? tree_->key(k) : true;
    // key_ keeps its own copy because onValue is called only once the member's value has been
    // read.
    key_ = k;
    JsonStep step = handlers_.onKey(key_);
    if (step == JsonStep::Stop) {
      stopped_ = true;
      return false;
    }
    // Skip leaves taking_ false, so the value's events go past with only depth counted.
    taking_ = step == JsonStep::Take;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    if (!error_) error_ = json_detail::parseError(ex);
    return false;
  }

 private:
  bool notObject() {
    if (!error_) error_ = ErrJsonNotObject();
    return false;
  }

  template <class F>
  bool scalar(F&& event) {
    if (depth_ == 0) return notObject();
    // A scalar member is built and delivered at once: for "name": "x" a one-node tree yields the
    // string "x" for onValue.
    if (depth_ == 1) {
      if (!taking_) return true;
      TreeBuilder t;
      event(t);
      return deliver(t.value());
    }
    if (tree_) return event(*tree_);
    return true;
  }

  template <class F>
  bool open(F&& event) {
    // Depth rises before the check, so the top-level object counts as level 1 against kMaxDepth.
    ++depth_;
    if (depth_ > json_detail::kMaxDepth) {
      if (!error_) error_ = json_detail::tooDeep();
      return false;
    }
    // Depth 2 is the start of a member's container value; a fresh tree collects everything until
    // close brings depth back to 1.
    if (depth_ == 2 && taking_) tree_.emplace();
    if (tree_ && !event(*tree_)) {
      if (!error_) error_ = *tree_->error();
      return false;
    }
    return true;
  }

  bool close() {
    --depth_;
    if (depth_ == 0) return true;  // the top-level object ended
    if (tree_) {
      tree_->close();
      // Back at depth 1 the taken member's container has just ended, so its tree is delivered and
      // dropped before the next key.
      if (depth_ == 1) {
        bool ok = deliver(tree_->value());
        tree_.reset();
        return ok;
      }
    }
    return true;
  }

  bool deliver(const JsonValue& value) {
    Status s = handlers_.onValue(key_, value);
    if (!s) {
      error_ = s.error();
      return false;
    }
    return true;
  }

  const JsonMemberHandlers& handlers_;
  std::size_t depth_ = 0;
  std::string key_;
  bool taking_ = false;
  bool stopped_ = false;
  std::optional<TreeBuilder> tree_;
  std::optional<Error> error_;
};

// `parse(handler)` runs the parser over the input, not strictly: what
// follows the object is of no interest here.
template <class Parse>
Status run(Parse&& parse, const JsonMemberHandlers& handlers) {
  MemberHandler handler(handlers);
  try {
    parse(handler);
  } catch (const std::exception& ex) {
    // Errors thrown by the parser or by a handler come back as Invalid errors beginning "json: ".
    return fail(ErrorKind::Invalid, std::string("json: ") + ex.what());
  }
  return handler.result();
}

}  // namespace

const Error& ErrJsonNotObject() {
  static const Error notObject = Error::sentinel("json: expected an object", ErrorKind::Invalid);
  return notObject;
}

Status streamJsonObjectFile(const std::string& path, const JsonMemberHandlers& handlers, std::size_t limit) {
  const int fd = TRY(openRegularFile(path));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(osError("stat", path, err));
  }
  // The size is checked from fstat before any byte is read, so an oversized file is rejected
  // unread.
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    ::close(fd);
    return fail(ErrFileTooLarge());
  }
  // Once fdopen succeeds the stream owns the descriptor and fclose closes it; before that each
  // failure path closes fd itself.
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    return fail(osError("open", path, err));
  }
  Status s = run(
      [f](MemberHandler& h) { nlohmann::json::sax_parse(f, &h, nlohmann::json::input_format_t::json, false); },
      handlers);
  std::fclose(f);
  return s;
}

Status streamJsonObject(std::string_view text, const JsonMemberHandlers& handlers) {
  return run(
      [text](MemberHandler& h) {
        nlohmann::json::sax_parse(text.begin(), text.end(), &h, nlohmann::json::input_format_t::json, false);
      },
      handlers);
}

}  // namespace kelmor
