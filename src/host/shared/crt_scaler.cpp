#include "host/shared/crt_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glacius::host {

namespace {

// The monitor, in the picture's terms (a line is one picture line high, a
// pixel one pixel of the 320-pixel graphics screen wide).
constexpr double kGamma = 2.2;
// The beam's height as a spread (standard deviation), in lines, for the
// darkest and the brightest light: dim sweeps leave wide dark gaps, white
// ones nearly close them.
constexpr double kBeamSpreadDim = 0.17;
constexpr double kBeamSpreadBright = 0.27;
// The least spread, in frame rows: on a small frame the sweeps blur into
// each other rather than beat against the rows.
constexpr double kLeastSpreadInRows = 0.55;
// A sweep's light at its centre against the picture's: more than the picture
// so that the picture, gaps and all, stays about as bright as it was.
constexpr double kBeamGain = 1.3;
// The spot's spread across, in pixels: soft edges, still one pixel a pixel.
constexpr double kSpotSpread = 0.42;
// The glow: the light spread this far (in pixels and lines) and this much of it added.
constexpr double kGlowSpreadAcross = 1.6;
constexpr double kGlowSpreadDown = 1.4;
constexpr double kGlowStrength = 0.09;
constexpr int kGraphicsWidth = 320;
constexpr int kPad = 2;  // black pixels on each side of a padded line

constexpr int kLightMax = 4095;

// Normalised weights of a Gaussian of `spread` over -reach..reach, in parts
// of `total` that add up to it exactly.
std::vector<std::uint16_t> gaussianWeights(double spread, int reach, int total) {
    std::vector<double> raw(static_cast<std::size_t>(2 * reach + 1));
    double sum = 0;
    for (int k = -reach; k <= reach; ++k) {
        const double w = std::exp(-0.5 * (k / spread) * (k / spread));
        raw[static_cast<std::size_t>(k + reach)] = w;
        sum += w;
    }
    std::vector<std::uint16_t> weights(raw.size());
    int given = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        weights[i] = static_cast<std::uint16_t>(std::lround(raw[i] / sum * total));
        given += weights[i];
    }
    weights[static_cast<std::size_t>(reach)] =
        static_cast<std::uint16_t>(weights[static_cast<std::size_t>(reach)] + total - given);
    return weights;
}

}  // namespace

CrtScaler::CrtScaler(PixelOrder order)
    : redShift_(order == PixelOrder::Rgb ? 16 : 0),
      blueShift_(order == PixelOrder::Rgb ? 0 : 16),
      opaque_(order == PixelOrder::Rgba ? 0xFF000000U : 0) {
    for (int v = 0; v < 256; ++v)
        toLinear_[static_cast<std::size_t>(v)] =
            static_cast<std::uint16_t>(std::lround(std::pow(v / 255.0, kGamma) * kLightMax));
    for (int l = 0; l < kLinearLevels; ++l) {
        toGamma_[static_cast<std::size_t>(l)] =
            static_cast<std::uint8_t>(std::lround(std::pow(l / double(kLightMax), 1.0 / kGamma) * 255));
        toCode_[static_cast<std::size_t>(l)] =
            static_cast<std::uint8_t>(std::lround(std::sqrt(l / double(kLightMax)) * 255));
    }
}

