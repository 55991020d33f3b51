// Linked into every test program: data folders of the build's own, so that an
// installed report template cannot change what the tests see, a settings
// folder of the build's own, so that no test reads or writes the user's
// settings (Qt's QtProject.conf, the program's own), and the settings the
// tests are written for, before anything reads them.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("XDG_DATA_HOME", TARVO_TEST_XDG "/home", 1);
        setenv("XDG_DATA_DIRS", TARVO_TEST_XDG "/dirs", 1);
        setenv("XDG_CONFIG_HOME", TARVO_TEST_XDG "/config", 1);
        setenv("LC_ALL", "C", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
} const testEnvironment;

} // namespace

// Fontconfig, which Poppler asks for fonts, keeps a cache for the process's
// life that the leak checker would report; so does libxml2 for each worker
// thread that loaded a document, freed only when the thread ends (the
// workers live until the process does).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:xmlGetGlobalState\n";
}
