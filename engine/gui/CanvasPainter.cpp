/*
 * Turns a world's canvases and its 3D-scene labels into ImGui draw commands. Gather collects them
 * as raw pointers in a GuiScene, RequireGlyphs passes their texts to GuiFonts, and Paint draws
 * that same scene, so an atlas rebuild for new characters belongs between the last two. For each
 * canvas Paint builds a Mapper, which turns canvas units into points, and a Painter, which draws
 * the components through it. Text of every kind ends in DrawText. Sizes are in points throughout,
 * while baked fonts are chosen by drawable pixels.
 */
#include "engine/gui/CanvasPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gui/GuiFonts.h"
#include "engine/gui/TextLines.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeshLabel.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

ImU32 ToU32(Color c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Canvas units (y up) to ImGui points (y down) inside the game viewport.
struct Mapper {
  GuiViewport vp;
  float unitsX = 1, unitsY = 1;  // points per canvas unit

  // The y axis flips here. With fTop 0, fHeight 667 and unitsY 0.5, canvas y 0 lands at 667 (the
  // bottom edge) and y 1334 at 0 (the top).
  ImVec2 Point(Vec2 canvas) const { return {vp.fLeft + canvas.x * unitsX, vp.fTop + vp.fHeight - canvas.y * unitsY}; }
  void Rect(UiRect r, ImVec2& min, ImVec2& max) const {
    // After the flip the canvas rectangle's top edge has the smaller y, so YMax goes into min;
    // using r.y there would turn the rectangle inside out.
    min = Point({r.x, r.YMax()});
    max = Point({r.XMax(), r.y});
  }
};

struct TextStyle {
  float size = 18;  // points
  TextAnchor anchor = TextAnchor::UpperLeft;
  bool wrap = false;
  Color color;
  bool outline = false;
  Color outlineColor;
  ImVec2 outlineOffset{1, 1};  // points, y down
};

// Lays out `text` in lines (wrapped at the rectangle's width when asked) and draws them aligned
// in the rectangle [min, max]; an empty rectangle aligns the text block around its point.
void DrawText(ImDrawList& dl, ImFont* font, ImVec2 min, ImVec2 max, std::string_view text, const TextStyle& st) {
  // A fully transparent text is skipped together with its outline, whatever the outline's own
  // alpha.
  if (!font || text.empty() || st.size <= 0 || st.color.a <= 0) return;
  const float width = max.x - min.x;
  const std::vector<TextLine> lines = BreakTextLines(*font, text, st.size, width, st.wrap);
  const float lineHeight = st.size;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The free height is shared out by the anchor's fraction: two lines of size 18 in a rectangle
  // 100 high leave 64, so a fraction of 0.5 starts them 32 below the top. A block taller than the
  // rectangle makes this negative and spills over instead of being cut.
  float y = min.y + ((max.y - min.y) - blockHeight) * VerticalFraction(st.anchor);
  const ImU32 col = ToU32(st.color);
  const ImU32 outlineCol = ToU32(st.outlineColor);
  for (auto [ls, le] : lines) {
    const float w = TextLineWidth(*font, {ls, le}, st.size);
    // Each line is aligned by its own width, and its position rounded to whole points.
    const ImVec2 pos(std::round(min.x + (width - w) * HorizontalFraction(st.anchor)), std::round(y));
    // An empty line draws nothing but still moves y down below, which keeps blank lines in the
    // text.
    if (ls != le) {
      if (st.outline && st.outlineColor.a > 0) {
        const ImVec2 o = st.outlineOffset;
        // Four copies shifted towards the corners go in first, so that the text itself covers
        // their middle.
        for (ImVec2 d : {ImVec2(o.x, o.y), ImVec2(-o.x, o.y), ImVec2(o.x, -o.y), ImVec2(-o.x, -o.y)})
          dl.AddText(font, st.size, ImVec2(pos.x + d.x, pos.y + d.y), outlineCol, ls, le);
      }
      dl.AddText(font, st.size, pos, col, ls, le);
    }
    y += lineHeight;
  }
}

class Painter {
 public:
  // Keeps references only: the fonts, the draw list and the mapper must outlive the painter. Paint
  // keeps them in the same scope.
  Painter(GuiFonts& fonts, ImDrawList& dl, const Mapper& map) : fonts_(fonts), dl_(dl), map_(map) {}

  void DrawImage(const eng::Image& img, UiRect rect) {
    const Color c = img.DrawColor();
    if (c.a <= 0) return;
    ImVec2 min, max;
    if (!img.sprite.glyphs.empty()) {
      // A sprite stands as its glyphs, as large as the rectangle allows.
      map_.Rect(rect, min, max);
      TextStyle st;
      st.size = max.y - min.y;
      st.anchor = TextAnchor::MiddleCenter;
      st.color = c;
      ImFont* font = Font(st.size, img.sprite.glyphs);
      if (!font) return;
      const std::string& g = img.sprite.glyphs;
      const float w = font->CalcTextSizeA(st.size, FLT_MAX, 0, g.data(), g.data() + g.size()).x;
      // Height sets the size first, then width may shrink it: glyphs 200 wide at size 50 in a
      // rectangle 100 wide come down to size 25. The font is picked again afterwards, since a
      // smaller baked size may now be the closest.
      if (w > max.x - min.x && w > 0) st.size *= (max.x - min.x) / w;
      DrawText(dl_, Font(st.size, g), min, max, g, st);
      return;
    }
    const ImU32 col = ToU32(c);
    if (img.type == ImageType::Filled && img.fillMethod == FillMethod::Radial360) {
      const std::vector<Vec2> fan = img.RadialFan(rect);
      if (fan.size() < 3) return;
      // The first point is shared by the whole fan, so n points make n - 2 triangles: 5 points
      // give 3 triangles.
      const int triangles = static_cast<int>(fan.size()) - 2;
      const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
      // Each PrimVtx below writes one vertex and one index, so the reservation must match the loop
      // exactly: 3 triangles take 9 of both.
      dl_.PrimReserve(triangles * 3, triangles * 3);
      const ImVec2 centre = map_.Point(fan[0]);
      for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        dl_.PrimVtx(centre, uv, col);
        dl_.PrimVtx(map_.Point(fan[i]), uv, col);
        dl_.PrimVtx(map_.Point(fan[i + 1]), uv, col);
      }
      return;
    }
    const UiRect filled = img.FilledRect(rect);
    if (filled.width <= 0 || filled.height <= 0) return;
    map_.Rect(filled, min, max);
    dl_.AddRectFilled(min, max, col);
  }

  void DrawLabel(const eng::Label& label, UiRect rect) {
    ImVec2 min, max;
    map_.Rect(rect, min, max);
    TextStyle st;
    st.size = label.fontSize * map_.unitsY;
    st.anchor = label.alignment;
    st.wrap = label.wrap;
    st.color = label.DrawColor();
    st.outline = label.outline;
    st.outlineColor = label.outlineColor;
    // Negated because canvas y runs up and points run down. DrawText uses both signs of each
    // offset, so a negative distance looks the same as a positive one.
    st.outlineOffset = ImVec2(label.outlineDistance.x * map_.unitsX, -label.outlineDistance.y * map_.unitsY);
    DrawText(dl_, Font(st.size, label.text, label.font.get()), min, max, label.text, st);
  }

  void DrawField(const InputField& field, UiRect rect) {
    constexpr float kInset = 10;  // canvas units between the border and the text
    ImVec2 min, max;
    map_.Rect(rect, min, max);
    const bool showPlaceholder = field.Text().empty() && !field.IsFocused();
    const std::string& text = showPlaceholder ? field.placeholder : field.Text();
    TextStyle st;
    st.size = field.fontSize * map_.unitsY;
    st.anchor = TextAnchor::MiddleLeft;
    st.color = showPlaceholder ? field.placeholderColor : field.textColor;
    ImFont* font = Font(st.size, text);
    if (!font) return;
    const float inset = kInset * map_.unitsX;
    // Width of the first `bytes` bytes of the shown text, in points; the clamp keeps a caret
    // offset beyond the end from reading past the string.
    const auto width = [&](std::size_t bytes) {
      bytes = std::min(bytes, text.size());
      return bytes == 0 ? 0.0f : font->CalcTextSizeA(st.size, FLT_MAX, 0, text.data(), text.data() + bytes).x;
    };
    const float w = width(text.size());
    const float caret = showPlaceholder ? 0.0f : width(field.Caret());
    // A text longer than the field shows the part where the caret is.
    const float left = std::min(min.x + inset, max.x - inset - caret);
    // Intersected with the viewport clip that Paint pushed. The return for a missing font comes
    // before this push, so that push and pop stay paired.
    dl_.PushClipRect(min, max, true);
    // The selection band goes under the text, in the text's colour at a quarter of its alpha.
    if (field.IsFocused() && field.AllSelected()) {
      Color band = field.textColor;
      band.a *= 0.25f;
      dl_.AddRectFilled(ImVec2(left - 1, min.y + 4), ImVec2(left + w + 1, max.y - 4), ToU32(band));
    }
    DrawText(dl_, font, ImVec2(left, min.y), ImVec2(left + w, max.y), text, st);
    // Blinks in half-second turns: at 1.2 s the product truncates to 2 and the caret shows, at 1.7
    // s to 3 and it is hidden.
    if (field.IsFocused() && static_cast<int>(ImGui::GetTime() * 2) % 2 == 0) {
      const float x = std::round(left + caret + 1);
      const float h = st.size * 0.5f;
      const float cy = (min.y + max.y) * 0.5f;
      dl_.AddLine(ImVec2(x, cy - h), ImVec2(x, cy + h), ToU32(field.textColor), std::max(1.0f, st.size / 16));
    }
    dl_.PopClipRect();
  }

  void DrawWorldLabel(const TextMeshLabel& label, ImVec2 at, float pointsPerReferencePixel) {
    TextStyle st;
    st.size = label.fontSize * pointsPerReferencePixel;
    st.anchor = label.alignment;
    st.color = label.color;
    st.outline = label.outline;
    st.outlineColor = label.outlineColor;
    // The outline grows with the text but never drops below one point: size 48 gives 2, size 12
    // gives 1.
    st.outlineOffset = ImVec2(std::max(1.0f, st.size / 24), std::max(1.0f, st.size / 24));
    // The rectangle is empty, so the alignment places the text around `at`.
    DrawText(dl_, Font(st.size, label.text, label.font.get()), at, at, label.text, st);
  }

 private:
  ImFont* Font(float points, std::string_view text, const eng::Font* typeface = nullptr) const {
    // Picks by drawable pixels, so text stays sharp on dense displays: 18 points at a pixel scale
    // of 2 ask for the 36-pixel font, still drawn at 18 points. Null while no atlas is built.
    return fonts_.Pick(points * map_.vp.fPixelScale, text, typeface);
  }

  GuiFonts& fonts_;
  ImDrawList& dl_;
  const Mapper& map_;
};