void CrtScaler::prepare(const RgbImage& picture, int frameWidth, int frameHeight) {
    frameWidth = std::max(1, frameWidth);
    frameHeight = std::max(1, frameHeight);
    if (picture.width == pictureWidth_ && picture.height == pictureHeight_ && frameWidth == frameWidth_ &&
        frameHeight == frameHeight_ && !beam_.empty())
        return;
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    const int w = std::max(1, pictureWidth_);
    const int h = std::max(1, pictureHeight_);
    // A text screen of 640 pixels has pixels half as wide: the spot and the
    // glow keep their size on the tube.
    const double pixelsPerGraphicsPixel = static_cast<double>(w) / kGraphicsWidth;

    // The beam's profile: the light a sweep of each level gives a row at
    // each distance from its centre.
    const double leastSpread = kLeastSpreadInRows * h / frameHeight_;
    beam_.assign(static_cast<std::size_t>(kDistances) * kBeamLevels, 0);
    for (int d = 0; d < kDistances; ++d) {
        const double distance = static_cast<double>(d) / (kDistances - 1);
        for (int level = 0; level < kBeamLevels; ++level) {
            const double code = static_cast<double>(level) / (kBeamLevels - 1);
            const double light = code * code;
            const double spread = std::max(leastSpread, kBeamSpreadDim + (kBeamSpreadBright - kBeamSpreadDim) * light);
            const double lit = kBeamGain * light * std::exp(-0.5 * (distance / spread) * (distance / spread));
            beam_[static_cast<std::size_t>(d * kBeamLevels + level)] =
                static_cast<std::uint16_t>(std::lround(lit * kLightMax));
        }
    }

    // Across: each frame column's soft spot over the picture pixels nearest it.
    const double spot = kSpotSpread * pixelsPerGraphicsPixel;
    soft_.assign(static_cast<std::size_t>(frameWidth_), SoftTap{});
    glowTaps_.assign(static_cast<std::size_t>(frameWidth_), GlowTap{});
    for (int x = 0; x < frameWidth_; ++x) {
        const double at = (x + 0.5) * w / frameWidth_ - 0.5;
        const int base = static_cast<int>(std::floor(at));
        SoftTap& tap = soft_[static_cast<std::size_t>(x)];
        tap.first = base - 1 + kPad;
        std::array<double, kSoftTaps> raw{};
        double sum = 0;
        for (int k = 0; k < kSoftTaps; ++k) {
            const double off = (base - 1 + k - at) / spot;
            raw[static_cast<std::size_t>(k)] = std::exp(-0.5 * off * off);
            sum += raw[static_cast<std::size_t>(k)];
        }
        int given = 0;
        std::size_t largest = 0;
        for (std::size_t k = 0; k < kSoftTaps; ++k) {
            tap.weight[k] = static_cast<std::uint16_t>(std::lround(raw[k] / sum * kLinearLevels));
            given += tap.weight[k];
            if (raw[k] > raw[largest]) largest = k;
        }
        tap.weight[largest] = static_cast<std::uint16_t>(tap.weight[largest] + kLinearLevels - given);

        GlowTap& glow = glowTaps_[static_cast<std::size_t>(x)];
        const double clamped = std::clamp(at, 0.0, static_cast<double>(w - 1));
        glow.first = std::min(static_cast<int>(std::floor(clamped)), std::max(0, w - 2));
        glow.weight = w < 2 ? 0 : static_cast<std::uint32_t>(std::lround((clamped - glow.first) * 256));
    }

    // Down: each frame row between the two sweeps nearest its centre.
    rows_.assign(static_cast<std::size_t>(frameHeight_), RowTap{});
    for (int y = 0; y < frameHeight_; ++y) {
        const double at = (y + 0.5) * h / frameHeight_ - 0.5;
        RowTap& tap = rows_[static_cast<std::size_t>(y)];
        tap.above = static_cast<int>(std::floor(at));
        const double t = at - tap.above;
        tap.nearDistance = static_cast<int>(std::lround(t * (kDistances - 1)));
        tap.farDistance = static_cast<int>(std::lround((1 - t) * (kDistances - 1)));
        tap.below = static_cast<std::uint32_t>(std::lround(t * 256));
    }

    glowAcross_ = static_cast<int>(std::ceil(2.5 * kGlowSpreadAcross * pixelsPerGraphicsPixel));
    glowDown_ = static_cast<int>(std::ceil(2.5 * kGlowSpreadDown));
    glowAcrossWeights_ = gaussianWeights(kGlowSpreadAcross * pixelsPerGraphicsPixel, glowAcross_, kLinearLevels);
    glowDownWeights_ =
        gaussianWeights(kGlowSpreadDown, glowDown_, static_cast<int>(std::lround(kGlowStrength * kLinearLevels)));

    const auto lineSize = static_cast<std::size_t>(w) * 3;
    padded_.assign(static_cast<std::size_t>(w + 2 * kPad) * 3, 0);
    // The old frame's buffers go before the new ones are made, so that the
    // two are never held at once.
    for (std::vector<std::uint8_t>& line : swept_) line.assign(static_cast<std::size_t>(frameWidth_) * 3, 0);
    forgetSwept();
    litAcross_.assign(static_cast<std::size_t>(h) * lineSize, 0);
    glow_.assign(static_cast<std::size_t>(h) * lineSize, 0);
    glowRow_.assign(lineSize, 0);
    dark_.assign(std::max(lineSize, static_cast<std::size_t>(frameWidth_) * 3), 0);
    scaled_ = false;
}

