#include "window/program_entry_win.h"

// The linker's list of static constructors: a marker, the constructors, then null.
extern "C" void (*__CTOR_LIST__[])();

// The process starts here, without the C runtime's start-up code: the program needs none of it
// (no arguments of main, no thread-local data, no destructors at exit: ProgramEntry ends the
// process), and the C library in msvcrt.dll sets itself up when it is loaded. Constructors of
// static objects, should any be added, still run first, last listed first.
extern "C" [[noreturn]] void ProgramStart() {
  int count = 0;
  while (__CTOR_LIST__[count + 1] != nullptr) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
  ProgramEntry();
}
