// Loading an add-in module and finding its entry points, as the host does.
#pragma once

#include <string>

#include "addin/host_api.h"

using AutoFunction = int(QUORLIN_CALL*)();
using RecordFunction = XLOPER*(QUORLIN_CALL*)(XLOPER*);
using TextFunction = XLOPER*(QUORLIN_CALL*)(const char*);

struct AddinModule {
  void* handle = nullptr;
  std::string path;
  AutoFunction xlAutoOpen = nullptr;
  AutoFunction xlAutoClose = nullptr;
  RecordFunction xlAutoRegister = nullptr;
  AutoFunction xlAutoAdd = nullptr;
  AutoFunction xlAutoRemove = nullptr;
  RecordFunction xlAddInManagerInfo = nullptr;
  TextFunction MW = nullptr;
};

// Loads the module at `path` (UTF-8 on Windows) and finds its seven entry points by their
// undecorated names. On failure, answers false with the reason in `error`
// and leaves nothing loaded.
bool LoadAddin(const std::string& path, AddinModule& module, std::string& error);

// An exported procedure of a loaded module, or nullptr.
void* FindProcedure(const AddinModule& module, const char* name);

void UnloadAddin(AddinModule& module);

// The add-in file beside the running program (UTF-8 on Windows).
std::string DefaultAddinPath();
