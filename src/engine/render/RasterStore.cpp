#include "engine/render/RasterStore.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Parallel.h"
#include "engine/render/Rasterizer.h"

namespace rb {
namespace {

constexpr float kBucketsPerOctave = 4.0f;
// A few threads are enough for a scene's sprites; more only fight the game for the cores.
constexpr unsigned kMaxWorkers = 4;

// Rows of one raster drawn as one piece of work: small enough that a large sprite (a sky
// the width of the screen) is shared out among the threads instead of holding up the batch.
constexpr size_t kBandPixels = 64u << 10;

size_t bytesOf(const Image& image) { return image.rgba.size(); }

}  // namespace

RasterStore& RasterStore::shared() {
  static RasterStore store(64u << 20, RasterDiskCache(RasterDiskCache::defaultFolder()));
  return store;
}

RasterStore::RasterStore(size_t budgetBytes, RasterDiskCache disk) : budgetBytes_(budgetBytes), disk_(std::move(disk)) {}

RasterStore::~RasterStore() { finishWriting(); }

void RasterStore::finishWriting() {
  if (writer_.joinable()) writer_.join();
}

// Four buckets double the scale: bucket 0 gives 1, bucket 4 gives 2 and bucket -2 about 0.71.
float RasterStore::bucketPpu(int bucket) { return std::exp2(static_cast<float>(bucket) / kBucketsPerOctave); }

// prepare() runs this on several threads at once, so it leaves the index, list and counters alone
// and reports the source through fromDisk. The sprite is needed only when the disk has nothing.
std::shared_ptr<const Image> RasterStore::make(const RasterRequest& r, bool& fromDisk) const {
  if (std::optional<Image> stored = disk_.load(r.hash, r.bucket)) {
    fromDisk = true;
    return std::make_shared<const Image>(std::move(*stored));
  }
  fromDisk = false;
  auto image = std::make_shared<const Image>(rasterizeSprite(*r.sprite, bucketPpu(r.bucket)));
  disk_.store(r.hash, r.bucket, *image);
  return image;
}

std::shared_ptr<const Image> RasterStore::get(const RasterRequest& r) {
  const Key key{r.hash, r.bucket};
  if (const auto it = index_.find(key); it != index_.end()) {
    // splice moves the node without invalidating iterators, so the index entry stays correct.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }
  bool fromDisk = false;
  std::shared_ptr<const Image> image = make(r, fromDisk);
  ++(fromDisk ? fromDisk_ : rasterized_);
  add(key, image);
  return image;
}

void RasterStore::prepare(std::span<const RasterRequest> requests) {
  std::vector<RasterRequest> todo;
  std::set<Key> seen;
  for (const RasterRequest& r : requests)
    if (r.sprite && !index_.count({r.hash, r.bucket}) && seen.insert({r.hash, r.bucket}).second) todo.push_back(r);
  if (todo.empty()) return;
  // First every file the disk cache has, read at once.
  std::vector<std::shared_ptr<const Image>> made(todo.size());
  runInParallel(todo.size(), kMaxWorkers, [&](size_t i) {
    if (std::optional<Image> stored = disk_.load(todo[i].hash, todo[i].bucket))
      made[i] = std::make_shared<const Image>(std::move(*stored));
  });
  // The rest rasterised in bands of rows across the threads, then finished and stored one each.
  std::vector<size_t> missing;
  for (size_t i = 0; i < todo.size(); ++i)
    if (!made[i]) missing.push_back(i);
  std::vector<Image> drawn(missing.size());
  struct Band {
    size_t raster;
    int firstRow, endRow;
  };
  std::vector<Band> bands;
  for (size_t m = 0; m < missing.size(); ++m) {
    const RasterRequest& r = todo[missing[m]];
    drawn[m] = startRaster(*r.sprite, bucketPpu(r.bucket));
    const int rows = std::max(1, static_cast<int>(kBandPixels / static_cast<size_t>(std::max(drawn[m].width, 1))));
    for (int y = 0; y < drawn[m].height; y += rows) bands.push_back({m, y, std::min(y + rows, drawn[m].height)});
  }
  runInParallel(bands.size(), kMaxWorkers, [&](size_t b) {
    const Band& band = bands[b];
    const RasterRequest& r = todo[missing[band.raster]];
    rasterizeRows(*r.sprite, bucketPpu(r.bucket), band.firstRow, band.endRow, drawn[band.raster]);
  });
  runInParallel(missing.size(), kMaxWorkers, [&](size_t m) {
    finishRaster(drawn[m]);
    made[missing[m]] = std::make_shared<const Image>(std::move(drawn[m]));
  });
  // The files are written on a thread of their own: the frame waiting for the batch needs the
  // pixels, not the files (a screen-wide sky's is 27 MB).
  if (disk_.enabled()) {
    finishWriting();
    std::vector<std::pair<RasterRequest, std::shared_ptr<const Image>>> writes;
    for (size_t i : missing) writes.emplace_back(todo[i], made[i]);
    writer_ = std::thread([disk = disk_, writes = std::move(writes)] {
      for (const auto& [r, image] : writes) disk.store(r.hash, r.bucket, *image);
    });
  } else {
    for (size_t i : missing) disk_.store(todo[i].hash, todo[i].bucket, *made[i]);
  }
  rasterized_ += static_cast<int>(missing.size());
  fromDisk_ += static_cast<int>(todo.size() - missing.size());
  for (size_t i = 0; i < todo.size(); ++i) add({todo[i].hash, todo[i].bucket}, std::move(made[i]));
}

void RasterStore::add(const Key& key, std::shared_ptr<const Image> image) {
  if (const auto old = index_.find(key); old != index_.end()) {
    bytes_ -= bytesOf(*old->second->second);
    order_.erase(old->second);
    index_.erase(old);
  }
  bytes_ += bytesOf(*image);
  order_.emplace_front(key, std::move(image));
  index_[key] = order_.begin();
  // Never the newest: one raster over the budget still works.
  while (bytes_ > budgetBytes_ && order_.size() > 1) {
    bytes_ -= bytesOf(*order_.back().second);
    index_.erase(order_.back().first);
    order_.pop_back();
  }
}

// The counters of drawn and loaded rasters are kept, so stats() still reports them afterwards.
void RasterStore::clear() {
  order_.clear();
  index_.clear();
  bytes_ = 0;
}

RasterStoreStats RasterStore::stats() const { return {rasterized_, fromDisk_, index_.size(), bytes_}; }

}  // namespace rb
