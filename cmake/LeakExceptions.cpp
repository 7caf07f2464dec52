// Leaks of the system's own libraries, which no change of ours can mend, kept out of the leak
// checker's report in the sanitizer build (cmake/Sanitizers.cmake).
//
// fontconfig 2.14.1 leaks a little of the <rejectfont> pattern in Debian's 70-no-bitmaps.conf each
// time it loads its configuration: FcInit() alone shows it. Every program that draws text loads
// it, through Qt.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
