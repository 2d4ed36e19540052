// The web build has no trace: a page has no file to write one to. Every
// event is dropped, as when no trace file is open.
#include "platform/pc/trace.h"

namespace platform {

void StartTrace(std::FILE*, std::string_view, Crc32Function) {}

void CloseTrace() {}

void TraceEvent(TraceKind, std::string_view) {}

void TraceClockReading(const TimeOfDay&) {}

}  // namespace platform
