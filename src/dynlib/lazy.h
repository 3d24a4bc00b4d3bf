// The shared libraries of drawing (cairo, FreeType) and hashing (crypto)
// are opened when a function of theirs is first called, not when the
// program starts. symbols.txt lists the functions the program uses;
// tools/lazy_symbols.py writes their forwarders into symbols.inc. A new
// function from one of these libraries goes into the list, or the link
// fails with an undefined reference.
#pragma once

namespace kelmor::dynlib {

// The address of a function in a library, opening the library on first
// use; a library or function that cannot be found ends the program with a
// message naming it.
void* symbol(const char* library, const char* name);

}  // namespace kelmor::dynlib
