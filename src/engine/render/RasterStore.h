#pragma once
// Sprite rasters in memory, by sprite definition and scale, shared by every renderer of the
// process. Missing ones come from the disk cache or are rasterised; a batch of them (a scene's
// first frame) is made in parallel on a few worker threads, and its files written on a thread
// of their own. Used from the main thread only.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <thread>
#include <utility>

#include "engine/render/Image.h"
#include "engine/render/RasterDiskCache.h"
#include "engine/render/SpriteDef.h"

namespace rb {

struct RasterRequest {
  const SpriteDef* sprite = nullptr;
  std::uint64_t hash = 0;  // contentHash(*sprite)
  int bucket = 0;          // resolution step: 2^(bucket/4) pixels per unit
};

struct RasterStoreStats {
  int rasterized = 0;  // made by the rasteriser
  int fromDisk = 0;    // read back from the disk cache
  size_t images = 0;
  size_t bytes = 0;
};

class RasterStore {
 public:
  static RasterStore& shared();

  explicit RasterStore(size_t budgetBytes = 64u << 20, RasterDiskCache disk = RasterDiskCache{});
  ~RasterStore();
  RasterStore(const RasterStore&) = delete;
  RasterStore& operator=(const RasterStore&) = delete;

  // The pixels per unit of a bucket.
  static float bucketPpu(int bucket);

  // The raster, made now if it is missing.
  std::shared_ptr<const Image> get(const RasterRequest& request);
  // Makes every missing raster of the list, several at once; duplicates are made once.
  void prepare(std::span<const RasterRequest> requests);
  bool has(std::uint64_t hash, int bucket) const { return index_.count({hash, bucket}) != 0; }
  // Waits until the files of the rasters made so far are written (a batch's are written on a
  // thread of their own; the store's destructor waits too).
  void finishWriting();

  void setDiskCache(RasterDiskCache disk) {
    finishWriting();
    disk_ = std::move(disk);
  }
  const RasterDiskCache& diskCache() const { return disk_; }
  // Forgets the rasters in memory (the disk cache stays).
  void clear();
  RasterStoreStats stats() const;

 private:
  using Key = std::pair<std::uint64_t, int>;
  using Order = std::list<std::pair<Key, std::shared_ptr<const Image>>>;
  // The raster from disk, else rasterised (and then written to disk). Safe on any thread.
  std::shared_ptr<const Image> make(const RasterRequest& request, bool& fromDisk) const;
  void add(const Key& key, std::shared_ptr<const Image> image);

  size_t budgetBytes_;
  size_t bytes_ = 0;
  RasterDiskCache disk_;
  Order order_;  // most recently used first
  std::map<Key, Order::iterator> index_;
  int rasterized_ = 0;
  int fromDisk_ = 0;
  std::thread writer_;
};

}  // namespace rb
