// ThreadSanitizer sees the memory that Qt's own worker threads allocate and
// free, but not the uninstrumented locks in Qt that order those calls, and
// reports them as races. Allocations made inside the Qt libraries are left
// out; our code, instrumented, is still checked in full. An event posted to
// the window's thread is handed over by Qt's event queue, whose lock is not
// seen either, so reading it there is left out too.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Core.so.6\n"
         "race:pelinor::TQtOwnerThread::event\n";
}
