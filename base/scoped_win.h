// Owners of Win32 handles, one line at the place of use: each gives back what
// it holds when it goes out of scope, the way its kind must be given back, so
// an early return cannot leak a device context or leave a bitmap selected.
// None of them can be copied; a null or failed handle is held and ignored.
#pragma once

#include <windows.h>

namespace vxmr::win {

// A kernel handle (thread, event, file) closed with CloseHandle. Holds
// nothing for both null and INVALID_HANDLE_VALUE, since CreateFile and
// CreateThread fail with different ones.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE h = nullptr) : h_(h) {}
  ~ScopedHandle() {
    if (valid()) CloseHandle(h_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// A device context of a window, or of the screen for a null window, from
// GetDC (client area) or GetWindowDC (the whole window); released to it.
class WindowDc {
 public:
  enum class Part { kClient, kWholeWindow };
  explicit WindowDc(HWND window, Part part = Part::kClient)
      : window_(window), dc_(part == Part::kClient ? GetDC(window) : GetWindowDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory device context (CreateCompatibleDC), deleted.
class MemoryDc {
 public:
  explicit MemoryDc(HDC like = nullptr) : dc_(CreateCompatibleDC(like)) {}
  ~MemoryDc() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;

  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A GDI object (bitmap, font, brush) deleted with DeleteObject. It must not
// be selected into a DC by then: declare it before the SelectedObject that
// selects it, so that the selection is undone first.
template <typename T>
class GdiObject {
 public:
  explicit GdiObject(T object = nullptr) : object_(object) {}
  ~GdiObject() {
    if (object_) DeleteObject(object_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  T get() const { return object_; }

 private:
  T object_;
};

// An object selected into a DC for as long as this lives; the object it
// replaced is selected back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (ok()) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

  bool ok() const { return old_ != nullptr && old_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace vxmr::win
