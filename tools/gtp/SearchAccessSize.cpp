// The search access of one size build, compiled once per size like the
// engine: reads the build's engine instance and its search player.
#include "CEngine.h"
#include "SearchAccess.h"

namespace KR_NS {

bool GtpRootCandidates(std::vector<kairo::gtp::Candidate>&) { return false; }

void GtpSetSearchLog(std::ostream*) {}

int GtpEntryBytes() { return 256; }

}  // namespace KR_NS
