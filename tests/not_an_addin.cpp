// A loadable module that is no add-in: it lacks the entry points the host needs.
#if defined(_WIN32)
extern "C" __declspec(dllexport) int NotAnAddin() { return 0; }
#else
extern "C" __attribute__((visibility("default"))) int NotAnAddin() { return 0; }
#endif
