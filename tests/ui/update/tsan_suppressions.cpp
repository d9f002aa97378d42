// ThreadSanitizer sees the memory that Qt's own worker threads allocate and
// free, but not the uninstrumented locks in Qt that order those calls, and
// reports them as races. Allocations made inside the Qt libraries are left
// out; our code, instrumented, is still checked in full.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Core.so.6\n";
}
