// The address sanitizer's defaults for this test program. Freed blocks are held back for a
// few MiB rather than 256: the memory bounds measured here (an endless answer costs no more
// than its cap) would otherwise count every byte that ever passed through a buffer, and
// blocks freed a few MiB ago still catch a use after free.
#ifdef __SANITIZE_ADDRESS__
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=4";
}
#endif
