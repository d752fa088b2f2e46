#pragma once

// The canvases of `tarnic check`'s threads within a budget of bytes, each held by a lease that
// gives it back however the check that took it ends, so that an error never strands the budget.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "tarnic/canvas.hpp"

namespace tarnic::tool {

/// What a check of a width x height scene holds at once: the canvas and the golden's inflated
/// palette indices, a byte a pixel.
std::size_t picture_bytes(std::int32_t width, std::int32_t height);

class CanvasPool;

/// A canvas taken from a pool, given back when the lease ends.
class CanvasLease {
 public:
  CanvasLease(CanvasPool& pool, Canvas canvas) : pool_(&pool), canvas_(std::move(canvas)) {}
  CanvasLease(CanvasLease&& other) noexcept
      : pool_(std::exchange(other.pool_, nullptr)), canvas_(std::move(other.canvas_)) {}
  CanvasLease(const CanvasLease&) = delete;
  CanvasLease& operator=(const CanvasLease&) = delete;
  CanvasLease& operator=(CanvasLease&&) = delete;
  ~CanvasLease();

  Canvas& operator*() noexcept { return canvas_; }

 private:
  CanvasPool* pool_;
  Canvas canvas_;
};

/// A canvas given back waits for the next scene of its size: a new one costs its pages zeroed by
/// the system, and with many threads the mappings contend. A thread that needs a size no free
/// canvas has drops free ones of other sizes until the new one fits, and otherwise waits for one
/// to be given back. A picture larger than the whole budget is taken while no other is held.
class CanvasPool {
 public:
  explicit CanvasPool(std::size_t budget) : budget_(budget) {}

  /// A width x height canvas (sizes below 1 become 1); waits while the budget is full. Throws
  /// what the canvas's allocation throws, with the budget as it was.
  CanvasLease take(std::int32_t width, std::int32_t height);

 private:
  friend class CanvasLease;
  void give_back(Canvas canvas) noexcept;
  void drop_free(std::unique_lock<std::mutex>& lock);
  void forget(std::size_t bytes) noexcept;

  std::mutex mutex_;
  std::condition_variable given_back_;
  std::vector<Canvas> free_;
  std::size_t used_ = 0;
  std::size_t budget_;
};

}  // namespace tarnic::tool
