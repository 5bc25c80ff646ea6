// The stand-in host's trace: each call the add-in makes, and each cell's call
// of a worksheet function with the record it answered, as it happens.
#pragma once

#include <cstdio>
#include <string>

#include "addin/host_api.h"
#include "recorded_calls.h"

void TraceCall(std::FILE* stream, const RecordedCall& call);

void TraceCell(std::FILE* stream, const std::string& procedure, const char* text,
               const XLOPER* answer);
