// Linked into every executable of a sanitizer build, so the game, the tests, the benchmarks and the
// fuzzers all start with the same options, whoever runs them; ASAN_OPTIONS still overrides each one.
//
// intercept_tls_get_addr=0: the runtime of gcc 12 and clang 14 mistakes a dynamic TLS block whose address
// happens to end in 0x...010 for one with the header of a glibc before 2.25, and reads two words before it
// as the block's extent. LeakSanitizer's tracer then dies at exit ("Tracer caught signal 11") after the
// process did its work. Mesa's drivers carry dynamic TLS, so any process that drew could hit it; whether it
// does depends only on where malloc put the block, so running the process again does not help.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
