#include <cstdio>

int main() {
  std::puts("binday: work in progress");
  return 0;
}
