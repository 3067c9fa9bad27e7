#pragma once
// A window's large images that stay put on screen (the fight's sky, a child of the camera):
// one drawn at the same place with the same tint in two frames running is resampled once into
// a texture of its box on screen, then copied from it 1:1 with nearest sampling: no stretched,
// filtered fill every frame. Anything about it changing draws it afresh.
#include <SDL2/SDL_render.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Affine2.h"
#include "engine/render/Color.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh2D.h"

namespace rb {

class WindowStills {
 public:
  // Makes a texture of premultiplied pixels (opaque ones drawn without blending).
  using Upload = std::function<SDL_Texture*(const PremultipliedImage&, bool opaque)>;
  using Raster = std::function<std::shared_ptr<const Image>()>;
  struct Shown {
    SDL_Texture* texture = nullptr;
    SDL_Rect box{};       // where the texture goes, 1:1
    bool opaque = false;  // every pixel of the box covered
    std::vector<FlatFill> flats;  // an opaque box's large parts of one colour, on the output
    // A kept mesh's texture drawn through a convex polygon holding every pixel of the box it
    // does not leave clear, as a fan of textured triangles on the output: the clear corners
    // of a disc's box are not blended. Empty: the box is drawn whole.
    std::vector<SDL_Vertex> outline;
    std::vector<int> outlineIndices;
  };

  explicit WindowStills(Upload upload) : upload_(std::move(upload)) {}
  ~WindowStills() { clear(); }
  WindowStills(const WindowStills&) = delete;
  WindowStills& operator=(const WindowStills&) = delete;

  // The image `key` (one raster: its content and resolution) shown through `screenFromUv` on
  // an output of width x height. Its kept texture when the image covers at least a quarter of
  // the output and was drawn just so in the frame before; `raster` gives its pixels when the
  // texture is first made. None otherwise: the caller draws it. `opaqueArt` (an opaque raster,
  // drawn without alpha) and upright: every pixel whose centre it holds comes out opaque, as
  // the renderer's unblended draw of it would.
  std::optional<Shown> find(std::uint64_t key, const Affine2& screenFromUv, Color tint, bool opaqueArt, int width,
                            int height, std::uint64_t frame, const Raster& raster);
  // The same for a mesh whose box is at least 64 x 64 pixels, drawn with the very same triangles
  // in the frame before: filled once by our own fill (as the offscreen target fills meshes).
  std::optional<Shown> findMesh(const Mesh2D& mesh, int width, int height, std::uint64_t frame);
  // Forgets the images not drawn in `frame`; call once the frame is presented.
  void endFrame(std::uint64_t frame);
  void clear();
  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    std::uint64_t key = 0;
    Affine2 screenFromUv;
    Color tint;
    SDL_Rect box{};
    SDL_Texture* texture = nullptr;  // made in the second frame running
    bool opaque = false;
    std::uint64_t lastFrame = 0;
    std::vector<FlatFill> flats;  // within the box
    std::vector<SDL_Vertex> outline;  // on the output
    std::vector<int> outlineIndices;
  };
  void drop(Kept& k);
  // The entry for `key` at `box`: true when it was drawn so in the frame before (kept on);
  // otherwise it is (re)started for this frame.
  bool seen(std::uint64_t key, const Affine2& screenFromUv, Color tint, const SDL_Rect& box, std::uint64_t frame,
            std::vector<Kept>::iterator& it);
  bool make(Kept& k, PremultipliedImage& pixels);
  // The outline of a kept mesh's see-through box, when it saves enough of the box.
  void outlineTheBox(Kept& k, const PremultipliedImage& pixels);

  Upload upload_;
  std::vector<Kept> kept_;
  std::vector<SDL_Texture*> dropped_;
};

// The large rectangles of `image` (at least `minArea` pixels, the `most` largest) whose pixels
// are one opaque colour, not overlapping: runs of a colour at least 64 pixels long in each row,
// cut in to the 32-pixel columns they hold whole (the image's own edges kept), the same run in
// the rows below joined to it. A sky's bands, between its clouds and its sun.
std::vector<FlatFill> flatAreas(const PremultipliedImage& image, long minArea, size_t most);

// A convex polygon of at most `sides` corners, in image pixels, holding the whole square of
// every pixel of `image` that is not clear: the half-planes that touch those squares facing
// `sides` ways evenly spread from +x (at least 4, a multiple of 4, so it stays in the image's
// box), each corner where two neighbours' lines cross, corners that fall together merged. Empty
// for an image clear all over.
std::vector<SDL_FPoint> outlineAround(const PremultipliedImage& image, int sides);

}  // namespace rb
