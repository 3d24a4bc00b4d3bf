#include "base/sha256.h"

#include "base/hex.h"
#include "base/os_error.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kelmor {

namespace {

// The algorithm is looked up among the providers once: handing EVP_sha256()
// to every start looks it up again, which costs more than hashing a CARP
// text. It lives as long as the process.
const EVP_MD* sha256Algorithm() {
  static const EVP_MD* const md = [] {
    EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    // Only a broken OpenSSL set-up can make this fail; there is no sensible
    // way on from there.
    if (fetched == nullptr) std::abort();
    return fetched;
  }();
  return md;
}

}  // namespace

struct Sha256Hasher::State {
  EVP_MD_CTX* ctx = nullptr;
  State() : ctx(EVP_MD_CTX_new()) {
    // Only an allocation failure can make these fail; there is no sensible
    // way on from there.
    if (ctx == nullptr || EVP_DigestInit_ex(ctx, sha256Algorithm(), nullptr) != 1) std::abort();
  }
  ~State() { EVP_MD_CTX_free(ctx); }
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {}
Sha256Hasher::~Sha256Hasher() = default;
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

void Sha256Hasher::update(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(state_->ctx, bytes.data(), bytes.size());
}

void Sha256Hasher::update(std::string_view bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(state_->ctx, bytes.data(), bytes.size());
}

Sha256Digest Sha256Hasher::digest() {
  Sha256Digest out{};
  unsigned int size = 0;
  EVP_DigestFinal_ex(state_->ctx, out.data(), &size);
  EVP_DigestInit_ex(state_->ctx, sha256Algorithm(), nullptr);
  return out;
}

std::string Sha256Hasher::hexDigest() {
  Sha256Digest d = digest();
  return hexEncode(std::span<const std::uint8_t>(d));
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256Digest out{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, sha256Algorithm(), nullptr) != 1) std::abort();
  return out;
}

Sha256Digest sha256(std::string_view bytes) {
  return sha256(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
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
  Sha256Hasher h;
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
