#include "help/help_topics.h"

namespace help {

HelpTopics::HelpTopics(shell::Services& services, shell::Ft757& main)
    : services_(services), main_(main) {}

}  // namespace help
