#include "memory/memory_window.h"

namespace memory {

MemoryWindow::MemoryWindow(shell::Services& services, shell::Ft757& main)
    : services_(services), main_(main) {}

}  // namespace memory
