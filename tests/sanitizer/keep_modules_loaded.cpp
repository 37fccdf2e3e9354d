// Preloaded into sanitized test runs: keeps every shared object loaded to the end of the process, so that the leak
// report at exit can name the GL driver frames that the suppressions match instead of "<unknown module>".
extern "C" int dlclose(void*) { return 0; }