Mapper MapperFor(const Canvas& canvas, const GuiViewport& vp) {
  Mapper m;
  m.vp = vp;
  const float sf = canvas.ScaleFactor();
  // Canvas units to screen pixels to points: a scale factor of 2 with 375 points for 750 pixels
  // gives 1 point per unit. A screen without a size gives 0 instead of a division by zero, and
  // text and rectangles then shrink to nothing.
  m.unitsX = vp.vScreen.x > 0 ? sf * vp.fWidth / vp.vScreen.x : 0;
  m.unitsY = vp.vScreen.y > 0 ? sf * vp.fHeight / vp.vScreen.y : 0;
  return m;
}

}  // namespace

GuiScene CanvasPainter::Gather(World& world) {
  GuiScene scene;
  // Drawing runs inside the frame's system passes: look the event system up, never add it.
  if (const EventSystem* events = world.GetSystem<EventSystem>()) {
    for (Canvas* canvas : events->CanvasesInDrawOrder()) {
      GuiScene::CanvasElements& entry = scene.canvases.emplace_back();
      entry.canvas = canvas;
      UiLayout::Collect(*canvas, entry.elements);
    }
  }
  scene.worldLabels = world.FindAllActive<TextMeshLabel>();
  return scene;
}

// Has to run before the ImGui frame starts, because the atlas is rebuilt only between frames.
// Components that are off are skipped; their characters are asked for once they are on and the
// scene is gathered again.
void CanvasPainter::RequireGlyphs(const GuiScene& scene) {
  for (const GuiScene::CanvasElements& canvas : scene.canvases) {
    for (const UiElement& e : canvas.elements) {
      for (const auto& c : e.object->Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* label = dynamic_cast<eng::Label*>(c.get())) fonts_.Require(label->text, label->font.get());
        else if (auto* img = dynamic_cast<eng::Image*>(c.get())) fonts_.Require(img->sprite.glyphs);
        else if (auto* field = dynamic_cast<InputField*>(c.get())) {
          // Both texts are needed, since focus and content decide which of them DrawField shows.
          fonts_.Require(field->Text());
          fonts_.Require(field->placeholder);
        }
      }
    }
  }
  for (const TextMeshLabel* label : scene.worldLabels) fonts_.Require(label->text, label->font.get());
}