void CrtScaler::linearLine(const RgbImage& picture, int y) {
    const std::uint32_t* in =
        picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pictureWidth_);
    std::uint16_t* line = padded_.data() + kPad * 3;
    for (int x = 0; x < pictureWidth_; ++x) {
        const std::uint32_t p = in[x];
        line[3 * x] = toLinear_[(p >> 16) & 0xFF];
        line[3 * x + 1] = toLinear_[(p >> 8) & 0xFF];
        line[3 * x + 2] = toLinear_[p & 0xFF];
    }
}

void CrtScaler::spreadLines(const RgbImage& picture, int first, int end, Span pixels) {
    const int w = pictureWidth_;
    const std::uint16_t* line = padded_.data() + kPad * 3;
    for (int y = first; y < end; ++y) {
        linearLine(picture, y);
        std::uint8_t* lit = litAcross_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
        for (int x = pixels.first; x < pixels.end; ++x) {
            const int from = std::max(0, x - glowAcross_);
            const int to = std::min(w - 1, x + glowAcross_);
            for (int c = 0; c < 3; ++c) {
                std::uint32_t sum = 0;
                for (int k = from; k <= to; ++k)
                    sum += std::uint32_t{glowAcrossWeights_[static_cast<std::size_t>(k - x + glowAcross_)]} *
                           line[3 * k + c];
                lit[3 * x + c] = static_cast<std::uint8_t>(sum >> 16);
            }
        }
    }
}

const std::uint8_t* CrtScaler::sweptLine(int y, Span columns) {
    if (picture_ == nullptr || y < 0 || y >= pictureHeight_) return dark_.data();
    // Two lines at a time: a row is made of a line and the next, which never
    // share a slot; the rows go down in order, so each line is softened
    // about once for all the rows it lights.
    const auto slot = static_cast<std::size_t>(y & 1);
    if (sweptTag_[slot] == y) return swept_[slot].data();
    sweptTag_[slot] = y;
    linearLine(*picture_, y);
    std::uint8_t* swept = swept_[slot].data();
    for (int x = columns.first; x < columns.end; ++x) {
        const SoftTap& tap = soft_[static_cast<std::size_t>(x)];
        const std::uint16_t* from = padded_.data() + static_cast<std::size_t>(tap.first) * 3;
        for (std::size_t c = 0; c < 3; ++c) {
            std::uint32_t sum = 0;
            for (std::size_t k = 0; k < kSoftTaps; ++k) sum += std::uint32_t{tap.weight[k]} * from[3 * k + c];
            swept[3 * x + static_cast<int>(c)] = toCode_[sum >> 12];
        }
    }
    return swept;
}

void CrtScaler::forgetSwept() { sweptTag_ = {-1, -1}; }

void CrtScaler::glowLines(int first, int end, Span pixels) {
    const int h = pictureHeight_;
    const auto lineSize = static_cast<std::size_t>(pictureWidth_) * 3;
    const auto from = static_cast<std::size_t>(pixels.first) * 3;
    const auto to = static_cast<std::size_t>(pixels.end) * 3;
    for (int y = first; y < end; ++y) {
        std::uint8_t* glow = glow_.data() + static_cast<std::size_t>(y) * lineSize;
        std::vector<std::uint32_t>& sum = glowSum_;
        sum.resize(lineSize);
        std::fill(sum.begin() + static_cast<std::ptrdiff_t>(from), sum.begin() + static_cast<std::ptrdiff_t>(to), 0U);
        for (int k = std::max(0, y - glowDown_); k <= std::min(h - 1, y + glowDown_); ++k) {
            const std::uint32_t weight = glowDownWeights_[static_cast<std::size_t>(k - y + glowDown_)];
            const std::uint8_t* lit = litAcross_.data() + static_cast<std::size_t>(k) * lineSize;
            for (std::size_t i = from; i < to; ++i) sum[i] += weight * lit[i];
        }
        // lit is light / 16, and the glow is kept as light / 2.
        for (std::size_t i = from; i < to; ++i)
            glow[i] = static_cast<std::uint8_t>(std::min<std::uint32_t>(sum[i] >> 9, 255));
    }
}

