/*
 * Tests that PhysicsParameters keeps a fixed 1124-byte native image addressed by offset,
 * optionally followed by an engine image built from an EngineProfile, and that Int, Float and at
 * treat both as one offset space. Copies share the engine image until one of them writes to it,
 * and Equal compares bytes, not pointers. Every failed SetEngineProfile, setBytes or UnmarshalJSON
 * leaves the previous value untouched. The JSON form is an array of byte values, and a Base64
 * string is also accepted on input. Gear values from index eight live in a derived area past the
 * engine image instead of the native or state image.
 */
#include "sim/params.h"

#include "sim/runtime.h"
#include "test_cars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kelmor::sim {
namespace {

using testcars::profileWithRows;
using testcars::smallProfile;

// Copies sizeof(T) bytes starting at at into a T with memcpy, so values at unaligned offsets read
// without type-punning; the caller must keep at + sizeof(T) within b.
template <class T>
T read(const std::vector<std::uint8_t>& b, std::size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

TEST(PhysicsParameters, TypedAccessByOffsetAndField) {
  PhysicsParameters p;
  // SetInt writes through the named field while the reads below go by raw offset 372, so both must
  // name the same four bytes.
  p.SetInt(param::IdleRPM, 0x01020304);
  EXPECT_EQ(p.Native[372], 0x04);  // little-endian
  EXPECT_EQ(p.Native[375], 0x01);
  EXPECT_EQ(p.Int(372), 0x01020304);
  p.SetFloat(param::Mass, 0.1);  // stores the binary32 conversion
  // 0.1 has no exact binary32 form, so the read gives the nearest float widened to double, not
  // 0.1.
  EXPECT_EQ(p.Float(8), 0.10000000149011612);
  p.SetFloat(param::EngineTorque[20], 123.5);
  EXPECT_EQ(p.Float(360), 123.5);
  p.Native[392] = 1;
  EXPECT_EQ(p.Byte(param::ABSEnabled), 1);
  p.SetFloat(1120, -2);  // the last four-byte slot
  EXPECT_EQ(p.Float(1120), -2);
  // at(1000) returns the span from that offset to the end of the native image: 1124 − 1000 = 124
  // bytes.
  EXPECT_EQ(p.at(1000).size(), 124u);
}

TEST(PhysicsParameters, EngineImageIsBuiltFromTheProfile) {
  PhysicsParameters p;
  EXPECT_FALSE(p.HasEngineProfile());
  EXPECT_EQ(p.EngineCutoffRPM(), 0);
  // Without a profile, Bytes is only the native image and the cutoff reads 0.
  EXPECT_EQ(p.Bytes().size(), 1124u);

  EngineProfile profile = smallProfile();
  profile.CutoffRPM = 4800;
  ASSERT_TRUE(p.SetEngineProfile(profile));
  ASSERT_TRUE(p.HasEngineProfile());
  std::vector<std::uint8_t> all = p.Bytes();
  // The engine image built from smallProfile is 140 bytes, so Bytes grows to 1264.
  ASSERT_EQ(all.size(), 1124u + 140);
  std::vector<std::uint8_t> e(all.begin() + 1124, all.end());
  EXPECT_EQ(std::string(e.begin(), e.begin() + 4), "ZRK2");
  EXPECT_EQ(read<std::int32_t>(e, 4), 5000);
  EXPECT_EQ(read<std::int32_t>(e, 8), 100);
  EXPECT_EQ(read<float>(e, 12), 50.0f);
  EXPECT_EQ(read<float>(e, 16), 60.0f);
  EXPECT_EQ(read<std::uint32_t>(e, 20), 2u);
  EXPECT_EQ(e[24], 3);
  EXPECT_EQ(e[25], 3);
  EXPECT_EQ(read<std::uint16_t>(e, 26), 5000);
  EXPECT_EQ(read<float>(e, 28), 9.0f);
  // The CutoffRPM set on the profile lands at engine offset 32 and is what EngineCutoffRPM
  // returns.
  EXPECT_EQ(read<std::int32_t>(e, 32), 4800);
  // Rows are 16 bytes apart, so row 2 starts at 36 + 2 × 16 = 68, and its blips lie 8 and 12 bytes
  // into the row.
  EXPECT_EQ(read<float>(e, 36), -300.0f);          // manual row 0
  EXPECT_EQ(read<float>(e, 36 + 32), 100.0f);      // manual row 2
  EXPECT_EQ(read<std::int32_t>(e, 36 + 40), 200);  // its shift blip
  EXPECT_EQ(read<std::int32_t>(e, 36 + 44), 300);  // its brake blip
  EXPECT_EQ(read<float>(e, 132), 100.0f);          // torque samples
  EXPECT_EQ(read<float>(e, 136), 200.0f);
  EXPECT_EQ(p.EngineCutoffRPM(), 4800);
  // Int(1128) reads engine offset 4, so offsets past 1124 continue into the engine image.
  EXPECT_EQ(p.Int(1124 + 4), 5000);  // one address space
  EXPECT_EQ(p.at(1124).size(), 140u);
  EXPECT_TRUE(p.validateEngineProfile());
}

TEST(PhysicsParameters, FailedSetEngineProfileChangesNothing) {
  PhysicsParameters p;
  ASSERT_TRUE(p.SetEngineProfile(smallProfile()));
  std::vector<std::uint8_t> before = p.Bytes();
  EngineProfile bad = smallProfile();
  bad.IdleRPM = 5;
  // An idle RPM of 5 fails validation, and the byte comparison below shows that the earlier engine
  // image survived.
  Status s = p.SetEngineProfile(bad);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "invalid engine RPM, sample count, speed or acceleration limit");
  EXPECT_EQ(p.Bytes(), before);
}

TEST(PhysicsParameters, WideGearboxGetsADerivedArea) {
  PhysicsParameters p;
  ASSERT_TRUE(p.SetEngineProfile(profileWithRows(10, 6)));
  const EngineImage* e = p.engineImage();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->stride, 2u);
  // The 40 bytes past size hold the derived gear area; the furthest slot used later, table 4 index
  // 9 at size + 4 × (4 × 2 + 1) = size + 36, ends exactly at size + 40.
  EXPECT_EQ(e->data.size(), e->size + 40);
  EXPECT_EQ(e->autoRow, 10u);
}

