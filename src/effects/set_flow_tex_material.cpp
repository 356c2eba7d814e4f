/*
 * Prepares an image's material for the flow-light shader in two steps. awake() finds the widget,
 * gives an image a new material and works out which share of its texture the sprite fills; start()
 * then calls SetShader, which copies the fields and those shares into the material. The shares are
 * computed once, in awake(), while SetShader can be called repeatedly.
 */
#include "effects/set_flow_tex_material.h"

#include <memory>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/render.h"
#include "platform/render_settings.h"
#include "platform/widgets.h"

namespace bd {

namespace {
const char* const kFlowShader = "lustrebox/Flowlight";
}

void SetFlowTexMaterial::describe(ClassBuilder<SetFlowTexMaterial>& c) {
  c.field("flowTex", &SetFlowTexMaterial::flowTex);
  c.field("tintCol", &SetFlowTexMaterial::tintCol);
  c.field("speed", &SetFlowTexMaterial::speed);
  c.field("tiling", &SetFlowTexMaterial::tiling);
  c.field("amScale", &SetFlowTexMaterial::amScale);
  c.field("width", &SetFlowTexMaterial::width);
  c.op("SetShader", &SetFlowTexMaterial::SetShader);
}

// An image is preferred when both widgets are present. With a text, or neither, no material is
// made and SetShader returns early.
void SetFlowTexMaterial::awake() {
  if (auto* image = object().get<Image>()) {
    maskableGraphic = image;
  } else {
    maskableGraphic = object().get<Text>();
  }
  if (auto* image = dynamic_cast<Image*>(maskableGraphic)) {
    const ShaderInfo* shader = engine().renderSettings().findShader(kFlowShader);
    image->material = std::make_shared<Material>(object().name() + " (flow light)",
                                                 shader ? shader->name : std::string(kFlowShader));
    // An image without a picture keeps the whole-texture rates.
    if (const SpritePtr& sprite = image->sprite; sprite && sprite->textureSize.x > 0 && sprite->textureSize.y > 0) {
      // The rectangle holds its origin in x, y and its size in z, w. A 256 x 128 sprite at (512,
      // 256) on a 1024 x 1024 page gives rates 0.25 and 0.125 and offsets 0.5 and 0.25.
      const glm::vec4 r = sprite->rect;
      const glm::vec2 t = sprite->textureSize;
      widthRate = r.z / t.x;
      heightRate = r.w / t.y;
      xOffsetRate = r.x / t.x;
      yOffsetRate = r.y / t.y;
    }
  }
  log().write(" widthRate" + shortestDecimal(widthRate) + ", heightRate" + shortestDecimal(heightRate) +
              "\xEF\xBC\x8C xOffsetRate" + shortestDecimal(xOffsetRate) + "\xEF\xBC\x8C yOffsetRate" +
              shortestDecimal(yOffsetRate));
}

void SetFlowTexMaterial::start() { SetShader(); }

void SetFlowTexMaterial::SetShader() {
  auto* image = dynamic_cast<Image*>(maskableGraphic);
  // Texts draw with the default interface material, which is not ours to change.
  Material* m = image ? image->material.get() : nullptr;
  if (!m) return;
  m->setTexture("_MainTex", flowTex);
  m->setColor("_FlowlightColor", tintCol);
  m->setFloat("_MoveSpeed", speed);
  // The two tiling values are padded with zeros to fill a four-component vector.
  m->setVector("_Tiling", glm::vec4(tiling.x, tiling.y, 0.0f, 0.0f));
  m->setFloat("_AmScale", amScale);
  m->setFloat("_WidthRate", widthRate);
  m->setFloat("_HeightRate", heightRate);
  m->setFloat("_XOffset", xOffsetRate);
  m->setFloat("_YOffset", yOffsetRate);
  m->setFloat("_ClipSoftX", 10.0f);
  m->setFloat("_ClipSoftY", 10.0f);
  m->setFloat("_Width", width);
}

BD_REGISTER(SetFlowTexMaterial)

}  // namespace bd