void CrtScaler::drawRows(int first, int end, Span columns, std::uint32_t* target, std::size_t stride) {
    if (columns.first >= columns.end) return;
    const int h = pictureHeight_;
    const auto lineSize = static_cast<std::size_t>(pictureWidth_) * 3;
    const std::uint16_t* const beam = beam_.data();
    const std::uint8_t* const gamma = toGamma_.data();
    const int redShift = redShift_;
    const int blueShift = blueShift_;
    const std::uint32_t opaque = opaque_;
    // The glow's picture pixels that the columns are made of.
    const auto glowFrom = static_cast<std::size_t>(glowTaps_[static_cast<std::size_t>(columns.first)].first) * 3;
    const auto glowTo = std::min(
        lineSize, static_cast<std::size_t>(glowTaps_[static_cast<std::size_t>(columns.end - 1)].first + 2) * 3);
    for (int y = first; y < end; ++y) {
        const RowTap& tap = rows_[static_cast<std::size_t>(y)];
        const bool hasAbove = tap.above >= 0 && tap.above < h;
        const bool hasBelow = tap.above + 1 >= 0 && tap.above + 1 < h;
        // The glow between the two lines, at the picture's width.
        const std::uint32_t below = tap.below;
        const std::uint8_t* glowAbove =
            hasAbove ? glow_.data() + static_cast<std::size_t>(tap.above) * lineSize : dark_.data();
        const std::uint8_t* glowBelow =
            hasBelow ? glow_.data() + static_cast<std::size_t>(tap.above + 1) * lineSize : dark_.data();
        for (std::size_t i = glowFrom; i < glowTo; ++i)
            glowRow_[i] = static_cast<std::uint16_t>((glowAbove[i] * (256 - below) + glowBelow[i] * below) >> 7);
        const std::uint16_t* nearBeam = beam + static_cast<std::size_t>(tap.nearDistance) * kBeamLevels;
        const std::uint16_t* farBeam = beam + static_cast<std::size_t>(tap.farDistance) * kBeamLevels;
        const std::uint8_t* lineAbove = sweptLine(tap.above, columns);
        const std::uint8_t* lineBelow = sweptLine(tap.above + 1, columns);
        std::uint32_t* out = target + static_cast<std::size_t>(y - first) * stride;
        for (auto x = static_cast<std::size_t>(columns.first); x < static_cast<std::size_t>(columns.end); ++x) {
            const GlowTap glowTap = glowTaps_[x];
            const std::uint16_t* g = glowRow_.data() + static_cast<std::size_t>(glowTap.first) * 3;
            const std::uint32_t second = glowTap.weight;
            const std::uint32_t firstShare = 256 - second;
            const std::uint8_t* a = lineAbove + 3 * x;
            const std::uint8_t* b = lineBelow + 3 * x;
            const auto lit = [&](std::size_t c) {
                const std::uint32_t sum =
                    ((g[c] * firstShare + g[c + 3] * second) >> 8) + nearBeam[a[c]] + farBeam[b[c]];
                return std::uint32_t{gamma[std::min<std::uint32_t>(sum, kLightMax)]};
            };
            out[x] = lit(0) << redShift | lit(1) << 8 | lit(2) << blueShift | opaque;
        }
    }
}

void CrtScaler::scaleInto(const RgbImage& picture, int frameWidth, int frameHeight, std::uint32_t* target,
                          std::size_t stride) {
    prepare(picture, frameWidth, frameHeight);
    if (pictureWidth_ <= 0 || pictureHeight_ <= 0) return;
    picture_ = &picture;
    forgetSwept();
    spreadLines(picture, 0, pictureHeight_, Span{0, pictureWidth_});
    glowLines(0, pictureHeight_, Span{0, pictureWidth_});
    drawRows(0, frameHeight_, Span{0, frameWidth_}, target, stride);
    picture_ = nullptr;
    last_ = picture.pixels;
    scaled_ = true;
}

