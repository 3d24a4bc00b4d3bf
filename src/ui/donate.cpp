// The donation button's page, opened in the default browser by a task of
// its own; the frame loop only starts it and picks up its outcome.
#include "ui/ui.h"

#include "platform/web_opener.h"
#include "ui/locales.h"

namespace kelmor::ui {

Status openBrowser(platform::WebOpener& opener, std::string_view address) {
  // The address is a build setting, but it is the one text handed to
  // another program: only https passes, as one argument, never a shell.
  if (Status ok = platform::CheckWebAddress(address); !ok) return ok;
  return opener.Open(address);
}

void UI::openDonation() {
  if (donate) return;
  message(tr("Opening support page…"));
  Channel<Status> outcome;
  donate = outcome;
  donateTask = std::jthread([outcome, opener = webOpener, address = std::string(donationAddress())]() mutable {
    outcome.trySend(opener ? openBrowser(*opener, address) : Status(fail("no web browser opener")));
  });
}

void UI::pollDonate() {
  if (!donate) return;
  std::optional<Status> outcome = donate->tryReceive();
  if (!outcome) return;
  donate.reset();
  if (!*outcome) {
    err(outcome->error());
  } else if (status == tr("Opening support page…")) {
    message(tr("Link sent to the default browser."));
  }
}

void UI::drawDonation(engine::Canvas& screen) {
  buttonHint(screen, donationLabel(), donationHint(), 12, h - 70, 160, true, [this] { openDonation(); });
}

}  // namespace kelmor::ui
