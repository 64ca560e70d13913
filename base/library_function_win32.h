#pragma once
// A function of a library loaded at run time, with its own type.
#include <windows.h>

template <class Function>
Function libraryFunction(HMODULE module, const char* name) {
  // Through void*: FARPROC's own type says nothing about the function's.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
