#include "base/sha256.h"

#include "base/hex.h"
#include "base/os_error.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kelmor {

struct Sha256::State {
  EVP_MD_CTX* ctx = nullptr;
  State() : ctx(EVP_MD_CTX_new()) {
    // Only an allocation failure can make these fail; there is no sensible
    // way on from there.
    if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) std::abort();
  }
  ~State() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(state_->ctx, bytes.data(), bytes.size());
}

void Sha256::update(std::string_view bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(state_->ctx, bytes.data(), bytes.size());
}

Sha256Digest Sha256::digest() {
  Sha256Digest out{};
  unsigned int size = 0;
  EVP_DigestFinal_ex(state_->ctx, out.data(), &size);
  EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr);
  return out;
}

std::string Sha256::hexDigest() {
  Sha256Digest d = digest();
  return hexEncode(std::span<const std::uint8_t>(d));
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256 h;
  h.update(bytes);
  return h.digest();
}

Sha256Digest sha256(std::string_view bytes) {
  Sha256 h;
  h.update(bytes);
  return h.digest();
}

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  Sha256Digest d = sha256(bytes);
  return hexEncode(std::span<const std::uint8_t>(d));
}

std::string sha256Hex(std::string_view bytes) {
  Sha256Digest d = sha256(bytes);
  return hexEncode(std::span<const std::uint8_t>(d));
}

Result<std::string> sha256FileHex(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return fail(osError("open", path, errno));
  Sha256 h;
  char buf[65536];
  for (;;) {
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    h.update(std::string_view(buf, n));
    if (n < sizeof buf) {
      if (std::ferror(f)) {
        int err = errno;
        std::fclose(f);
        return fail(osError("read", path, err));
      }
      break;
    }
  }
  std::fclose(f);
  return h.hexDigest();
}

}  // namespace kelmor
