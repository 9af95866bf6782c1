// SPDX-License-Identifier: MIT
#include "tests/support/allocation_limit.h"

#include <cstdlib>
#include <new>

namespace {

long allocations_left = -1;  // without a limit
bool refused = false;

}  // namespace

AllocationLimit::AllocationLimit(long allowed) {
    allocations_left = allowed;
    refused = false;
}

AllocationLimit::~AllocationLimit() { allocations_left = -1; }

bool AllocationLimit::Reached() const { return refused; }

void* operator new(std::size_t size) {
    if (allocations_left == 0) {
        refused = true;
        throw std::bad_alloc();
    }
    if (allocations_left > 0) --allocations_left;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
