#include "scan/band_scan.h"

namespace scan {

BandScan::BandScan(shell::Services& services, shell::Ft757& main)
    : services_(services), main_(main) {}

}  // namespace scan
