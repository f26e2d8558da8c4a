// Default options of the address sanitizer in sanitizer builds. Its tracking of dynamic
// thread-local blocks misreads the blocks of the graphics drivers' threads on this C library,
// and the leak check then stops the process depending on where things lie in memory; without
// that tracking the leak check still scans every thread's stack and static thread-local block.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
