/*
 * Holds a frame's draws, works out which of them later opaque draws hide, and sends the rest to
 * SDL in their order. Recording calls append to draws_ and to shared lists of vertices, indices,
 * covers and flats, where each draw keeps index ranges. submit() runs plan(), which walks from the
 * last draw to the first while gathering opaque rectangles, then sends what is left and empties
 * the queue. reset() has to set the output size before recording, because bounds and covers are
 * cut to it. addCovers() and addFlats() act on the last draw queued, so they belong right after
 * it.
 */
#include "engine/render/DrawQueue.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

// Clipping a draw pays only where it saves a real share of a large fill, in a few pieces: each
// piece is one more call.
constexpr long kClipMinArea = 128 * 128;
constexpr size_t kMaxClips = 4;
// A copy at its texture's size goes as at most this many pieces of what shows (measured on
// the training room: 16 and 64 alike, both well ahead of four scissored clips).
constexpr size_t kMaxPieces = 16;

// A width or height of zero or less counts as no area, which makes area() == 0 the test for an
// empty rectangle throughout.
long area(const SDL_Rect& r) { return r.w > 0 && r.h > 0 ? static_cast<long>(r.w) * r.h : 0; }

// Rectangles that do not meet give a zeroed one, not whatever SDL left in `out`.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  return SDL_IntersectRect(&a, &b, &out) ? out : SDL_Rect{};
}

// The four sides of `piece` outside `hole` (which it overlaps), appended.
void subtract(const SDL_Rect& piece, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
  const int x0 = piece.x, y0 = piece.y, x1 = piece.x + piece.w, y1 = piece.y + piece.h;
  const int hx0 = std::max(x0, hole.x), hy0 = std::max(y0, hole.y);
  const int hx1 = std::min(x1, hole.x + hole.w), hy1 = std::min(y1, hole.y + hole.h);
  // Top and bottom take the piece's full width, left and right just the hole's rows, so the sides
  // never overlap. A piece {0,0,10,10} with a hole {3,4,2,2} gives {0,0,10,4}, {0,6,10,4},
  // {0,4,3,2} and {5,4,5,2}: 96 pixels, the 100 less the hole's 4.
  if (hy0 > y0) out.push_back({x0, y0, piece.w, hy0 - y0});
  if (hy1 < y1) out.push_back({x0, hy1, piece.w, y1 - hy1});
  if (hx0 > x0) out.push_back({x0, hy0, hx0 - x0, hy1 - hy0});
  if (hx1 < x1) out.push_back({hx1, hy0, x1 - hx1, hy1 - hy0});
}

// Scale modes act when SDL runs its queue, not when the call is made: draws already queued
// with the old mode are sent first.
bool setScaleMode(SDL_Renderer* renderer, SDL_Texture* texture, SDL_ScaleMode mode) {
  SDL_ScaleMode now = mode;
  // A failed query is treated as a change of mode: it flushes and sets the mode anyway.
  if (SDL_GetTextureScaleMode(texture, &now) == 0 && now == mode) return true;
  return SDL_RenderFlush(renderer) == 0 && SDL_SetTextureScaleMode(texture, mode) == 0;
}

}  // namespace

bool uncoveredPart(const SDL_Rect& rect, std::span<const SDL_Rect> covers, std::vector<SDL_Rect>& pieces,
                   size_t maxPieces) {
  pieces.clear();
  // An empty rect answers like a hidden one: true, with no pieces.
  if (area(rect) == 0) return true;
  // One cover holding it all hides it, however many others cut it into pieces first (the clear
  // under a full-screen sky that tiles drawn later cover in part).
  for (const SDL_Rect& hole : covers)
    if (area(intersect(rect, hole)) == area(rect)) return true;
  pieces.push_back(rect);
  std::vector<SDL_Rect> next;
  // Each cover cuts the pieces the covers before it left, so pieces stay free of overlap and
  // shrink in total area.
  for (const SDL_Rect& hole : covers) {
    if (area(intersect(rect, hole)) == 0) continue;
    next.clear();
    for (const SDL_Rect& piece : pieces) {
      if (area(intersect(piece, hole)) == 0)
        next.push_back(piece);
      else
        subtract(piece, hole, next);
    }
    pieces.swap(next);
    if (pieces.empty()) return true;
    // The pieces left at this point still hold everything that shows, since the remaining covers
    // could only cut more away. plan() relies on that when it merges them into clips.
    if (pieces.size() > maxPieces) return false;
  }
  return true;
}

