// Asks the X server what a test needs to know about a window, or sends it
// the window manager's close request, which xdotool cannot:
//   xwindow close WINDOW      WM_DELETE_WINDOW, as a title bar's close button
//   xwindow minsize WINDOW    prints "W H" of the minimum size hint
//   xwindow pixel WINDOW X Y  prints "R G B" of a pixel of the window's content
//   xwindow box WINDOW X0 Y0 X1 Y1
//                             prints "X Y R G B", a line for each pixel of
//                             the box (its corners included), row by row
//   xwindow title WINDOW      prints "TYPE TEXT" of _NET_WM_NAME and, on a
//                             second line, of WM_NAME ("none" when unset)
//   xwindow shot WINDOW FILE  writes the window's content as a PNG picture
//   xwindow shows WINDOW FILE succeeds when the window's content is the
//                             binary PPM picture FILE stretched to the
//                             window's size, nearest neighbour; prints the
//                             number of pixels that differ
//   xwindow count WINDOW X0 Y0 X1 Y1 R G B
//                             prints how many pixels of the box (ends
//                             included) have the colour; succeeds when some do
#include "base/image.h"
#include "base/png.h"
#include "engine/native_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The colour of an X pixel, one channel at a time.
std::uint8_t channel(unsigned long p, unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return std::uint8_t(((p >> shift) & mask) * 255 / (mask ? mask : 1));
}

// A binary PPM picture as BGRA; false when the file is not one.
bool readPPM(const char* path, int* w, int* h, std::vector<std::uint8_t>* bgra) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int depth = 0;
  if (!(in >> magic >> *w >> *h >> depth) || magic != "P6" || depth != 255 || *w <= 0 || *h <= 0) return false;
  in.get();
  std::string rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (rgb.size() != std::size_t(*w) * std::size_t(*h) * 3) return false;
  bgra->resize(std::size_t(*w) * std::size_t(*h) * 4);
  for (std::size_t i = 0; i * 3 < rgb.size(); ++i) {
    (*bgra)[i * 4] = std::uint8_t(rgb[i * 3 + 2]);
    (*bgra)[i * 4 + 1] = std::uint8_t(rgb[i * 3 + 1]);
    (*bgra)[i * 4 + 2] = std::uint8_t(rgb[i * 3]);
    (*bgra)[i * 4 + 3] = 255;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3)
    return std::fprintf(stderr, "usage: xwindow close|minsize|pixel|box|title|shot|shows|count WINDOW "
                                "[X Y | X0 Y0 X1 Y1 | FILE | X0 Y0 X1 Y1 R G B]\n"), 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::fprintf(stderr, "no display\n"), 1;
  Window w = std::strtoul(argv[2], nullptr, 0);
  if (std::strcmp(argv[1], "close") == 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
  } else if (std::strcmp(argv[1], "minsize") == 0) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(d, w, &hints, &supplied) || !(hints.flags & PMinSize)) {
      return std::fprintf(stderr, "no minimum size\n"), 1;
    }
    std::printf("%d %d\n", hints.min_width, hints.min_height);
  } else if (std::strcmp(argv[1], "pixel") == 0 && argc == 5) {
    int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return std::fprintf(stderr, "no image\n"), 1;
    unsigned long p = XGetPixel(img, 0, 0);
    auto channel = [p](unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1)) mask >>= 1, ++shift;
      return int(((p >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    std::printf("%d %d %d\n", channel(img->red_mask), channel(img->green_mask), channel(img->blue_mask));
    XDestroyImage(img);
  } else if (std::strcmp(argv[1], "box") == 0 && argc == 7) {
    // One read of the server for a whole box: a script scanning a region
    // pixel by pixel would start a process for each.
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), x1 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
    if (x1 < x0 || y1 < y0) return std::fprintf(stderr, "empty box\n"), 2;
    XImage* img = XGetImage(d, w, x0, y0, unsigned(x1 - x0 + 1), unsigned(y1 - y0 + 1), AllPlanes, ZPixmap);
    if (!img) return std::fprintf(stderr, "no image\n"), 1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const unsigned long p = XGetPixel(img, x - x0, y - y0);
        std::printf("%d %d %d %d %d\n", x, y, channel(p, img->red_mask), channel(p, img->green_mask),
                    channel(p, img->blue_mask));
      }
    XDestroyImage(img);
  } else if (std::strcmp(argv[1], "title") == 0) {
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                             &count, &after, &data) != Success ||
          type == None) {
        std::printf("none\n");
      } else {
        char* typeName = XGetAtomName(d, type);
        std::printf("%s %.*s\n", typeName, int(count), reinterpret_cast<const char*>(data));
        XFree(typeName);
      }
      if (data) XFree(data);
    }
  } else if (std::strcmp(argv[1], "shot") == 0 && argc == 4) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return std::fprintf(stderr, "no window\n"), 1;
    XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img) return std::fprintf(stderr, "no image\n"), 1;
    kelmor::Image picture(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        picture.Set(x, y, {channel(p, img->red_mask), channel(p, img->green_mask), channel(p, img->blue_mask), 255});
      }
    XDestroyImage(img);
    auto png = kelmor::EncodePNG(picture);
    if (!png) return std::fprintf(stderr, "%s\n", png.error().message().c_str()), 1;
    std::ofstream(argv[3], std::ios::binary) << *png;
  } else if (std::strcmp(argv[1], "shows") == 0 && argc == 4) {
    int pw = 0, ph = 0;
    std::vector<std::uint8_t> picture;
    if (!readPPM(argv[3], &pw, &ph, &picture)) return std::fprintf(stderr, "%s: not a binary PPM picture\n", argv[3]), 1;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return std::fprintf(stderr, "no window\n"), 1;
    XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img) return std::fprintf(stderr, "no image\n"), 1;
    const std::vector<std::uint8_t> want = kelmor::engine::StretchNearest(picture.data(), pw, ph, a.width, a.height);
    long differ = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        const std::uint8_t* q = &want[(std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 4];
        if (channel(p, img->blue_mask) != q[0] || channel(p, img->green_mask) != q[1] || channel(p, img->red_mask) != q[2])
          ++differ;
      }
    XDestroyImage(img);
    std::printf("%ld\n", differ);
    XCloseDisplay(d);
    return differ == 0 ? 0 : 1;
  } else if (std::strcmp(argv[1], "count") == 0 && argc == 10) {
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), x1 = std::atoi(argv[5]), y1 = std::atoi(argv[6]);
    const int r = std::atoi(argv[7]), g = std::atoi(argv[8]), b = std::atoi(argv[9]);
    if (x1 < x0 || y1 < y0) return std::fprintf(stderr, "empty box\n"), 2;
    XImage* img = XGetImage(d, w, x0, y0, unsigned(x1 - x0 + 1), unsigned(y1 - y0 + 1), AllPlanes, ZPixmap);
    if (!img) return std::fprintf(stderr, "no image\n"), 1;
    long found = 0;
    for (int y = 0; y <= y1 - y0; ++y)
      for (int x = 0; x <= x1 - x0; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        if (channel(p, img->red_mask) == r && channel(p, img->green_mask) == g && channel(p, img->blue_mask) == b) ++found;
      }
    XDestroyImage(img);
    std::printf("%ld\n", found);
    XCloseDisplay(d);
    return found > 0 ? 0 : 1;
  } else {
    return std::fprintf(stderr, "unknown command %s\n", argv[1]), 2;
  }
  XCloseDisplay(d);
  return 0;
}
