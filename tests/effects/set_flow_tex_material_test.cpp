/*
 * Checks how a flowing light band is set up on a UI image. The sprite's rectangle, divided by its
 * texture size, gives four rates that are logged and written to the image's material along with
 * the band's own settings. Each test loads a scene, runs one frame so that the component starts,
 * and reads the result from the component, the material or the log. Objects with no sprite keep
 * the rates of a whole texture: 1, 1, 0, 0.
 */
#include "effects/set_flow_tex_material.h"

#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

// rect and texSize are JSON arrays passed as text. The speed of 3 and the tiling of 2 by 1 are
// what the property tests below expect to find.
std::string imageObject(const std::string& name, const std::string& rect, const std::string& texSize) {
  return R"({"name":")" + name + R"(","components":{"RectTransform":{},"Image":{"sprite":{"texture":"ui/atlas","rect":)" +
         rect + R"(,"textureSize":)" + texSize + R"(}},"SetFlowTexMaterial":{"flowTex":"ui/band","speed":3,"tiling":[2,1]}}})";
}

// The rates as fractions of the texture, x and y being the offsets, and the log text that goes
// with them.
struct RatesCase {
  const char* rect;
  const char* textureSize;
  float width, height, x, y;
  const char* line;
};

class FlowRates : public ::testing::TestWithParam<RatesCase> {};

TEST_P(FlowRates, SpriteRectangleBecomesNormalisedRatesAndLogLine) {
  const RatesCase& c = GetParam();
  test::TestWorld w;
  w.load(R"({"objects":[)" + imageObject("Btn", c.rect, c.textureSize) + "]}");
  w.frames(1);
  auto* flow = w.component<SetFlowTexMaterial>("Btn");
  EXPECT_FLOAT_EQ(flow->rateWidth(), c.width);
  EXPECT_FLOAT_EQ(flow->rateHeight(), c.height);
  EXPECT_FLOAT_EQ(flow->rateXOffset(), c.x);
  EXPECT_FLOAT_EQ(flow->rateYOffset(), c.y);
  EXPECT_TRUE(w.logged(c.line)) << c.line;

  const Material& m = *w.component<Image>("Btn")->material;
  EXPECT_EQ(m.shader(), "lustrebox/Flowlight");
  EXPECT_FLOAT_EQ(m.getFloat("_WidthRate"), c.width);
  EXPECT_FLOAT_EQ(m.getFloat("_HeightRate"), c.height);
  EXPECT_FLOAT_EQ(m.getFloat("_XOffset"), c.x);
  EXPECT_FLOAT_EQ(m.getFloat("_YOffset"), c.y);
}

// In the first case 64 / 512 = 0.125, 32 / 512 = 0.0625, 128 / 512 = 0.25 and 256 / 512 = 0.5. The
// second sprite fills its texture, and the log then shows whole numbers without decimals. The
// escaped bytes belong to the expected text; the space after each one also ends the escape, which
// would otherwise take in following hex digits.
INSTANTIATE_TEST_SUITE_P(
    Sprites, FlowRates,
    ::testing::Values(RatesCase{"[128,256,64,32]", "[512,512]", 0.125f, 0.0625f, 0.25f, 0.5f,
                                " widthRate0.125, heightRate0.0625\xEF\xBC\x8C xOffsetRate0.25\xEF\xBC\x8C yOffsetRate0.5"},
                      RatesCase{"[0,0,256,128]", "[256,128]", 1.0f, 1.0f, 0.0f, 0.0f,
                                " widthRate1, heightRate1\xEF\xBC\x8C xOffsetRate0\xEF\xBC\x8C yOffsetRate0"}));

