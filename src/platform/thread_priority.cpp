#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pelinor::platform {

void set_this_thread_nice(int nice) {
  // On Linux a nice value belongs to each thread, named by its id.
  const auto thread_id = static_cast<id_t>(::syscall(SYS_gettid));
  ::setpriority(PRIO_PROCESS, thread_id, nice);
}

}  // namespace pelinor::platform
