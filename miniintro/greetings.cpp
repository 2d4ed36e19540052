#include "miniintro/miniintro.h"
#include "platform/pc/runtime.h"

namespace miniintro {

void WriteGreetings() {
  // 26 lines on a 25-line screen: the last two line ends scroll it up twice.
  static constexpr const char* kPage[26] = {
      "",
      "",
      "                griits",
      "",
      "",
      "",
      "",
      "",
      " to          mivo       ",
      "     krunt",
      "          vilmo",
      "                               KURPO",
      "   rumo",
      "",
      "",
      "",
      ".. ja muut...",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "                         dA enD",
  };
  for (const char* line : kPage) platform::WriteLine(line);
}

}  // namespace miniintro
