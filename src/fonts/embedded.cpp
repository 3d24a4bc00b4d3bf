// The font file is pulled in by the assembler rather than through a generated
// source: a four-megabyte array literal costs the compiler far more time and
// memory than copying the bytes.
#include "fonts/font.h"

__asm__(
    ".section .rodata.kelmor_font,\"a\",@progbits\n"
    ".balign 16\n"
    ".type kelmor_font_begin, @object\n"
    "kelmor_font_begin:\n"
    ".incbin \"" KELMOR_FONT_FILE "\"\n"
    ".type kelmor_font_end, @object\n"
    "kelmor_font_end:\n"
    ".byte 0\n"
    ".previous\n"
    ".globl kelmor_font_begin\n"
    ".hidden kelmor_font_begin\n"
    ".globl kelmor_font_end\n"
    ".hidden kelmor_font_end\n");

extern "C" const unsigned char kelmor_font_begin[];
extern "C" const unsigned char kelmor_font_end[];

namespace kelmor::fonts {

std::span<const std::byte> Bytes() {
  return {reinterpret_cast<const std::byte*>(kelmor_font_begin),
          static_cast<std::size_t>(kelmor_font_end - kelmor_font_begin)};
}

std::string_view Data() {
  return {reinterpret_cast<const char*>(kelmor_font_begin),
          static_cast<std::size_t>(kelmor_font_end - kelmor_font_begin)};
}

}  // namespace kelmor::fonts
