// Renders the picture that intro fades in after its title: a sunset over a
// sea between mountains, 320x200, quantised to 256 colours and written as a
// run-length coded PCX file with its palette at the end.
//
//   make_picture OUTPUT.pcx
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kHorizon = 122;
constexpr double kSunX = 196, kSunY = 90, kSunRadius = 14;

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// A fixed pseudo-random lattice, so that every build draws the same ridges.
double Lattice(int i, int seed) {
  std::uint32_t h =
      static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(seed) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

double SmoothNoise(double x, int seed) {
  const int i = static_cast<int>(std::floor(x));
  const double f = x - i, t = f * f * (3 - 2 * f);
  return Lattice(i, seed) * (1 - t) + Lattice(i + 1, seed) * t;
}

double Ridge(double x, int seed, double scale) {
  double sum = 0, amplitude = 1, frequency = 1 / scale, total = 0;
  for (int octave = 0; octave < 6; ++octave) {
    sum += amplitude * SmoothNoise(x * frequency, seed + octave * 17);
    total += amplitude;
    amplitude *= 0.5;
    frequency *= 2.1;
  }
  return sum / total;
}

Rgb Sky(double x, double y) {
  const Rgb zenith{0.10, 0.07, 0.30}, middle{0.62, 0.26, 0.42}, low{1.00, 0.58, 0.22};
  const double t = std::clamp(y / kHorizon, 0.0, 1.0);
  Rgb sky = t < 0.55 ? Mix(zenith, middle, t / 0.55) : Mix(middle, low, (t - 0.55) / 0.45);
  const double d = std::hypot(x - kSunX, (y - kSunY) * 1.2);
  const double glow = std::exp(-d / 38.0) * 0.75 + std::exp(-d / 9.0) * 0.5;
  sky = Add(sky, Scale(Rgb{1.0, 0.75, 0.40}, glow));
  // Thin bands of cloud, lit from below near the horizon.
  const double band = std::sin(y * 0.55 + 3 * Ridge(x, 90, 60)) * 0.5 + 0.5;
  const double cloud = std::pow(band, 14) * Ridge(x + y * 3, 70, 25) * std::clamp((y - 30) / 60.0, 0.0, 1.0);
  sky = Mix(sky, Rgb{1.0, 0.55 + 0.2 * t, 0.45}, std::clamp(cloud * 1.6, 0.0, 0.8));
  if (d < kSunRadius) sky = Mix(Rgb{1.0, 0.97, 0.80}, sky, std::pow(d / kSunRadius, 8));
  return sky;
}

// The row where the far and the near range meet the sky at column x.
double FarRidge(double x) { return kHorizon - 12 - 30 * Ridge(x, 3, 90); }
double NearRidge(double x) {
  const double left = std::max(0.0, 1 - x / 150), right = std::max(0.0, (x - 230) / 90);
  return kHorizon - 2 - (10 + 45 * std::max(left, right)) * Ridge(x, 11, 45);
}

Rgb Land(double x, double y) {
  const Rgb sky = Sky(x, y);
  if (y >= NearRidge(x)) {
    const double shade = 0.35 + 0.4 * Ridge(x * 2 + y * 5, 40, 6);
    return Mix(Rgb{0.05, 0.03, 0.09}, Rgb{0.22, 0.10, 0.18},
               shade * std::clamp((kHorizon - y) / 40, 0.2, 1.0));
  }
  if (y >= FarRidge(x)) {
    const double depth = std::clamp((y - FarRidge(x)) / 30, 0.0, 1.0);
    return Mix(Mix(Rgb{0.85, 0.45, 0.40}, Rgb{0.35, 0.18, 0.38}, 0.7), Rgb{0.22, 0.12, 0.30}, depth);
  }
  return sky;
}

Rgb Water(double x, double y) {
  const double depth = (y - kHorizon) / (kHeight - kHorizon);
  const double wave = std::sin(y * y * 0.09 + x * 0.05) * 0.6 + std::sin(x * 0.21 + y * 1.3) * 0.4;
  const double mirrored = 2 * kHorizon - y + wave * (1 + 3 * depth);
  const double wobble = x + wave * (2 + 6 * depth);
  // The water gives back the sky a little darker and warmer.
  const Rgb mirror = Land(wobble, std::max(mirrored, 0.0));
  Rgb colour = Scale(Rgb{mirror.r, mirror.g * 0.82, mirror.b * 0.78}, 0.75 - 0.25 * depth);
  colour = Mix(colour, Rgb{0.05, 0.05, 0.16}, depth * 0.45);
  // The sun's path of glitter.
  const double path = std::exp(-std::pow((x - kSunX) / (10 + 40 * depth), 2));
  const double sparkle = std::pow(std::max(0.0, wave), 3);
  return Add(colour, Scale(Rgb{1.0, 0.75, 0.45}, path * sparkle * (0.9 - 0.5 * depth)));
}

Rgb Render(double x, double y) { return y < kHorizon ? Land(x, y) : Water(x, y); }

using Colour = std::array<int, 3>;  // 6-bit components, as the DAC shows them

int SixBits(double v) {
  return std::clamp(static_cast<int>(std::lround(std::pow(std::clamp(v, 0.0, 1.0), 1 / 1.1) * 63)), 0, 63);
}

int Distance(const Colour& a, const Colour& b) {
  const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The swirl that follows the picture keeps its palette entries 0 and 1 as the
// background and the outline of its glow, so they must stay dark: 0 black and
// 1 near black (every component at most 4).
constexpr int kFixedEntries = 2;
constexpr Colour kFixedColours[kFixedEntries] = {{0, 0, 0}, {3, 2, 4}};

// Median cut into the 254 boxes after the fixed entries, then a few rounds of
// averaging each of those entries over the pixels nearest to it; the fixed
// entries serve the pixels nearest to them unchanged.
std::vector<Colour> MakePalette(const std::vector<Colour>& pixels) {
  std::vector<std::vector<Colour>> boxes{pixels};
  while (boxes.size() < 256 - kFixedEntries) {
    std::size_t widest = 0;
    int widest_axis = 0, widest_range = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      for (int axis = 0; axis < 3; ++axis) {
        const auto [lo, hi] =
            std::minmax_element(boxes[i].begin(), boxes[i].end(),
                                [&](const Colour& a, const Colour& b) { return a[axis] < b[axis]; });
        const int range = ((*hi)[axis] - (*lo)[axis]) * (axis == 1 ? 4 : 3);
        if (range > widest_range) widest_range = range, widest = i, widest_axis = axis;
      }
    }
    if (widest_range <= 0) break;
    auto& box = boxes[widest];
    const auto middle = box.begin() + static_cast<std::ptrdiff_t>(box.size() / 2);
    std::nth_element(box.begin(), middle, box.end(),
                     [&](const Colour& a, const Colour& b) { return a[widest_axis] < b[widest_axis]; });
    std::vector<Colour> upper(middle, box.end());
    box.erase(middle, box.end());
    boxes.push_back(std::move(upper));
  }
  std::vector<Colour> palette(kFixedColours, kFixedColours + kFixedEntries);
  for (const auto& box : boxes) {
    Colour sum{0, 0, 0};
    for (const Colour& c : box)
      for (int k = 0; k < 3; ++k) sum[k] += c[k];
    for (int k = 0; k < 3; ++k) sum[k] = static_cast<int>((sum[k] + box.size() / 2) / box.size());
    palette.push_back(sum);
  }
  palette.resize(256, Colour{0, 0, 0});
  for (int round = 0; round < 6; ++round) {
    std::vector<std::array<long, 4>> sums(256, {0, 0, 0, 0});
    for (const Colour& c : pixels) {
      int best = 0;
      for (int i = 1; i < 256; ++i)
        if (Distance(c, palette[i]) < Distance(c, palette[best])) best = i;
      for (int k = 0; k < 3; ++k) sums[best][k] += c[k];
      ++sums[best][3];
    }
    for (int i = kFixedEntries; i < 256; ++i)
      if (sums[i][3] > 0)
        for (int k = 0; k < 3; ++k)
          palette[i][k] = static_cast<int>((sums[i][k] + sums[i][3] / 2) / sums[i][3]);
  }
  return palette;
}

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<std::uint8_t> EncodePcx(const std::vector<std::uint8_t>& indices,
                                    const std::vector<Colour>& palette) {
  std::vector<std::uint8_t> file(128, 0);
  file[0] = 10;  // manufacturer
  file[1] = 5;   // version with a 256-colour palette
  file[2] = 1;   // run-length coded
  file[3] = 8;   // bits per pixel
  PutWord(file, 8, kWidth - 1);
  PutWord(file, 10, kHeight - 1);
  PutWord(file, 12, 320);
  PutWord(file, 14, 200);
  file[65] = 1;  // planes
  PutWord(file, 66, kWidth);
  PutWord(file, 68, 1);  // colour palette
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* row = &indices[static_cast<std::size_t>(y) * kWidth];
    for (int x = 0; x < kWidth;) {
      int run = 1;
      while (x + run < kWidth && run < 63 && row[x + run] == row[x]) ++run;
      if (run > 1 || row[x] >= 0xc0) file.push_back(static_cast<std::uint8_t>(0xc0 | run));
      file.push_back(row[x]);
      x += run;
    }
  }
  file.push_back(12);
  for (const Colour& c : palette)
    for (int k = 0; k < 3; ++k) file.push_back(static_cast<std::uint8_t>(c[k] << 2 | c[k] >> 4));
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view argument = argc == 2 ? argv[1] : "";
  if (argument == "--help" || argument == "-h") {
    std::printf("usage: %s OUTPUT.pcx\nRenders the picture intro shows and writes it to OUTPUT.pcx.\n",
                argv[0]);
    return 0;
  }
  if (argc != 2 || argument.starts_with("-")) {
    std::fprintf(stderr, "usage: %s OUTPUT.pcx\n", argv[0]);
    return 2;
  }
  // Four samples a pixel; the colours keep their fractions for the dither.
  std::vector<Rgb> image(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Rgb sum{0, 0, 0};
      for (int s = 0; s < 4; ++s) sum = Add(sum, Render(x + 0.25 + 0.5 * (s % 2), y + 0.25 + 0.5 * (s / 2)));
      image[y * kWidth + x] = Scale(sum, 0.25);
    }
  std::vector<Colour> six(image.size());
  for (std::size_t i = 0; i < image.size(); ++i)
    six[i] = {SixBits(image[i].r), SixBits(image[i].g), SixBits(image[i].b)};
  const std::vector<Colour> palette = MakePalette(six);

  // A 4x4 ordered dither of half a palette step hides the bands of the sky.
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<std::uint8_t> indices(image.size());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double offset = (kBayer[y % 4][x % 4] - 7.5) / 16.0 * 1.2;
      Colour c;
      for (int k = 0; k < 3; ++k)
        c[k] = std::clamp(six[y * kWidth + x][k] + static_cast<int>(std::lround(offset)), 0, 63);
      int best = 0;
      for (int i = 1; i < 256; ++i)
        if (Distance(c, palette[i]) < Distance(c, palette[best])) best = i;
      indices[y * kWidth + x] = static_cast<std::uint8_t>(best);
    }

  // Written beside the target and moved over it when complete, so that a
  // failed run leaves the old picture as it was.
  const std::vector<std::uint8_t> file = EncodePcx(indices, palette);
  const std::string target = argv[1], partial = target + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) {
    std::perror(partial.c_str());
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !written || std::rename(partial.c_str(), target.c_str()) != 0) {
    std::perror(target.c_str());
    std::remove(partial.c_str());
    return 1;
  }
  return 0;
}
