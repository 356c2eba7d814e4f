/*
 * Loads a small street into a test world and checks how its still, opaque parts are baked into one
 * batch per picture while the rest stay loose. A fixture test starts with one refresh done,
 * changes the scene, refreshes again, and looks at index counts, baked vertices and which parts
 * are held or loose. Refresh is the step that picks up scene changes, and its result tells whether
 * anything was baked again. The last test needs no scene: it uses a cell with made-up numbers to
 * check what is drawn at a distance.
 */
#include "engine/render/static_batches.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/render.h"
#include "support/test_world.h"

namespace bd {
namespace {

// A street: a wall and a kerb side by side and a kerb far down the road with
// one picture, a sign with another; what must stay single: a pane of glass, a
// mirror, the ground, and a car's body under a component that runs each frame.
const char* kStreet = R"({
  "materials": {
    "Brick": {"shader": "Standard", "_Color": [0.8, 0.4, 0.3, 1], "_MainTex": "pictures/brick",
              "_MainTex_ST": [0.5, 0.5, 0, 0], "_WorldUV": 1, "_FootShade": 1.5},
    "Sign": {"shader": "Unlit/Color", "_Color": [1, 1, 0, 1], "_MainTex": "pictures/sign"},
    "Glass": {"shader": "Standard", "_Color": [0.6, 0.8, 1, 0.4]},
    "Mirror": {"shader": "FX/MirrorReflection", "_Color": [1, 1, 1, 1]},
    "Grass": {"shader": "Standard", "_Color": [0.2, 0.7, 0.2, 1]}
  },
  "objects": [
    {"name": "Town", "children": [
      {"name": "Wall", "position": [2, 1.5, 3], "components": {"MeshRenderer": {"mesh": "box", "size": [4, 3, 0.3], "materials": ["Brick"]}}},
      {"name": "Kerb", "position": [2, 0.1, 1], "components": {"MeshRenderer": {"mesh": "box", "size": [0.1, 0.2, 0.1], "materials": ["Brick"]}}},
      {"name": "FarKerb", "position": [200, 0.1, 1], "components": {"MeshRenderer": {"mesh": "box", "size": [4, 0.2, 0.3], "materials": ["Brick"]}}},
      {"name": "SignBoard", "position": [5, 2, 3], "components": {"MeshRenderer": {"mesh": "box", "materials": ["Sign"]}}},
      {"name": "Pane", "position": [3, 1, 3], "components": {"MeshRenderer": {"mesh": "box", "materials": ["Glass"]}}},
      {"name": "ShopMirror", "position": [6, 1, 3], "components": {"MeshRenderer": {"mesh": "plane", "materials": ["Mirror"]}}},
      {"name": "Ground", "components": {"MeshRenderer": {"mesh": "plane", "size": [400, 1, 400], "materials": ["Grass"]}}}
    ]},
    {"name": "Car", "position": [0, 0, 10], "components": {"TestPanel": {}}, "children": [
      {"name": "Body", "components": {"MeshRenderer": {"mesh": "box", "size": [2, 1, 4], "materials": ["Grass"]}}}
    ]}
  ]
})";

class StaticBatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.load(kStreet);
    batches.refresh(world.engine());
  }
  MeshRenderer* renderer(const std::string& name) { return world.component<MeshRenderer>(name); }
  // Finds a batch by its picture's path, or gives null. Tests look it up again after a refresh
  // instead of keeping the pointer.
  const StaticBatches::Batch* batchOf(const std::string& texture) const {
    for (const auto& b : batches.batches()) {
      if (b.texture == texture) return &b;
    }
    return nullptr;
  }
  // Needs the brick batch to exist. It stays in the list even when its parts are all hidden, and
  // then this gives 0.
  size_t brickIndices() const { return batchOf("pictures/brick")->indices.size(); }
  static size_t boxIndices() { return buildPrimitive(Primitive::Box).indices.size(); }
  // Whether any baked vertex of the batch lies at that point.
  static bool hasVertexNear(const StaticBatches::Batch& b, glm::vec3 p) {
    return std::any_of(b.vertices.begin(), b.vertices.end(),
                       [p](const BakedVertex& v) { return glm::distance(v.position, p) < 1e-4f; });
  }
  bool loose(const std::string& name) {
    const auto& l = batches.loose(world.engine());
    return std::find(l.begin(), l.end(), renderer(name)) != l.end();
  }

  // Members are destroyed in reverse order of declaration, so the batches go before the world
  // whose renderers they were built from.
  test::TestWorld world;
  StaticBatches batches;
};

