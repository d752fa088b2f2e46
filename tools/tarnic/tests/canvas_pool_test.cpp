// The pool of `tarnic check`'s canvases: a lease ended by an error gives its canvas back, so that
// a check that throws between taking a canvas and finishing leaves the budget to the others; and a
// full budget makes a thread wait for a leased canvas of its size rather than make a new one.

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

TEST(CanvasPool, AFullBudgetWaitsForALeasedCanvasOfTheSizeRatherThanMakeOne) {
  // Room for one picture of each size; patience enough that only a lost wake-up would end it.
  const auto pool = std::make_shared<CanvasPool>(picture_bytes(64, 48) + picture_bytes(32, 96),
                                                 std::chrono::hours(1));
  auto held = std::make_unique<CanvasLease>(pool->take(64, 48));
  const Rgb* const held_pixels = (**held).pixels().data();
  { const CanvasLease other = pool->take(32, 96); }  // free, but of the other size
  std::promise<const Rgb*> pixels;
  std::future<const Rgb*> taken = pixels.get_future();
  std::thread([pool, pixels = std::move(pixels)]() mutable {
    CanvasLease lease = pool->take(64, 48);
    pixels.set_value((*lease).pixels().data());
  }).detach();
  held.reset();
  ASSERT_EQ(taken.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(taken.get(), held_pixels) << "a new canvas was made for a size that was out on lease";
}

}  // namespace
}  // namespace tarnic::tool
