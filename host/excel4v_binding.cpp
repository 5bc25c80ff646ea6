/*
 * Routes the callback library's calls to the current host on Windows.
 */
#include "excel4v_binding.h"

#include "standin_host.h"

#if defined(_WIN32)
#include "xlcall32.h"

void BindExcel4v() { SetExcel4vHandler(&CallCurrentHost); }
#else
void BindExcel4v() {}
#endif