TEST(PhysicsParameters, EqualityComparesBytes) {
  PhysicsParameters a = testcars::carpCar();
  PhysicsParameters b = a;
  EXPECT_TRUE(a.Equal(b));
  ASSERT_TRUE(a.SetEngineProfile(smallProfile()));
  EXPECT_FALSE(a.Equal(b));  // one with an engine image, one without
  ASSERT_TRUE(b.SetEngineProfile(smallProfile()));
  EXPECT_TRUE(a.Equal(b));   // separate images, same bytes
  PhysicsParameters c = a;
  EXPECT_TRUE(a.Equal(c));   // the shared image
  // Writing an engine offset detaches c from the image it shares with a, so only c changes.
  c.SetFloat(1124 + 132, 101);
  EXPECT_FALSE(a.Equal(c));
  b.SetFloat(param::Mass, 1501);
  EXPECT_FALSE(a.Equal(b));
}

TEST(PhysicsParameters, WritingACopyNeverReachesTheSharedImage) {
  PhysicsParameters doc;
  ASSERT_TRUE(doc.SetEngineProfile(smallProfile()));
  PhysicsParameters copy = doc;
  EXPECT_EQ(copy.engineImage(), doc.engineImage());  // shared until written
  // The write copies the shared image before changing it, so doc keeps 100 at that slot.
  copy.SetFloat(1124 + 132, 999);
  EXPECT_NE(copy.engineImage(), doc.engineImage());
  EXPECT_EQ(doc.Float(1124 + 132), 100);
  EXPECT_EQ(copy.Float(1124 + 132), 999);
  const EngineImage* own = copy.engineImage();
  copy.SetFloat(1124 + 136, 5);  // already its own: no second copy
  EXPECT_EQ(copy.engineImage(), own);
}

