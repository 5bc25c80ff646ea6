// The words the user sees when the host would not register MW: almost always
// because it could not load the add-in again by the file name it handed out
// (a folder name the system's code page cannot spell, or a path too long).
#pragma once

#include "host_api.h"

// A counted text: placeholder byte, characters, NUL.
using AlertText = char[kCountedTextMax + 2];

// Writes into `alert` that MW could not be registered, the file name as the
// host gave it (a text record; anything else shows as no name), shortened to
// its end when the whole message would not fit, and what to do.
void ComposeRegistrationAlert(const XLOPER& fileName, AlertText& alert) noexcept;
