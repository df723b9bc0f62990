// zarnword --nodes: the running nodes as a table for the sysop.
#pragma once
#include <string>
#include <vector>

#include "platform/nodes/node_client.h"

namespace zw::door {

// One line per node that answered, under a heading; UTF-8.
std::string FormatNodeTable(const std::vector<platform::NodeReport>& reports);
// Seconds as m:ss, or h:mm:ss from an hour on.
std::string FormatDuration(long seconds);

}  // namespace zw::door
