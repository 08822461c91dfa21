// Must not compile: a walk visitor returning int, which C reads as "go on" at 0 and C++ as "stop".
#include "zorvi/zorvi.hpp"

struct Visitor {
  int enter(const zorvi::Node&) { return 0; }
};

int main() {
  Visitor visitor;
  return zorvi::walk("a", visitor).ok() ? 0 : 1;
}