TEST_F(StaticBatchesTest, StillOpaquePartsMergeByPictureAndTheRestStaySingle) {
  for (const char* merged : {"Wall", "Kerb", "FarKerb", "SignBoard"}) {
    EXPECT_TRUE(batches.holds(renderer(merged))) << merged;
    EXPECT_FALSE(loose(merged)) << merged;
  }
  for (const char* single : {"Pane", "ShopMirror", "Ground", "Body"}) {
    EXPECT_FALSE(batches.holds(renderer(single))) << single;
    EXPECT_TRUE(loose(single)) << single;
  }
  ASSERT_EQ(batches.batches().size(), 2u);
  const auto* brick = batchOf("pictures/brick");
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->indices.size(), 3 * boxIndices());
  // The wall and the near kerb share a square; the far kerb has its own.
  ASSERT_EQ(brick->cells.size(), 2u);
  EXPECT_EQ(brick->cells[0].radius.size(), 2u);
  EXPECT_EQ(brick->cells[1].radius.size(), 1u);
  EXPECT_GT(brick->cells[0].radius[0], brick->cells[0].radius[1]);  // biggest first
  // The wall sets the cell's far corner: 2 + 4 / 2 = 4 along x and 1.5 + 3 / 2 = 3 up, while the
  // near kerb reaches only 2.05 and 0.2.
  EXPECT_NEAR(brick->cells[0].max.x, 4.0f, 1e-4f);
  EXPECT_NEAR(brick->cells[0].max.y, 3.0f, 1e-4f);
}

TEST_F(StaticBatchesTest, BakedVerticesLookAsTheInstancedShaderDrawsThem) {
  const auto& brick = *batchOf("pictures/brick");
  // The wall's corners in world space.
  EXPECT_TRUE(hasVertexNear(brick, {0.0f, 0.0f, 2.85f}));
  EXPECT_TRUE(hasVertexNear(brick, {4.0f, 3.0f, 3.15f}));
  float maxU = 0.0f, maxV = 0.0f, minFoot = 9.0f, maxFoot = 0.0f;
  // indexEnd[0] closes the biggest part of the first cell, the wall, whose indices start the batch
  // at 0, so the loop sees the wall's vertices and not the kerb's.
  for (uint32_t i = 0; i < brick.cells[0].indexEnd[0]; ++i) {
    const BakedVertex& v = brick.vertices[brick.indices[i]];
    if (std::abs(v.normal.z) > 0.5f) {
      // Laid on by the metre: 4 m x 3 m at half a repeat a metre.
      maxU = std::max(maxU, v.uv.x);
      maxV = std::max(maxV, v.uv.y);
      minFoot = std::min(minFoot, v.foot);
      maxFoot = std::max(maxFoot, v.foot);
    }
    EXPECT_FLOAT_EQ(v.lit, 1.0f);
    EXPECT_FLOAT_EQ(v.color.r, 0.8f);
  }
  EXPECT_NEAR(maxU, 2.0f, 1e-4f);
  EXPECT_NEAR(maxV, 1.5f, 1e-4f);
  EXPECT_NEAR(minFoot, 0.0f, 1e-4f);  // the wall's foot in the ground's shade...
  EXPECT_NEAR(maxFoot, 2.0f, 1e-4f);  // ...its top 3 m up, twice the 1.5 m reach
  const auto& sign = *batchOf("pictures/sign");
  // The unlit shader bakes as lit 0 where the brick's Standard gave 1, so one vertex format serves
  // both.
  for (const BakedVertex& v : sign.vertices) EXPECT_FLOAT_EQ(v.lit, 0.0f);
}

TEST_F(StaticBatchesTest, APartSwitchedOffLeavesItsBatchAndComesBackWhenSwitchedOn) {
  const size_t all = brickIndices();
  world.object("Kerb")->setActive(false);
  EXPECT_TRUE(batches.refresh(world.engine()));
  EXPECT_EQ(brickIndices(), all - boxIndices());
  EXPECT_FALSE(hasVertexNear(*batchOf("pictures/brick"), {2.05f, 0.2f, 1.05f}));
  EXPECT_TRUE(batches.holds(renderer("Kerb")));  // still the batch's, only not shown
  EXPECT_FALSE(batches.refresh(world.engine()));  // nothing new: nothing baked again

  world.object("Kerb")->setActive(true);
  EXPECT_TRUE(batches.refresh(world.engine()));
  EXPECT_EQ(brickIndices(), all);
  EXPECT_TRUE(hasVertexNear(*batchOf("pictures/brick"), {2.05f, 0.2f, 1.05f}));

  // Through a parent, a disabled renderer and a hidden one alike.
  world.object("Town")->setActive(false);
  batches.refresh(world.engine());
  EXPECT_EQ(brickIndices(), 0u);
  world.object("Town")->setActive(true);
  renderer("Wall")->setEnabled(false);
  renderer("FarKerb")->visible = false;
  batches.refresh(world.engine());
  EXPECT_EQ(brickIndices(), boxIndices());
}

