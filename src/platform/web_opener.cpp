/*
 * Checks web addresses against the https-only rule, then either runs the launcher program with the
 * address as its one argument or, in the fake, records it.
 */
#include "platform/web_opener.h"

#include "base/quote.h"
#include "platform/child.h"

namespace kelmor::platform {

Status CheckWebAddress(std::string_view address) {
  constexpr std::string_view scheme = "https://";
  bool ok = address.substr(0, scheme.size()) == scheme;
  if (ok) {
    std::string_view rest = address.substr(scheme.size());
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    ok = !host.empty() && host.front() != '-';
    // The whole address is scanned, so a space or control byte anywhere fails; bytes of 0x80 and
    // up pass.
    for (char c : address) {
      auto u = static_cast<unsigned char>(c);
      if (u <= 0x20 || u == 0x7f) ok = false;
    }
  }
  if (!ok) return fail("refusing to open {}: only https addresses", quote(address));
  return {};
}

Status XdgWebOpener::Open(std::string_view address) {
  TRY(CheckWebAddress(address));
  // The browser is the user's to close: opening a page is never cancelled.
  ChildResult r = TRY(RunChild(Context(), program, {std::string(address)}, false));
  if (r.exitCode != 0) return fail(ChildFailure(program, r));
  return {};
}

Status FakeWebOpener::Open(std::string_view address) {
  TRY(CheckWebAddress(address));
  opened.emplace_back(address);
  return result;
}

}  // namespace kelmor::platform
