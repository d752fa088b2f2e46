/*
 * Tests how a theme is derived from a palette and a base size, and how current_theme chooses
 * between two process-wide slots: an override, which wins, and an active palette, whose theme is
 * derived at base size 16 and cached per thread. The first tests call derive_theme directly. The
 * later ones go through the slots, so their fixture empties both around each test. They follow the
 * cache's ownership of its palette up to the end of a thread, then run readers against a writer
 * that keeps changing the slots.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <latch>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "sample_palettes.hpp"
#include "tarnic/tokens.hpp"
#include "tarnic/internal/tokens.hpp"
#include "tarnic/widget.hpp"

namespace tarnic {
namespace {

using test::dark_palette;
using test::light_palette;
using test::palette_of;

// A requested size of zero, below zero or NaN falls back to 16, so those rows expect the same
// tokens as the first. The radii agree with the ratios checked in StylesCarryThePaletteColours: at
// 20, 0.65 gives 13, 0.9 gives 18, 0.5 gives 10 and 0.35 gives 7.
TEST(DeriveThemeTest, SizeTokensScaleWithTheBaseSize) {
  struct Case {
    float requested;
    float base_size;
    std::array<std::int32_t, 6> radii;
    std::array<std::int32_t, 8> sizes;
    std::array<std::int32_t, 2> first_shadow;  // offset_y, blur
    std::array<std::int32_t, 2> second_shadow;
  };
  constexpr std::array<std::int32_t, 6> radii_16{10, 14, 14, 8, 6, 0};
  constexpr std::array<std::int32_t, 8> sizes_16{16, 12, 12, 12, 30, 17, 13, 11};
  const Case cases[] = {
      {16.0F, 16.0F, radii_16, sizes_16, {6, 14}, {2, 6}},
      {20.0F, 20.0F, {13, 18, 18, 10, 7, 0}, {20, 15, 15, 15, 38, 21, 16, 14}, {8, 18}, {3, 8}},
      {0.0F, 16.0F, radii_16, sizes_16, {6, 14}, {2, 6}},
      {-1.0F, 16.0F, radii_16, sizes_16, {6, 14}, {2, 6}},
      {std::numeric_limits<float>::quiet_NaN(), 16.0F, radii_16, sizes_16, {6, 14}, {2, 6}},
  };
  for (const Case& c : cases) {
    const Theme theme = derive_theme(light_palette, c.requested);
    EXPECT_EQ(theme.base_size, c.base_size) << "requested " << c.requested;
    EXPECT_EQ(theme.radii, c.radii) << "requested " << c.requested;
    EXPECT_EQ(theme.sizes, c.sizes) << "requested " << c.requested;
    // The extra style has no size of its own to keep in step; it must equal the second size token,
    // 12 at base size 16 and 15 at 20.
    EXPECT_EQ(theme.extra_style.size, c.sizes[1]) << "requested " << c.requested;
    const std::array<ShadowToken, 3>& shadows = theme.shadows;
    EXPECT_EQ((std::array{shadows[0].offset_y, shadows[0].blur}), c.first_shadow);
    EXPECT_EQ((std::array{shadows[1].offset_y, shadows[1].blur}), c.second_shadow);
    // The third shadow has no offset or blur at either base size, and the next test expects its
    // opacity to be zero as well.
    EXPECT_EQ((std::array{shadows[2].offset_y, shadows[2].blur}), (std::array{0, 0}));
    for (const ShadowToken& shadow : shadows) {
      EXPECT_EQ(shadow.offset_x, 0);
    }
  }
}

// The three shadows of a theme share one shade and differ in opacity, so each row holds one colour
// and three opacities.
TEST(DeriveThemeTest, ShadowsAreBlackOnDarkPalettesAndTintedOnLightOnes) {
  struct Case {
    const Palette* palette;
    ThemeColor shade;
    std::array<float, 3> opacities;
  };
  const Case cases[] = {
      {&dark_palette, {0, 0, 0}, {0.45F, 0.35F, 0.0F}},
      {&light_palette, {78, 26, 130}, {0.22F, 0.18F, 0.0F}},  // c6 darkened by 0.35
  };
  for (const Case& c : cases) {
    const Theme theme = derive_theme(*c.palette, 16.0F);
    for (std::size_t i = 0; i < theme.shadows.size(); ++i) {
      EXPECT_EQ(theme.shadows[i].color, c.shade) << "dark " << c.palette->dark << ", shadow " << i;
      EXPECT_EQ(theme.shadows[i].opacity, c.opacities[i]) << "dark " << c.palette->dark;
    }
  }
}

// Four surface colours are checked for each palette, in the order the array's name gives. The
// near-black palette sets only entries 0 and 2 and leaves the others value-initialized, which
// makes the rounding between two steps visible.
TEST(DeriveThemeTest, SurfacesShadeTheSurfaceColour) {
  struct Case {
    const char* name;
    Palette palette;
    std::array<ThemeColor, 4> hover_pressed_raised_blend;
  };
  const Case cases[] = {
      {"dark palette",
       dark_palette,
       {ThemeColor{53, 62, 75}, {29, 39, 52}, {37, 44, 58}, {22, 30, 45}}},
      // The raised mix is 5.5 and becomes 6 before lightening; lightening 5.5 would give 49.
      {"near-black light palette",
       palette_of({ThemeColor{0, 0, 0}, {}, {10, 10, 10}, {}, {}, {}, {}, {}, {}, {}}, false),
       {ThemeColor{96, 96, 96}, {10, 10, 10}, {50, 50, 50}, {4, 4, 4}}},
  };
  for (const Case& c : cases) {
    const Theme theme = derive_theme(c.palette, 16.0F);
    EXPECT_EQ(theme.surface_hover, c.hover_pressed_raised_blend[0]) << c.name;
    EXPECT_EQ(theme.surface_pressed, c.hover_pressed_raised_blend[1]) << c.name;
    EXPECT_EQ(theme.surface_raised, c.hover_pressed_raised_blend[2]) << c.name;
    EXPECT_EQ(theme.surface_blend, c.hover_pressed_raised_blend[3]) << c.name;
  }
}

TEST(DeriveThemeTest, StylesCarryThePaletteColours) {
  const Theme theme = derive_theme(dark_palette, 16.0F);
  EXPECT_EQ(theme.colors, dark_palette.colors);
  EXPECT_TRUE(theme.dark);
  EXPECT_EQ(theme.radius_ratios, (std::array{0.65F, 0.9F, 0.5F, 0.35F}));
  EXPECT_EQ(theme.accent_hover, (ThemeColor{84, 198, 249}));
  EXPECT_EQ(theme.accent_pressed, (ThemeColor{50, 170, 223}));
  EXPECT_EQ(theme.line_style, (LineStyle{dark_palette.colors[14], {56, 189, 248}, 1}));
  EXPECT_EQ(theme.frame_style, (FrameStyle{{58, 70, 89}, {80, 88, 99}, {56, 189, 248}, 2}));
  EXPECT_EQ(theme.extra_style, (ExtraStyle{2.5F, 0.55F, 12, {52, 64, 82}}));
  EXPECT_EQ(theme.readable_colors, derive_readable_colors(dark_palette));

  // The light palette repeats only what depends on the kind of palette, such as the extra style's
  // opacity of 0.35 where the dark one has 0.55.
  const Theme light = derive_theme(light_palette, 16.0F);
  EXPECT_FALSE(light.dark);
  EXPECT_EQ(light.frame_style.fill, (ThemeColor{243, 246, 249}));
  EXPECT_EQ(light.extra_style.opacity, 0.35F);
}

// Each call makes a new object with its own address, so two calls with equal content give two
// palettes to a cache that compares identity.
std::shared_ptr<const Palette> shared(const Palette& content) {
  return std::make_shared<const Palette>(content);
}

// Every test starts and ends with both slots empty, as a process does.
class ActiveThemeTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_slots(); }
  void TearDown() override { clear_slots(); }

  // Only the slots are emptied. The thread's cached theme and derivation count survive from test
  // to test, which is why the tests on this thread compare the count with an earlier reading.
  static void clear_slots() {
    set_override_theme(std::nullopt);
    set_active_palette(nullptr);
  }
};

TEST_F(ActiveThemeTest, EmptySlotsAnswerNoneAndDeriveNothing) {
  const std::uint64_t before = detail::theme_derivations_on_this_thread();
  EXPECT_EQ(current_theme(), std::nullopt);
  EXPECT_EQ(current_theme(), std::nullopt);
  EXPECT_EQ(current_palette(), nullptr);
  EXPECT_EQ(detail::theme_derivations_on_this_thread(), before);
}

// The override hides the palette's theme but not the palette: current_palette still answers the
// dark one, and clearing the override brings its theme back without activating the palette again.
TEST_F(ActiveThemeTest, OverrideWinsOverThePalette) {
  const Theme override_theme = derive_theme(light_palette, 20.0F);
  const std::shared_ptr<const Palette> dark = shared(dark_palette);
  set_active_palette(dark);
  set_override_theme(override_theme);
  EXPECT_EQ(current_theme(), override_theme);
  EXPECT_EQ(current_palette(), dark);

  set_override_theme(std::nullopt);
  EXPECT_EQ(current_theme(), derive_theme(dark_palette, 16.0F));
}

TEST_F(ActiveThemeTest, SamePaletteIsDerivedOncePerThread) {
  set_active_palette(shared(light_palette));
  ASSERT_TRUE(current_theme().has_value());  // the cache now holds some other palette

  set_active_palette(shared(dark_palette));
  // Read after the palette is activated and before the first request, so the difference counts
  // what the two requests derive: one for the first, none for the second.
  const std::uint64_t before = detail::theme_derivations_on_this_thread();
  const std::optional<Theme> first = current_theme();
  const std::optional<Theme> second = current_theme();
  EXPECT_EQ(detail::theme_derivations_on_this_thread(), before + 1);
  EXPECT_EQ(first, derive_theme(dark_palette, 16.0F));
  EXPECT_EQ(first, second);
}

// The second palette has equal content at another address. The cache still owns the first at that
// point, so the address cannot have been reused, and exactly one more derivation is expected
// although the themes are equal.
TEST_F(ActiveThemeTest, CacheKnowsPalettesByIdentityNotContent) {
  set_active_palette(shared(dark_palette));
  const std::optional<Theme> original = current_theme();

  set_active_palette(shared(dark_palette));
  const std::uint64_t before = detail::theme_derivations_on_this_thread();
  EXPECT_EQ(current_theme(), original);
  EXPECT_EQ(detail::theme_derivations_on_this_thread(), before + 1);
}

// Palettes built one at a time in the same storage, so that the next one takes the address of
// the last as soon as that is destroyed.
class PaletteStorage {
 public:
  PaletteStorage() = default;
  // The deleter made in make captures this, and the palette lives inside the object, so a copy or
  // move would leave both pointing at the old place.
  PaletteStorage(const PaletteStorage&) = delete;
  PaletteStorage& operator=(const PaletteStorage&) = delete;
  ~PaletteStorage() { EXPECT_FALSE(occupied_) << "storage given up while a palette lives in it"; }

  // Builds a copy of the content in the storage and hands out its owning pointer. The previous
  // palette must be gone first, which callers check with occupied().
  std::shared_ptr<const Palette> make(const Palette& content) {
    EXPECT_FALSE(occupied_);
    const Palette* palette = new (storage_.data()) Palette(content);
    occupied_ = true;
    // The memory belongs to this object, so the deleter only runs the destructor and marks the
    // storage empty. It runs when the last owner lets go, whether that is a test, the slot or a
    // thread's cache.
    return {palette, [this](const Palette* p) {
              p->~Palette();
              occupied_ = false;
            }};
  }
  [[nodiscard]] bool occupied() const { return occupied_; }

 private:
  // An array of std::byte alone has no alignment to speak of; alignas makes the start fit for a
  // Palette.
  alignas(Palette) std::array<std::byte, sizeof(Palette)> storage_{};
  // Atomic because the last owner may let go on another thread than the one that asks.
  std::atomic<bool> occupied_{false};
};

// A cache that compared bare addresses would take the third palette for the first and answer the
// dark theme. The test frees the first palette, builds another at the same address and expects a
// new derivation.
TEST_F(ActiveThemeTest, PaletteAtAFreedPalettesAddressGetsItsOwnTheme) {
  PaletteStorage storage;
  std::shared_ptr<const Palette> first = storage.make(dark_palette);
  const Palette* const first_address = first.get();
  set_active_palette(first);
  ASSERT_EQ(current_theme(), derive_theme(dark_palette, 16.0F));
  set_active_palette(nullptr);
  // The slot and this pointer have now both let go, so whatever keeps the storage occupied is the
  // cache.
  first.reset();
  EXPECT_TRUE(storage.occupied()) << "the cache keeps the palette it derived from";

  set_active_palette(shared(light_palette));
  ASSERT_TRUE(current_theme().has_value());
  ASSERT_FALSE(storage.occupied()) << "deriving from another palette lets the first one go";

  const Palette third = palette_of({ThemeColor{0, 0, 0}, {}, {10, 10, 10}, {}, {}, {}, {}, {},
                                    {}, {}},
                                   false);
  const std::shared_ptr<const Palette> second = storage.make(third);
  // Without the same address the rest would prove nothing, so a difference ends the test here.
  ASSERT_EQ(second.get(), first_address);
  set_active_palette(second);
  // The check below also calls derive_theme directly, yet the count may grow by one only: it
  // counts what current_theme derives on this thread.
  const std::uint64_t before = detail::theme_derivations_on_this_thread();
  EXPECT_EQ(current_theme(), derive_theme(third, 16.0F));
  EXPECT_EQ(detail::theme_derivations_on_this_thread(), before + 1);

  set_active_palette(shared(light_palette));  // so that the cache gives the storage back
  // Activating a palette does not touch the cache; this request replaces its entry. The test's own
  // pointer goes before the storage, because it was declared later.
  ASSERT_TRUE(current_theme().has_value());
}

// Inside the thread the slot and the local pointer let go first, so the thread's cache is the last
// owner. The storage may be empty only once the thread has ended and its thread-local objects are
// destroyed.
TEST_F(ActiveThemeTest, EndingThreadReleasesTheOnlyOwnerOfItsPalette) {
  PaletteStorage storage;
  std::thread([&] {
    std::shared_ptr<const Palette> palette = storage.make(dark_palette);
    set_active_palette(palette);
    EXPECT_EQ(current_theme(), derive_theme(dark_palette, 16.0F));
    set_active_palette(nullptr);
    palette.reset();
    EXPECT_TRUE(storage.occupied());
  }).join();
  EXPECT_FALSE(storage.occupied());
}

// Thread-local objects are destroyed in the reverse order of their construction, so this one,
// set up before the thread's first theme, asks for a theme after the theme cache has gone.
struct ThemeAskedAtThreadExit {
  // Stays null on threads that do not ask for an answer, so the destructor does nothing there.
  std::optional<Theme>* answer = nullptr;
  ~ThemeAskedAtThreadExit() {
    if (answer != nullptr) *answer = current_theme();
  }
};
thread_local ThemeAskedAtThreadExit theme_asked_at_thread_exit;

TEST_F(ActiveThemeTest, ThemeAskedForAfterTheCacheIsGoneIsDerivedAndNotKept) {
  PaletteStorage storage;
  set_active_palette(storage.make(dark_palette));
  std::optional<Theme> answer;
  std::thread([&] {
    // This first use must come before current_theme. In the other order the cache would be
    // destroyed last and still be there when the destructor asks.
    theme_asked_at_thread_exit.answer = &answer;
    ASSERT_TRUE(current_theme().has_value());
  }).join();
  // The slot has to stay filled until the thread has joined, since the destructor reads it.
  // Emptying it now leaves a leaked cache entry as the only possible owner.
  set_active_palette(nullptr);
  EXPECT_EQ(answer, derive_theme(dark_palette, 16.0F));
  EXPECT_FALSE(storage.occupied()) << "a theme cached in a destroyed cache keeps its palette";
}

TEST_F(ActiveThemeTest, ReadersSeeNoneOrACompleteThemeWhileSlotsChange) {
  const Theme override_theme = derive_theme(light_palette, 20.0F);
  const Theme palette_theme = derive_theme(dark_palette, 16.0F);
  const std::shared_ptr<const Palette> dark = shared(dark_palette);
  constexpr int reader_count = 4;
  constexpr int rounds = 2000;

  // One place for each reader and one for the writer, so no thread starts before all five have
  // arrived.
  std::latch start(reader_count + 1);
  std::atomic<bool> writer_done{false};
  std::atomic<int> torn{0};
  std::atomic<int> repeated_derivations{0};
  std::atomic<int> themes_seen{0};

  const auto read_until_writer_done = [&] {
    start.arrive_and_wait();
    bool last_pass = false;
    while (!last_pass) {
      // The flag is read before the theme. A reader that sees it set makes one more request, which
      // comes after the palette's last activation and so must find a theme.
      last_pass = writer_done.load();
      const std::optional<Theme> theme = current_theme();
      if (theme) {
        themes_seen.fetch_add(1);
        // Finding no theme is allowed between rounds, but a theme has to equal one of the two in
        // full; a mixture of both counts as torn.
        if (*theme != override_theme && *theme != palette_theme) {
          torn.fetch_add(1);
        }
      }
    }
    // The readers are new threads, so their counts start at zero. All rounds activate the same
    // palette object and the override needs no derivation, so one is the most a reader may need.
    if (detail::theme_derivations_on_this_thread() > 1) {
      repeated_derivations.fetch_add(1);
    }
  };

  std::vector<std::thread> readers;
  for (int i = 0; i < reader_count; ++i) {
    readers.emplace_back(read_until_writer_done);
  }
  start.arrive_and_wait();
  // Each round passes through palette alone, override over palette, palette alone and nothing, so
  // readers meet every kind of answer.
  for (int round = 0; round < rounds; ++round) {
    set_active_palette(dark);
    set_override_theme(override_theme);
    set_override_theme(std::nullopt);
    set_active_palette(nullptr);
  }
  // Must come before the flag is set; otherwise a reader's last pass could find both slots empty
  // and the count of themes seen could fall short.
  set_active_palette(dark);
  writer_done.store(true);
  for (std::thread& reader : readers) {
    reader.join();
  }

  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(repeated_derivations.load(), 0);
  // The palette stays active for each reader's last pass.
  EXPECT_GE(themes_seen.load(), reader_count);
}

// The writer gives up each palette as it activates the next, so the slot and the readers' caches
// are its only owners: a reader deriving from a freed palette would read freed memory. The writer
// goes on until every reader has made its passes, so that all of them overlap its switches.
TEST_F(ActiveThemeTest, HitTestsStayExactWhileAWriterSwitchesAndDropsPalettes) {
  const WidgetCore tile("Mp3AlbumArtTile", 100, 50, 238, 176);
  struct Probe {
    std::int32_t x, y;
    bool plain, rounded;  // without a theme, and with the theme of either palette
  };
  // Without a theme the far edges belong to the tile, so (338, 226) = (100 + 238, 50 + 176) is a
  // hit; with one, both corners are cut off. The other two points have the same answer either way.
  constexpr Probe probes[] = {
      {100, 50, true, false}, {200, 130, true, true}, {338, 226, true, false}, {99, 50, false, false}};
  constexpr int reader_count = 4;
  constexpr int passes = 1000;

  std::latch start(reader_count + 1);
  std::atomic<int> readers_done{0};
  std::atomic<int> wrong_hits{0};
  std::atomic<int> wrong_palettes{0};

  const auto hit_test = [&] {
    start.arrive_and_wait();
    for (int pass = 0; pass < passes; ++pass) {
      for (const Probe& probe : probes) {
        const bool hit = tile.contains(probe.x, probe.y);
        // The slot may be empty or filled at the moment of the call, so either answer is accepted
        // where the two differ.
        if (hit != probe.plain && hit != probe.rounded) wrong_hits.fetch_add(1);
      }
      // The pointer held here keeps the palette alive while its colours are compared, even if the
      // writer replaces it meanwhile.
      if (const std::shared_ptr<const Palette> palette = current_palette()) {
        if (palette->colors != dark_palette.colors && palette->colors != light_palette.colors) {
          wrong_palettes.fetch_add(1);
        }
      }
    }
    readers_done.fetch_add(1);
  };

  std::vector<std::thread> readers;
  for (int i = 0; i < reader_count; ++i) {
    readers.emplace_back(hit_test);
  }
  start.arrive_and_wait();
  for (int round = 0; readers_done.load() < reader_count; ++round) {
    // The temporary pointer is gone after this statement, which leaves the slot and the readers'
    // caches as owners.
    set_active_palette(shared(round % 2 == 0 ? dark_palette : light_palette));
    // Rounds 4, 9, 14 and so on empty the slot, so readers also meet the state without a theme.
    // Five is odd, so the palette dropped this way alternates between dark and light.
    if (round % 5 == 4) set_active_palette(nullptr);
  }
  for (std::thread& reader : readers) {
    reader.join();
  }

  EXPECT_EQ(wrong_hits.load(), 0);
  EXPECT_EQ(wrong_palettes.load(), 0);
}

}  // namespace
}  // namespace tarnic
