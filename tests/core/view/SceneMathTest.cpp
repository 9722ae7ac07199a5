// The 3D view's numbers that need no OpenGL.

#include "core/view/SceneMath.h"

#include <gtest/gtest.h>

#include "core/protocol/ModelTable.h"

namespace orvane::test {
namespace {

// Every case is checked against every model, from 0 up to kModelCount - 1.
TEST(SceneMathTest, TheRotationTableTurnsEachModelItsWay) {
  // Yaw always turns against the heading; pitch and roll keep their sign on models 4 to 13
  // and change it on 0 to 3.
  const struct {
    AttitudeReading reading;
    scene::Angles first4, others;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{0, 0, 90}, {-90, 0, 0}, {-90, 0, 0}},
      {{0, 10, 0}, {0, 10, 0}, {0, -10, 0}},
      {{10, 0, 0}, {0, 0, -10}, {0, 0, 10}},
      {{-12.5, 33.25, 359.99}, {-359.99, 33.25, 12.5}, {-359.99, -33.25, -12.5}},
  };
  for (const auto& c : cases) {
    for (DeviceModel model = 0; model < kModelCount; ++model) {
      const scene::Angles expected = model <= 3 ? c.first4 : c.others;
      EXPECT_EQ(scene::RotationFor(model, c.reading), expected)
          << "model " << model << ", roll " << c.reading.roll << " pitch " << c.reading.pitch
          << " yaw " << c.reading.yaw;
    }
  }
}

// LargestTurn takes each angle's difference the short way round and returns the largest, checked
// in both directions.
TEST(SceneMathTest, TheLargestTurnTakesEachAngleTheShortWayRound) {
  const struct {
    scene::Angles from, to;
    double turn;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 0},
      {{10, 20, 30}, {10.5, 19, 30.25}, 1},
      {{-359.9, 0, 0}, {-0.1, 0, 0}, 0.2},  // across north
      {{0, -179, 0}, {0, 179, 0}, 2},
      {{0, 0, 90}, {0, 0, -90}, 180},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(scene::LargestTurn(c.from, c.to), c.turn, 1e-9);
    EXPECT_NEAR(scene::LargestTurn(c.to, c.from), c.turn, 1e-9);
  }
}

TEST(SceneMathTest, TheColourTableGivesTheObjectColoursAndRepeatsBeyondTheEighth) {
  const scene::Rgb expected[] = {{125, 221, 221}, {95, 131, 131}, {104, 158, 158},
                                 {159, 67, 67},   {109, 173, 173}, {115, 191, 191},
                                 {137, 1, 1},     {109, 173, 173}};
  // Index i gets entry i % 8, so index 8 repeats index 0.
  for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(scene::ObjectColour(i), expected[i % 8]) << i;
}

TEST(SceneMathTest, TheAspectAndTheTextureLookupStayInRange) {
  EXPECT_EQ(scene::AspectRatio(640, 480), 640.0f / 480.0f);
  // A zero height gives the width itself as the aspect ratio, and a zero width and height together
  // give 1.
  EXPECT_EQ(scene::AspectRatio(300, 0), 300.0f);
  EXPECT_EQ(scene::AspectRatio(0, 0), 1.0f);
  scene::TextureTable table{};
  table[0] = 7;
  table[99] = 9;
  const struct {
    int materialIndex;
    unsigned texture;
  } cases[] = {{-1, 0}, {0, 7}, {1, 0}, {99, 9}, {100, 0}, {150, 0}, {1 << 30, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(scene::TextureFor(table, c.materialIndex), c.texture) << c.materialIndex;
}

}  // namespace
}  // namespace orvane::test
