/*
 * Keeps a mutex-guarded map from link id to a shared abort flag, so that the abort channel can
 * reach a link that another connection serves. Ids come from a counter that only rises.
 */
#include "sim_server/link_registry.h"

#include <map>
#include <mutex>

#include "sim_server/analyzer_access.h"

namespace simserver {
namespace {

struct Registry {
    std::mutex mutex;
    std::int32_t lastId = 0;
    std::map<std::int32_t, std::shared_ptr<std::atomic<bool>>> links;
};

Registry& registry() {
    static Registry theRegistry;
    return theRegistry;
}

}  // namespace

RegisteredLink registerLink() {
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // Pre-increment makes the first id 1, keeping 0 free to mean "no owner".
    RegisteredLink link{++r.lastId, std::make_shared<std::atomic<bool>>(false)};
    r.links.emplace(link.id, link.abort);
    return link;
}

void unregisterLink(std::int32_t id) {
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.links.erase(id);
}

bool abortLink(std::int32_t id) {
    std::shared_ptr<std::atomic<bool>> flag;
    {
        Registry& r = registry();
        const std::lock_guard<std::mutex> lock(r.mutex);
        const auto found = r.links.find(id);
        if (found == r.links.end()) {
            return false;
        }
        // The flag is a shared copy, so it stays valid even if the link unregisters once the lock
        // is released.
        flag = found->second;
    }
    // Set after the registry lock is released; setWakeFlag takes the analyzer mutex, so here the
    // two locks are never held together.
    setWakeFlag(*flag, true);
    return true;
}

}  // namespace simserver
