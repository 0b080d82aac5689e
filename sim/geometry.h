// Points and rectangles in client pixels of the game area.
#pragma once

namespace vxmr::sim {

// A pixel position; equality compares both coordinates.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Left/top inclusive, right()/bottom() exclusive.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
  // A point on the right or bottom edge lies outside: for {10, 10, 5, 5}, x runs 10 to 14, so x =
  // 15 fails.
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
  }
  // Strict comparisons mean that rectangles which only share an edge do not intersect.
  bool intersects(const Rect& r) const {
    return x < r.right() && r.x < right() && y < r.bottom() && r.y < bottom();
  }
  // Shrinks by d on every side, so w and h drop by 2 * d; a negative d grows the rectangle.
  Rect inset(int d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  Rect moved(int dx, int dy) const { return {x + dx, y + dy, w, h}; }
  bool operator==(const Rect&) const = default;
};

}  // namespace vxmr::sim