TEST(PhysicsParameters, RestoreFromBytes) {
  PhysicsParameters withEngine = testcars::carpCar();
  ASSERT_TRUE(withEngine.SetEngineProfile(profileWithRows(10, 6)));
  std::vector<std::uint8_t> bytes = withEngine.Bytes();

  PhysicsParameters r;
  ASSERT_TRUE(r.setBytes(bytes));
  EXPECT_TRUE(r.Equal(withEngine));
  EXPECT_TRUE(r.validateEngineProfile());

  PhysicsParameters plain;
  // Exactly 1124 bytes is a complete native image with no engine part.
  ASSERT_TRUE(plain.setBytes(std::span(bytes).first(1124)));
  EXPECT_FALSE(plain.HasEngineProfile());
  EXPECT_EQ(plain.Native, withEngine.Native);

  // One byte short of the native image is rejected, and r keeps its previous contents.
  Status shortImage = r.setBytes(std::span(bytes).first(1123));
  ASSERT_FALSE(shortImage);
  EXPECT_EQ(shortImage.error().message(), "short physics image");
  EXPECT_TRUE(r.Equal(withEngine));  // unchanged

  std::vector<std::uint8_t> badSignature = bytes;
  // Byte 1124 is the first signature letter of the engine image, so changing it fails the
  // signature check.
  badSignature[1124] = 'X';
  Status sig = r.setBytes(badSignature);
  ASSERT_FALSE(sig);
  EXPECT_EQ(sig.error().message(), "invalid engine snapshot signature, size or counts");
  EXPECT_TRUE(r.Equal(withEngine));
}

// The JSON array of a byte list, written by hand.
std::string jsonArray(const std::vector<std::uint8_t>& bytes) {
  // Joins the decimal values with commas and no spaces, the exact form MarshalJSON is expected to
  // produce.
  std::string s = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) s += (i ? "," : "") + std::to_string(bytes[i]);
  return s + "]";
}

TEST(PhysicsParameters, JsonFormIsAnArrayOfByteValues) {
  PhysicsParameters plain = testcars::carpCar();
  auto text = plain.MarshalJSON();
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text, jsonArray(plain.Bytes()));
  EXPECT_EQ(text->substr(0, 16), "[0,0,0,0,0,0,0,0");  // serial, class, then mass 1500 = 0x44BB8000
  // Mass 1500 as a little-endian binary32 appears as the bytes 0, 128, 187, 68.
  EXPECT_NE(text->find(",0,128,187,68,"), std::string::npos);

  PhysicsParameters zrk = testcars::carpCar();
  ASSERT_TRUE(zrk.SetEngineProfile(profileWithRows(10, 6)));
  // The plain image and one with an engine image must both round-trip through MarshalJSON and
  // UnmarshalJSON to equal bytes.
  for (const PhysicsParameters* p : {&plain, &zrk}) {
    auto json = p->MarshalJSON();
    ASSERT_TRUE(json);
    PhysicsParameters back;
    ASSERT_TRUE(back.UnmarshalJSON(*json));
    EXPECT_TRUE(back.Equal(*p));
  }
}

TEST(PhysicsParameters, UnmarshalJsonChecksAndKeepsTheOldValueOnError) {
  PhysicsParameters zrk = testcars::carpCar();
  ASSERT_TRUE(zrk.SetEngineProfile(smallProfile()));
  const std::vector<std::uint8_t> all = zrk.Bytes();

  PhysicsParameters p;
  // An array of 1124 numbers clears the engine image; the full array restores it.
  ASSERT_TRUE(p.UnmarshalJSON(jsonArray(std::vector<std::uint8_t>(all.begin(), all.begin() + 1124))));
  EXPECT_FALSE(p.HasEngineProfile());
  ASSERT_TRUE(p.UnmarshalJSON(jsonArray(all)));
  EXPECT_TRUE(p.Equal(zrk));

  struct Case {
    const char* name;
    std::string text;
    const char* want;  // empty: any decoding error
  };
  std::vector<std::uint8_t> badSignature = all;
  // Byte 1125 is inside the engine signature.
  badSignature[1125] = 'Q';
  // substr(2) drops the leading "[0", so the "byte 256" and "fraction" cases replace the first
  // value, 0 here, with an out-of-range or non-integer number while keeping the length.
  const Case cases[] = {
      {"1,123 numbers", jsonArray(std::vector<std::uint8_t>(all.begin(), all.begin() + 1123)), "short physics image"},
      {"wrong signature", jsonArray(badSignature), "invalid engine snapshot signature, size or counts"},
      {"engine image cut short", jsonArray(std::vector<std::uint8_t>(all.begin(), all.end() - 1)),
       "invalid engine snapshot signature, size or counts"},
      {"byte 256", "[256" + jsonArray(all).substr(2), ""},
      {"fraction", "[0.5" + jsonArray(all).substr(2), ""},
      {"object", "{}", ""},
      {"not JSON", "[1,2", ""},
      {"trailing data", jsonArray(all) + " 1", ""},
  };
  for (const auto& c : cases) {
    Status s = p.UnmarshalJSON(c.text);
    ASSERT_FALSE(s) << c.name;
    // An empty want accepts any error message; the failure and the unchanged value are still
    // checked.
    if (std::string(c.want).size()) {
      EXPECT_EQ(s.error().message(), c.want) << c.name;
    }
    EXPECT_TRUE(p.Equal(zrk)) << c.name;  // unchanged
  }
}

