#pragma once
// Work split over a few threads for the moments that have a lot of it at once (a scene's
// rasters, a screen-sized image made on the frame that first keeps it). Threads are started for
// the call and joined before it returns: these moments are rare, and a pool would sit idle.
#include <cstddef>
#include <functional>

namespace rb {

// Runs job(0) .. job(count - 1), each once, on the calling thread and up to `threads` - 1
// others (never more than the machine has cores, nor than there are jobs).
void runInParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job);

}  // namespace rb
