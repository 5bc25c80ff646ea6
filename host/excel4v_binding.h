// Connects the process's Excel4v to the stand-in host before an add-in loads.
#pragma once

// On Linux the program itself exports Excel4v and there is nothing to do; on
// Windows our XLCALL32.DLL exports it and is told where to send the calls.
void BindExcel4v();
