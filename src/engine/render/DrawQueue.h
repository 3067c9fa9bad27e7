#pragma once
// A window frame's draws, held until the frame is shown or read. Holding them lets the frame
// skip what nearer opaque draws hide wholly, clip a large draw to the part that still shows,
// and hand neighbours that share a texture, blend mode and clip to SDL as one call: on a
// software GL every full-screen fill costs milliseconds and every call tens of microseconds.
#include <SDL2/SDL_render.h>

#include <span>
#include <vector>

namespace rb {

// A rectangle of the output that a draw leaves one opaque colour all over.
struct FlatFill {
  SDL_Rect rect{};
  SDL_Color color{};
};

struct QueuedDraw {
  enum class Kind { Clear, Copy, Geometry };
  Kind kind = Kind::Geometry;
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  // Clear: the colour; Copy: the texture's colour and alpha mod.
  SDL_Color color{255, 255, 255, 255};
  SDL_Rect dst{};  // Copy
  SDL_Rect src{};  // Copy: the texture's part (empty: all of it)
  SDL_RendererFlip flip = SDL_FLIP_NONE;  // Copy
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Geometry
  SDL_Rect bounds{};  // every pixel it may change, within the screen
  SDL_Rect cover{};   // pixels it leaves wholly opaque whatever lay under them; may be empty
  int firstExtraCover = 0, extraCovers = 0;  // more such rectangles, in the queue's list
  // Set by plan(): hidden wholly, or drawn once per clip rectangle (none: unclipped). A copy
  // at its texture's size is sent as pieces, each its own part of the texture, instead of
  // once per clip (a scissor): the pieces follow what shows closely, however many covers cut it.
  bool hidden = false;
  int firstClip = 0, clipCount = 0;
  bool asPieces = false;
  int firstFlat = 0, flatCount = 0;  // a copy's flat parts, in the queue's list
};

struct DrawQueueStats {
  int queued = 0;
  int hidden = 0;
  int clipped = 0;
  int calls = 0;  // SDL draw calls made (a clear counts as one)
  int flatFills = 0;  // of those, parts of copies filled with their one colour
};

class DrawQueue {
 public:
  // Starts an empty queue for an output of this size.
  void reset(int width, int height);
  void clear(SDL_Color color);
  // `opaque`: every pixel of dst comes out fully opaque (an opaque texture, no alpha mod).
  // `src`: the part of the texture shown (null: all of it).
  void copy(SDL_Texture* texture, SDL_BlendMode blend, SDL_ScaleMode scale, SDL_Color mod, const SDL_Rect& dst,
            bool opaque, const SDL_Rect* src = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE);
  // `cover`: the pixels the triangles leave wholly opaque, if any.
  void geometry(SDL_Texture* texture, SDL_BlendMode blend, SDL_ScaleMode scale, std::span<const SDL_Vertex> vertices,
                std::span<const int> indices, const SDL_Rect* cover = nullptr);
  // An opaque rectangle of one colour, as two untextured triangles: neighbours share a call.
  void fill(const SDL_Rect& rect, SDL_Color color);
  // The last draw also leaves these rectangles wholly opaque (a blended tile's solid parts).
  void addCovers(std::span<const SDL_Rect> rects);
  // The last draw, an opaque copy at its texture's size, shows one colour all over each of
  // these rectangles. With clipping on they are filled with that colour instead of copied: on
  // a software GL a flat fill costs about 60 % of a copy of the same pixels.
  void addFlats(std::span<const FlatFill> flats);
  // Every rectangle a draw leaves wholly opaque.
  std::vector<SDL_Rect> coversOf(const QueuedDraw& draw) const;
  // The rectangles plan() clipped a draw to (none: drawn whole).
  std::span<const SDL_Rect> clipsOf(const QueuedDraw& draw) const;

  // Marks what later opaque draws hide wholly and clips large draws to what still shows.
  void plan();
  // Sends the held draws to SDL in their order and empties the queue; false (with nothing
  // more sent) when SDL refuses a call, SDL_GetError() saying why.
  bool submit(SDL_Renderer* renderer);

  const std::vector<QueuedDraw>& draws() const { return draws_; }
  bool empty() const { return draws_.empty(); }
  // What the last submit did.
  const DrawQueueStats& lastStats() const { return stats_; }
  // Off, every draw goes to SDL on its own and nothing is skipped: the reference frame.
  void setCulling(bool on) { culling_ = on; }
  bool culling() const { return culling_; }
  void setBatching(bool on) { batching_ = on; }
  // Off, a partly hidden draw is drawn whole (SDL's software renderer clips slowly).
  void setClipping(bool on) { clipping_ = on; }

 private:
  void push(QueuedDraw draw);
  bool submitOne(SDL_Renderer* renderer, size_t& i);
  bool submitGeometry(SDL_Renderer* renderer, size_t& i);
  bool submitPiece(SDL_Renderer* renderer, const QueuedDraw& draw, const SDL_Rect& piece);
  // The part `piece` of a copy with flat parts: those filled, the rest copied.
  bool submitWithFlats(SDL_Renderer* renderer, const QueuedDraw& draw, const SDL_Rect& piece);

  int width_ = 0;
  int height_ = 0;
  bool culling_ = true;
  bool batching_ = true;
  bool clipping_ = true;
  std::vector<QueuedDraw> draws_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_Rect> extraCovers_;
  std::vector<SDL_Rect> clips_;
  std::vector<FlatFill> flats_;
  std::vector<SDL_Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  DrawQueueStats stats_;
};

// The part of `rect` no rectangle of `covers` reaches, exactly, as rectangles that do not
// overlap: bands of rows between the covers' edges, each band's runs of uncovered columns, a
// run joined to the same run of the band above.
std::vector<SDL_Rect> uncoveredBands(const SDL_Rect& rect, std::span<const SDL_Rect> covers);

// At most `most` rectangles holding all of `pieces`, each the box of the pieces merged into it,
// merging first the pairs whose box adds the least area.
std::vector<SDL_Rect> mergePieces(std::vector<SDL_Rect> pieces, size_t most);

// The part of `rect` no rectangle of `covers` reaches, as rectangles that do not overlap;
// empty when they hide it all. False when it falls into more than `maxPieces` pieces (the
// caller then takes the whole rect as showing).
bool uncoveredPart(const SDL_Rect& rect, std::span<const SDL_Rect> covers, std::vector<SDL_Rect>& pieces,
                   size_t maxPieces = 64);

}  // namespace rb
