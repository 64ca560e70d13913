#pragma once
// A function of a library loaded at run time, with its own type.
#include <windows.h>

template <class Function>
Function libraryFunction(HMODULE module, const char* name) {
  // Through void*: FARPROC's own type says nothing about the function's.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A function of a Windows library, loaded from the system folder only (never from beside the
// program) when first asked for; null when the library or the function is missing.
template <class Function>
Function systemFunction(const wchar_t* library, const char* name) {
  const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? libraryFunction<Function>(module, name) : nullptr;
}