// Cuts the rect into bands at the covers' top and bottom edges, then sweeps each band from left to
// right. A rect {0,0,10,10} with a cover {2,3,4,5} has edges 0, 3, 8, 10 and gives {0,0,10,3},
// {0,3,2,5}, {6,3,4,5} and {0,8,10,2}.
std::vector<SDL_Rect> uncoveredBands(const SDL_Rect& rect, std::span<const SDL_Rect> covers) {
  std::vector<SDL_Rect> out;
  if (area(rect) == 0) return out;
  std::vector<SDL_Rect> on;
  std::vector<int> ys = {rect.y, rect.y + rect.h};
  for (const SDL_Rect& c : covers) {
    const SDL_Rect r = intersect(rect, c);
    if (area(r) == 0) continue;
    on.push_back(r);
    ys.push_back(r.y);
    ys.push_back(r.y + r.h);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // The sweep below needs the covers by left edge: it takes the space between x and the next
  // cover's start as uncovered.
  std::sort(on.begin(), on.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.x < b.x; });
  // The rectangles that reach the band above, open to be extended down.
  std::vector<size_t> open, next;
  for (size_t b = 0; b + 1 < ys.size(); ++b) {
    const int y0 = ys[b], y1 = ys[b + 1];
    next.clear();
    int x = rect.x;
    const int end = rect.x + rect.w;
    const auto span = [&](int x0, int x1) {
      if (x1 <= x0) return;
      // `open` holds indices, not pointers, because push_back may move the elements of `out`. A
      // run with the same x and width as one in the band above grows downwards instead of starting
      // a new rectangle.
      for (const size_t k : open)
        if (out[k].x == x0 && out[k].w == x1 - x0) {
          out[k].h += y1 - y0;
          next.push_back(k);
          return;
        }
      next.push_back(out.size());
      out.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    for (const SDL_Rect& c : on) {
      // The covers' edges are all in `ys`, so a cover either spans this band fully or misses it;
      // there is no partial case.
      if (c.y > y0 || c.y + c.h < y1) continue;
      span(x, c.x);
      // The max keeps x from moving back when a cover ends inside a wider one before it. span()
      // then ignores the empty or negative run.
      x = std::max(x, c.x + c.w);
    }
    span(x, end);
    // Runs not met again in this band drop out, so a rectangle is never extended across a gap.
    open.swap(next);
  }
  return out;
}

// Greedy: each round joins one pair and so removes one piece. A box may take in covered pixels,
// which costs some drawing but no visible change, as the covers are drawn later.
std::vector<SDL_Rect> mergePieces(std::vector<SDL_Rect> pieces, size_t most) {
  const auto box = [](const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
  };
  // `most` counts as at least 1, because a single piece has no partner to merge with.
  while (pieces.size() > std::max<size_t>(most, 1)) {
    size_t bestA = 0, bestB = 1;
    long bestWaste = -1;
    for (size_t a = 0; a < pieces.size(); ++a)
      for (size_t b = a + 1; b < pieces.size(); ++b) {
        // The area the box adds beyond its two pieces: {0,0,4,4} and {6,0,4,4} have the box
        // {0,0,10,4}, so 40 - 16 - 16 = 8.
        const long waste = area(box(pieces[a], pieces[b])) - area(pieces[a]) - area(pieces[b]);
        if (bestWaste < 0 || waste < bestWaste) {
          bestWaste = waste;
          bestA = a;
          bestB = b;
        }
      }
    pieces[bestA] = box(pieces[bestA], pieces[bestB]);
    // bestB is greater than bestA, so erasing it leaves the merged box at its index.
    pieces.erase(pieces.begin() + static_cast<long>(bestB));
  }
  return pieces;
}

// The statistics and the culling, batching and clipping switches are left alone, so lastStats()
// still answers after submit() has reset the queue.
void DrawQueue::reset(int width, int height) {
  width_ = width;
  height_ = height;
  draws_.clear();
  vertices_.clear();
  indices_.clear();
  extraCovers_.clear();
  clips_.clear();
  flats_.clear();
}

void DrawQueue::addFlats(std::span<const FlatFill> flats) {
  if (draws_.empty()) return;
  QueuedDraw& d = draws_.back();
  const bool oneToOne = d.kind == QueuedDraw::Kind::Copy && d.flip == SDL_FLIP_NONE && d.src.w == d.dst.w &&
                        d.src.h == d.dst.h;
  const bool plain = d.color.r == 255 && d.color.g == 255 && d.color.b == 255 && d.color.a == 255;
  // Flats are ignored unless the copy is unscaled, unflipped, untinted and unblended, and has none
  // yet. A copy queued without `src` has an empty one and so does not count as unscaled.
  if (!oneToOne || !plain || d.blend != SDL_BLENDMODE_NONE || d.flatCount > 0) return;
  d.firstFlat = static_cast<int>(flats_.size());
  for (const FlatFill& f : flats) {
    const SDL_Rect on = intersect(f.rect, d.bounds);
    if (area(on) == 0) continue;
    flats_.push_back({on, {f.color.r, f.color.g, f.color.b, 255}});
    ++d.flatCount;
  }
}

void DrawQueue::addCovers(std::span<const SDL_Rect> rects) {
  if (draws_.empty()) return;
  QueuedDraw& d = draws_.back();
  // The first call marks where this draw's run starts in the shared list; further calls for the
  // same draw extend that run.
  if (d.extraCovers == 0) d.firstExtraCover = static_cast<int>(extraCovers_.size());
  const SDL_Rect screen{0, 0, width_, height_};
  for (const SDL_Rect& r : rects) {
    // Only the extra covers of the last draw may sit at the end of the list.
    if (d.firstExtraCover + d.extraCovers != static_cast<int>(extraCovers_.size())) return;
    const SDL_Rect on = intersect(r, screen);
    if (area(on) == 0) continue;
    extraCovers_.push_back(on);
    ++d.extraCovers;
  }
}

// The span points into clips_, so a later plan() or reset() may invalidate it.
std::span<const SDL_Rect> DrawQueue::clipsOf(const QueuedDraw& d) const {
  return std::span(clips_).subspan(static_cast<size_t>(d.firstClip), static_cast<size_t>(d.clipCount));
}

std::vector<SDL_Rect> DrawQueue::coversOf(const QueuedDraw& d) const {
  std::vector<SDL_Rect> out;
  if (area(d.cover) > 0) out.push_back(d.cover);
  out.insert(out.end(), extraCovers_.begin() + d.firstExtraCover,
             extraCovers_.begin() + d.firstExtraCover + d.extraCovers);
  return out;
}

// Cuts bounds and cover to the screen but leaves dst whole: submitPiece() measures the texture
// offset from dst.
void DrawQueue::push(QueuedDraw draw) {
  const SDL_Rect screen{0, 0, width_, height_};
  draw.bounds = intersect(draw.bounds, screen);
  draw.cover = intersect(draw.cover, screen);
  draws_.push_back(draw);
}

void DrawQueue::clear(SDL_Color color) {
  QueuedDraw d;
  d.kind = QueuedDraw::Kind::Clear;
  d.color = color;
  d.blend = SDL_BLENDMODE_NONE;
  // A clear overwrites the whole output whatever its alpha, so it is a cover too and plan() can
  // hide the draws before it.
  d.bounds = d.cover = {0, 0, width_, height_};
  push(d);
}

void DrawQueue::copy(SDL_Texture* texture, SDL_BlendMode blend, SDL_ScaleMode scale, SDL_Color mod, const SDL_Rect& dst,
                     bool opaque, const SDL_Rect* src, SDL_RendererFlip flip) {
  QueuedDraw d;
  d.kind = QueuedDraw::Kind::Copy;
  d.texture = texture;
  d.blend = blend;
  d.scale = scale;
  d.color = mod;
  d.dst = dst;
  if (src) d.src = *src;
  d.flip = flip;
  d.bounds = dst;
  // `opaque` is taken on the caller's word. If it were wrongly true, draws that should show
  // through would be skipped.
  if (opaque) d.cover = dst;
  push(d);
}

void DrawQueue::geometry(SDL_Texture* texture, SDL_BlendMode blend, SDL_ScaleMode scale,
                         std::span<const SDL_Vertex> vertices, std::span<const int> indices, const SDL_Rect* cover) {
  if (vertices.empty() || indices.empty()) return;
  QueuedDraw d;
  d.kind = QueuedDraw::Kind::Geometry;
  d.texture = texture;
  d.blend = blend;
  d.scale = scale;
  d.firstVertex = static_cast<int>(vertices_.size());
  d.vertexCount = static_cast<int>(vertices.size());
  // Indices are stored as given, counted from this draw's own first vertex; submitGeometry()
  // shifts them when it joins draws.
  d.firstIndex = static_cast<int>(indices_.size());
  d.indexCount = static_cast<int>(indices.size());
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  // A pixel is filled when its centre is inside: one pixel of margin is plenty. Positions far
  // off screen are cut to it before they can overflow an int.
  const auto at = [](float v, float limit) { return static_cast<int>(std::clamp(v, -1.0f, limit + 1.0f)); };
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  if (!(x0 <= x1 && y0 <= y1)) return;  // a NaN position draws nothing
  // With a width of 1280, an x of 1e9 becomes 1281 and one of -5000 becomes -1; push() then cuts
  // off the margin outside the screen.
  const int bx0 = at(std::floor(x0) - 1, w), by0 = at(std::floor(y0) - 1, h);
  const int bx1 = at(std::ceil(x1) + 1, w), by1 = at(std::ceil(y1) + 1, h);
  d.bounds = {bx0, by0, bx1 - bx0, by1 - by0};
  if (cover) d.cover = *cover;
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  push(d);
}

void DrawQueue::fill(const SDL_Rect& rect, SDL_Color color) {
  if (area(rect) == 0) return;
  // Forced opaque, since the rect is also passed as the draw's cover.
  color.a = 255;
  const auto at = [](int v) { return static_cast<float>(v); };
  const float x0 = at(rect.x), y0 = at(rect.y), x1 = at(rect.x + rect.w), y1 = at(rect.y + rect.h);
  const SDL_Vertex v[4] = {{{x0, y0}, color, {0, 0}}, {{x1, y0}, color, {0, 0}}, {{x1, y1}, color, {0, 0}},
                           {{x0, y1}, color, {0, 0}}};
  constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  geometry(nullptr, SDL_BLENDMODE_NONE, SDL_ScaleModeLinear, v, kQuad, &rect);
  // Its pixels exactly: a later draw over all of them hides it.
  const SDL_Rect screen{0, 0, width_, height_};
  // Replaces the bounds geometry() widened by its margin: {10,10,20,20} would have become
  // {9,9,22,22}, which a cover of the same size could not hide.
  draws_.back().bounds = intersect(rect, screen);
}

void DrawQueue::plan() {
  stats_ = {};
  stats_.queued = static_cast<int>(draws_.size());
  std::vector<SDL_Rect> covers, pieces;
  // Going backwards, `covers` holds just what later draws leave opaque when draw k is judged.
  for (size_t k = draws_.size(); k-- > 0;) {
    QueuedDraw& d = draws_[k];
    d.hidden = false;
    d.clipCount = 0;
    if (!culling_) continue;
    // When uncoveredPart() gives up it leaves pieces behind, so the draw counts as showing. A
    // hidden draw adds no covers: they would lie in pixels already covered.
    if (area(d.bounds) == 0 || (uncoveredPart(d.bounds, covers, pieces) && pieces.empty())) {
      d.hidden = true;
      ++stats_.hidden;
      continue;
    }
    d.asPieces = false;
    const bool oneToOne = d.kind == QueuedDraw::Kind::Copy && d.flip == SDL_FLIP_NONE && d.src.w == d.dst.w &&
                          d.src.h == d.dst.h;
    if (clipping_ && oneToOne && area(d.bounds) >= kClipMinArea && !pieces.empty()) {
      // Computed afresh from all covers, as `pieces` may come from a search that stopped early.
      std::vector<SDL_Rect> shows = uncoveredBands(d.bounds, covers);
      if (shows.size() > kMaxPieces) shows = mergePieces(std::move(shows), kMaxPieces);
      long shown = 0;
      for (const SDL_Rect& c : shows) shown += area(c);
      // Any saving is enough here, because pieces need no clip rectangle; a copy that shows whole
      // stays one call.
      if (shown < area(d.bounds)) {
        d.firstClip = static_cast<int>(clips_.size());
        d.clipCount = static_cast<int>(shows.size());
        d.asPieces = true;
        clips_.insert(clips_.end(), shows.begin(), shows.end());
      }
    } else if (clipping_ && d.kind != QueuedDraw::Kind::Clear && area(d.bounds) >= kClipMinArea && !pieces.empty()) {
      // SDL_RenderClear ignores the clip rectangle.
      const std::vector<SDL_Rect> clips = mergePieces(pieces, kMaxClips);
      long shown = 0;
      for (const SDL_Rect& c : clips) shown += area(c);
      // Clips are used when at most three quarters of the bounds remain: for 256x256, 65536
      // pixels, up to 49152.
      if (shown * 4 <= area(d.bounds) * 3) {
        d.firstClip = static_cast<int>(clips_.size());
        d.clipCount = static_cast<int>(clips.size());
        clips_.insert(clips_.end(), clips.begin(), clips.end());
      }
    }
    // Added after the draw was judged, so it cannot hide itself.
    if (area(d.cover) > 0) covers.push_back(d.cover);
    covers.insert(covers.end(), extraCovers_.begin() + d.firstExtraCover,
                  extraCovers_.begin() + d.firstExtraCover + d.extraCovers);
  }
}

bool DrawQueue::submit(SDL_Renderer* renderer) {
  plan();
  bool ok = true;
  for (size_t i = 0; ok && i < draws_.size(); ++i) {
    if (draws_[i].hidden) continue;
    const std::span<const SDL_Rect> clips = clipsOf(draws_[i]);
    // Flats are left out when culling or clipping is off, so the copy then takes its pixels from
    // the texture alone.
    const bool flat = draws_[i].flatCount > 0 && culling_ && clipping_;
    if (clips.empty()) {
      // submitOne() may move i on to the last geometry it batched, and the loop continues after
      // that one.
      ok = flat ? submitWithFlats(renderer, draws_[i], draws_[i].bounds) : submitOne(renderer, i);
      continue;
    }
    ++stats_.clipped;
    if (draws_[i].asPieces) {
      for (const SDL_Rect& piece : clips)
        ok = ok && (flat ? submitWithFlats(renderer, draws_[i], piece) : submitPiece(renderer, draws_[i], piece));
      continue;
    }
    for (const SDL_Rect& clip : clips) {
      // Each clip has to start from the same draw, so a copy of i is passed. A clipped draw is
      // never batched, so no neighbour is drawn under its clip.
      size_t same = i;
      ok = ok && SDL_RenderSetClipRect(renderer, &clip) == 0 && submitOne(renderer, same);
    }
    // Runs even after a failure, so that no clip rectangle stays set on the renderer.
    ok = SDL_RenderSetClipRect(renderer, nullptr) == 0 && ok;
  }
  // The queue is emptied on failure too; draws not yet sent are dropped.
  reset(width_, height_);
  return ok;
}

// The part `piece` of a copy at its texture's size.
bool DrawQueue::submitPiece(SDL_Renderer* renderer, const QueuedDraw& d, const SDL_Rect& piece) {
  ++stats_.calls;
  // The offset within dst is used unscaled, which needs src and dst of equal size. With src at
  // (100,0), dst at (20,10) and a piece at (50,10), the source starts at (130,0).
  const SDL_Rect src{d.src.x + piece.x - d.dst.x, d.src.y + piece.y - d.dst.y, piece.w, piece.h};
  // Blend, scale and mods stay with the texture between calls, so each call sets them again in
  // case another draw changed them.
  return SDL_SetTextureBlendMode(d.texture, d.blend) == 0 && setScaleMode(renderer, d.texture, d.scale) &&
         SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b) == 0 &&
         SDL_SetTextureAlphaMod(d.texture, d.color.a) == 0 && SDL_RenderCopy(renderer, d.texture, &src, &piece) == 0;
}

