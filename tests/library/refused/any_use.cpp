// Must not compile before C++17 or without exceptions: the C++ header says which to use instead.
#include "zorvi/zorvi.hpp"

int main() { return zorvi::compile("a").ok() ? 0 : 1; }
