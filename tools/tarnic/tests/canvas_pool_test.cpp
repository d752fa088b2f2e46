// The pool of `tarnic check`'s canvases: a lease ended by an error gives its canvas back, so that
// a check that throws between taking a canvas and finishing leaves the budget to the others.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "canvas_pool.hpp"

namespace tarnic::tool {
namespace {

TEST(CanvasPool, ALeaseEndedByAnErrorGivesItsCanvasBack) {
  // Shared with the thread below, which a stranded budget would leave waiting for good.
  const auto pool = std::make_shared<CanvasPool>(picture_bytes(64, 48));
  EXPECT_THROW(
      {
        CanvasLease held = pool->take(64, 48);
        (*held).fill_rect(0, 0, 1, 1);
        throw std::runtime_error("a golden that cannot be read");
      },
      std::runtime_error);
  // Another size needs the whole budget: it is free only if the first canvas came back.
  std::promise<std::int32_t> width;
  std::future<std::int32_t> taken = width.get_future();
  std::thread([pool, width = std::move(width)]() mutable {
    width.set_value((*pool->take(32, 96)).width());
  }).detach();
  ASSERT_EQ(taken.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the pool still counts the canvas of the failed check";
  EXPECT_EQ(taken.get(), 32);
}

}  // namespace
}  // namespace tarnic::tool