TEST(PhysicsParameters, UnmarshalJsonAcceptsABase64String) {
  PhysicsParameters zrk = testcars::carpCar();
  ASSERT_TRUE(zrk.SetEngineProfile(smallProfile()));
  std::vector<std::uint8_t> all = zrk.Bytes();
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  // Each three input bytes become four characters; when fewer than three remain, the missing bytes
  // count as zero and their output characters become '='.
  for (std::size_t i = 0; i < all.size(); i += 3) {  // standard padded Base64, by hand
    std::uint32_t n = all[i] << 16;
    if (i + 1 < all.size()) n |= all[i + 1] << 8;
    if (i + 2 < all.size()) n |= all[i + 2];
    b64 += alphabet[(n >> 18) & 63];
    b64 += alphabet[(n >> 12) & 63];
    b64 += i + 1 < all.size() ? alphabet[(n >> 6) & 63] : '=';
    b64 += i + 2 < all.size() ? alphabet[n & 63] : '=';
  }
  PhysicsParameters p;
  ASSERT_TRUE(p.UnmarshalJSON("\"" + b64 + "\""));
  EXPECT_TRUE(p.Equal(zrk));
}

TEST(PhysicsParameters, GearValueFindsGearsFromEightInTheDerivedArea) {
  Runtime rt;
  rt.Parameters = testcars::carpCar();
  ASSERT_TRUE(rt.Parameters.SetEngineProfile(profileWithRows(10, 6)));
  const EngineImage& e = *rt.Parameters.engineImage();
  const double record76 = rt.Parameters.Float(188);  // where table 152 + 4 × 9 would land

  // Index 9 goes to the derived area at size + 4, not to the native table, so offset 188 keeps its
  // old value.
  rt.setGearValue(GearTable::ManualRPMPerMPS, 9, 42.5);
  EXPECT_EQ(rt.gearValue(GearTable::ManualRPMPerMPS, 9), 42.5);
  EXPECT_EQ(rt.Parameters.Float(188), record76);
  EXPECT_EQ(rt.Parameters.Float(1124 + static_cast<int>(rt.Parameters.engineImage()->size) + 4), 42.5);

  rt.setGearValue(GearTable::DriveAccelPerNm, 8, 0.25);  // table k = 4
  EXPECT_EQ(rt.Parameters.Float(1124 + static_cast<int>(e.size) + 4 * (4 * 2)), 0.25);
  rt.setGearValue(GearTable::SpeedPerRPM, 9, 0.5);  // table k = 3
  EXPECT_EQ(rt.Parameters.Float(1124 + static_cast<int>(e.size) + 4 * (3 * 2 + 1)), 0.5);
  EXPECT_EQ(rt.f(1176 + 36), 0);  // not in the state image

  rt.setGearValue(GearTable::SpeedPerRPM, 3, 0.125);  // below 8: the state image
  EXPECT_EQ(rt.f(state::SpeedPerRPM[3]), 0.125);
  rt.setGearValue(GearTable::ManualEfficiency, 2, 0.75);
  EXPECT_EQ(rt.Parameters.Float(param::ManualEfficiency[2]), 0.75);
}

TEST(PhysicsParametersDeathTest, OffsetsOutsideTheImagesAbort) {
  // The threadsafe style runs each death check in a freshly started copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PhysicsParameters p;
  // Int(1121) would read bytes 1121 to 1124, one past the native image; 1120 is the last valid
  // four-byte slot.
  EXPECT_DEATH(p.Int(1121), "outside");
  EXPECT_DEATH(p.Int(-1), "outside");
  // Offset 1124 is outside until an engine image exists.
  EXPECT_DEATH(p.Float(1124), "outside");  // no engine image
  ASSERT_TRUE(p.SetEngineProfile(smallProfile()));
  EXPECT_EQ(p.Float(1124 + 136), 200);  // the last four bytes of the engine image
  // With the 140-byte engine image, 1124 + 136 is the last four-byte read, and one byte further
  // overruns it.
  EXPECT_DEATH(p.Float(1124 + 137), "outside");
}

}  // namespace
}  // namespace kelmor::sim
