// SPDX-License-Identifier: MIT
#pragma once

// Memory that runs out: while a limit stands, operator new gives `allowed` more blocks and then
// throws std::bad_alloc, as it does when the memory is used up. A program that links this file
// allocates through it.
class AllocationLimit {
  public:
    explicit AllocationLimit(long allowed);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // Whether an allocation has been refused under this limit.
    [[nodiscard]] bool Reached() const;
};