void CrtScaler::prepareRows(const RgbImage& picture, int frameWidth, int frameHeight) {
    prepare(picture, frameWidth, frameHeight);
    if (pictureWidth_ <= 0 || pictureHeight_ <= 0) return;
    picture_ = &picture;
    forgetSwept();
    spreadLines(picture, 0, pictureHeight_, Span{0, pictureWidth_});
    glowLines(0, pictureHeight_, Span{0, pictureWidth_});
    last_ = picture.pixels;
    scaled_ = true;
}

void CrtScaler::drawRow(int y, std::uint32_t* row) {
    if (y < 0 || y >= frameHeight_ || pictureWidth_ <= 0 || pictureHeight_ <= 0) return;
    drawRows(y, y + 1, Span{0, frameWidth_}, row, 0);
}

RowBand CrtScaler::rescaleInto(const RgbImage& picture, RowBand changed, std::uint32_t* target, std::size_t stride) {
    changed.first = std::max(changed.first, 0);
    changed.end = std::min(changed.end, pictureHeight_);
    if (changed.first >= changed.end) return {};
    // The pixels that changed, across: most changes are small (a lamp, a
    // digit, the wandering pixel), and only what they reach is drawn again.
    const auto w = static_cast<std::size_t>(pictureWidth_);
    int leftmost = pictureWidth_;
    int rightmost = -1;
    for (int y = changed.first; y < changed.end; ++y) {
        const std::uint32_t* now = picture.pixels.data() + static_cast<std::size_t>(y) * w;
        std::uint32_t* before = last_.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < pictureWidth_; ++x)
            if (now[x] != before[x]) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        std::copy(now, now + w, before);
    }
    if (rightmost < 0) return {};
    // Their light spreads this far across, and the glow's this far down.
    const Span pixels{std::max(0, leftmost - glowAcross_), std::min(pictureWidth_, rightmost + 1 + glowAcross_)};
    const int glowFirst = std::max(0, changed.first - glowDown_);
    const int glowEnd = std::min(pictureHeight_, changed.end + glowDown_);
    // A frame column is made of the picture pixels of its soft spot and of
    // the two of its glow; the columns go across the pixels in order.
    const auto reaches = [&](std::size_t x) {
        const int spot = soft_[x].first - kPad;
        const int glow = glowTaps_[x].first;
        return (spot + kSoftTaps > leftmost && spot <= rightmost) || (glow + 2 > pixels.first && glow < pixels.end);
    };
    Span columns{0, 0};
    while (columns.first < frameWidth_ && !reaches(static_cast<std::size_t>(columns.first))) ++columns.first;
    columns.end = columns.first;
    while (columns.end < frameWidth_ && reaches(static_cast<std::size_t>(columns.end))) ++columns.end;
    spreadLines(picture, changed.first, changed.end, pixels);
    glowLines(glowFirst, glowEnd, pixels);
    // A row is made of the line above its centre and the next one; the rows
    // go down the lines in order.
    const auto touches = [&](const RowTap& tap) { return tap.above + 1 >= glowFirst && tap.above < glowEnd; };
    int first = 0;
    while (first < frameHeight_ && !touches(rows_[static_cast<std::size_t>(first)])) ++first;
    int end = first;
    while (end < frameHeight_ && touches(rows_[static_cast<std::size_t>(end)])) ++end;
    picture_ = &picture;
    forgetSwept();
    drawRows(first, end, columns, target + static_cast<std::size_t>(first) * stride, stride);
    picture_ = nullptr;
    return {first, end};
}

const std::vector<std::uint32_t>& CrtScaler::scale(const RgbImage& picture, int frameWidth, int frameHeight) {
    const auto width = static_cast<std::size_t>(std::max(1, frameWidth));
    out_.resize(width * static_cast<std::size_t>(std::max(1, frameHeight)));
    scaleInto(picture, frameWidth, frameHeight, out_.data(), width);
    return out_;
}

RowBand CrtScaler::rescale(const RgbImage& picture, RowBand changed) {
    return rescaleInto(picture, changed, out_.data(), static_cast<std::size_t>(std::max(1, frameWidth_)));
}

}  // namespace glacius::host
