// Default options of the sanitizers for every test binary; the environment's
// ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still override them.
extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

// Libraries below the project keep process-lifetime caches that LeakSanitizer
// reports at exit; none of them is memory the project allocated.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Core\n"
           "leak:libQt6Widgets\n"
           "leak:libxcb\n"
           "leak:libX11\n";
}
}
