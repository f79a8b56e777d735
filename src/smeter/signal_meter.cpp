#include "smeter/signal_meter.h"

namespace smeter {

SignalMeter::SignalMeter(shell::Services& services, shell::Ft757& main)
    : services_(services), main_(main) {}

}  // namespace smeter
