// zarnasst: the puzzle maker.
#include <cstdio>

int main() {
  std::puts("zarnasst is not available yet.");
  return 0;
}
