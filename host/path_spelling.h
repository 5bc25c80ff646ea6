// How a file's path is spelled: for the system, which on Windows takes wide
// names, and for the add-in, which the host hands its name in the system's
// code page. Paths are held as UTF-8 on Windows, as bytes elsewhere.
#pragma once

#include <string>

// A path given on the command line, which Windows hands over in its code page.
std::string PathFromArgument(const char* argument);

// The full path of `path`, taken from the working folder when it is relative,
// with "." and ".." resolved by name, as the host names a file it loads.
std::string FullPath(const std::string& path);

// The path as the host hands it to the add-in: in the system's code page on
// Windows, where a letter the code page lacks becomes '?'. `exact` tells
// whether that spelling still names the file.
std::string HostSpelling(const std::string& path, bool& exact);

#if defined(_WIN32)
std::wstring WidePath(const std::string& path);
std::string Utf8Path(const std::wstring& path);
#endif
