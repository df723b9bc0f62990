// External programs: started with their own standard descriptors and
// working directory, and waited for.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/poll_source.h"

namespace zw::platform {

struct ChildSpec {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string directory;          // where it runs; empty: here
  int input = -1, output = -1, error = 2;  // -1: /dev/null
};

// The child's process id, or -1 when it could not be started.
int StartChild(const ChildSpec& spec);
// Whether the child has ended (without waiting); its status goes to status.
bool ChildEnded(int pid, int& status);
// Waits for the child to end; its exit code, or -1.
int WaitChild(int pid);
// Waits for the child to end, unless `stop` turns true first (a hang-up
// signal): the child and every process it started are then ended, and the
// result is -1. The sources are served meanwhile.
int WaitChildUnless(int pid, const std::function<bool()>& stop, PollSources sources = {});
// Ends the child and its descendants (SIGTERM, then SIGKILL for any left
// after two seconds) and reaps the child.
void StopChild(int pid);

// A new empty directory inside parent, with a name that is not a DOS name.
std::string MakeTransferDirectory(const std::string& parent);
// Removes the directory and all in it; false when something stayed.
bool RemoveTree(const std::string& path);

}  // namespace zw::platform