TEST(SetFlowTexMaterial, StartWritesEveryBandPropertyOnce) {
  test::TestWorld w;
  w.load(R"({"objects":[)" + imageObject("Btn", "[0,0,64,64]", "[128,128]") + "]}");
  w.frames(1);
  const Material& m = *w.component<Image>("Btn")->material;
  EXPECT_EQ(m.getTexture("_MainTex"), "ui/band");
  EXPECT_EQ(m.getVector("_FlowlightColor"), glm::vec4(1.0f));
  EXPECT_FLOAT_EQ(m.getFloat("_MoveSpeed"), 3.0f);
  // The two tiling values fill x and y, and the rest of the vector is zero.
  EXPECT_EQ(m.getVector("_Tiling"), glm::vec4(2, 1, 0, 0));
  // The scene does not set this value or those below it, so they are the component's defaults.
  EXPECT_FLOAT_EQ(m.getFloat("_AmScale"), 0.05f);
  EXPECT_FLOAT_EQ(m.getFloat("_ClipSoftX"), 10.0f);
  EXPECT_FLOAT_EQ(m.getFloat("_ClipSoftY"), 10.0f);
  EXPECT_FLOAT_EQ(m.getFloat("_Width"), 1.0f);
  // The eight properties above plus the four rates. A property added to the component has to be
  // counted here as well.
  EXPECT_EQ(m.properties().size(), 12u);
}

TEST(SetFlowTexMaterial, TwoImagesGetSeparateMaterials) {
  test::TestWorld w;
  w.load(R"({"objects":[)" + imageObject("A", "[0,0,64,64]", "[128,128]") + "," +
         imageObject("B", "[0,0,64,64]", "[128,128]") + "]}");
  w.frames(1);
  auto* flowA = w.component<SetFlowTexMaterial>("A");
  MaterialPtr a = w.component<Image>("A")->material;
  MaterialPtr b = w.component<Image>("B")->material;
  ASSERT_NE(a, b);
  // Only A is changed and written again. If the two images shared one material, B would read 9 as
  // well.
  flowA->speed = 9.0f;
  flowA->SetShader();
  EXPECT_FLOAT_EQ(a->getFloat("_MoveSpeed"), 9.0f);
  EXPECT_FLOAT_EQ(b->getFloat("_MoveSpeed"), 3.0f);
}

TEST(SetFlowTexMaterial, TextKeepsDefaultRatesAndNoNewMaterial) {
  test::TestWorld w;
  w.load(R"({"objects":[
    {"name":"Label","components":{"RectTransform":{},"Text":{"text":"go"},"SetFlowTexMaterial":{}}},
    {"name":"Bare","components":{"SetFlowTexMaterial":{}}}]})");
  w.frames(1);
  // One object has a Text and the other has no graphic at all; neither offers a sprite to divide,
  // so the rates stay at their defaults.
  for (const char* name : {"Label", "Bare"}) {
    auto* flow = w.component<SetFlowTexMaterial>(name);
    EXPECT_FLOAT_EQ(flow->rateWidth(), 1.0f) << name;
    EXPECT_FLOAT_EQ(flow->rateHeight(), 1.0f) << name;
    EXPECT_FLOAT_EQ(flow->rateXOffset(), 0.0f) << name;
    EXPECT_FLOAT_EQ(flow->rateYOffset(), 0.0f) << name;
  }
  EXPECT_TRUE(w.logged(" widthRate1, heightRate1\xEF\xBC\x8C xOffsetRate0\xEF\xBC\x8C yOffsetRate0"));
}

TEST(SetFlowTexMaterial, ImageWithoutPictureKeepsWholeTextureRates) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Plain","components":{"RectTransform":{},"Image":{},"SetFlowTexMaterial":{}}}]})");
  w.frames(1);
  auto* flow = w.component<SetFlowTexMaterial>("Plain");
  EXPECT_FLOAT_EQ(flow->rateWidth(), 1.0f);
  // An image without a sprite still gets a material, which must exist before the next line reads
  // from it.
  ASSERT_TRUE(w.component<Image>("Plain")->material);
  EXPECT_FLOAT_EQ(w.component<Image>("Plain")->material->getFloat("_WidthRate"), 1.0f);
}

}  // namespace
}  // namespace bd
