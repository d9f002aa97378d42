// The scheduling priority of the calling thread.
#pragma once

namespace pelinor::platform {

// Lets every other thread of normal priority run first: for work beside the
// user's (a copy the user does not wait for yet). Only this thread changes.
void lower_this_thread_priority();

}  // namespace pelinor::platform
