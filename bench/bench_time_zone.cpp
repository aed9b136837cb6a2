// Before any benchmark's main runs: the time zone read once for the process, as the program
// reads it at its start, so local-time conversions cost here what they cost there.
#include "base/local_time_zone.h"

namespace {

const bool benchTimeZonePinned = (pinLocalTimeZone(), true);

} // namespace
