// What mw finds out about an add-in file before it asks the system to load
// it, so that each way of being unusable is told in words.
#pragma once

#include <string>

// Why the file at `path` cannot be this program's add-in: missing, a folder or
// another special file, not a library of this system, one for another
// processor or the other bitness, or cut short. Empty when its headers are
// those of a complete library this program can load.
std::string AddinFileProblem(const std::string& path);