bool DrawQueue::submitWithFlats(SDL_Renderer* renderer, const QueuedDraw& d, const SDL_Rect& piece) {
  std::vector<SDL_Rect> filled;
  bool ok = true;
  for (int k = d.firstFlat; ok && k < d.firstFlat + d.flatCount; ++k) {
    const FlatFill& f = flats_[static_cast<size_t>(k)];
    const SDL_Rect on = intersect(f.rect, piece);
    if (area(on) == 0) continue;
    ++stats_.calls;
    ++stats_.flatFills;
    ok = SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE) == 0 &&
         SDL_SetRenderDrawColor(renderer, f.color.r, f.color.g, f.color.b, 255) == 0 &&
         SDL_RenderFillRect(renderer, &on) == 0;
    filled.push_back(on);
  }
  // No flat part reaches this piece, so it goes as one copy.
  if (filled.empty()) return ok && submitPiece(renderer, d, piece);
  // Copies what the fills left; when they cover the whole piece there is nothing to copy.
  for (const SDL_Rect& rest : uncoveredBands(piece, filled)) ok = ok && submitPiece(renderer, d, rest);
  return ok;
}

// Draw i, with the geometry after it that can share its call; `i` ends on the last one taken.
bool DrawQueue::submitOne(SDL_Renderer* renderer, size_t& i) {
  const QueuedDraw& d = draws_[i];
  ++stats_.calls;
  switch (d.kind) {
    case QueuedDraw::Kind::Clear:
      return SDL_SetRenderDrawColor(renderer, d.color.r, d.color.g, d.color.b, d.color.a) == 0 &&
             SDL_RenderClear(renderer) == 0;
    case QueuedDraw::Kind::Copy:
      // An empty src stands for the whole texture, which SDL takes as a null pointer.
      return SDL_SetTextureBlendMode(d.texture, d.blend) == 0 && setScaleMode(renderer, d.texture, d.scale) &&
             SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b) == 0 &&
             SDL_SetTextureAlphaMod(d.texture, d.color.a) == 0 &&
             (d.flip == SDL_FLIP_NONE
                  ? SDL_RenderCopy(renderer, d.texture, area(d.src) > 0 ? &d.src : nullptr, &d.dst)
                  : SDL_RenderCopyEx(renderer, d.texture, area(d.src) > 0 ? &d.src : nullptr, &d.dst, 0, nullptr, d.flip)) == 0;
    case QueuedDraw::Kind::Geometry:
      return submitGeometry(renderer, i);
  }
  return false;
}

