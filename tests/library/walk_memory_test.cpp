// The walk when memory runs out: every allocation the walk makes is made to fail in turn, and
// each time the walk either finishes or says memory ran out, having left every node it entered.
// The test replaces the global operator new, so it is an executable of its own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "zorvi/zorvi.h"

namespace {

// Allocations left before one fails; negative for never. Whether one has failed.
long allocations_until_failure = -1;
bool allocation_failed = false;

}  // namespace

// The replacement's delete frees what its new took from malloc, which the compiler cannot see
// once a delete is inlined into a caller.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (allocations_until_failure == 0) {
    allocation_failed = true;
    throw std::bad_alloc();
  }
  if (allocations_until_failure > 0) --allocations_until_failure;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

struct Counts {
  long entered = 0;
  long left = 0;
};
int count_enter(const zorvi_node*, void* data) {
  ++static_cast<Counts*>(data)->entered;
  return 0;
}
int count_leave(const zorvi_node*, void* data) {
  ++static_cast<Counts*>(data)->left;
  return 0;
}

// Nesting, every leaf kind, and an error that recovery resumes after; then the same after a
// statement too large for the walk to keep, which it walks in two passes.
std::string large_statement() {
  std::string statement;
  for (int span = 0; span < 6000; ++span) statement += "_x_ ";
  return statement + "\n";
}
class WalkMemory : public testing::TestWithParam<std::string> {};

TEST_P(WalkMemory, EveryFailingAllocationLeavesEveryEnteredNode) {
  const std::string source =
      GetParam() + "<3 T\n_a *b ~c\n* d_ >($[a][s])< >(%[a][t][h])< <c>\n~ x ] y\n~~~z\n# c\n";
  const zorvi_walker walker{ZORVI_WALKER_ABI_VERSION, count_enter, count_leave};
  bool failed_mid_walk = false;
  for (long failing = 0;; ++failing) {
    SCOPED_TRACE(failing);
    Counts counts;
    allocations_until_failure = failing;
    allocation_failed = false;
    zorvi_result* failure = nullptr;
    const int status =
        zorvi_walk(source.data(), source.size(), ZORVI_OPT_RECOVER, &walker, &counts, &failure);
    allocations_until_failure = -1;
    const bool ran_out = allocation_failed;
    EXPECT_EQ(counts.left, counts.entered);
    if (!ran_out) {
      // Every allocation succeeded: the walk is complete, with the error in the source.
      EXPECT_EQ(status, ZORVI_WALK_TEXT_ERROR);
      ASSERT_NE(failure, nullptr);
      zorvi_result_free(failure);
      EXPECT_GT(failing, 0);
      break;
    }
    EXPECT_EQ(status, ZORVI_WALK_NO_MEMORY);
    EXPECT_EQ(failure, nullptr);
    failed_mid_walk = failed_mid_walk || counts.entered > 0;
  }
  EXPECT_TRUE(failed_mid_walk) << "some allocation fails after nodes were entered";
}

INSTANTIATE_TEST_SUITE_P(Sources, WalkMemory, testing::Values("", large_statement()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? "Small" : "AfterALargeStatement";
                         });

}  // namespace
