#pragma once

// The canvases of `tarnic check`'s threads within a budget of bytes, each held by a lease that
// gives it back however the check that took it ends, so that an error never strands the budget.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "tarnic/canvas.hpp"
#include "tarnic/image.hpp"

namespace tarnic::tool {

/// What a check of a width x height scene holds at once: the canvas and the golden's inflated
/// palette indices, a byte a pixel, which the canvas's decode buffers keep.
std::size_t picture_bytes(std::int32_t width, std::int32_t height);

class CanvasPool;

/// A canvas and the buffers its goldens decode in, pooled together: a golden has the canvas's size.
struct PooledPicture {
  Canvas canvas;
  PngRowBuffers decode;
  std::thread::id last_user;  // the thread that gave it back last
};

/// A canvas taken from a pool, given back when the lease ends.
class CanvasLease {
 public:
  CanvasLease(CanvasPool& pool, PooledPicture picture)
      : pool_(&pool), picture_(std::move(picture)) {}
  CanvasLease(CanvasLease&& other) noexcept
      : pool_(std::exchange(other.pool_, nullptr)), picture_(std::move(other.picture_)) {}
  CanvasLease(const CanvasLease&) = delete;
  CanvasLease& operator=(const CanvasLease&) = delete;
  CanvasLease& operator=(CanvasLease&&) = delete;
  ~CanvasLease();

  Canvas& operator*() noexcept { return picture_.canvas; }
  /// Where the canvas's goldens decode, kept with it from scene to scene.
  PngRowBuffers& decode_buffers() noexcept { return picture_.decode; }

 private:
  CanvasPool* pool_;
  PooledPicture picture_;
};

/// A canvas given back waits, with its decode buffers, for the next scene of its size, which the
/// thread that gave it back takes first: its lines are still in that core's cache, and another
/// core's first writes would have to fetch each of them from there. A new one costs its pages
/// zeroed and faulted in by the system (some 1,500 faults for 1536 x 960 on small pages), and
/// with many threads the mappings contend. A thread that needs a size no free canvas has, with
/// the budget full, waits up to `patience` for one of that size that is out on a lease,
/// which a scene's time brings back; only without one, or after that, does it drop free ones of
/// other sizes until the new one fits, and otherwise it waits for one to be given back. A picture
/// larger than the whole budget is taken while no other is held.
class CanvasPool {
 public:
  /// A few scenes' time at full size: enough for a lease to end, short next to a new canvas.
  static constexpr std::chrono::milliseconds kPatience{5};

  explicit CanvasPool(std::size_t budget,
                      std::chrono::steady_clock::duration patience = kPatience)
      : budget_(budget), patience_(patience) {}

  /// A width x height canvas (sizes below 1 become 1); waits while the budget is full. Throws
  /// what the canvas's allocation throws, with the budget as it was.
  CanvasLease take(std::int32_t width, std::int32_t height);

 private:
  struct Size {
    std::int32_t width;
    std::int32_t height;
    friend bool operator==(const Size&, const Size&) = default;
  };

  friend class CanvasLease;
  void give_back(PooledPicture picture) noexcept;
  void drop_free(std::unique_lock<std::mutex>& lock);
  void forget(std::size_t bytes, Size size) noexcept;
  void end_lease(Size size) noexcept;
  bool leased(Size size) const noexcept;

  std::mutex mutex_;
  std::condition_variable given_back_;
  std::vector<PooledPicture> free_;
  std::vector<Size> leases_;  // the sizes out on leases
  std::size_t used_ = 0;
  std::size_t budget_;
  std::chrono::steady_clock::duration patience_;
};

}  // namespace tarnic::tool
