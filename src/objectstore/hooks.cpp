#include "objectstore/hooks.h"

#include <mutex>

namespace pelinor {
namespace {

// The hooks are replaced rarely (by the main window) and called from the
// thread that works with the base; the mutex only keeps a replacement from
// tearing a call in progress on another thread.
std::mutex g_hooks_mutex;
TMessageHook g_message_hook;
TDamagedDataHook g_damaged_hook;
TConfirmCreateHook g_confirm_hook;

template <typename F>
F Copy(const F& hook) {
  std::lock_guard<std::mutex> lock(g_hooks_mutex);
  return hook;
}

template <typename F>
F Replace(F& hook, F value) {
  std::lock_guard<std::mutex> lock(g_hooks_mutex);
  std::swap(hook, value);
  return value;
}

}  // namespace

TMessageHook SetMessageHook(TMessageHook hook) {
  return Replace(g_message_hook, std::move(hook));
}
TDamagedDataHook SetDamagedDataHook(TDamagedDataHook hook) {
  return Replace(g_damaged_hook, std::move(hook));
}
TConfirmCreateHook SetConfirmCreateHook(TConfirmCreateHook hook) {
  return Replace(g_confirm_hook, std::move(hook));
}

void CallMessageHook(std::uint16_t code, const std::string& text) {
  if (auto hook = Copy(g_message_hook)) hook(code, text);
}

void CallDamagedDataHook(const std::string& text, const std::string& caption) {
  if (auto hook = Copy(g_damaged_hook)) hook(text, caption);
}

bool CallConfirmCreateHook(const std::string& file_name) {
  if (auto hook = Copy(g_confirm_hook)) return hook(file_name);
  return true;
}

}  // namespace pelinor
