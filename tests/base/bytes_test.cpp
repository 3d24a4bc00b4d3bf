#include "base/base64.h"
#include "base/hex.h"
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kelmor {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Sha256Hasher, KnownDigests) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256Hex(bytesOf("abc")), sha256Hex("abc"));
  EXPECT_EQ(sha256Hex(std::string("a\0b", 3)), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138");
}

TEST(Sha256Hasher, IncrementalAndFileMatchOneShot) {
  std::string data;
  for (int i = 0; i < 200000; ++i) data += static_cast<char>(i * 7 + i / 13);
  Sha256Hasher h;
  h.update(std::string_view(data).substr(0, 1000));
  h.update(bytesOf(std::string_view(data).substr(1000)));
  EXPECT_EQ(h.hexDigest(), sha256Hex(data));
  EXPECT_EQ(h.hexDigest(), sha256Hex(""));  // starts anew after a digest

  auto path = std::filesystem::temp_directory_path() / ("kelmor-sha-" + std::to_string(::getpid()));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  auto fileHash = sha256FileHex(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(fileHash) << fileHash.error().message();
  EXPECT_EQ(*fileHash, sha256Hex(data));

  auto missing = sha256FileHex(path.string());
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(ErrorKind::NotExist));
  EXPECT_EQ(missing.error().message(), "open " + path.string() + ": no such file or directory");
}

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
  EXPECT_EQ(hexEncode(std::string("\x00\x7f\x80\xff", 4)), "007f80ff");
  EXPECT_EQ(hexEncode(""), "");
  EXPECT_EQ(*hexDecode("007F80fF"), bytesOf(std::string("\x00\x7f\x80\xff", 4)));
  EXPECT_EQ(hexDecode("abc").error().message(), "odd length hex text");
  EXPECT_EQ(hexDecode("0g").error().message(), "invalid hex digit \"g\" at offset 1");
  EXPECT_FALSE(hexDecode(" 00"));
}

TEST(Base64, StandardAlphabetWithPadding) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},     {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(base64Encode(c.plain), c.encoded);
    auto back = base64Decode(c.encoded);
    ASSERT_TRUE(back) << c.encoded;
    EXPECT_EQ(*back, bytesOf(c.plain));
  }
  EXPECT_EQ(base64Encode(bytesOf("\xfb\xff\xfe")), "+//+");
  EXPECT_EQ(*base64Decode("Zm9v\r\nYmFy\n"), bytesOf("foobar"));
}

TEST(Base64, RefusesBrokenInputNamingTheByte) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"Zm9v-mFy", "illegal base64 data at input byte 4"},   // URL alphabet
      {"Zg", "illegal base64 data at input byte 0"},         // padding missing
      {"Zg=", "illegal base64 data at input byte 3"},
      {"Z===", "illegal base64 data at input byte 1"},
      {"Zg==Zg==", "illegal base64 data at input byte 4"},   // data after padding
      {"Zm9v ", "illegal base64 data at input byte 4"},
  };
  for (const Case& c : cases) {
    auto r = base64Decode(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().message(), c.want) << c.text;
  }
}

}  // namespace
}  // namespace kelmor
