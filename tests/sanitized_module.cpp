// A module compiled for UndefinedBehaviorSanitizer but linked without its
// runtime, as a sanitizer build's add-in is: only a program that carries that
// runtime can load it.
extern "C" __attribute__((visibility("default"))) int SanitizedSum(int a, int b) { return a + b; }
