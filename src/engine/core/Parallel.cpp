/*
 * Threads claim indices from one shared atomic counter, so a slow job never holds up the rest.
 */
#include "engine/core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace rb {

void runInParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job) {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  // hardware_concurrency() may return 0, which would wrap cores - 1.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Count 3, threads 8, 4 cores: min(2, 7, 3) = 2 helpers.
  const std::size_t helpers = std::min<std::size_t>({count - 1, std::max(threads, 1u) - 1, cores - 1});
  std::vector<std::thread> pool;
  pool.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) pool.emplace_back(work);
  work();
  // The helpers use next and job by reference, so they must finish before this returns.
  for (std::thread& t : pool) t.join();
}

}  // namespace rb
