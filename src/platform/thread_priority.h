// The scheduling priority of the calling thread.
#pragma once

namespace pelinor::platform {

// Lets the calling thread run with the nice value given (-20 first .. 19
// last); only this thread changes. Raising the priority needs privileges;
// without them the thread stays as it is.
void set_this_thread_nice(int nice);

}  // namespace pelinor::platform
