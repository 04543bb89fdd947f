/*
 * Downloads each address once until the cache is cleared; simultaneous callers for one address
 * wait for the first and share its result.
 */
#include "engine/fetch/issuer_cache.h"

namespace quorvane {

IssuerDownload IssuerCache::get(const std::string& url,
                                const std::function<IssuerDownload()>& download) {
  std::shared_ptr<Slot> slot;
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<Slot>& entry = slots_[url];
    if (!entry) entry = std::make_shared<Slot>();
    slot = entry;
  }
  // Outside the lock: other addresses are fetched meanwhile.
  std::call_once(slot->done, [&] { slot->download = download(); });
  return slot->download;
}

void IssuerCache::clear() {
  std::lock_guard lock(mutex_);
  // A get still under way holds its own reference to its slot.
  slots_.clear();
}

}  // namespace quorvane
