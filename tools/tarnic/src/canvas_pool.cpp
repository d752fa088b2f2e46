/*
 * Lends canvases under one byte budget and keeps returned ones for reuse. A request takes a free
 * picture of its size if there is one, and otherwise waits, evicts or allocates; the lease it gets
 * hands the picture back on destruction. The mutex guards the free list, the leased sizes and the
 * byte count, which covers free and leased pictures alike.
 */
#include "canvas_pool.hpp"

#include <algorithm>

namespace tarnic::tool {

// A canvas's rows are at most 16 pixels longer than its width.
std::size_t picture_bytes(std::int32_t width, std::int32_t height) {
  const auto columns = static_cast<std::size_t>(std::max(width, 1));
  const auto rows = static_cast<std::size_t>(std::max(height, 1));
  // With four-byte pixels, 1536 x 960 counts 1552 * 960 * 4 + 1536 * 960 = 7,434,240 bytes.
  return (columns + 16) * rows * sizeof(Rgb) + columns * rows;
}

CanvasLease::~CanvasLease() {
  if (pool_ != nullptr) pool_->give_back(std::move(picture_));
}

CanvasLease CanvasPool::take(std::int32_t width, std::int32_t height) {
  const Size size{std::max(width, 1), std::max(height, 1)};
  const std::size_t bytes = picture_bytes(width, height);
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  std::unique_lock lock(mutex_);
  while (true) {
    const auto fits = [&](const PooledPicture& picture) {
      return Size{picture.canvas.width(), picture.canvas.height()} == size;
    };
    auto same = std::ranges::find_if(free_, [&](const PooledPicture& picture) {
      return fits(picture) && picture.last_user == std::this_thread::get_id();
    });
    if (same == free_.end()) same = std::ranges::find_if(free_, fits);
    if (same != free_.end()) {
      // Reserving first keeps the push_back below from throwing once the picture has left the free
      // list.
      leases_.reserve(leases_.size() + 1);
      PooledPicture picture = std::move(*same);
      free_.erase(same);
      leases_.push_back(size);
      return CanvasLease(*this, std::move(picture));
    }
    const bool worth_waiting = leased(size) && std::chrono::steady_clock::now() < deadline;
    if (!worth_waiting) {
      while (used_ + bytes > budget_ && !free_.empty()) drop_free(lock);
    }
    // With nothing held, a picture above the budget is let in too; otherwise it would wait for
    // ever.
    if (used_ + bytes <= budget_ || used_ == 0) {
      leases_.reserve(leases_.size() + 1);
      used_ += bytes;
      leases_.push_back(size);
      // The bytes are booked before the lock opens, so no other thread can spend them during the
      // allocation. `forget` locks the mutex itself.
      lock.unlock();
      try {
        return CanvasLease(*this, PooledPicture{Canvas(width, height), {}, {}});
      } catch (...) {
        forget(bytes, size);
        throw;
      }
    }
    // The deadline matters only while there are free pictures to drop after it.
    if (worth_waiting && !free_.empty()) {
      given_back_.wait_until(lock, deadline);
    } else {
      given_back_.wait(lock);
    }
  }
}

void CanvasPool::give_back(PooledPicture picture) noexcept {
  const Size size{picture.canvas.width(), picture.canvas.height()};
  try {
    picture.last_user = std::this_thread::get_id();
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(picture));
    end_lease(size);
  } catch (...) {
    // No room to keep it: it is freed here, and its bytes with it.
    forget(picture_bytes(size.width, size.height), size);
    return;
  }
  given_back_.notify_all();
}

void CanvasPool::forget(std::size_t bytes, Size size) noexcept {
  {
    const std::lock_guard lock(mutex_);
    used_ -= bytes;
    end_lease(size);
  }
  given_back_.notify_all();
}

void CanvasPool::end_lease(Size size) noexcept {
  const auto lease = std::ranges::find(leases_, size);
  if (lease != leases_.end()) leases_.erase(lease);
}

bool CanvasPool::leased(Size size) const noexcept {
  return std::ranges::find(leases_, size) != leases_.end();
}

// Drops the picture given back longest ago. The lock is open while its memory goes, so the caller
// must test the budget and the free list again.
void CanvasPool::drop_free(std::unique_lock<std::mutex>& lock) {
  PooledPicture dropped = std::move(free_.front());
  free_.erase(free_.begin());
  used_ -= picture_bytes(dropped.canvas.width(), dropped.canvas.height());
  lock.unlock();  // unmapping its pages needs no lock
  { const PooledPicture gone = std::move(dropped); }
  lock.lock();
}

}  // namespace tarnic::tool
