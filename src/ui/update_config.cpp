/*
 * Returns each build-time macro value as a std::string; nothing is read at run time.
 */
#include "ui/update_config.h"

namespace pelinor {

std::string WebSite() { return PELINOR_WEB_SITE; }
std::string DefaultUpdateUrl() { return PELINOR_UPDATE_URL; }
std::string UpdatePublicKey() { return PELINOR_UPDATE_PUBLIC_KEY; }

}  // namespace pelinor
