#include "canvas_pool.hpp"

#include <algorithm>

namespace tarnic::tool {

// A canvas's rows are at most 16 pixels longer than its width.
std::size_t picture_bytes(std::int32_t width, std::int32_t height) {
  const auto columns = static_cast<std::size_t>(std::max(width, 1));
  const auto rows = static_cast<std::size_t>(std::max(height, 1));
  return (columns + 16) * rows * sizeof(Rgb) + columns * rows;
}

CanvasLease::~CanvasLease() {
  if (pool_ != nullptr) pool_->give_back(std::move(canvas_));
}

CanvasLease CanvasPool::take(std::int32_t width, std::int32_t height) {
  std::unique_lock lock(mutex_);
  const std::size_t bytes = picture_bytes(width, height);
  while (true) {
    const auto same = std::ranges::find_if(free_, [&](const Canvas& canvas) {
      return canvas.width() == std::max(width, 1) && canvas.height() == std::max(height, 1);
    });
    if (same != free_.end()) {
      Canvas canvas = std::move(*same);
      free_.erase(same);
      return CanvasLease(*this, std::move(canvas));
    }
    while (used_ + bytes > budget_ && !free_.empty()) drop_free(lock);
    if (used_ + bytes <= budget_ || used_ == 0) {
      used_ += bytes;
      lock.unlock();
      try {
        return CanvasLease(*this, Canvas(width, height));
      } catch (...) {
        forget(bytes);
        throw;
      }
    }
    given_back_.wait(lock);
  }
}

void CanvasPool::give_back(Canvas canvas) noexcept {
  try {
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(canvas));
  } catch (...) {
    // No room to keep it: it is freed here, and its bytes with it.
    forget(picture_bytes(canvas.width(), canvas.height()));
    return;
  }
  given_back_.notify_all();
}

void CanvasPool::forget(std::size_t bytes) noexcept {
  {
    const std::lock_guard lock(mutex_);
    used_ -= bytes;
  }
  given_back_.notify_all();
}

void CanvasPool::drop_free(std::unique_lock<std::mutex>& lock) {
  Canvas dropped = std::move(free_.front());
  free_.erase(free_.begin());
  used_ -= picture_bytes(dropped.width(), dropped.height());
  lock.unlock();  // unmapping its pages needs no lock
  { const Canvas gone = std::move(dropped); }
  lock.lock();
}

}  // namespace tarnic::tool
