// Compiled into every program of the sanitizer build (make sanitize): the options it runs with
// however it is started, by a test, as a test's child or by hand. Leaks are reported at exit,
// the first undefined behaviour ends the program, and only the libraries' own reports are
// suppressed (asan.supp, lsan.supp and ubsan.supp beside this file say which and why). Options
// in the environment still win.
#ifndef ORMIX_SANITIZE_DIR
#error "only for the sanitizer build"
#endif

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return
#ifdef ORMIX_HTML_ENGINE_PROGRAM
        // The engine's own sized-delete mismatch, which no suppression can name (asan.supp).
        "new_delete_type_mismatch=0:"
#endif
        "detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1:suppressions=" ORMIX_SANITIZE_DIR
        "/asan.supp";
}

__attribute__((used, visibility("default"))) const char* __lsan_default_options()
{
    return "suppressions=" ORMIX_SANITIZE_DIR "/lsan.supp:print_suppressions=0";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:suppressions=" ORMIX_SANITIZE_DIR "/ubsan.supp";
}

} // extern "C"