TEST_F(StaticBatchesTest, APartMovedResizedOrRepaintedIsDrawnOnItsOwnFromThen) {
  const size_t all = brickIndices();
  // Set again where it stands, a part stays.
  world.object("Kerb")->transform().setLocalPosition({2, 0.1f, 1});
  EXPECT_FALSE(batches.refresh(world.engine()));
  EXPECT_TRUE(batches.holds(renderer("Kerb")));

  // Three different reasons to leave, one for each part: a new place, a new size and a new colour.
  // One refresh picks up all three.
  world.object("Kerb")->transform().setLocalPosition({2, 0.1f, 1.5f});
  renderer("FarKerb")->size.x = 5.0f;
  renderer("Wall")->material(0)->setColor("_Color", glm::vec4(1.0f));
  EXPECT_TRUE(batches.refresh(world.engine()));
  for (const char* gone : {"Kerb", "FarKerb", "Wall"}) {
    EXPECT_FALSE(batches.holds(renderer(gone))) << gone;
    EXPECT_TRUE(loose(gone)) << gone;
  }
  EXPECT_EQ(brickIndices(), all - 3 * boxIndices());
  // Moving a parent moves what stands on it.
  world.object("Town")->transform().setLocalPosition({0, 1, 0});
  batches.refresh(world.engine());
  // The sign's own local position was not touched; its place in the world rose by 1 with the Town.
  // It was the last part held, so the count falls to 0.
  EXPECT_FALSE(batches.holds(renderer("SignBoard")));
  EXPECT_EQ(batches.memberCount(), 0u);
}

TEST_F(StaticBatchesTest, APartThatKeepsSwitchingIsDrawnOnItsOwn) {
  // The kerb starts switched on, so i = 0 turns it off and each round is a real change seen by its
  // own refresh. The last round, i = 5, leaves it on, so it is loose because of the switching and
  // not because it is hidden.
  for (int i = 0; i < 6; ++i) {
    world.object("Kerb")->setActive(i % 2 == 1);
    batches.refresh(world.engine());
  }
  EXPECT_FALSE(batches.holds(renderer("Kerb")));
  EXPECT_TRUE(loose("Kerb"));
}

TEST_F(StaticBatchesTest, ADestroyedPartLeavesItsBatch) {
  world.engine().destroy(world.object("Kerb"));
  world.frames(1);
  EXPECT_TRUE(batches.refresh(world.engine()));
  EXPECT_EQ(brickIndices(), 2 * boxIndices());
  EXPECT_EQ(batches.memberCount(), 3u);
  EXPECT_EQ(batches.loose(world.engine()).size(), 4u);
}

TEST(StaticBatches, ADistanceLeavesOutWhatIsTooSmallForIt) {
  StaticBatches::Cell c;
  c.firstIndex = 100;
  c.radius = {2.0f, 0.5f, 0.1f};
  // Ends are absolute places in the index list, not lengths: the three parts take 100 to 136, 136
  // to 172 and 172 to 208, 36 indices each.
  c.indexEnd = {136, 172, 208};
  const float angle = 1.0f / 100.0f;
  struct Case {
    float distance;
    uint32_t count;
  };
  // A part is drawn while its radius is at least distance times angle, so 0.1 lasts to 10, 0.5 to
  // 50 and 2 to 200, the limit included. At 10.1 the smallest is dropped: 172 - 100 = 72.
  // Biggest-first order is what lets a single count from firstIndex cover just the parts still
  // large enough.
  for (const Case& k : {Case{0.0f, 108}, Case{10.0f, 108}, Case{10.1f, 72}, Case{50.0f, 72}, Case{60.0f, 36},
                        Case{200.0f, 36}, Case{201.0f, 0}}) {
    EXPECT_EQ(StaticBatches::indexCountAt(c, k.distance, angle), k.count) << k.distance;
  }
  // Measured to the nearest point of the box, 5 - 1 = 4 from the face at x = 1; a point inside
  // gives 0.
  EXPECT_FLOAT_EQ(StaticBatches::distanceToBox({5, 0, 0}, {-1, -1, -1}, {1, 1, 1}), 4.0f);
  EXPECT_FLOAT_EQ(StaticBatches::distanceToBox({0.5f, 0, 0}, {-1, -1, -1}, {1, 1, 1}), 0.0f);
}

}  // namespace
}  // namespace bd
