// Type tests shared by JsonWriter and the JSON reader.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace kelmor::json_detail {

// Each primary template answers false and the specialization after it matches one standard
// template, so JsonWriter::write and jsonEmpty choose their branch at compile time.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsByteVector : std::false_type {};  // std::vector<uint8_t> travels as Base64
// Any allocator matches; write tests this before IsVector, so such vectors become Base64 while a
// std::array of uint8_t is still written as an array.
template <class A>
struct IsByteVector<std::vector<std::uint8_t, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsSpan : std::false_type {};
template <class T, std::size_t N>
struct IsSpan<std::span<T, N>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

}  // namespace kelmor::json_detail
