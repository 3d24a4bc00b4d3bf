/*
 * Renders the report chart as SVG text: SvgPainter turns each Line into a path element and each
 * Text into a text element, buffering the output and passing it to the Writer in chunks. SVG opens
 * the document with a white background, runs Draw through the painter and closes it; SVGText
 * gathers the bytes into a string.
 */
#include "base/number.h"
#include "charts/chart.h"

#include <fmt/format.h>

namespace kelmor::charts {

// Escapes the five characters special in XML text and attributes byte by byte; multi-byte UTF-8
// sequences pass through unchanged, as none of their bytes match these.
std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '\'': out += "&#39;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&#34;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// Alpha is dropped: only red, green and blue become the six hex digits.
std::string hexColor(RGBA c) { return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b); }

// Collects the document and hands it to the writer in pieces; after the
// first failed write nothing more is written and that error is kept.
class SvgPainter final : public Painter {
 public:
  explicit SvgPainter(const Writer& writer) : writer_(writer) {}

  void put(std::string_view text) {
    if (error_) return;
    buffer_ += text;
    // Output goes to the writer once 32 KiB has gathered, so the buffer stays near that size
    // however large the chart.
    if (buffer_.size() >= 32 * 1024) flush();
  }

  void flush() {
    if (error_ || buffer_.empty()) return;
    const auto* data = reinterpret_cast<const std::uint8_t*>(buffer_.data());
    // A failed write keeps its error; the buffer is cleared either way, and put and flush do
    // nothing from then on.
    if (Status s = writer_({data, buffer_.size()}); !s) error_ = s.error();
    buffer_.clear();
  }

  Status finish() {
    flush();
    if (error_) return fail(*error_);
    return {};
  }

  void Line(double x1, double y1, double x2, double y2, RGBA color) override {
    if (error_) return;
    put(fmt::format("<path d=\"M{} {} L{} {}\" stroke=\"{}\" stroke-width=\"1.4\"/>\n", formatFixed(x1, 2),
                    formatFixed(y1, 2), formatFixed(x2, 2), formatFixed(y2, 2), hexColor(color)));
  }

  void Text(double x, double y, std::string_view text, RGBA color) override {
    if (error_) return;
    put(fmt::format("<text x=\"{}\" y=\"{}\" fill=\"{}\">{}</text>\n", formatFixed(x, 2), formatFixed(y, 2),
                    hexColor(color), escapeText(text)));
  }

 private:
  const Writer& writer_;
  std::string buffer_;
  std::optional<Error> error_;
};

}  // namespace

Status SVG(const Writer& writer, const Plot& plot) {
  SvgPainter painter(writer);
  painter.put(fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {} {}\" role=\"img\" font-family=\"sans-serif\" "
      "font-size=\"12\"><rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
      Width, Height));
  Draw(painter, plot);
  painter.put("</svg>\n");
  return painter.finish();
}

// This writer never fails, so the status from SVG can be discarded.
std::string SVGText(const Plot& plot) {
  std::string out;
  (void)SVG(
      [&](std::span<const std::uint8_t> bytes) -> Status {
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return {};
      },
      plot);
  return out;
}

}  // namespace kelmor::charts