// Draw i and the visible geometry after it with the same texture, blend mode, scale mode and
// clip, as one call; `i` ends on the last one taken. Triangles are filled in their order, so
// one call shows what the separate calls would.
bool DrawQueue::submitGeometry(SDL_Renderer* renderer, size_t& i) {
  const QueuedDraw& first = draws_[i];
  batchVertices_.clear();
  batchIndices_.clear();
  for (size_t k = i; k < draws_.size(); ++k) {
    const QueuedDraw& d = draws_[k];
    // Hidden draws do not end a batch, so visible neighbours on both sides of one can still share
    // a call.
    if (d.hidden) continue;
    if (k > i && (!batching_ || first.clipCount > 0 || d.clipCount > 0 || d.kind != QueuedDraw::Kind::Geometry ||
                  d.texture != first.texture || d.blend != first.blend || d.scale != first.scale))
      break;
    const int base = static_cast<int>(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), vertices_.begin() + d.firstVertex,
                          vertices_.begin() + d.firstVertex + d.vertexCount);
    // Shifts the indices past the vertices already batched: for a second quad, 0,1,2,0,2,3 becomes
    // 4,5,6,4,6,7.
    for (int n = 0; n < d.indexCount; ++n) batchIndices_.push_back(base + indices_[d.firstIndex + n]);
    i = k;
  }
  bool ok = true;
  if (first.texture) {
    // The mods go back to full because a copy of the same texture may have left a tint; the
    // vertices carry their own colours.
    ok = SDL_SetTextureBlendMode(first.texture, first.blend) == 0 && setScaleMode(renderer, first.texture, first.scale) &&
         SDL_SetTextureColorMod(first.texture, 255, 255, 255) == 0 && SDL_SetTextureAlphaMod(first.texture, 255) == 0;
  } else {
    // Without a texture, SDL takes the blend mode from the renderer's draw state.
    ok = SDL_SetRenderDrawBlendMode(renderer, first.blend) == 0;
  }
  return ok && SDL_RenderGeometry(renderer, first.texture, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                                  batchIndices_.data(), static_cast<int>(batchIndices_.size())) == 0;
}

}  // namespace rb