int CanvasPainter::Paint(World& world, const GuiScene& scene, ImDrawList& drawList, const GuiViewport& viewport,
                         int* vertices) {
  // The list may already hold vertices from elsewhere, so the count is taken as a difference.
  const int before = drawList.VtxBuffer.Size;
  int canvases = 0;
  // Nothing spills into the bars around the game viewport.
  drawList.PushClipRect(ImVec2(viewport.fLeft, viewport.fTop),
                        ImVec2(viewport.fLeft + viewport.fWidth, viewport.fTop + viewport.fHeight), true);
  // Labels in the 3D scene first: they belong to the cameras' picture, under every canvas. They
  // sit where the main camera sees them, sized with the screen's width like a canvas that
  // matches width.
  const std::vector<TextMeshLabel*>& worldLabels = scene.worldLabels;
  Camera* camera = worldLabels.empty() ? nullptr : Camera::Main(world);
  if (camera && viewport.vScreen.x > 0 && viewport.vScreen.y > 0) {
    Mapper map;
    map.vp = viewport;
    // No canvas scale factor here: the camera's points are already in screen pixels.
    map.unitsX = viewport.fWidth / viewport.vScreen.x;
    map.unitsY = viewport.fHeight / viewport.vScreen.y;
    Painter painter(fonts_, drawList, map);
    // Size follows the viewport's width and not the distance to the camera: at 375 points wide the
    // factor is 0.5, and a font size of 48 draws at 24 points.
    const float pointsPerReferencePixel = viewport.fWidth / 750.0f;
    for (TextMeshLabel* label : worldLabels) {
      if (!label->IsActiveAndEnabled() || label->text.empty()) continue;
      const Vec3 screen = camera->WorldToScreenPoint(label->GetObject().Position());
      // Written as a negation so that a NaN depth is skipped as well.
      if (!(screen.z > 0)) continue;  // behind the camera
      painter.DrawWorldLabel(*label, map.Point({screen.x, screen.y}), pointsPerReferencePixel);
    }
  }
  for (const GuiScene::CanvasElements& canvas : scene.canvases) {
    const Mapper map = MapperFor(*canvas.canvas, viewport);
    Painter painter(fonts_, drawList, map);
    for (const UiElement& e : canvas.elements) {
      // Components on one object draw in their list order, so a later one covers an earlier one.
      for (const auto& c : e.object->Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<eng::Image*>(c.get())) painter.DrawImage(*img, e.rect);
        else if (auto* label = dynamic_cast<eng::Label*>(c.get())) painter.DrawLabel(*label, e.rect);
        else if (auto* field = dynamic_cast<InputField*>(c.get())) painter.DrawField(*field, e.rect);
      }
    }
    // Counts a canvas even when none of its components drew anything.
    ++canvases;
  }

  drawList.PopClipRect();
  if (vertices) *vertices = drawList.VtxBuffer.Size - before;
  return canvases;
}

}  // namespace eng
