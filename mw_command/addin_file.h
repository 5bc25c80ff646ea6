// What mw finds out about an add-in file before it asks the system to load
// it, so that each way of being unusable is told in words.
#pragma once

#include <string>

// The path as the host names the add-in: a relative path is taken from the
// working folder, never from the system's search path for libraries.
std::string AddinPathFromWorkingFolder(const std::string& path);

// Why the file at `path` cannot be this program's add-in: missing, a folder,
// not a library of this system, or one for the other bitness. Empty when its
// header is that of a library this program can load.
std::string AddinFileProblem(const std::string& path);
