// The software rasteriser of the preview pictures: the model drawn at twice
// the picture size, in a three-quarter side view with a ground shadow or in
// a top view, then scaled down.
#pragma once

#include "base/error.h"
#include "vehicle/avatar/avatar.h"
#include "vehicle/avatar/mesh.h"
#include "vehicle/avatar/skin.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kelmor::avatar {

inline constexpr int CanvasWidth = 288;                // drawing width before the downscale
inline constexpr int CanvasHeight = 144;               // drawing height before the downscale
inline constexpr std::int64_t PixelBudget = 25000000;  // rasterised box pixels allowed for one picture

// Draws the triangles at canvas size, premultiplied, on a transparent
// background. `skin` is already recoloured (or null for the model's
// colours); `paintIndex` picks the body colour of untextured triangles.
// Errors: "empty FCE4 preview bounds", "FCE4 preview too complex".
Result<Image> drawCanvas(const Mesh& mesh, const Skin* skin, int paintIndex, bool top);

// The picture of an FCE4 model with its skin (or none) for the key's paint
// and view: the mesh, the recoloured skin, the canvas and the downscale.
Result<Image> render(std::span<const std::uint8_t> model, std::optional<Skin> skin, const Key& key);

// A new width by height picture resampled from `src` with the Catmull-Rom
// cubic kernel; the result replaces, it is not blended over anything.
Image downscale(const Image& src, int width, int height);

}  // namespace kelmor::avatar
